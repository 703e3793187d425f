#pragma once

// The time base of set times: a period of Mantissa x 10^Exponent seconds, stored
// in files as four bytes (mantissa u16, exponent i16). The default is 100 x 10^-9 s.

#include <cstdint>

namespace korvex {

struct TBaseClock {
    uint16_t Mantissa = 100;
    int16_t Exponent = -9;

    bool operator==(const TBaseClock&) const = default;
};

// The default base clock, 0.1 µs.
constexpr TBaseClock DefaultBaseClock() {
    return TBaseClock{100, -9};
}

// True when the clock has a non-zero mantissa and both its period and its rate
// are finite numbers; every time-base function below works on such a clock.
bool IsValidBaseClock(const TBaseClock& AClock);

// AClock when it is valid, else the default clock: a clock read from a file with
// mantissa 0 (or an exponent that makes the period or the rate non-finite) would
// otherwise divide by zero in every function below.
TBaseClock SafeBaseClock(const TBaseClock& AClock);

// Period in seconds, milliseconds and microseconds.
long double BaseClockPeriodS(const TBaseClock& AClock);
long double BaseClockPeriodMS(const TBaseClock& AClock);
long double BaseClockPeriodUS(const TBaseClock& AClock);

// Rate in Hz, rounded (ties to even); rate in MHz (1 / period in µs).
int64_t BaseClockRateHz(const TBaseClock& AClock);
long double BaseClockRateMHz(const TBaseClock& AClock);

// Ratio of two clocks: period of B / period of A, computed on the mantissas and the
// exponent difference so that no tiny powers of ten are formed.
long double BaseClockRatio(const TBaseClock& A, const TBaseClock& B);

// Encodes a period in seconds as mantissa and exponent: Exponent = round(log10 x),
// then the mantissa is refined by whole decades while it is below 6553 and differs
// from the exact value by more than 1e-4. A value that is zero, negative or not
// finite leaves the clock unchanged (as does one whose result would not be valid).
void EncodeMantissaExponent(TBaseClock& AClock, long double AValue);
// Encodes 1 / AValue (a rate in Hz).
void EncodeReciprocalMantissaExponent(TBaseClock& AClock, long double AValue);
// A clock from a frequency in MHz: encodes 1 / (f x 10^6) into AClock.
void BaseClockFromMHz(TBaseClock& AClock, long double AFrequencyMHz);
// A clock scaled by a factor: encodes (period of AClock in s) x AFactor into AResult.
void ScaleBaseClock(TBaseClock& AResult, const TBaseClock& AClock, long double AFactor);

} // namespace korvex
