#pragma once

// Set-wise access to a PRI file: fetching a set by number, stepping across
// page boundaries, searching by kind, the 48-bit time of every set and the
// label list. The position (page index, set index) is the one cursor that every
// operation shares. Sets are handed out as views into the page buffer, valid
// until another page is read.

#include "lib/pri/pri_label.h"
#include "lib/pri/pri_label_list.h"
#include "lib/pri/pri_sets.h"
#include "lib/pri/primary_file_page.h"

#include <QString>

#include <cstdint>

namespace korvex {

class TPrimaryFileSet : public TPrimaryFilePage {
public:
    explicit TPrimaryFileSet(const QString& AFileName);

    // --- Positioning -----------------------------------------------------
    // Set DataSetNo (from 1). A number beyond the file positions on the last set
    // and gives False with a null set; DataSetNo < 1 changes nothing.
    bool GetSet(int32_t DataSetNo, TAnySet& SearchSet);
    // The next set, crossing into the next page (whose directory comes next).
    bool GetNextSet(TAnySet& NextSet);
    // The set before; never returns the directories of pages 0 and 1.
    bool GetPrevSet(TAnySet& PrevSet);
    // The first set of the kind at or after DataSetNo.
    bool FindSpecialSet(TPrimarySets SetType, int32_t DataSetNo, TAnySet& SearchSet);
    // The nearest set of the kind at or before DataSetNo (1..SetsOnFile); looks
    // at 2000 sets at most unless Infinit. Not for dsDateTime, dsNone, dsUnknown.
    bool FindPrevSpecialSet(TPrimarySets SetType, int32_t DataSetNo, TAnySet& SearchSet,
                            bool Infinit);
    // The next set after the current one in the buffered page whose Kennung is
    // AKennung; never leaves the page.
    virtual bool NextSetOfKind(uint8_t AKennung, TAnySet& FoundSet);
    TPrimarySets GetTypeOfSet(const TAnySet& ADataSet) const {
        return korvex::GetTypeOfSet(ADataSet);
    }

    // --- Times -----------------------------------------------------------
    // The 48-bit time of the set at the current position (the reconstruction
    // looks back from the current set index).
    int64_t GetTimeFromSet(const TAnySet& ADataSet);
    int64_t GetTimeFromHeader() const { return FHeader.SetTime.Time(); }
    // "ddd hh:mm:ss mmmm.mmmm": whole days, time of day and the milliseconds of
    // the second, of a time in ticks (sign ignored).
    QString FormatTimeStringFromDouble(double ATime) const;
    QString FormatTimeString(int64_t ATicks) const;
    QString GetTimeStringFromSet(const TAnySet& ADataSet);
    // The TR index in force at the start of the buffered page.
    int32_t GetTRIndexFromDirectory() { return Directory().LastTRIndex(); }

    // --- Labels ----------------------------------------------------------
    // Fills the label list by following the labels' back-links from the header.
    bool CreateLabelList();
    TPRILabel* FindLabelForDataSet(int32_t ADataSet) const {
        return FLabelList.FindLabelForDataSet(ADataSet);
    }
    int LabelCount() const { return FLabelList.Count(); }
    // 1-based; nullptr outside 1..LabelCount.
    TPRILabel* Labels(int Index) const { return FLabelList.Items(Index - 1); }
    // The label number in force at the current set.
    int FindPreviousLabel();

    // --- Writers ---------------------------------------------------------
    // For the hit set at the current position: stores the low 16 bits of
    // ANewTRIndex, sets the directory's TR index to ADirTRIndex when no earlier
    // hit or status set of the page carries one, rewrites the page and takes
    // ANewTRIndex into the header (which is not written).
    virtual bool SetHitTRIndex(int32_t ADirTRIndex, int32_t ANewTRIndex);
    // Rebuilds the directory of the current page from the page before it.
    bool RepairDirectorySet();

    const TPrimaryFileHeader& Header() const { return FHeader; }
    uint16_t SetIndex() const { return FSetIndex; }
    uint32_t PageIndex() const { return FPageIndex; }

private:
    int64_t TimeAtIndex(int Index, TPrimarySets Kind);
    bool MoveTo(int32_t DataSetNo, TAnySet& Set);
    bool PositionOnLastSet();

    TPRILabelList FLabelList;
};

} // namespace korvex
