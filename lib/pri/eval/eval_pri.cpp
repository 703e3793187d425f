#include "lib/pri/eval/eval_pri.h"
#include "lib/pri/eval/eval_pri_decode.h"

#include "lib/model/acquisition/ae_channel.h"
#include "lib/model/acquisition/pax_converter.h"
#include "lib/model/hitdecoder/hit_decoder_q4.h"
#include "lib/model/hitdecoder/hit_decoder_t3.h"
#include "lib/pri/eval/analysis_info_pri.h"
#include "lib/pri/eval/data_set_pri.h"
#include "lib/pri/eval/tick_quotient.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <type_traits>
#include <utility>

namespace korvex {

using namespace pri_decode;

namespace {

constexpr long double SecondsPerDay = 86400.0L;

// Hit flag bits (bit n has the value 2^n).
enum THitFlagBit {
    hfTimeout = 0,
    hfMultiPk = 1,
    hfROvlap = 2,
    hfBufFull = 3,
    hfFlagSat = 4,
    hfCalReceiver = 6,
    hfAfterTMod = 8,
    hfDToShort = 9,
    hfXdBnotOK = 10,
    hfCalSender = 11,
    hfExtCasc = 12,
    hfFEFltRatio = 14,
};

// Status flag bits of a parametric set.
constexpr int sfLoadSlope = 0;
constexpr int sfPulsing = 1;

// Which hit flag bit each flag attribute shows (A_CalHit is bound on its own).
constexpr std::pair<TAttributeID, int> FlagAttributes[] = {
    {A_Timeout, hfTimeout},         {A_MultiPk, hfMultiPk},     {A_ROvlap, hfROvlap},
    {A_FlagSat, hfFlagSat},         {A_BufFull, hfBufFull},     {A_XdBnotOK, hfXdBnotOK},
    {A_CalReceiver, hfCalReceiver}, {A_CalSender, hfCalSender}, {A_AfterTMod, hfAfterTMod},
    {A_DToShort, hfDToShort},       {A_ExtCasc, hfExtCasc},     {A_FEFltRatio, hfFEFltRatio},
};

// The list-flags word: which hit flag gives which bit.
constexpr std::pair<int, uint32_t> ListFlagBits[] = {
    {hfMultiPk, 0x1},    {hfROvlap, 0x2},       {hfFlagSat, 0x4},       {hfBufFull, 0x8},
    {hfXdBnotOK, 0x10},  {hfTimeout, 0x40},     {hfAfterTMod, 0x80},    {hfExtCasc, 0x100},
    {hfDToShort, 0x200}, {hfFEFltRatio, 0x400}, {hfCalReceiver, 0x800},
};

// The converter channel of a parametric input; without a converter the defaults.
const TPaxConvChannel& ConverterChannel(const TAnalysisInfoPRI& AInfo, int AIndex) {
    static const TPaxConvChannel defaults;
    const TPaxConverter* converter = AInfo.PaxConverter();
    const TPaxConvChannel* channel = converter ? converter->GetChannel(AIndex) : nullptr;
    return channel ? *channel : defaults;
}

// The value as a double, converted once from the type it was computed in (a float
// or an integer goes to double directly: the same value as by way of long double).
template <typename T> bool Answer(double& Value, T AValue, bool AValid) {
    Value = double(AValue);
    return AValid;
}

// Values of the hit record, shared by the getters and Decode: those decoded with
// the set's AE channel (not valid without one or without a decoder) and the times.
float AmplitudeOf(const THitSet& s, const TAEChannel& ch, const THitDecoder& d) {
    return d.GetAmp_dB(s.Amplitude(), ch);
}
float ThresholdOf(const THitSet& s, const TAEChannel& ch, const THitDecoder& d) {
    return d.GetAmp_dB(s.Threshold(), ch);
}
float EnergyOf(const THitSet& s, const TAEChannel& ch, const THitDecoder& d) {
    return d.GetEnergy(s.Energy(), ch);
}
template <typename F>
bool ChannelValue(F AValue, const THitSet& s, const TAEChannel* ch, const THitDecoder* d,
                  double& v) {
    if (!ch || !d) {
        v = 0;
        return false;
    }
    return Answer(v, AValue(s, *ch, *d), true);
}
bool TimeValue(uint16_t (THitSet::*Field)() const, const THitSet& s, const THitDecoder* d,
               double& v) {
    return Answer(v, d ? d->UnpackTime_uS((s.*Field)()) : 0, d != nullptr);
}

} // namespace

bool IsPaxAttribute(int AAttr) {
    return AAttr == A_PCTD || AAttr == A_PCTA || (AAttr >= A_Param0 && AAttr <= A_Param7) ||
           AAttr == A_LoadSlope || AAttr == A_ParamAll || AAttr == A_PCTE ||
           (AAttr >= A_PaxEu0 && AAttr <= A_Pulsing) || AAttr == A_PaxStatus;
}

// --- time attributes ---------------------------------------------------------

TEvalPRITime::TEvalPRITime(TAnalysisInfoPRI* AInfo) : TEvalGeneric(AInfo), FPRIInfo(AInfo) {}

void TEvalPRITime::Update() {
    TEvalGeneric::Update();
    // A time base so fine that a day does not fit in 64 bits leaves the day
    // attributes without a value.
    const int64_t base = FPRIInfo->FTimeBase;
    FTicksPerDay = base > 0 && base <= INT64_MAX / 86400 ? base * 86400 : 0;
    FTimeOffset[RelativeOffset] = FPRIInfo->FDelayOffset - FPRIInfo->FFirstTime;
    FTimeOffset[AbsoluteOffset] = FPRIInfo->FUserAbsOffset;
}

bool TEvalPRITime::TakeDivisor(TTickDivisor& AQuotient, int64_t ADivisor) {
    if (ADivisor <= 0)
        return false;
    AQuotient.Assign(ADivisor);
    return true;
}

TEvalPRITime::TSeconds TEvalPRITime::ExtendedRelativeSeconds(int64_t ATime,
                                                             int64_t AUnitSeconds) const {
    const long double t = (long double)ATime + FTimeOffset[RelativeOffset];
    const long double d = (long double)FPRIInfo->FTimeBase * AUnitSeconds;
    return {double(d > 0 ? t / d : 0), ATime != 0 && d > 0};
}

long double TEvalPRITime::AbsoluteTicks() const {
    return (long double)FDataSet->Time() + FTimeOffset[AbsoluteOffset];
}

void TEvalPRITime::InitGetters() {
    TEvalGeneric::InitGetters();
    const auto seconds = [this](double& v) { return RelativeSeconds(1, v); };
    SetGetter(A_TimeS, seconds);
    SetGetter(A_TimeHHMM, seconds);
    SetGetter(A_TimeMMSS, seconds);
    SetGetter(A_TimeH, [this](double& v) { return RelativeSeconds(3600, v); });
    // Days and the time of day need the ticks per day from Update.
    SetGetter(A_day, [this](double& v) {
        const bool valid = FDataSet->Time() != 0 && FTicksPerDay > 0;
        return Answer(v, valid ? std::trunc(AbsoluteTicks() / FTicksPerDay) : 0, valid);
    });
    SetGetter(A_TimeHHMMSS, [this](double& v) {
        const bool valid = FDataSet->Time() != 0 && FTicksPerDay > 0;
        long double whole = 0;
        const long double frac = valid ? std::modf(AbsoluteTicks() / FTicksPerDay, &whole) : 0;
        return Answer(v, frac * SecondsPerDay, valid);
    });
    const auto milliseconds = [this](double& v) {
        const long double base = (long double)FPRIInfo->FTimeBase;
        const bool valid = FDataSet->Time() != 0 && base > 0;
        long double whole = 0;
        const long double frac = valid ? std::modf(AbsoluteTicks() / base, &whole) : 0;
        return Answer(v, frac * 1000, valid);
    };
    SetGetter(A_TimeMS, milliseconds);
    SetGetter(A_TimeMSUSNS, milliseconds);
    SetGetter(A_Label, [this](double& v) {
        return Answer(v, FPRIInfo->LastLabelID(), FPRIInfo->LastLabelID() >= 0);
    });
}

// --- parametric sets ---------------------------------------------------------

const TDataSetPRIPax* TEvalPRIPax::PaxSet() const {
    return FDataSet->SetID() == gsid_PRI_Pax ? static_cast<const TDataSetPRIPax*>(FDataSet)
                                             : nullptr;
}

void TEvalPRIPax::InitGetters() {
    TEvalPRITime::InitGetters();
    // Every parametric attribute is valid on a parametric set.
    const auto bind = [this](int AAttr, auto F) {
        SetGetter(AAttr, [this, F = std::move(F)](double& v) {
            const TDataSetPRIPax* set = PaxSet();
            return Answer(v, set ? F(set->ParametricSet()) : 0, set != nullptr);
        });
    };
    bind(A_PCTD, [](const TParametricSet& s) { return s.PCTD(); });
    bind(A_PCTA, [](const TParametricSet& s) { return s.PCTA(); });
    bind(A_PCTE,
         [](const TParametricSet& s) { return (uint32_t(s.PCTD()) << 16) | uint32_t(s.PCTA()); });
    bind(A_LoadSlope, [](const TParametricSet& s) { return s.Status().Test(sfLoadSlope) ? 1 : 0; });
    bind(A_Pulsing, [](const TParametricSet& s) { return s.Status().Test(sfPulsing) ? 1 : 0; });
    bind(A_PaxStatus, [](const TParametricSet& s) { return s.Status().Value(); });
    bind(A_ParamAll, [](const TParametricSet&) { return 0; });
    for (int i = 0; i < TParametricSet::PaxCount; ++i) {
        bind(A_Param0 + i, [this, i](const TParametricSet& s) {
            return ConverterChannel(*FPRIInfo, i).MilliVolts(s.PAx(i));
        });
        bind(A_PaxEu0 + i, [this, i](const TParametricSet& s) {
            return ConverterChannel(*FPRIInfo, i).UserUnits(s.PAx(i));
        });
    }
}

// --- label and date-time sets -----------------------------------------------

void TEvalPRILabel::InitGetters() {
    TEvalPRITime::InitGetters();
    SetGetter(A_Label, [this](double& v) {
        if (FDataSet->SetID() == gsid_PRI_Label)
            return Answer(v, static_cast<const TDataSetPRILabel*>(FDataSet)->LabelNo(), true);
        // A date-time set carries no label number of its own: it answers the label
        // it belongs to, as the other sets do.
        return Answer(v, FPRIInfo->LastLabelID(), FPRIInfo->LastLabelID() >= 0);
    });
}

// --- hit sets ----------------------------------------------------------------

uint32_t TEvalPRIHit::ListFlags(uint16_t AHitFlags) {
    const THitFlags flags(AHitFlags);
    uint32_t word = 0;
    for (const auto& [bit, value] : ListFlagBits)
        if (flags.Test(bit))
            word |= value;
    if (flags.Test(hfCalReceiver) || flags.Test(hfCalSender))
        word |= 0x20;
    return word;
}

namespace {

// The set when it is a hit, event or location set.
inline const TDataSetPRIHit* HitOf(const TDataSetGeneric* ASet) {
    const TGeneralSetID kind = ASet->SetID();
    return (kind == gsid_PRI_Hit || kind == gsid_PRI_Hit_Event || kind == gsid_PRI_Hit_Loc)
               ? static_cast<const TDataSetPRIHit*>(ASet)
               : nullptr;
}

} // namespace

const TDataSetPRIHit* TEvalPRIHit::HitSet() const {
    return HitOf(FDataSet);
}

const TEvent* TEvalPRIHit::Event() const {
    return FDataSet->FEvent;
}

bool TEvalPRIHit::WithChannel(const TAEChannel*& AChannel) const {
    const TDataSetPRIHit* hit = HitOf(FDataSet);
    AChannel = hit ? hit->AEChannel() : nullptr;
    return AChannel && FPRIInfo->Decoder();
}

bool TEvalPRIHit::PaxValue(const TDataSetPRIPax* APaxSet, double& Value) {
    if (!APaxSet) {
        Value = 0;
        return false;
    }
    return FEvalPRIPax->GetValue(const_cast<TDataSetPRIPax*>(APaxSet), FAttrID, Value);
}

double TEvalPRIHit::CountsValue() const {
    const uint16_t counts = HitSet()->HitSet().Counts();
    // A hit without counts counts once, except in continuous mode.
    return counts != 0 ? counts : (FPRIInfo->IsContinuousMode() ? 0 : 1);
}

void TEvalPRIHit::InitGetters() {
    TEvalPRITime::InitGetters();
    // Getters of the hit record, valid on every hit set.
    const auto bind = [this](int AAttr, auto F) {
        SetGetter(AAttr, [this, F = std::move(F)](double& v) {
            const TDataSetPRIHit* hit = HitOf(FDataSet);
            if (!hit) {
                v = 0;
                return false;
            }
            return F(*hit, v);
        });
    };
    // Getters that decode with the set's AE channel: not valid without one.
    const auto bindChannel = [this](int AAttr, auto F) {
        SetGetter(AAttr, [this, F = std::move(F)](double& v) {
            const TDataSetPRIHit* hit = HitOf(FDataSet);
            if (!hit) {
                v = 0;
                return false;
            }
            return ChannelValue(F, hit->HitSet(), hit->AEChannel(), FPRIInfo->Decoder(), v);
        });
    };
    const auto bindTime = [this, &bind](int AAttr, uint16_t (THitSet::*Field)() const) {
        bind(AAttr, [this, Field](const TDataSetPRIHit& h, double& v) {
            return TimeValue(Field, h.HitSet(), FPRIInfo->Decoder(), v);
        });
    };

    bind(A_Hits, [](const TDataSetPRIHit&, double& v) { return Answer(v, 1, true); });
    bind(A_Channel,
         [](const TDataSetPRIHit& h, double& v) { return Answer(v, h.Channel(), true); });
    bind(A_Counts,
         [this](const TDataSetPRIHit&, double& v) { return Answer(v, CountsValue(), true); });
    bind(A_CascCnt, [this](const TDataSetPRIHit& h, double& v) {
        v = CountsValue();
        v += h.HitSet().CascadedCounts();
        return true;
    });
    bind(A_CascHit, [](const TDataSetPRIHit& h, double& v) {
        return Answer(v, h.HitSet().CascadedHits() + 1, true);
    });
    bindChannel(A_AmpdB, AmplitudeOf);
    bindChannel(A_AmpuV, [](const THitSet& s, const TAEChannel& ch, const THitDecoder& d) {
        return dBtoFactor(d.GetAmp_dB(s.Amplitude(), ch));
    });
    bindChannel(A_Thr, ThresholdOf);
    bindChannel(A_Energy, EnergyOf);
    bindChannel(A_CascEny, [](const THitSet& s, const TAEChannel& ch, const THitDecoder& d) {
        return (long double)d.GetEnergy(s.Energy(), ch) + d.GetEnergy(s.CascadedEnergy(), ch);
    });
    bindChannel(A_RMSSig, [](const THitSet& s, const TAEChannel& ch, const THitDecoder& d) {
        return d.GetRMS_uV(s.RMS(), ch);
    });
    bindTime(A_Rise, &THitSet::RiseTime);
    bindTime(A_Dur, &THitSet::Duration);
    bindTime(A_RiseXdB, &THitSet::XdBRiseTime);
    bindTime(A_DurXdB, &THitSet::XdBDuration);
    SetGetter(A_AmppRise, [this](double& v) {
        const TAEChannel* ch = nullptr;
        if (!WithChannel(ch))
            return Answer(v, 0, false);
        const THitDecoder& d = *FPRIInfo->Decoder();
        const THitSet s = HitOf(FDataSet)->HitSet();
        const long double rise = d.UnpackTime_uS(s.RiseTime());
        return Answer(v, rise != 0 ? d.GetAmp_dB(s.Amplitude(), *ch) / rise : 0, rise != 0);
    });
    bind(A_IFreq, [this](const TDataSetPRIHit& h, double& v) {
        const bool valid = FPRIInfo->DTAIFreqValid();
        return Answer(v, valid ? h.HitSet().XdBRiseTime() : 0, valid);
    });
    bind(A_TRIndex, [](const TDataSetPRIHit& h, double& v) {
        return Answer(v, h.TRIndex(), h.TRIndex() != 0);
    });
    bind(A_NoTRAI, [](const TDataSetPRIHit& h, double& v) {
        return Answer(v, h.TRIndex() == 0 ? 1 : 0, true);
    });
    for (const auto& [attr, bit] : FlagAttributes)
        bind(attr, [bit = bit](const TDataSetPRIHit& h, double& v) {
            return Answer(v, h.HitFlags().Test(bit) ? 1 : 0, true);
        });
    bind(A_CalHit, [](const TDataSetPRIHit& h, double& v) {
        const bool cal = h.HitFlags().Test(hfCalReceiver) || h.HitFlags().Test(hfCalSender);
        return Answer(v, cal ? 1 : 0, true);
    });
    bind(A_ListFlags, [](const TDataSetPRIHit& h, double& v) {
        return Answer(v, ListFlags(h.HitFlags().Value()), true);
    });

    // Results that processors attach.
    const auto bindGrading = [&bind](int AAttr, long double (*F)(const TGradingResult&)) {
        bind(AAttr, [F](const TDataSetPRIHit& h, double& v) {
            const bool valid = h.FGrading && h.FGrading->Valid;
            return Answer(v, valid ? F(*h.FGrading) : 0, valid);
        });
    };
    bindGrading(A_GradeHist, [](const TGradingResult& g) -> long double { return g.Historic; });
    bindGrading(A_GradeMaxHist,
                [](const TGradingResult& g) -> long double { return g.MaxHistoric; });
    bindGrading(A_GradeSev, [](const TGradingResult& g) -> long double { return g.Severity; });
    bindGrading(A_GradeValue, [](const TGradingResult& g) -> long double { return g.Value; });
    bindGrading(A_GradeCount, [](const TGradingResult& g) -> long double { return g.Count; });
    bind(A_ClsID, [](const TDataSetPRIHit& h, double& v) {
        return Answer(v, h.FCluster ? h.FCluster->ID : 0, h.FCluster != nullptr);
    });
    bind(A_ClsMembers, [](const TDataSetPRIHit& h, double& v) {
        return Answer(v, h.FCluster ? h.FCluster->Members : 0, h.FCluster != nullptr);
    });
    for (int g = 0; g < 4; ++g)
        bind(A_PolyGrpA + g, [g](const TDataSetPRIHit& h, double& v) {
            return Answer(v, h.FPolygon ? h.FPolygon->PolyGroupID[size_t(g)] : 0,
                          h.FPolygon != nullptr);
        });

    // The hit's place in its event.
    bind(A_DT1X, [](const TDataSetPRIHit& h, double& v) {
        const TEvent* e = h.FEvent;
        const int k = h.HitIndex();
        const bool valid = e && k > 1 && k <= e->Count && k <= TEvent::MaxHits;
        return Answer(v, valid ? e->Hits[size_t(k - 1)].TimeDifMS * 1000 : 0, valid);
    });
    bind(A_DistxHC, [](const TDataSetPRIHit& h, double& v) {
        const TEvent* e = h.FEvent;
        const TDataSetGeneric* eventSet = e ? e->EventSet : nullptr;
        const TLocationResult* r =
            eventSet && eventSet->SetID() == gsid_PRI_Hit_Loc
                ? static_cast<const TDataSetPRILoc*>(eventSet)->LocationResult()
                : nullptr;
        const int k = h.HitIndex();
        const int entry = k < 1 ? 0 : k - 1;
        const bool valid = r && r->Valid && k >= 0 && k <= r->UserPos.DstCount &&
                           entry < int(r->UserPos.DstToHitCha.size());
        return Answer(v, valid ? r->UserPos.DstToHitCha[size_t(entry)] : 0, valid);
    });

    for (int a = 0; a < 256; ++a)
        if (IsPaxAttribute(a))
            bind(a, [this](const TDataSetPRIHit& h, double& v) {
                return PaxValue(h.LastPaxSet(), v);
            });
}

int TEvalPRIHit::DecodedPlace(TAttributeID AAttr) {
    const auto* const at = std::find(std::begin(kPlaceAttribute), std::end(kPlaceAttribute), AAttr);
    return at == std::end(kPlaceAttribute) ? -1 : int(at - std::begin(kPlaceAttribute));
}

void TEvalPRIHit::DecodeThroughDecodeHit(const TDataSetPRIHit& AHit, unsigned APlaces,
                                         TDecodedValues& AValues) const {
    const auto asked = [APlaces](int APlace) { return (APlaces >> APlace) & 1u; };
    const auto put = [&AValues](int APlace, float AValue, bool AValid) {
        AValues.Put(kPlaceAttribute[APlace], double(AValue), AValid);
    };
    const THitSet s = AHit.HitSet();
    const TAEChannel* ch = AHit.AEChannel();
    const THitDecoder* d = FPRIInfo->Decoder();
    // The decoder's values in one call (those of the AE channel only with one), as
    // ChannelValue and TimeValue give them.
    unsigned which = (APlaces >> dpAmpdB) & 0x1Fu;
    if (!ch)
        which &= hvRiseTime | hvDuration;
    THitValues decoded;
    if (d && which != 0) {
        const THitCodes codes{s.Amplitude(), s.Threshold(), s.Energy(), s.RiseTime(), s.Duration()};
        const THitChannelGain gain = ch ? ChannelGainOf(*ch) : THitChannelGain();
        d->DecodeHit(codes, gain, which, decoded);
    }
    const bool withChannel = ch && d;
    if (asked(dpAmpdB))
        put(dpAmpdB, withChannel ? decoded.Amp_dB : 0, withChannel);
    if (asked(dpThr))
        put(dpThr, withChannel ? decoded.Thr_dB : 0, withChannel);
    if (asked(dpEnergy))
        put(dpEnergy, withChannel ? decoded.Energy : 0, withChannel);
    if (asked(dpRise))
        put(dpRise, d ? decoded.Rise_uS : 0, d != nullptr);
    if (asked(dpDur))
        put(dpDur, d ? decoded.Dur_uS : 0, d != nullptr);
}

// --- status sets -------------------------------------------------------------

void TEvalPRIStatus::InitGetters() {
    TEvalPRITime::InitGetters();
    const auto status = [this]() -> const TDataSetPRIStatus* {
        return FDataSet->SetID() == gsid_PRI_Status
                   ? static_cast<const TDataSetPRIStatus*>(FDataSet)
                   : nullptr;
    };
    // Getters that decode with the set's AE channel: not valid without one.
    const auto bindChannel = [this, status](int AAttr, auto F) {
        SetGetter(AAttr, [this, status, F = std::move(F)](double& v) {
            const TDataSetPRIStatus* set = status();
            const TAEChannel* ch = set ? set->AEChannel() : nullptr;
            const THitDecoder* d = FPRIInfo->Decoder();
            long double value = 0;
            const bool valid = ch && d && F(set->StatusSet(), *ch, *d, value);
            return Answer(v, valid ? value : 0, valid);
        });
    };
    SetGetter(A_Channel, [status](double& v) {
        const TDataSetPRIStatus* set = status();
        return Answer(v, set ? set->Channel() : 0, set != nullptr);
    });
    bindChannel(A_Thr, [](const TStatusSet& s, const TAEChannel& ch, const THitDecoder& d,
                          long double& value) {
        value = d.GetThreshold_dB(s.Threshold(), ch);
        return true;
    });
    bindChannel(A_RMSStat, [](const TStatusSet& s, const TAEChannel& ch, const THitDecoder& d,
                              long double& value) {
        value = d.GetRMS_uV(s.RMS(), ch);
        return true;
    });
    bindChannel(A_ENYS, [](const TStatusSet& s, const TAEChannel& ch, const THitDecoder& d,
                           long double& value) {
        value = d.GetEnergy(s.ENYS(), ch);
        return s.ENYS() != 0;
    });
    SetGetter(A_TRASIndex, [status](double& v) {
        const TDataSetPRIStatus* set = status();
        const int32_t tr = set ? set->TRIndex() : 0;
        return Answer(v, tr, tr != 0);
    });
    for (int a = 0; a < 256; ++a)
        if (IsPaxAttribute(a))
            SetGetter(a, [this, status](double& v) {
                const TDataSetPRIStatus* set = status();
                TDataSetPRIPax* pax = set ? set->LastPaxSet() : nullptr;
                if (!pax) {
                    v = 0;
                    return false;
                }
                return FEvalPRIPax->GetValue(pax, FAttrID, v);
            });
}

// --- events ------------------------------------------------------------------

void TEvalPRIEvent::InitGetters() {
    TEvalPRIHit::InitGetters();
    // Event attributes; not valid on a set without event.
    const auto bind = [this](int AAttr, auto F) {
        SetGetter(AAttr, [this, F = std::move(F)](double& v) {
            const TEvent* e = HitSet() ? Event() : nullptr;
            if (!e) {
                v = 0;
                return false;
            }
            return F(*e, v);
        });
    };
    const auto count = [](const TEvent& e) { return std::clamp(e.Count, 0, TEvent::MaxHits); };
    bind(A_Events, [](const TEvent&, double& v) { return Answer(v, 1, true); });
    bind(A_SigsEvnt, [](const TEvent& e, double& v) { return Answer(v, e.Count, true); });
    for (int k = 1; k <= 7; ++k)
        bind(A_1HitC + k - 1, [k, count](const TEvent& e, double& v) {
            const bool valid = k <= count(e);
            return Answer(v, valid ? e.Hits[size_t(k - 1)].Channel : 0, valid);
        });
    for (int k = 2; k <= 7; ++k)
        bind(A_dT1_2 + k - 2, [k, count](const TEvent& e, double& v) {
            const bool valid = k <= count(e);
            return Answer(v, valid ? e.Hits[size_t(k - 1)].TimeDifMS * 1000 : 0, valid);
        });
    bind(A_dT1L, [count](const TEvent& e, double& v) {
        const int n = count(e);
        return Answer(v, n > 0 ? e.Hits[size_t(n - 1)].TimeDifMS * 1000 : 0, true);
    });
}

// --- location results --------------------------------------------------------

void TEvalPRILoc::InitGetters() {
    TEvalPRIEvent::InitGetters();
    // The value is delivered also when it is not valid.
    const auto bind = [this](int AAttr, auto F) {
        SetGetter(AAttr, [this, F = std::move(F)](double& v) {
            const TLocationResult* r =
                FDataSet->SetID() == gsid_PRI_Hit_Loc
                    ? static_cast<const TDataSetPRILoc*>(FDataSet)->LocationResult()
                    : nullptr;
            long double value = 0;
            const bool valid = r && F(*r, value);
            return Answer(v, value, valid);
        });
    };
    const auto coordinate = [&bind](int AAttr, float TLocResultPos::*Field, int AFlag) {
        bind(AAttr, [Field, AFlag](const TLocationResult& r, long double& value) {
            value = r.UserPos.*Field;
            return r.Valid && r.LocCoords.Contains(AFlag);
        });
    };
    coordinate(A_LocX, &TLocResultPos::X, lcX);
    coordinate(A_LocY, &TLocResultPos::Y, lcY);
    coordinate(A_LocZ, &TLocResultPos::Z, lcZ);
    coordinate(A_LocL, &TLocResultPos::L, lcL);
    coordinate(A_LocB, &TLocResultPos::B, lcB);
    coordinate(A_LocR, &TLocResultPos::R, lcR);
    bind(A_LCSet, [](const TLocationResult& r, long double& value) {
        value = r.SetID;
        return r.Valid;
    });
    bind(A_LRank, [](const TLocationResult& r, long double& value) {
        value = r.Rank;
        return r.Valid;
    });
    bind(A_Loops, [](const TLocationResult& r, long double& value) {
        value = r.Loops;
        return r.Valid;
    });
    bind(A_LocEvents, [](const TLocationResult& r, long double& value) {
        value = 1;
        return r.Valid;
    });
    bind(A_Lucy, [](const TLocationResult& r, long double& value) {
        value = r.Valid && r.Lucy < 0 ? -1 : r.Lucy;
        return r.Valid;
    });
    for (int k = 1; k <= 7; ++k)
        bind(A_Dist1HC + k - 1, [k](const TLocationResult& r, long double& value) {
            const bool valid = r.Valid && r.UserPos.DstCount >= k;
            value = valid ? r.UserPos.DstToHitCha[size_t(k - 1)] : 0;
            return valid;
        });
    bind(A_LocMDRL3D, [](const TLocationResult& r, long double& value) {
        value = r.MDR;
        return r.Valid && r.LocCoords.Contains(lcMDR);
    });
    bind(A_RankL3D, [](const TLocationResult& r, long double& value) {
        value = r.RankL3D;
        return r.Valid && r.LocCoords.Contains(lcMDR);
    });
}

} // namespace korvex
