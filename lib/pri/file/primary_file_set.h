#pragma once

// Set-wise access to a PRI file: fetching a set by number, stepping across
// page boundaries, searching by kind, the 48-bit time of every set and the
// label list. The position (page index, set index) is the one cursor that every
// operation shares. Sets are handed out as views into the page buffer, valid
// until another page is read.

#include "lib/pri/file/pri_label.h"
#include "lib/pri/file/pri_label_list.h"
#include "lib/pri/file/pri_sets.h"
#include "lib/pri/file/primary_file_page.h"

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
    bool GetNextSet(TAnySet& NextSet) {
        return NextSetInPage(NextSet) || GetNextSetAtEdge(NextSet);
    }
    // GetNextSet where it stays inside the buffered page, which is not the last
    // page (the common step of a walk); false, with nothing changed, elsewhere.
    bool NextSetInPage(TAnySet& NextSet) {
        if (FSetIndex >= 1 && FSetIndex < SetsPerPage && FPageIndex != FHeader.LastPage) {
            NextSet = SetAt(++FSetIndex);
            return true;
        }
        return false;
    }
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
    // The 48-bit time of the set at the current position. The times of the
    // buffered page are carried forward set by set, so a walk in order costs one
    // step per set; any other position is worked out again from the directory.
    int64_t GetTimeFromSet(const TAnySet& ADataSet) {
        // The set after the one the cursor took in last: one step.
        if (FTimeCursor.Generation == FPageGeneration && FTimeCursor.Index == FSetIndex - 1 &&
            FSetIndex <= SetsPerPage && ADataSet.Data() == SetAt(FSetIndex).Data())
            return FCursorTime = FTimeCursor.Step(ADataSet, GetTypeOfSet(ADataSet));
        return TimeFromSetElsewhere(ADataSet);
    }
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
    // How a kind of set comes by its time.
    enum TTimeSource : uint8_t {
        tsFull,   // carries all 48 bits: directory, parametric, date-time
        tsLow,    // carries the low 32 bits: hit, status
        tsAsLast, // takes the time of the last set that has one: attention, label, dummy
        tsNone    // no time: none, unknown
    };
    static constexpr TTimeSource kTimeSources[] = {tsNone, tsNone, tsFull,   tsAsLast, tsFull,
                                                   tsLow,  tsLow,  tsAsLast, tsAsLast, tsFull};
    static_assert(sizeof kTimeSources == dsDateTime + 1);

    // The running time of the buffered page after taking in its sets 1..Index.
    //
    // Hit and status sets take the High word of the last full-time set before
    // them in the page, plus one when their Mid word is below the Mid word of any
    // hit, status or full-time set since (the 32-bit time wrapped after that
    // full-time set). Before the first full-time set High and MaxMid are 0: the
    // time is LowMid alone.
    struct TTimeCursor {
        uint64_t Generation = 0; // FPageGeneration of the page it was made on
        int Index = 0;
        bool HasFullTime = false; // a full-time set was met
        uint16_t High = 0;        // the High word of the last of them
        uint16_t MaxMid = 0;      // the highest Mid word of the timed sets since
        int64_t LastTime = 0;     // the time of the last timed set (0: none yet)

        // Takes in the next set as of kind Kind and returns its time. Written
        // without branches on the kind: the kinds of a file follow no pattern.
        int64_t Step(const TAnySet& ASet, TPrimarySets Kind) {
            ++Index;
            const TTimeSource source = kTimeSources[Kind];
            const bool full = source == tsFull;
            const bool low = source == tsLow;
            const uint16_t mid = ASet.TimeMid();
            const uint16_t high = uint16_t(High + (mid < MaxMid ? 1 : 0));
            const int64_t lowTime = (int64_t(high) << 32) | int64_t(ASet.TimeLowMid());
            const int64_t time = full                 ? ASet.FullTime()
                                 : low                ? lowTime
                                 : source == tsAsLast ? LastTime
                                                      : 0;
            const uint16_t raised = HasFullTime && mid > MaxMid ? mid : MaxMid;
            MaxMid = full ? mid : low ? raised : MaxMid;
            High = full ? ASet.TimeHigh() : High;
            HasFullTime = HasFullTime || full;
            LastTime = full || low ? time : LastTime;
            return time;
        }
    };
    int64_t TimeFromSetElsewhere(const TAnySet& ADataSet);
    // GetNextSet before the first page, at the end of a page or on the last page.
    bool GetNextSetAtEdge(TAnySet& NextSet);
    // The cursor of the buffered page moved on to Index - 1.
    TTimeCursor& TimeCursorBefore(int Index);
    bool MoveTo(int32_t DataSetNo, TAnySet& Set);
    bool PositionOnLastSet();

    TPRILabelList FLabelList;
    TTimeCursor FTimeCursor;
    int64_t FCursorTime = 0; // the time of the set at FTimeCursor.Index
};

} // namespace korvex
