#pragma once

// The decoding of a hit's values, inline: the data source takes it into its
// hit handler, so that a hit's values are decoded without a call of their own
// (and without saving the handler's registers for one); the evaluator's
// getters share the time's division.

#include "lib/model/acquisition/ae_channel.h"
#include "lib/model/hitdecoder/hit_decoder_q4.h"
#include "lib/model/hitdecoder/hit_decoder_t3.h"
#include "lib/pri/eval/analysis_info_pri.h"
#include "lib/pri/eval/data_set_pri.h"
#include "lib/pri/eval/eval_pri.h"

#include <iterator>
#include <type_traits>

namespace korvex {

namespace pri_decode {

// The places of the decoded values (their bits in the places Decode is asked
// for); the five of the decoder in the order of its value kinds.
enum TDecodedPlace {
    dpTimeS,
    dpTimeH,
    dpChannel,
    dpCounts,
    dpAmpdB,
    dpThr,
    dpEnergy,
    dpRise,
    dpDur,
};
static_assert(hvAmplitude == 1u << (dpAmpdB - dpAmpdB) && hvThreshold == 1u << (dpThr - dpAmpdB) &&
              hvEnergy == 1u << (dpEnergy - dpAmpdB) && hvRiseTime == 1u << (dpRise - dpAmpdB) &&
              hvDuration == 1u << (dpDur - dpAmpdB));
static_assert(dpDur < 32);

// The attribute of each place.
inline constexpr TAttributeID kPlaceAttribute[] = {A_TimeS, A_TimeH,  A_Channel, A_Counts, A_AmpdB,
                                                   A_Thr,   A_Energy, A_Rise,    A_Dur};
static_assert(std::size(kPlaceAttribute) == dpDur + 1);

} // namespace pri_decode

// Inline: Decode takes it in for every hit, and the time getters share it.
inline bool TEvalPRITime::RelativeSeconds(int64_t ATime, int64_t AUnitSeconds,
                                          double& Value) const {
    const int64_t time = ATime;
    const int64_t base = FPRIInfo->FTimeBase;
    int64_t ticks = 0;
    int64_t divisor = 0;
    // One divisor each for seconds and hours, made again when the time base
    // changes (a new section can bring another). A divisor is always positive: the
    // one in use shows the time base to be so as well.
    TTickDivisor& quotient = FDivisors[AUnitSeconds == 1 ? 0 : 1];
    if (!__builtin_mul_overflow(base, AUnitSeconds, &divisor) &&
        !__builtin_add_overflow(time, FTimeOffset[RelativeOffset], &ticks) &&
        (divisor == quotient.Divisor() || TakeDivisor(quotient, divisor))) {
        Value = quotient.Quotient(ticks);
        return time != 0;
    }
    const TSeconds extended = ExtendedRelativeSeconds(time, AUnitSeconds);
    Value = extended.Value;
    return extended.Valid;
}

inline void TEvalPRIHit::Decode(TDataSetPRIHit& AHit, unsigned APlaces, TDecodedValues& AValues,
                                TDecoderClass AClass) {
    switch (AClass) {
    case dcTov3:
        return DecodeWith<THitDecoderT3>(AHit, APlaces, AValues);
    case dcKrym4:
        return DecodeWith<THitDecoderQ4>(AHit, APlaces, AValues);
    case dcOther:
        break;
    }
    DecodeWith<THitDecoder>(AHit, APlaces, AValues);
}

template <class TDecoder>
[[gnu::always_inline]] inline void TEvalPRIHit::DecodeWith(TDataSetPRIHit& AHit, unsigned APlaces,
                                                           TDecodedValues& AValues) {
    using namespace pri_decode;
    FDataSet = &AHit;
    const auto asked = [APlaces](int APlace) { return (APlaces >> APlace) & 1u; };
    const auto put = [&AValues](int APlace, double AValue, bool AValid) {
        AValues.Put(kPlaceAttribute[APlace], AValue, AValid);
    };
    // The value that AGet gives, which tells whether it is valid.
    const auto putFrom = [&put](int APlace, auto AGet) {
        double value = 0;
        const bool valid = AGet(value);
        put(APlace, value, valid);
    };
    // The time from the hit itself: through FDataSet, just written, the division
    // would wait for that store to be read back first.
    if (asked(dpTimeS))
        putFrom(dpTimeS, [&](double& v) { return RelativeSeconds(AHit.Time(), 1, v); });
    if (asked(dpTimeH))
        putFrom(dpTimeH, [&](double& v) { return RelativeSeconds(AHit.Time(), 3600, v); });
    if (asked(dpChannel))
        put(dpChannel, double(AHit.Channel()), true);
    if (asked(dpCounts))
        put(dpCounts, CountsValue(), true);
    unsigned which = (APlaces >> dpAmpdB) & 0x1Fu;
    if (which == 0)
        return;
    if constexpr (!std::is_same_v<TDecoder, THitDecoder>) {
        // A hit of a channel of the parameter set, decoded by a generation known
        // here: each asked value straight from the generation's single operation,
        // the one that DecodeHit takes too.
        const TAEChannel* ch = AHit.AEChannel();
        const auto* d = static_cast<const TDecoder*>(FPRIInfo->Decoder());
        if (ch && d) {
            const THitSet s = AHit.HitSet();
            const THitChannelGain gain = ChannelGainOf(*ch);
            // Single-precision values, each converted to double once.
            const auto putFloat = [&put](int APlace, float AValue) {
                put(APlace, double(AValue), true);
            };
            if (asked(dpAmpdB))
                putFloat(dpAmpdB, d->TDecoder::GetAmp_dB(s.Amplitude(), gain));
            if (asked(dpThr))
                putFloat(dpThr, d->TDecoder::GetAmp_dB(s.Threshold(), gain));
            if (asked(dpEnergy))
                putFloat(dpEnergy, d->TDecoder::GetEnergy(s.Energy(), gain));
            if (asked(dpRise))
                putFloat(dpRise, d->TDecoder::UnpackTime_uS(s.RiseTime()));
            if (asked(dpDur))
                putFloat(dpDur, d->TDecoder::UnpackTime_uS(s.Duration()));
            return;
        }
    }
    DecodeThroughDecodeHit(AHit, APlaces, AValues);
}

inline void TAnalysisInfoPRI::DecodeHitValues(TDataSetPRIHit* ASet) {
    if (FDecodedHit) [[unlikely]]
        FDecodedHit->DropDecoded();
    if (FHitValues.AskedCount != 0) [[unlikely]]
        TakeAskedPlaces();
    if (FHitPlaces != 0) [[likely]]
        FEvalPRIHit->Decode(*ASet, FHitPlaces, FHitValues, FDecoderClass);
    ASet->CarryDecoded(FHitValues);
    FDecodedHit = ASet;
}

} // namespace korvex
