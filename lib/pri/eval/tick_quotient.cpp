#include "lib/pri/eval/tick_quotient.h"

// The fused quotient is built for processors with a fused multiply-add; it is only
// called where FusedAvailable says the processor has one.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(__FMA__)
#define KORVEX_FUSED_TARGET __attribute__((target("fma")))
#define KORVEX_FUSED_AT_RUN_TIME 1
#else
#define KORVEX_FUSED_TARGET
#endif

namespace korvex {

double ExtendedTickQuotient(int64_t ATicks, int64_t ADivisor) {
    return double((long double)ATicks / (long double)ADivisor);
}

void TTickDivisor::Assign(int64_t ADivisor) {
    constexpr double Split = 134217729.0; // 2^27 + 1
    FDivisor = ADivisor;
    FExact = ADivisor > 0 && ADivisor < (int64_t(1) << 53);
    FDivisorD = double(ADivisor);
    const double c = Split * FDivisorD;
    FHigh = c - (c - FDivisorD);
    FLow = FDivisorD - FHigh;
    FFused = FusedAvailable();
}

KORVEX_FUSED_TARGET double TTickDivisor::FusedQuotient(int64_t ATicks) const {
    double t = 0;
    if (WithinDouble(ATicks, t)) {
        const double q = t / FDivisorD;
        if (Rounded(q, __builtin_fma(-q, FDivisorD, t)))
            return q;
    }
    return ExtendedTickQuotient(ATicks, FDivisor);
}

bool TTickDivisor::FusedAvailable() {
#if defined(KORVEX_FUSED_AT_RUN_TIME)
    static const bool available = __builtin_cpu_supports("fma");
    return available;
#elif defined(__FMA__) || defined(__aarch64__)
    return true;
#else
    return false; // a fused multiply-add of the library would be slower than Dekker's
#endif
}

} // namespace korvex
