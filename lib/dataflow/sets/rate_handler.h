#pragma once

// The running rate of a value over a reference interval (of time, pressure, ...):
// the sum of the values whose reference lies within the last interval, divided by
// the interval (rtRate) or by the sum of the interval before (rtDeltaR1x) or of the
// two last intervals (rtDeltaR2x).
//
// The references are taken to rise (or stall). A step whose reference lies below
// the last one begins a new series, as after Setup: what was stored lies ahead of
// it and would be read as the past (and the list would never shrink again).

#include <cstdint>
#include <vector>

namespace korvex {

enum TRateType : uint8_t { rtRate, rtDeltaR1x, rtDeltaR2x };

struct TRateEntry {
    double ValueCum = 0;
    float Param = 0;
};

class TRateHandler {
public:
    // Entries older than the previous interval are dropped once this many pile up.
    static constexpr int MaxPrevIndex = 32;

    // An interval that is not finite counts as 0 (no valid rtRate).
    void Setup(double AInterval, float AMinDiv, TRateType ARateType);
    // False, and nothing taken, for a value or reference that is not finite.
    bool AddStep(double ARateValue, double ARefValue);

    double Rate() const { return FRate; }
    bool RateValid() const { return FRateValid; }
    double CumulatedValue() const { return FRateValueCum; }
    int32_t PrevIvIdx() const { return FPrevIvIdx; }
    int32_t CurrIvIdx() const { return FCurrIvIdx; }
    float PrevIvParam() const { return Entry(FPrevIvIdx).Param; }
    float CurrIvParam() const { return Entry(FCurrIvIdx).Param; }
    float SCI() const { return FSCI; }
    float SPI() const { return FSPI; }
    int Count() const { return int(FList.size()); }
    // Raises std::out_of_range "Argument out of range" outside 0..Count-1.
    const TRateEntry& Entry(int APosition) const;

private:
    TRateEntry& EntryRef(int APosition);
    // Back to the state after Setup, with the same interval, divisor and type.
    void Restart();

    TRateType FRateType = rtRate;
    double FInterval = 0;
    float FMinDiv = 0;
    double FRateValueCum = 0;
    int32_t FPrevIvIdx = 1;
    int32_t FCurrIvIdx = 1;
    std::vector<TRateEntry> FList{TRateEntry{}};
    double FRate = 0;
    bool FRateValid = false;
    float FSCI = 0;
    float FSPI = 0;
};

} // namespace korvex
