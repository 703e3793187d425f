#include "lib/model/acquisition/base_clock.h"

#include <cmath>
#include <limits>

namespace korvex {

namespace {

long double RawPeriodS(const TBaseClock& c) {
    return static_cast<long double>(c.Mantissa) *
           std::pow(10.0L, static_cast<long double>(c.Exponent));
}

} // namespace

bool IsValidBaseClock(const TBaseClock& AClock) {
    if (AClock.Mantissa == 0)
        return false;
    const long double period = RawPeriodS(AClock);
    return std::isfinite(period) && period > 0 && std::isfinite(1.0L / period);
}

TBaseClock SafeBaseClock(const TBaseClock& AClock) {
    return IsValidBaseClock(AClock) ? AClock : DefaultBaseClock();
}

long double BaseClockPeriodS(const TBaseClock& AClock) {
    return RawPeriodS(SafeBaseClock(AClock));
}

long double BaseClockPeriodMS(const TBaseClock& AClock) {
    const TBaseClock c = SafeBaseClock(AClock);
    return c.Mantissa * std::pow(10.0L, static_cast<long double>(c.Exponent + 3));
}

long double BaseClockPeriodUS(const TBaseClock& AClock) {
    const TBaseClock c = SafeBaseClock(AClock);
    return c.Mantissa * std::pow(10.0L, static_cast<long double>(c.Exponent + 6));
}

int64_t BaseClockRateHz(const TBaseClock& AClock) {
    const long double rate = std::nearbyint(1.0L / BaseClockPeriodS(AClock));
    // A valid clock may still have a rate beyond 64 bits (exponent far below -19).
    if (!(rate < static_cast<long double>(std::numeric_limits<int64_t>::max())))
        return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(rate);
}

long double BaseClockRateMHz(const TBaseClock& AClock) {
    return 1.0L / BaseClockPeriodUS(AClock);
}

long double BaseClockRatio(const TBaseClock& A, const TBaseClock& B) {
    const TBaseClock a = SafeBaseClock(A);
    const TBaseClock b = SafeBaseClock(B);
    return (b.Mantissa *
            std::pow(10.0L, static_cast<long double>(int(b.Exponent) - int(a.Exponent)))) /
           a.Mantissa;
}

void EncodeMantissaExponent(TBaseClock& AClock, long double AValue) {
    if (!(AValue > 0) || !std::isfinite(AValue))
        return;
    long double e = std::nearbyint(std::log10(AValue));
    long double b = AValue / std::pow(10.0L, e);
    long double m = std::nearbyint(b);
    // Refine by decades until the mantissa holds the value within 1e-4 or has
    // reached four significant digits.
    while (m < 6553 && std::fabs(m - b) > 1e-4L) {
        e -= 1;
        b *= 10;
        m = std::nearbyint(b);
    }
    if (!(m >= 1 && m <= 65535) || e < std::numeric_limits<int16_t>::min() ||
        e > std::numeric_limits<int16_t>::max())
        return;
    const TBaseClock result{static_cast<uint16_t>(m), static_cast<int16_t>(e)};
    if (IsValidBaseClock(result))
        AClock = result;
}

void EncodeReciprocalMantissaExponent(TBaseClock& AClock, long double AValue) {
    if (!(AValue > 0))
        return;
    EncodeMantissaExponent(AClock, 1.0L / AValue);
}

void BaseClockFromMHz(TBaseClock& AClock, long double AFrequencyMHz) {
    EncodeReciprocalMantissaExponent(AClock, AFrequencyMHz * 1e6L);
}

void ScaleBaseClock(TBaseClock& AResult, const TBaseClock& AClock, long double AFactor) {
    EncodeMantissaExponent(AResult, BaseClockPeriodS(AClock) * AFactor);
}

} // namespace korvex
