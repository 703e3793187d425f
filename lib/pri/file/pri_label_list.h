#pragma once

// The labels of a PRI file, sorted by set number, owning its items. The first
// item is always the start-of-file entry (number 0, set 1, "-- Begin of File").

#include "lib/pri/file/pri_label.h"
#include "lib/pri/file/pri_sets.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace korvex {

class TPRILabelList {
public:
    TPRILabelList();

    // Removes every item and adds the start-of-file entry again.
    void Clear();
    int Count() const { return int(FItems.size()); }
    // 0-based; nullptr outside 0..Count − 1.
    TPRILabel* Items(int Index) const;

    // A new item for a label set: Number = LabelNo, the decoded text.
    TPRILabel* AddLabelSet(const TLabelSet& ASet, int32_t ADataSetNo);
    void Sort();

    // The last label at or before the set number; the first item when every
    // label lies beyond; nullptr for an empty list.
    TPRILabel* FindLabelForDataSet(int32_t ADataSet) const;

private:
    std::vector<std::unique_ptr<TPRILabel>> FItems;
};

} // namespace korvex
