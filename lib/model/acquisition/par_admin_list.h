#pragma once

// The parameter sets of one acquisition setup (one per connected system) with the
// file tag that ties a recording's files together, stored as the block
// "ParAdminList" (256 bytes, then the parameter sets).

#include "lib/model/acquisition/par_admin.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace korvex {

class TFile;

class TParAdminList {
public:
    static constexpr int HeaderSize = 256;
    static constexpr uint16_t Version = 257;

    TParAdminList() = default;
    TParAdminList(const TParAdminList&) = delete;
    TParAdminList& operator=(const TParAdminList&) = delete;

    int Count() const { return int(FItems.size()); }
    // 1-based; nullptr outside 1..Count.
    TParAdmin* GetParAdmin(int APosition) const;
    TParAdmin* Add(std::unique_ptr<TParAdmin> AParAdmin);
    // Frees the set at APosition (1-based); the others keep their objects.
    // Nothing happens outside 1..Count.
    void Delete(int APosition);
    void Clear() { FItems.clear(); }

    int32_t FileTag() const { return FFileTag; }
    void SetFileTag(int32_t AFileTag) { FFileTag = AFileTag; }
    // Draws a new non-zero random tag from a generator of its own, seeded from
    // the clock.
    void CreateFileTag();

    // Clears, then copies the file tag and every parameter set.
    void Assign(const TParAdminList& Source);

    int TotalSize() const;
    // False also when the bytes written differ from TotalSize; shows nothing, as
    // it may run on any thread.
    bool Save(TFile& AFile) const;
    // Every set is loaded in full and given ASystemType; stops at the first set
    // that fails. True also for a list of 0 sets.
    bool Load(TFile& AFile, TAESystemType ASystemType);

private:
    std::vector<std::unique_ptr<TParAdmin>> FItems;
    int32_t FFileTag = 0;
};

} // namespace korvex
