#pragma once

// Rounding of the suite: to the nearest integer with ties to even (the default
// floating-point rounding mode, std::nearbyint), never half away from zero.
// A value that is not a number gives 0 and values beyond the integer range are
// clamped to it, so that no conversion of a non-finite value is ever undefined.

#include <cmath>
#include <cstdint>
#include <limits>

namespace korvex::rtl {

// True when Value rounds to an integer inside the range of int64_t.
inline bool TryRoundInt64(long double Value, int64_t& Result) {
    if (!std::isfinite(Value))
        return false;
    const long double r = std::nearbyint(Value);
    // 2^63 is exactly representable; every value below it fits.
    if (r < -9223372036854775808.0L || r >= 9223372036854775808.0L)
        return false;
    Result = static_cast<int64_t>(r);
    return true;
}

// Ties to even, clamped to the int64_t range; NaN gives 0.
inline int64_t RoundInt64(long double Value) {
    int64_t r = 0;
    if (TryRoundInt64(Value, r))
        return r;
    if (std::isnan(Value))
        return 0;
    return Value < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
}

// Ties to even, clamped to the int32_t range; NaN gives 0.
inline int32_t RoundInt(long double Value) {
    const int64_t r = RoundInt64(Value);
    if (r < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    if (r > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(r);
}

// Truncation toward zero, clamped like RoundInt64; NaN gives 0.
inline int64_t TruncInt64(long double Value) {
    if (std::isnan(Value))
        return 0;
    return RoundInt64(std::trunc(Value));
}

// The fractional part with the sign of the value (Frac(-1.25) = -0.25).
inline long double Frac(long double Value) {
    return Value - std::trunc(Value);
}

} // namespace korvex::rtl
