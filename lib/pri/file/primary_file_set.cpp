#include "lib/pri/file/primary_file_set.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace korvex {

namespace {

bool CarriesLowTime(TPrimarySets Kind) {
    return Kind == dsHit || Kind == dsStatus;
}

uint8_t KennungOf(TPrimarySets Kind) {
    switch (Kind) {
    case dsAttention:
        return kKennungAttention;
    case dsParametric:
        return kKennungParametric;
    case dsStatus:
        return kKennungStatus;
    case dsHit:
        return kKennungHit;
    default:
        return kKennungSpecial;
    }
}

} // namespace

TPrimaryFileSet::TPrimaryFileSet(const QString& AFileName) : TPrimaryFilePage(AFileName) {}

// --- Positioning ------------------------------------------------------------

bool TPrimaryFileSet::PositionOnLastSet() {
    if (!ReadPage(FHeader.LastPage))
        return false;
    // Signed: a LastSetWordIndex of 0 gives index 1, not a wrapped word.
    const int index = (int(FHeader.LastSetWordIndex) - 1) / 16 + 1;
    FSetIndex = uint16_t(std::clamp(index, 1, SetsPerPage));
    return true;
}

bool TPrimaryFileSet::GetSet(int32_t DataSetNo, TAnySet& SearchSet) {
    if (DataSetNo < 1)
        return false;
    SearchSet = TAnySet();
    if (DataSetNo > FSetsOnFile) {
        // Beyond the file (also when the last page is full and the number names
        // the page after it): the position moves to the last set, so that a
        // following GetNextSet continues from there.
        PositionOnLastSet();
        return false;
    }
    const int64_t n = int64_t(DataSetNo) - 1;
    if (!ReadPage(uint32_t(n / SetsPerPage)))
        return false;
    FSetIndex = uint16_t(n % SetsPerPage + 1);
    SearchSet = SetAt(FSetIndex);
    return true;
}

bool TPrimaryFileSet::GetNextSetAtEdge(TAnySet& NextSet) {
    if (FSetIndex == 0) {
        // Nothing read since the open: the first set is the directory of page 0.
        if (!ResetRead())
            return false;
        NextSet = SetAt(1);
        return true;
    }
    int index = FSetIndex + 1;
    if (FPageIndex == FHeader.LastPage && int(FHeader.LastSetWordIndex) < index * 16 - 15)
        return false;
    if (index > SetsPerPage) {
        if (!ReadPage(FPageIndex + 1))
            return false;
        index = 1;
    }
    FSetIndex = uint16_t(index);
    NextSet = SetAt(index);
    return true;
}

bool TPrimaryFileSet::GetPrevSet(TAnySet& PrevSet) {
    int index = FSetIndex - 1;
    if (FPageIndex <= 1 && index <= 1)
        return false;
    if (index < 1) {
        if (!ReadPage(FPageIndex - 1))
            return false;
        index = SetsPerPage;
    }
    FSetIndex = uint16_t(index);
    PrevSet = SetAt(index);
    return true;
}

bool TPrimaryFileSet::FindSpecialSet(TPrimarySets SetType, int32_t DataSetNo, TAnySet& SearchSet) {
    if (SetType == dsNone || SetType == dsUnknown)
        return false;
    const uint8_t kennung = KennungOf(SetType);
    TAnySet set;
    if (!GetSet(DataSetNo, set))
        return false;
    while (set.Kennung() != kennung || GetTypeOfSet(set) != SetType) {
        if (!GetNextSet(set))
            return false;
    }
    SearchSet = set;
    return true;
}

bool TPrimaryFileSet::MoveTo(int32_t DataSetNo, TAnySet& Set) {
    const int64_t n = int64_t(DataSetNo) - 1;
    const uint32_t page = uint32_t(n / SetsPerPage);
    if (page != FPageIndex && !ReadPage(page))
        return false;
    FSetIndex = uint16_t(n % SetsPerPage + 1);
    Set = SetAt(FSetIndex);
    return true;
}

bool TPrimaryFileSet::FindPrevSpecialSet(TPrimarySets SetType, int32_t DataSetNo,
                                         TAnySet& SearchSet, bool Infinit) {
    if (SetType == dsDateTime || SetType == dsNone || SetType == dsUnknown)
        return false;
    if (DataSetNo < 1 || DataSetNo > FSetsOnFile)
        return false;
    // 2000 sets at most: DataSetNo down to DataSetNo − 1999.
    const int32_t last = Infinit ? 1 : std::max<int32_t>(1, DataSetNo - 1999);
    TAnySet set;
    if (!GetSet(DataSetNo, set))
        return false;
    for (int32_t n = DataSetNo;; --n) {
        if (n != DataSetNo && !MoveTo(n, set))
            return false;
        if (GetTypeOfSet(set) == SetType) {
            SearchSet = set;
            return true;
        }
        if (n <= last)
            return false;
    }
}

bool TPrimaryFileSet::NextSetOfKind(uint8_t AKennung, TAnySet& FoundSet) {
    const uint16_t saved = FSetIndex;
    for (int index = FSetIndex + 1;; ++index) {
        if (index > SetsPerPage) {
            FSetIndex = saved;
            return false;
        }
        FSetIndex = uint16_t(index);
        if (CurrentSetNo() > FSetsOnFile)
            return false;
        const TAnySet set = SetAt(index);
        if (set.Kennung() == AKennung) {
            FoundSet = set;
            return true;
        }
    }
}

// --- Times ------------------------------------------------------------------

TPrimaryFileSet::TTimeCursor& TPrimaryFileSet::TimeCursorBefore(int Index) {
    // Another page, a page read or changed since, or a position behind the
    // cursor: start again from the start of the page.
    if (FTimeCursor.Generation != FPageGeneration || FTimeCursor.Index >= Index) {
        FTimeCursor = TTimeCursor();
        FTimeCursor.Generation = FPageGeneration;
    }
    while (FTimeCursor.Index < Index - 1) {
        const TAnySet set = SetAt(FTimeCursor.Index + 1);
        FCursorTime = FTimeCursor.Step(set, korvex::GetTypeOfSet(set));
    }
    return FTimeCursor;
}

// Any other case than the next set of a walk: the same set asked again, a set
// further on in the page, another page, or a position behind the cursor.
int64_t TPrimaryFileSet::TimeFromSetElsewhere(const TAnySet& ADataSet) {
    if (ADataSet.IsNull() || FSetIndex < 1 || FSetIndex > SetsPerPage)
        return 0;
    const int index = FSetIndex;
    const TPrimarySets kind = GetTypeOfSet(ADataSet);
    // The same set asked again.
    if (FTimeCursor.Generation == FPageGeneration && FTimeCursor.Index == index &&
        kind == korvex::GetTypeOfSet(SetAt(index)))
        return FCursorTime;
    TTimeCursor& cursor = TimeCursorBefore(index);
    const TAnySet set = SetAt(index);
    if (kind != korvex::GetTypeOfSet(set)) {
        // Asked as of another kind than the set at the position has: answered
        // without moving the cursor on.
        TTimeCursor copy = cursor;
        return copy.Step(set, kind);
    }
    return FCursorTime = cursor.Step(set, kind);
}

QString TPrimaryFileSet::FormatTimeString(int64_t ATicks) const {
    // Whole numbers throughout: ticks → milliseconds for days and time of day,
    // the rest of the second in units of 0.0001 ms (exact for both clocks).
    const int64_t rate = SampleRate();
    const uint64_t ticks = ATicks < 0 ? uint64_t(0) - uint64_t(ATicks) : uint64_t(ATicks);
    const uint64_t ms = ticks / uint64_t(rate / 1000);
    const uint64_t days = ms / 86400000u;
    const uint64_t dayMs = ms % 86400000u;
    const uint64_t subUnits = (ticks % uint64_t(rate)) * 10000000u / uint64_t(rate);
    // One text made at once: a listing formats the time of every set it shows.
    char text[64];
    const int n = std::snprintf(text, sizeof text, "%3llu %02llu:%02llu:%02llu%4llu.%04llu",
                                static_cast<unsigned long long>(days),
                                static_cast<unsigned long long>(dayMs / 3600000u),
                                static_cast<unsigned long long>(dayMs / 60000u % 60u),
                                static_cast<unsigned long long>(dayMs / 1000u % 60u),
                                static_cast<unsigned long long>(subUnits / 10000u),
                                static_cast<unsigned long long>(subUnits % 10000u));
    return QString::fromLatin1(text, std::clamp(n, 0, int(sizeof text) - 1));
}

QString TPrimaryFileSet::FormatTimeStringFromDouble(double ATime) const {
    // Set times lie below 2^48; anything not finite or far beyond counts as 0.
    const double t = std::fabs(ATime);
    return FormatTimeString(std::isfinite(t) && t < 9.0e18 ? int64_t(t) : 0);
}

QString TPrimaryFileSet::GetTimeStringFromSet(const TAnySet& ADataSet) {
    return FormatTimeString(GetTimeFromSet(ADataSet));
}

// --- Labels -----------------------------------------------------------------

bool TPrimaryFileSet::CreateLabelList() {
    if (IsOpen() ? !ReadHeader() : !OpenFileRead())
        return false;
    FLabelList.Clear();
    int label = FHeader.LastLabel;
    uint32_t page = FHeader.LastLabelPage;
    bool ok = true;
    // Each step goes back to an earlier page, so no walk visits more pages than
    // the file has; a damaged back-link cannot make it run forever.
    for (int64_t visits = 0; label > 0 && visits <= int64_t(FHeader.LastPage); ++visits) {
        ok = ReadPage(page);
        if (!ok)
            break;
        const int last = page == FHeader.LastPage
                             ? std::clamp(FHeader.LastSetWordIndex / 16 + 1, 1, SetsPerPage)
                             : SetsPerPage;
        uint8_t directory[TAnySet::Size];
        std::memcpy(directory, SetAt(1).Data(), sizeof directory);
        for (int index = 2; index <= last; ++index) {
            const TAnySet set = SetAt(index);
            if (set.FirstWord() != kChannelLabel)
                continue;
            FSetIndex = uint16_t(index);
            const TLabelSet labelSet(set);
            const int number = labelSet.LabelNo();
            TPRILabel* item = FLabelList.AddLabelSet(labelSet, CurrentSetNo());
            item->SetTimeMarker(GetTimeFromSet(set));
            // The date-time set that dates a label follows it directly; stepping
            // may read the next page, whose directory then comes next.
            TAnySet next;
            const bool more = GetNextSet(next);
            if (more && next.FirstWord() == kChannelDateTime) {
                item->SetTimeMarker(GetTimeFromSet(next));
                item->SetDateTimeSet(TDateTimeSet(next));
            }
            if (!more || number == label || FPageIndex != page)
                break;
        }
        const TDirectorySet link{TAnySet(directory)};
        // A back-link must name an earlier page; one to the page itself or to a
        // later page (a cycle such as 5 → 7 → 5) ends the walk.
        if (link.LastLabelPage() >= page)
            break;
        label = link.LastLabel();
        page = link.LastLabelPage();
    }
    FLabelList.Sort();
    return ok;
}

int TPrimaryFileSet::FindPreviousLabel() {
    for (int index = std::min<int>(FSetIndex, SetsPerPage); index >= 1; --index) {
        const TAnySet set = SetAt(index);
        if (set.FirstWord() == kChannelLabel)
            return TLabelSet(set).LabelNo();
    }
    return Directory().LastLabel();
}

// --- Writers ----------------------------------------------------------------

bool TPrimaryFileSet::SetHitTRIndex(int32_t ADirTRIndex, int32_t ANewTRIndex) {
    if (FSetIndex < 1 || FSetIndex > SetsPerPage)
        return false;
    const TAnySet set = SetAt(FSetIndex);
    if (GetTypeOfSet(set) != dsHit)
        return false;
    THitSet(set).SetTRIndexLo(uint16_t(ANewTRIndex));
    bool earlier = false;
    for (int index = FSetIndex - 1; index >= 1 && !earlier; --index) {
        const TAnySet before = SetAt(index);
        // Hit and status sets keep their TR low word at the same offset.
        earlier = CarriesLowTime(GetTypeOfSet(before)) && THitSet(before).TRIndexLo() != 0;
    }
    if (!earlier && Directory().FirstWord() == 0)
        Directory().SetLastTRIndex(ADirTRIndex);
    if (!RewriteCurrentPage())
        return false;
    FHeader.LastTRIndex = ANewTRIndex;
    return true;
}

bool TPrimaryFileSet::RepairDirectorySet() {
    const uint32_t current = FPageIndex;
    if (current == 0 || !ReadPage(current - 1))
        return false;
    uint8_t rebuilt[TAnySet::Size];
    std::memcpy(rebuilt, SetAt(1).Data(), sizeof rebuilt);
    const TDirectorySet dir{TAnySet(rebuilt)};
    dir.SetChannel(kChannelDirectory);
    dir.SetKennung(kKennungSpecial);
    TSetTime time = dir.SetTime();
    for (int index = 2; index <= SetsPerPage; ++index) {
        const TAnySet set = SetAt(index);
        switch (GetTypeOfSet(set)) {
        case dsParametric: {
            const TParametricSet par(set);
            time = par.SetTime();
            dir.SetLastPCTD(par.PCTD());
            dir.SetLastPCTA(par.PCTA());
            break;
        }
        case dsHit:
        case dsStatus: {
            // A 32-bit time below the one before it wrapped: carry into High.
            if (set.TimeLowMid() < time.LowMid())
                ++time.High;
            time.SetLowMid(set.TimeLowMid());
            const uint16_t low = THitSet(set).TRIndexLo();
            if (low != 0) {
                const uint32_t old = uint32_t(dir.LastTRIndex());
                uint32_t high = old >> 16;
                if (low < uint16_t(old))
                    ++high;
                dir.SetLastTRIndex(int32_t((high << 16) | low));
            }
            break;
        }
        case dsLabel:
            dir.SetLastLabel(TLabelSet(set).LabelNo());
            dir.SetLastLabelPage(current - 1);
            break;
        default:
            break;
        }
    }
    dir.SetSetTime(time);
    if (!ReadPage(current))
        return false;
    if (SetAt(1).FirstWord() != kChannelLabel)
        std::memcpy(SetAt(1).Data(), rebuilt, sizeof rebuilt);
    // Stray directory sets inside the page become dummies; the free slots behind
    // the last set of the file stay free.
    for (int index = 2; index <= SetsPerPage; ++index) {
        if (int64_t(current) * SetsPerPage + index > FSetsOnFile)
            break;
        const TAnySet set = SetAt(index);
        if (GetTypeOfSet(set) == dsDirectory)
            set.SetChannel(kChannelDummy);
    }
    return RewriteCurrentPage();
}

} // namespace korvex
