#pragma once

// The list of (TR index, class, set number) entries of a TRA file, ordered by
// TR index, and its consistency check.

#include "lib/containers/record_list.h"

#include <cstdint>

namespace korvex {

struct TTRSetEntry {
    int32_t TRIndex;
    int32_t TRClass;
    int32_t TRSetNo;
    bool OK;
};

class TTRSetList : public TRecordList<TTRSetEntry> {
public:
    TTRSetList() = default;

    int ClassCount() const { return FClassCount; }
    void SetClassCount(int Value) { FClassCount = Value; }

    // OK := False in every entry.
    void ClearOKFlag();
    // Sorts the entries by TR index and checks them in order; the first
    // problem (an index <= 0, an index given twice, a class outside
    // 1 .. ClassCount) is shown in an error box and ends the check with False.
    bool Verify();

private:
    int FClassCount = 0;
};

} // namespace korvex
