#pragma once

// The analysis context of a PRI data source: the PRI data-set classes, the six
// evaluators that answer the attributes of each kind, the hit decoder of the file's
// hardware generation, the last parametric set and the calibration-pulse window
// that marks the hits following a pulser hit.

#include "lib/dataflow/sets/analysis_info.h"
#include "lib/model/acquisition/par_admin.h"
#include "lib/model/hitdecoder/hit_decoder.h"
#include "lib/pri/eval/data_set_pri.h"
#include "lib/pri/eval/eval_pri.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace korvex {

class TDataSetPRIHit;
class TDataSetPRIPax;
class THitSet;
class TEvalPRIEvent;
class TEvalPRIHit;
class TEvalPRILabel;
class TEvalPRILoc;
class TEvalPRIPax;
class TEvalPRIStatus;

class TAnalysisInfoPRI : public TAnalysisInfo {
public:
    TAnalysisInfoPRI();
    ~TAnalysisInfoPRI() override;

    void ReleaseAllSets() override;
    // A new pass also learns anew which attributes its readers ask for.
    void Reset(TJumpOnSet& DataSetResponder, const TMapUserAttrToUsrIndex* AUserIdxMap) override;
    void InitDataSetClasses() override;
    void InitSetResponder(TJumpOnSet& DataSetResponder,
                          const TMapUserAttrToUsrIndex* AUserIdxMap) override;
    // The base, then the generation's decoder and time base, and the continuous
    // mode of the parameter set.
    void SetParAdmin(TParAdmin* AParAdmin, TPaxConverter* APaxConverter,
                     const TCalTimings* ACalTimings) override;
    void Update() override;

    // The last parametric set; setting it gives back the old one and holds the new.
    TDataSetPRIPax* LastPaxSet() const { return FLastPaxSet; }
    void SetLastPaxSet(TDataSetPRIPax* AValue);

    // Gives back the parametric set that a hit or status set held.
    void ReleaseHeldPaxSet(TDataSetPRIPax* APaxSet);

    // The hit set for the next hit of the source, made from AHitSet: the one handed
    // on last when no client kept it (it stayed live, held by the source alone),
    // else one from the pool.
    TDataSetPRIHit* NewHitSet(const THitSet& AHitSet) {
        if (TDataSetPRIHit* set = std::exchange(FSpareHit, nullptr)) {
            set->Reinit(this, AHitSet);
            return set;
        }
        return NewHitSetFromPool(AHitSet);
    }
    // The hit has been handed on (or its hand-over ended by an exception): the set
    // no longer carries decoded values, and it is kept for the next hit when the
    // source is its only holder, else the source's hold is given back. (A step
    // nested in the hand-over has handed on its own hits meanwhile: whatever set
    // carried the values then, none does after its hand-over.)
    // ARound is the ReleaseRound when the set was made: a set given back meanwhile
    // with all the others (a new parameter set) may be freed, and is not touched.
    void HitSetDelivered(TDataSetPRIHit* ASet, uint32_t ARound) {
        FDecodedHit = nullptr;
        if (ARound != FReleaseRound) [[unlikely]]
            return;
        ASet->DropDecoded();
        if (ASet->UsedCounter() == 1 && !FSpareHit) [[likely]] {
            FSpareHit = ASet;
            return;
        }
        DeAllocateDataSet(ASet);
    }
    // Counts the ReleaseAllSets, which give back every set.
    uint32_t ReleaseRound() const { return FReleaseRound; }
    // Gives back the set kept for the next hit (at the end of a step): between
    // steps only the sets that clients keep are live.
    void ReleaseSpareHitSet();
    // Decodes for the hit about to be handed on the attributes that readers of the
    // hits before asked for and that the hit evaluator can decode; the set carries
    // them until HitSetDelivered. (The source calls it for every hit it hands on.)
    // A hit still being handed on when a nested step decodes its own (the step
    // guard lets steps of one thread nest) gives the values up first: from then on
    // the evaluator answers for it, with its own values.
    // (Defined in eval_pri_decode.h, which the source includes: its hit handler
    // takes the decoding in.)
    [[gnu::always_inline]] inline void DecodeHitValues(TDataSetPRIHit* ASet);

    // The AE channel of the parameter set in force for a logical channel number;
    // nullptr without parameter set or without such a channel.
    TAEChannel* AEChannelOf(int32_t AChannel) const {
        const TParAdmin* admin = ParAdmin();
        return admin ? admin->FindLogAEChannel(uint32_t(AChannel)) : nullptr;
    }

    THitDecoder* Decoder() const { return FDecoder.get(); }
    bool IsContinuousMode() const { return FIsContinuousMode; }
    bool DTAIFreqValid() const { return FDTAIFreqValid; }
    void SetDTAIFreqValid(bool AValue) { FDTAIFreqValid = AValue; }

    // Calibration-pulse window lengths (ticks) and the ends for the current pulse.
    int64_t FPulsingHitTrackTime = 0;
    int64_t FPulsingHitTrackPost = 0;
    int64_t FPulsingTimeOut = 0;
    int64_t FPulsingTimeOutPost = 0;

    TEvalPRIHit& EvalHit() const { return *FEvalPRIHit; }
    TEvalPRIStatus& EvalStatus() const { return *FEvalPRIStatus; }
    TEvalPRIPax& EvalPax() const { return *FEvalPRIPax; }
    TEvalPRILabel& EvalLabel() const { return *FEvalPRILabel; }
    TEvalPRIEvent& EvalEvent() const { return *FEvalPRIEvent; }
    TEvalPRILoc& EvalLoc() const { return *FEvalPRILoc; }

protected:
    // Frees the old decoder and makes the generation's one on the parameter set.
    virtual void CreateDecoder(const TCalTimings* ACalTimings) = 0;
    // The time base and the calibration window lengths in ticks of ABaseClock.
    void SetTimings(const TBaseClock& ABaseClock, const TCalTimings* ACalTimings);

    std::unique_ptr<THitDecoder> FDecoder;
    // The class of FDecoder, made beside it by CreateDecoder.
    TEvalPRIHit::TDecoderClass FDecoderClass = TEvalPRIHit::dcOther;

private:
    TDataSetPRIHit* NewHitSetFromPool(THitSet AHitSet);
    // The attributes asked for since the last hit that Decode gives join its places.
    void TakeAskedPlaces();

    std::unique_ptr<TEvalPRIPax> FEvalPRIPax;
    std::unique_ptr<TEvalPRIStatus> FEvalPRIStatus;
    std::unique_ptr<TEvalPRIHit> FEvalPRIHit;
    std::unique_ptr<TEvalPRILabel> FEvalPRILabel;
    std::unique_ptr<TEvalPRIEvent> FEvalPRIEvent;
    std::unique_ptr<TEvalPRILoc> FEvalPRILoc;
    TDataSetPRIPax* FLastPaxSet = nullptr; // held
    TDataSetPRIHit* FSpareHit = nullptr;   // live, held by the source alone
    // Counts the ReleaseAllSets: a hit set made before the last one has been given
    // back already.
    uint32_t FReleaseRound = 0;
    TSourceDecodedValues FHitValues;
    unsigned FHitPlaces = 0; // the places of FHitValues that are decoded (bit n: place n)
    TDataSetPRIHit* FDecodedHit = nullptr; // the set that carries FHitValues
    bool FIsContinuousMode = false;
    bool FDTAIFreqValid = false;
};

// The older generation: the decoder of the older boards, 200 ns ticks.
class TAnalysisInfoPRIT3 : public TAnalysisInfoPRI {
protected:
    void CreateDecoder(const TCalTimings* ACalTimings) override;
};

// The newer generation: its decoder, the parameter set's base clock (100 ns without).
class TAnalysisInfoPRIQ4 : public TAnalysisInfoPRI {
protected:
    void CreateDecoder(const TCalTimings* ACalTimings) override;
};

// Every Init of a PRI set starts here: the info's set numbers and time.
inline void InitFromInfo(TDataSetGeneric& ASet, const TAnalysisInfoPRI& AInfo) {
    ASet.Init(AInfo.FLogSetNo, AInfo.FDataSetNo, AInfo.FLastTime);
}

// --- the hit set's initialisation (see TDataSetPRIHit) ---

inline void TDataSetPRIHit::InitFromHitSet(TAnalysisInfoPRI* AAnalysisInfo,
                                           const THitSet& AHitSet) {
    InitFromInfo(*this, *AAnalysisInfo);
    FInfo = AAnalysisInfo;
    FHitSet.Assign(AHitSet);
    const THitSet hit = HitSet();
    FChannel = hit.Channel();
    FAEChannel = AAnalysisInfo->AEChannelOf(FChannel);
    FHitFlags = hit.EventStatus();
    FArtificial = FHitFlags.Test(FlagAfterTestMode);
}

inline void TDataSetPRIHit::HoldPaxSet(TDataSetPRIPax* APaxSet) {
    FLastPaxSet = APaxSet;
    FInfo->AllocateDataSet(FLastPaxSet);
}

inline void TDataSetPRIHit::Reinit(TAnalysisInfoPRI* AAnalysisInfo, const THitSet& AHitSet) {
    // Made anew first, and what it held given back after: the releases may call
    // out, and the info's two adjacent set numbers, read back after such a call,
    // would come as one wide load of two narrow stores of the source still on their
    // way, which the processor cannot forward and waits for. (Release only gives
    // back the feature data, which Init clears too, and the user results.)
    TAnalysisInfoPRI* oldInfo = FInfo;
    TDataSetPRIPax* oldPax = FLastPaxSet;
    TDataSetPRIPax* pax = AAnalysisInfo->LastPaxSet();
    InitHit(AAnalysisInfo, AHitSet);
    TDataSetGeneric::Release();
    if (oldInfo == AAnalysisInfo && oldPax == pax) [[likely]]
        return;
    if (oldInfo)
        oldInfo->ReleaseHeldPaxSet(oldPax);
    HoldPaxSet(pax);
}

inline void TDataSetPRIHit::InitHit(TAnalysisInfoPRI* AAnalysisInfo, const THitSet& AHitSet) {
    InitFromHitSet(AAnalysisInfo, AHitSet);
    FTRIndex = AAnalysisInfo->FLastTRIndex;
    FHitIndex = 0;

    // Calibration pulses: a pulser hit opens a window in which the hits that follow
    // are its receivers; the run ends when a set comes after the time-out. (Window
    // ends: a sum beyond the 64-bit range stays at its end.)
    const auto saturatedSum = [](int64_t A, int64_t B) {
        int64_t sum = 0;
        if (__builtin_add_overflow(A, B, &sum))
            return B > 0 ? INT64_MAX : INT64_MIN;
        return sum;
    };
    TAnalysisInfoPRI& info = *AAnalysisInfo;
    // Most hits are neither a pulse nor within the window of one.
    if (!FHitFlags.Test(FlagCalSender) && !info.CalRunning()) [[likely]]
        return;
    const int64_t t = Time();
    if (FHitFlags.Test(FlagCalSender)) {
        info.FPulsingHitTrackPost = saturatedSum(t, info.FPulsingHitTrackTime);
        info.FPulsingTimeOutPost = saturatedSum(t, info.FPulsingTimeOut);
        info.SetCalRunning(true);
    } else {
        if (t < info.FPulsingHitTrackPost)
            FHitFlags.Set(FlagCalReceiver);
        else if (t > info.FPulsingTimeOutPost)
            info.SetCalRunning(false);
    }
}

} // namespace korvex
