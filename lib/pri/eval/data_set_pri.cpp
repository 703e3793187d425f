#include "lib/pri/eval/data_set_pri.h"

#include "lib/dataflow/sets/pool.h"
#include "lib/model/acquisition/par_admin.h"
#include "lib/pri/eval/analysis_info_pri.h"

#include <algorithm>
#include <climits>

namespace korvex {

namespace {

// Hit flag bits of the calibration pulses.
constexpr int FlagCalReceiver = 6;
constexpr int FlagAfterTestMode = 8;
constexpr int FlagCalSender = 11;

// Every Init of a PRI set starts here.
void InitFromInfo(TDataSetGeneric& ASet, TAnalysisInfoPRI& AInfo) {
    ASet.Init(AInfo.FLogSetNo, AInfo.FDataSetNo, AInfo.FLastTime);
}

// Window ends: a sum beyond the 64-bit range stays at its end.
int64_t SaturatedSum(int64_t A, int64_t B) {
    int64_t sum = 0;
    if (__builtin_add_overflow(A, B, &sum))
        return B > 0 ? INT64_MAX : INT64_MIN;
    return sum;
}

TAEChannel* ChannelOf(const TAnalysisInfoPRI& AInfo, int32_t AChannel) {
    const TParAdmin* admin = AInfo.ParAdmin();
    return admin ? admin->FindLogAEChannel(uint32_t(AChannel)) : nullptr;
}

template <class T> const TDataSetClass* ClassOf(const char* AName, const TDataSetClass* AParent) {
    static const TDataSetClass cls{QString::fromLatin1(AName), AParent,
                                   [] { return std::unique_ptr<TDataSetGeneric>(new T()); }};
    return &cls;
}

} // namespace

void TDataSetPRIPax::Init(TAnalysisInfoPRI* AAnalysisInfo, const TParametricSet& AParametricSet) {
    InitFromInfo(*this, *AAnalysisInfo);
    FParametricSet.Assign(AParametricSet);
    if (AAnalysisInfo->CalRunning() && Time() > AAnalysisInfo->FPulsingTimeOutPost)
        AAnalysisInfo->SetCalRunning(false);
}

void TDataSetPRILabel::Init(TAnalysisInfoPRI* AAnalysisInfo, const TLabelSet& ALabelSet,
                            bool ANewSection) {
    InitFromInfo(*this, *AAnalysisInfo);
    FLabelSet.Assign(ALabelSet);
    FNewSection = ANewSection;
}

QString TDataSetPRILabel::GetLabelNumText() const {
    return QStringLiteral("%1: %2").arg(int(LabelNo()), 2).arg(GetLabelText());
}

void TDataSetPRIDateTime::Init(TAnalysisInfoPRI* AAnalysisInfo, const TDateTimeSet& ADateTimeSet) {
    InitFromInfo(*this, *AAnalysisInfo);
    FDateTimeSet.Assign(ADateTimeSet);
    const TDateTimeSet s = DateTimeSet();
    rtl::TDateTime date = 0;
    rtl::TDateTime time = 0;
    // A date-time set read from a file may name a day or time that does not exist.
    if (rtl::TryEncodeDate(s.Year(), s.Month(), s.Day(), date) &&
        rtl::TryEncodeTime(s.Hour(), s.Min(), s.Sec(), 0, time))
        FDateTime = date + time;
    else
        FDateTime = 0;
}

void TDataSetPRIHit::InitFromHitSet(TAnalysisInfoPRI* AAnalysisInfo, const THitSet& AHitSet) {
    InitFromInfo(*this, *AAnalysisInfo);
    FInfo = AAnalysisInfo;
    FHitSet.Assign(AHitSet);
    const THitSet hit = HitSet();
    FChannel = hit.Channel();
    FAEChannel = ChannelOf(*AAnalysisInfo, FChannel);
    FHitFlags = hit.EventStatus();
    FArtificial = FHitFlags.Test(FlagAfterTestMode);
}

void TDataSetPRIHit::HoldPaxSet(TDataSetPRIPax* APaxSet) {
    FLastPaxSet = APaxSet;
    FInfo->AllocateDataSet(FLastPaxSet);
}

void TDataSetPRIHit::Init(TAnalysisInfoPRI* AAnalysisInfo, const THitSet& AHitSet) {
    InitHit(AAnalysisInfo, AHitSet);
    HoldPaxSet(AAnalysisInfo->LastPaxSet());
}

void TDataSetPRIHit::Reinit(TAnalysisInfoPRI* AAnalysisInfo, const THitSet& AHitSet) {
    TDataSetPRIPax* pax = AAnalysisInfo->LastPaxSet();
    const bool keepPax = FInfo == AAnalysisInfo && FLastPaxSet == pax;
    if (!keepPax) {
        if (FInfo)
            FInfo->ReleaseHeldPaxSet(FLastPaxSet);
        FLastPaxSet = nullptr;
    }
    TDataSetGeneric::Release();
    InitHit(AAnalysisInfo, AHitSet);
    if (!keepPax)
        HoldPaxSet(pax);
}

void TDataSetPRIHit::InitHit(TAnalysisInfoPRI* AAnalysisInfo, const THitSet& AHitSet) {
    InitFromHitSet(AAnalysisInfo, AHitSet);
    FTRIndex = AAnalysisInfo->FLastTRIndex;
    FHitIndex = 0;

    // Calibration pulses: a pulser hit opens a window in which the hits that follow
    // are its receivers; the run ends when a set comes after the time-out.
    TAnalysisInfoPRI& info = *AAnalysisInfo;
    const int64_t t = Time();
    if (FHitFlags.Test(FlagCalSender)) {
        info.FPulsingHitTrackPost = SaturatedSum(t, info.FPulsingHitTrackTime);
        info.FPulsingTimeOutPost = SaturatedSum(t, info.FPulsingTimeOut);
        info.SetCalRunning(true);
    } else if (info.CalRunning()) {
        if (t < info.FPulsingHitTrackPost)
            FHitFlags.Set(FlagCalReceiver);
        else if (t > info.FPulsingTimeOutPost)
            info.SetCalRunning(false);
    }
}

// The source's hit sets, made and handed back here: beside Reinit, which
// NewHitSet takes in.
TDataSetPRIHit* TAnalysisInfoPRI::NewHitSet(const THitSet& AHitSet) {
    FHitRound = FReleaseRound;
    if (TDataSetPRIHit* set = std::exchange(FSpareHit, nullptr)) {
        set->Reinit(this, AHitSet);
        return set;
    }
    auto* set = static_cast<TDataSetPRIHit*>(CreateDataSet(gsid_PRI_Hit));
    set->Init(this, AHitSet);
    return set;
}

void TAnalysisInfoPRI::HitSetDelivered(TDataSetPRIHit* ASet) {
    if (FDecodedHit == ASet) {
        ASet->FDecoded = nullptr;
        FDecodedHit = nullptr;
    }
    // Given back meanwhile with all the others (a new parameter set).
    if (FHitRound != FReleaseRound)
        return;
    if (ASet->UsedCounter() == 1 && !FSpareHit) {
        FSpareHit = ASet;
        return;
    }
    DeAllocateDataSet(ASet);
}

void TDataSetPRIHit::Release() {
    if (FInfo)
        FInfo->ReleaseHeldPaxSet(FLastPaxSet);
    FLastPaxSet = nullptr;
    TDataSetGeneric::Release();
}

void TDataSetPRIEvent::Init(TAnalysisInfoPRI* AAnalysisInfo, TEvent* AEvent) {
    const int count = AEvent ? std::clamp(AEvent->Count, 0, TEvent::MaxHits) : 0;
    const auto* first =
        count > 0 ? dynamic_cast<const TDataSetPRIHit*>(AEvent->Hits[0].DataSet) : nullptr;
    if (first) {
        InitFromHitSet(AAnalysisInfo, first->HitSet());
        FHitIndex = 1;
        FTRIndex = first->TRIndex();
        FHitFlags = first->HitFlags();
        SetNumberAndTime(first->DataSetNo(), first->Time());
        if (first->HasFeatureData())
            SetFeatureData(first->FeatureData());
        SetUsrAttrResult(first->UsrAttrResult());
        HoldPaxSet(first->LastPaxSet());
    } else {
        InitFromInfo(*this, *AAnalysisInfo);
        FInfo = AAnalysisInfo;
        FHitSet.Assign(TAnySet());
        FTRIndex = 0;
        FHitIndex = 0;
        FAEChannel = nullptr;
        FHitFlags = THitFlags();
        FLastPaxSet = nullptr;
    }
    FEvent = AEvent;
    if (!AEvent)
        return;
    AEvent->EventSet = this;
    for (int k = 1; k <= count; ++k) {
        TDataSetGeneric* member = AEvent->Hits[size_t(k - 1)].DataSet;
        if (!member)
            continue;
        member->FEvent = AEvent;
        if (auto* hit = dynamic_cast<TDataSetPRIHit*>(member))
            hit->SetHitIndex(k);
    }
}

void TDataSetPRILoc::Init(TAnalysisInfoPRI* AAnalysisInfo, TLocationResult* ALocResult) {
    TDataSetPRIEvent::Init(AAnalysisInfo, ALocResult ? ALocResult->Event : nullptr);
    FLocationResult = ALocResult;
}

void TDataSetPRIStatus::Init(TAnalysisInfoPRI* AAnalysisInfo, const TStatusSet& AStatusSet) {
    InitFromInfo(*this, *AAnalysisInfo);
    FInfo = AAnalysisInfo;
    FStatusSet.Assign(AStatusSet);
    FTRIndex = AAnalysisInfo->FLastTRIndex;
    FChannel = StatusSet().Channel();
    FAEChannel = ChannelOf(*AAnalysisInfo, FChannel);
    FLastPaxSet = AAnalysisInfo->LastPaxSet();
    AAnalysisInfo->AllocateDataSet(FLastPaxSet);
}

void TDataSetPRIStatus::Release() {
    if (FInfo)
        FInfo->ReleaseHeldPaxSet(FLastPaxSet);
    FLastPaxSet = nullptr;
    TDataSetGeneric::Release();
}

const TDataSetClass* DataSetPRIPaxClass() {
    return ClassOf<TDataSetPRIPax>("TDataSetPRIPax", DataSetGenericClass());
}
const TDataSetClass* DataSetPRILabelClass() {
    return ClassOf<TDataSetPRILabel>("TDataSetPRILabel", DataSetGenericClass());
}
const TDataSetClass* DataSetPRIDateTimeClass() {
    return ClassOf<TDataSetPRIDateTime>("TDataSetPRIDateTime", DataSetGenericClass());
}
const TDataSetClass* DataSetPRIHitClass() {
    return ClassOf<TDataSetPRIHit>("TDataSetPRIHit", DataSetGenericClass());
}
const TDataSetClass* DataSetPRIEventClass() {
    return ClassOf<TDataSetPRIEvent>("TDataSetPRIEvent", DataSetPRIHitClass());
}
const TDataSetClass* DataSetPRILocClass() {
    return ClassOf<TDataSetPRILoc>("TDataSetPRILoc", DataSetPRIEventClass());
}
const TDataSetClass* DataSetPRIStatusClass() {
    return ClassOf<TDataSetPRIStatus>("TDataSetPRIStatus", DataSetGenericClass());
}

} // namespace korvex
