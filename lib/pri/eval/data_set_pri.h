#pragma once

// The data sets a PRI data source hands down its chain, one class per set kind:
// parametric, label, date-time, hit, event, location and status sets. Each keeps a
// copy of its 32-byte record (the page buffer it came from is reused), so values
// are decoded from the record whenever they are asked for. Hit and status sets hold
// the parametric set that was last when they were made, so that its attributes stay
// answerable while they live.

#include "lib/dataflow/sets/data_set_generic.h"
#include "lib/dataflow/sets/event_records.h"
#include "lib/pri/file/pri_sets.h"
#include "platform/rtl/datetime.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace korvex {

class TAEChannel;
class TAnalysisInfoPRI;
struct TDataSetClass;

// A copy of one 32-byte record with a view of the record's kind over it.
template <class TView> class TRecordCopy {
public:
    void Assign(const TAnySet& ASet) {
        // A fixed-size copy that the compiler makes in place (a copy that might
        // overlap would be a library call for every set); a record is never copied
        // onto part of itself.
        if (!ASet)
            FBytes.fill(0);
        else if (ASet.Data() != FBytes.data())
            std::memcpy(FBytes.data(), ASet.Data(), TAnySet::Size);
    }
    TView View() const { return TView(TAnySet(FBytes.data())); }

private:
    // The views read through a non-const pointer; the copy is only read.
    mutable std::array<uint8_t, TAnySet::Size> FBytes{};
};

class TDataSetPRIPax : public TDataSetGeneric {
public:
    // Ends a running calibration when the set lies after its time-out.
    void Init(TAnalysisInfoPRI* AAnalysisInfo, const TParametricSet& AParametricSet);
    TParametricSet ParametricSet() const { return FParametricSet.View(); }

private:
    TRecordCopy<TParametricSet> FParametricSet;
};

class TDataSetPRILabel : public TDataSetGeneric {
public:
    void Init(TAnalysisInfoPRI* AAnalysisInfo, const TLabelSet& ALabelSet, bool ANewSection);
    TLabelSet LabelSet() const { return FLabelSet.View(); }
    uint16_t LabelNo() const { return LabelSet().LabelNo(); }
    bool NewSection() const { return FNewSection; }
    QString GetLabelText() const { return LabelSet().LabelText(); }
    // The number right-aligned in two places, ": ", the text.
    QString GetLabelNumText() const;

private:
    TRecordCopy<TLabelSet> FLabelSet;
    bool FNewSection = false;
};

class TDataSetPRIDateTime : public TDataSetGeneric {
public:
    // A date or time that does not exist gives the date-time 0.
    void Init(TAnalysisInfoPRI* AAnalysisInfo, const TDateTimeSet& ADateTimeSet);
    TDateTimeSet DateTimeSet() const { return FDateTimeSet.View(); }
    rtl::TDateTime DateTime() const { return FDateTime; }
    uint16_t Year() const { return DateTimeSet().Year(); }
    uint8_t Month() const { return DateTimeSet().Month(); }
    uint8_t Day() const { return DateTimeSet().Day(); }
    uint8_t Hour() const { return DateTimeSet().Hour(); }
    uint8_t Min() const { return DateTimeSet().Min(); }
    uint8_t Sec() const { return DateTimeSet().Sec(); }

private:
    TRecordCopy<TDateTimeSet> FDateTimeSet;
    rtl::TDateTime FDateTime = 0;
};

class TDataSetPRIHit : public TDataSetGeneric {
public:
    // Takes the info's last TR index and parametric set and applies the
    // calibration-pulse rule (a hit shortly after a pulser hit is a receiver).
    void Init(TAnalysisInfoPRI* AAnalysisInfo, const THitSet& AHitSet);
    // Init of a set that is still live, held by its source alone: it gives back
    // first what the set held as its return to the pool would (keeping the hold
    // on a parametric set that is still the last one).
    void Reinit(TAnalysisInfoPRI* AAnalysisInfo, const THitSet& AHitSet);
    // Gives back the held parametric set.
    void Release() override;

    THitSet HitSet() const { return FHitSet.View(); }
    int32_t TRIndex() const { return FTRIndex; }
    int32_t HitIndex() const { return FHitIndex; }
    void SetHitIndex(int32_t AValue) { FHitIndex = AValue; }
    TDataSetPRIPax* LastPaxSet() const { return FLastPaxSet; }
    TAnalysisInfoPRI* Info() const { return FInfo; }
    TAEChannel* AEChannel() const { return FAEChannel; }
    THitFlags HitFlags() const { return FHitFlags; }

protected:
    // Hit flag bits of the calibration pulses and of the test mode.
    static constexpr int FlagCalReceiver = 6;
    static constexpr int FlagAfterTestMode = 8;
    static constexpr int FlagCalSender = 11;

    // These and Reinit are defined in analysis_info_pri.h, where the info is
    // complete: the source's NewHitSet takes them in for every hit.
    // The part shared with the event sets: record, channel, flags.
    void InitFromHitSet(TAnalysisInfoPRI* AAnalysisInfo, const THitSet& AHitSet);
    void HoldPaxSet(TDataSetPRIPax* APaxSet);
    // Init without the parametric set.
    void InitHit(TAnalysisInfoPRI* AAnalysisInfo, const THitSet& AHitSet);

    TRecordCopy<THitSet> FHitSet;
    int32_t FTRIndex = 0;
    int32_t FHitIndex = 0;                 // position in its event, 0 outside events
    TDataSetPRIPax* FLastPaxSet = nullptr; // held
    TAnalysisInfoPRI* FInfo = nullptr;
    TAEChannel* FAEChannel = nullptr; // nullptr when the parameter set has no such channel
    THitFlags FHitFlags;
};

// An event: its content is that of its first hit.
class TDataSetPRIEvent : public TDataSetPRIHit {
public:
    // Links the event's hits to it (each learns its position) and takes over the
    // first hit's record, numbers, time, features and results.
    void Init(TAnalysisInfoPRI* AAnalysisInfo, TEvent* AEvent);
};

class TDataSetPRILoc : public TDataSetPRIEvent {
public:
    void Init(TAnalysisInfoPRI* AAnalysisInfo, TLocationResult* ALocResult);
    TLocationResult* LocationResult() const { return FLocationResult; }

private:
    TLocationResult* FLocationResult = nullptr; // not owned
};

class TDataSetPRIStatus : public TDataSetGeneric {
public:
    void Init(TAnalysisInfoPRI* AAnalysisInfo, const TStatusSet& AStatusSet);
    void Release() override;

    TStatusSet StatusSet() const { return FStatusSet.View(); }
    int32_t TRIndex() const { return FTRIndex; }
    TDataSetPRIPax* LastPaxSet() const { return FLastPaxSet; }
    TAEChannel* AEChannel() const { return FAEChannel; }

private:
    TRecordCopy<TStatusSet> FStatusSet;
    int32_t FTRIndex = 0;
    TDataSetPRIPax* FLastPaxSet = nullptr; // held
    TAnalysisInfoPRI* FInfo = nullptr;
    TAEChannel* FAEChannel = nullptr;
};

// Class references for the pools.
const TDataSetClass* DataSetPRIPaxClass();
const TDataSetClass* DataSetPRILabelClass();
const TDataSetClass* DataSetPRIDateTimeClass();
const TDataSetClass* DataSetPRIHitClass();
const TDataSetClass* DataSetPRIEventClass();
const TDataSetClass* DataSetPRILocClass();
const TDataSetClass* DataSetPRIStatusClass();

} // namespace korvex
