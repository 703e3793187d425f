#pragma once

// The evaluators of the PRI data sets: each binds, in its 256-entry getter table,
// the attributes its kinds of set supply, decoding them from the set's 32-byte
// record through the hit decoder and the parametric converter at every query.
//   TEvalPRITime   the time attributes shared by all of them
//   TEvalPRIPax    parametric sets         TEvalPRILabel  label and date-time sets
//   TEvalPRIHit    hit sets (and the hit part of events and locations)
//   TEvalPRIStatus status sets             TEvalPRIEvent  events
//   TEvalPRILoc    location results
// Hit and status evaluators answer the parametric attributes from the set's last
// parametric set through the shared parametric evaluator.

#include "lib/dataflow/sets/eval_generic.h"
#include "lib/pri/eval/tick_quotient.h"

#include <array>
#include <cstdint>

namespace korvex {

class TAEChannel;
class TAnalysisInfoPRI;
class TDataSetPRIHit;
class TDataSetPRIPax;
struct TEvent;

class TEvalPRITime : public TEvalGeneric {
public:
    explicit TEvalPRITime(TAnalysisInfoPRI* AInfo);
    void InitGetters() override;
    // Ticks per day and the relative and absolute time offsets from the info.
    void Update() override;

protected:
    TAnalysisInfoPRI* PRIInfo() const { return FPRIInfo; }
    // Time since the start (relative offset) in units of AUnitSeconds seconds, and
    // the absolute time in ticks.
    bool RelativeSeconds(int64_t AUnitSeconds, double& Value) const {
        return RelativeSeconds(FDataSet->Time(), AUnitSeconds, Value);
    }
    // The same for a set of the time ATime.
    bool RelativeSeconds(int64_t ATime, int64_t AUnitSeconds, double& Value) const;
    long double AbsoluteTicks() const;
    // RelativeSeconds where a sum or product leaves 64 bits, or without a time
    // base: all in extended precision. The value comes back with its validity,
    // not through a reference: no address of the caller's value leaves the hit's
    // decoding, which keeps it in a register.
    struct TSeconds {
        double Value;
        bool Valid;
    };
    [[gnu::cold]] TSeconds ExtendedRelativeSeconds(int64_t ATime, int64_t AUnitSeconds) const;

    // Divides by ADivisor from now on when it is a divisor (positive).
    [[gnu::cold]] static bool TakeDivisor(TTickDivisor& AQuotient, int64_t ADivisor);
    enum { RelativeOffset, AbsoluteOffset };

    TAnalysisInfoPRI* FPRIInfo;           // not owned
    std::array<int64_t, 2> FTimeOffset{}; // relative, absolute
    int64_t FTicksPerDay = 0;
    mutable std::array<TTickDivisor, 2> FDivisors; // ticks per second, per hour
};

class TEvalPRIPax : public TEvalPRITime {
public:
    using TEvalPRITime::TEvalPRITime;
    void InitGetters() override;

private:
    const TDataSetPRIPax* PaxSet() const;
};

class TEvalPRILabel : public TEvalPRITime {
public:
    using TEvalPRITime::TEvalPRITime;
    void InitGetters() override;
};

// The attributes the hit and status evaluators take from the last parametric set.
bool IsPaxAttribute(int AAttr);

class TEvalPRIHit : public TEvalPRITime {
public:
    TEvalPRIHit(TAnalysisInfoPRI* AInfo, TEvalPRIPax* AEvalPRIPax)
        : TEvalPRITime(AInfo), FEvalPRIPax(AEvalPRIPax) {}
    void InitGetters() override;

    // The list-flags word of a hit's flag word.
    static uint32_t ListFlags(uint16_t AHitFlags);

    // The place in a TDecodedValues of an attribute that Decode gives, -1 for the
    // others. Decode gives those taken from the hit record, its time and its AE
    // channel alone, which stay the same while the hit is handed on.
    static int DecodedPlace(TAttributeID AAttr);
    // Which class the info's decoder is: one of the two generations is called as
    // that class, so that Decode takes its decoding in.
    enum TDecoderClass : uint8_t { dcOther, dcTov3, dcKrym4 };
    // The values of the places APlaces (bit n: place n) for the hit, the same as
    // the getters give; AClass tells the class of the info's decoder. Defined in
    // eval_pri_decode.h: the data source takes it into its hit handler.
    [[gnu::always_inline]] inline void Decode(TDataSetPRIHit& AHit, unsigned APlaces,
                                              TDecodedValues& AValues, TDecoderClass AClass);

protected:
    // The set being evaluated when it is a hit, event or location set.
    const TDataSetPRIHit* HitSet() const;
    // The set's event when it has one.
    const TEvent* Event() const;
    // Decoder and AE channel of the set; false when either is missing.
    bool WithChannel(const TAEChannel*& AChannel) const;
    bool PaxValue(const TDataSetPRIPax* APaxSet, double& Value);

    TEvalPRIPax* FEvalPRIPax; // shared, not owned

private:
    // The hit's counts (always valid).
    double CountsValue() const;
    // Taken into Decode for each class, and so into the source's hit handler.
    template <class TDecoder>
    [[gnu::always_inline]] inline void DecodeWith(TDataSetPRIHit& AHit, unsigned APlaces,
                                                  TDecodedValues& AValues);
    // The decoder's places of APlaces by DecodeHit: for a decoder of another class,
    // or a hit without decoder or AE channel. (Apart from DecodeWith, whose common
    // path needs fewer registers without it.)
    [[gnu::noinline]] void DecodeThroughDecodeHit(const TDataSetPRIHit& AHit, unsigned APlaces,
                                                  TDecodedValues& AValues) const;
};

class TEvalPRIStatus : public TEvalPRITime {
public:
    TEvalPRIStatus(TAnalysisInfoPRI* AInfo, TEvalPRIPax* AEvalPRIPax)
        : TEvalPRITime(AInfo), FEvalPRIPax(AEvalPRIPax) {}
    void InitGetters() override;

private:
    TEvalPRIPax* FEvalPRIPax; // shared, not owned
};

class TEvalPRIEvent : public TEvalPRIHit {
public:
    using TEvalPRIHit::TEvalPRIHit;
    void InitGetters() override;
};

class TEvalPRILoc : public TEvalPRIEvent {
public:
    using TEvalPRIEvent::TEvalPRIEvent;
    void InitGetters() override;
};

} // namespace korvex
