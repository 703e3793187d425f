#pragma once

// The critical markers of a recording (start and end of file, labels, user
// markers), ordered by data-set number, with the start and stop set of an
// evaluation. Only the two sets are stored, in the 256-byte block
// "CritMarkerList"; the markers are rebuilt from the label sets of the PRI file.
//
// Block layout: 0 "CritMarkerList" zero-padded to 16 bytes; 16 u16 version 256;
// 18 u16 header size 256; 20 i32 total size 256; 24 u16 128; 26 u16 0; 28 i32 0;
// 32 i32 StartSet; 36 i32 TermSet; the rest zero.

#include "lib/pri/setup/marker.h"

#include <QString>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace korvex {

class TFile;

class TMarkerList {
public:
    static constexpr int BlockSize = 256;
    static constexpr int32_t LastSet = std::numeric_limits<int32_t>::max();

    TMarkerList() = default;
    TMarkerList(const TMarkerList&) = delete;
    TMarkerList& operator=(const TMarkerList&) = delete;

    int Count() const { return int(FItems.size()); }
    // 0-based; nullptr outside 0..Count-1.
    TMarker* Items(int AIndex) const;
    void Clear() { FItems.clear(); }
    // Orders the markers by set number (markers of the same set keep their order).
    void Sort();

    // A label marker "L" + ACaption at the set, fixed; appended, sorted when ASort.
    TMarker* AddLabel(const QString& ACaption, int32_t ADataSetNo, bool ASort);
    TMarker* AddStartOfFile();
    TMarker* AddEndOfFile();
    TMarker* AddDefaultMarker(int32_t ADataSetNo);
    // Below 1 the last marker; else the first marker at that set; nullptr when none.
    TMarker* FindMarkerByDataSet(int32_t ADataSetNo) const;

    // StartSet := AStartSet (1 when not above 0); TermSet := ATermSet (the last set
    // when not above 0), at least StartSet.
    void SetCriteria(int32_t AStartSet, int32_t ATermSet);
    int32_t StartSet() const { return FStartSet; }
    int32_t TermSet() const { return FTermSet; }

    // "Label <caption>" with a marker at that set, else "Data set <number>".
    QString GetDatasetText(int32_t ADataSet) const;
    QString GetStartLabelText() const { return GetDatasetText(FStartSet); }
    QString GetTermLabelText() const { return GetDatasetText(FTermSet); }

    int TotalSize() const { return BlockSize; }
    // Clears the markers and reads the block. Invalid (wrong text, version, header
    // size, or a total size below the block's): False, the file position back at the
    // block's start. Valid: the two sets are taken and the position moves on by the
    // block's total size.
    bool Load(TFile& AFile);
    bool Save(TFile& AFile) const;

private:
    TMarker* Add(std::unique_ptr<TMarker> AMarker, bool ASort);

    std::vector<std::unique_ptr<TMarker>> FItems;
    int32_t FStartSet = 1;
    int32_t FTermSet = LastSet;
};

} // namespace korvex
