#include "lib/pri/eval/data_set_pri.h"

#include "lib/dataflow/sets/pool.h"
#include "lib/model/acquisition/par_admin.h"
#include "lib/pri/eval/analysis_info_pri.h"

#include <algorithm>
#include <climits>

namespace korvex {

namespace {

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

void TDataSetPRIHit::Init(TAnalysisInfoPRI* AAnalysisInfo, const THitSet& AHitSet) {
    InitHit(AAnalysisInfo, AHitSet);
    HoldPaxSet(AAnalysisInfo->LastPaxSet());
}

TDataSetPRIHit* TAnalysisInfoPRI::NewHitSetFromPool(THitSet AHitSet) {
    auto* set = static_cast<TDataSetPRIHit*>(CreateDataSet(gsid_PRI_Hit));
    set->Init(this, AHitSet);
    return set;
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
    FAEChannel = AAnalysisInfo->AEChannelOf(FChannel);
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
