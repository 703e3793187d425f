#include "lib/pri/eval/analysis_info_pri.h"

#include "lib/model/acquisition/par_admin.h"
#include "lib/model/hitdecoder/hit_decoder_q4.h"
#include "lib/model/hitdecoder/hit_decoder_t3.h"
#include "lib/pri/eval/data_set_pri.h"
#include "lib/pri/eval/eval_pri.h"

#include <cmath>
#include <utility>

namespace korvex {

namespace {

template <class T, class... Args> std::unique_ptr<T> MakeEvaluator(Args&&... AArgs) {
    auto eval = std::make_unique<T>(std::forward<Args>(AArgs)...);
    eval->InitGetters();
    return eval;
}

TGetResultValueSet Responder(TEvalGeneric& AEval) {
    return TGetResultValueSet(AEval);
}

// Nearest whole number of ticks (ties to even), 0 when not finite or out of range.
int64_t Ticks(long double AValue) {
    const long double r = std::nearbyint(AValue);
    return std::isfinite(r) && std::fabs(r) < 9.2e18L ? int64_t(r) : 0;
}

} // namespace

TAnalysisInfoPRI::TAnalysisInfoPRI()
    : FEvalPRIPax(MakeEvaluator<TEvalPRIPax>(this)),
      FEvalPRIStatus(MakeEvaluator<TEvalPRIStatus>(this, FEvalPRIPax.get())),
      FEvalPRIHit(MakeEvaluator<TEvalPRIHit>(this, FEvalPRIPax.get())),
      FEvalPRILabel(MakeEvaluator<TEvalPRILabel>(this)),
      FEvalPRIEvent(MakeEvaluator<TEvalPRIEvent>(this, FEvalPRIPax.get())),
      FEvalPRILoc(MakeEvaluator<TEvalPRILoc>(this, FEvalPRIPax.get())) {}

TAnalysisInfoPRI::~TAnalysisInfoPRI() {
    // The live sets hold each other and refer to this info: give them back while
    // all of it still exists.
    TAnalysisInfoPRI::ReleaseAllSets();
}

void TAnalysisInfoPRI::ReleaseAllSets() {
    // The spare hit set is live: it goes with the others; a hit kept elsewhere no
    // longer carries the values of its delivery.
    FSpareHit = nullptr;
    if (FDecodedHit)
        std::exchange(FDecodedHit, nullptr)->DropDecoded();
    ++FReleaseRound;
    TAnalysisInfo::ReleaseAllSets();
    FLastPaxSet = nullptr;
}

void TAnalysisInfoPRI::Reset(TJumpOnSet& DataSetResponder,
                             const TMapUserAttrToUsrIndex* AUserIdxMap) {
    TAnalysisInfo::Reset(DataSetResponder, AUserIdxMap);
    FHitValues.Clear();
    FHitPlaces = 0;
}

void TAnalysisInfoPRI::TakeAskedPlaces() {
    TDecodedValues& d = FHitValues;
    for (int i = 0; i < d.AskedCount; ++i) {
        const TAttributeID a = d.Asked[size_t(i)];
        if (const int place = TEvalPRIHit::DecodedPlace(a); place >= 0) {
            // Decode gives it a value from this set on.
            d.State[a] = TDecodedValues::DecodedNotValid;
            FHitPlaces |= 1u << place;
        }
    }
    d.AskedCount = 0;
}

void TAnalysisInfoPRI::ReleaseSpareHitSet() {
    DeAllocateDataSet(std::exchange(FSpareHit, nullptr));
}

void TAnalysisInfoPRI::ReleaseHeldPaxSet(TDataSetPRIPax* APaxSet) {
    // A set that is no longer live is ignored there.
    DeAllocateDataSet(APaxSet);
}

void TAnalysisInfoPRI::SetLastPaxSet(TDataSetPRIPax* AValue) {
    if (AValue == FLastPaxSet)
        return;
    TDataSetPRIPax* old = FLastPaxSet;
    FLastPaxSet = AValue;
    AllocateDataSet(FLastPaxSet);
    DeAllocateDataSet(old);
}

void TAnalysisInfoPRI::InitDataSetClasses() {
    TAnalysisInfo::InitDataSetClasses();
    FDataSetClasses[gsid_PRI_Pax] = DataSetPRIPaxClass();
    FDataSetClasses[gsid_PRI_Status] = DataSetPRIStatusClass();
    FDataSetClasses[gsid_PRI_Hit] = DataSetPRIHitClass();
    FDataSetClasses[gsid_PRI_Hit_Event] = DataSetPRIEventClass();
    FDataSetClasses[gsid_PRI_Hit_Loc] = DataSetPRILocClass();
    FDataSetClasses[gsid_PRI_Label] = DataSetPRILabelClass();
    FDataSetClasses[gsid_PRI_DateTime] = DataSetPRIDateTimeClass();
}

void TAnalysisInfoPRI::InitSetResponder(TJumpOnSet& DataSetResponder,
                                        const TMapUserAttrToUsrIndex* AUserIdxMap) {
    TAnalysisInfo::InitSetResponder(DataSetResponder, AUserIdxMap);
    DataSetResponder[gsid_PRI_Pax] = Responder(*FEvalPRIPax);
    DataSetResponder[gsid_PRI_Status] = Responder(*FEvalPRIStatus);
    DataSetResponder[gsid_PRI_Hit] = Responder(*FEvalPRIHit);
    DataSetResponder[gsid_PRI_Hit_Event] = Responder(*FEvalPRIEvent);
    DataSetResponder[gsid_PRI_Hit_Loc] = Responder(*FEvalPRILoc);
    DataSetResponder[gsid_PRI_Label] = Responder(*FEvalPRILabel);
    DataSetResponder[gsid_PRI_DateTime] = Responder(*FEvalPRILabel);
    for (TEvalGeneric* eval : std::initializer_list<TEvalGeneric*>{
             FEvalPRIPax.get(), FEvalPRIStatus.get(), FEvalPRIHit.get(), FEvalPRILabel.get(),
             FEvalPRIEvent.get(), FEvalPRILoc.get()})
        eval->MapAllUserAttributesTo(AUserIdxMap);
}

void TAnalysisInfoPRI::SetParAdmin(TParAdmin* AParAdmin, TPaxConverter* APaxConverter,
                                   const TCalTimings* ACalTimings) {
    TAnalysisInfo::SetParAdmin(AParAdmin, APaxConverter, ACalTimings);
    CreateDecoder(ACalTimings);
    FIsContinuousMode = AParAdmin && AParAdmin->AppContMode();
}

void TAnalysisInfoPRI::Update() {
    TAnalysisInfo::Update();
    FEvalPRIHit->Update();
    FEvalPRIStatus->Update();
    FEvalPRIPax->Update();
    FEvalPRILabel->Update();
    FEvalPRIEvent->Update();
    FEvalPRILoc->Update();
}

void TAnalysisInfoPRI::SetTimings(const TBaseClock& ABaseClock, const TCalTimings* ACalTimings) {
    FBaseClock = SafeBaseClock(ABaseClock);
    const long double period = BaseClockPeriodS(FBaseClock); // seconds per tick
    FTimeBase = Ticks(1.0L / period);
    const TCalTimings timings = ACalTimings ? *ACalTimings : TCalTimings();
    FPulsingHitTrackTime = Ticks(timings.HitTrackTimeMSec / (period * 1000.0L));
    FPulsingTimeOut = Ticks(timings.TimeOutSec / period);
}

void TAnalysisInfoPRIT3::CreateDecoder(const TCalTimings* ACalTimings) {
    FDecoder = std::make_unique<THitDecoderT3>(ParAdmin());
    FDecoderClass = TEvalPRIHit::dcTov3;
    SetTimings(TBaseClock{200, -9}, ACalTimings);
}

void TAnalysisInfoPRIQ4::CreateDecoder(const TCalTimings* ACalTimings) {
    FDecoder = std::make_unique<THitDecoderQ4>(ParAdmin());
    FDecoderClass = TEvalPRIHit::dcKrym4;
    SetTimings(ParAdmin() ? ParAdmin()->BaseClock() : TBaseClock{100, -9}, ACalTimings);
}

} // namespace korvex
