#include "lib/pri/eval/tick_quotient.h"

namespace korvex {

double ExtendedTickQuotient(int64_t ATicks, int64_t ADivisor) {
    return double((long double)ATicks / (long double)ADivisor);
}

void TTickDivisor::Assign(int64_t ADivisor) {
    constexpr double Split = 134217729.0; // 2^27 + 1
    FDivisor = ADivisor;
    FExactSpan = ADivisor > 0 && ADivisor < ExactTicks ? uint64_t(2 * ExactTicks - 1) : 0;
    FDivisorD = double(ADivisor);
    FRoundedBound = FDivisorD * 0.4995;
    const double c = Split * FDivisorD;
    FHigh = c - (c - FDivisorD);
    FLow = FDivisorD - FHigh;
    FFusedRemainder = FusedMultiplyAddAvailable();
}

bool TTickDivisor::FusedMultiplyAddAvailable() {
#if defined(__x86_64__)
    static const bool available = __builtin_cpu_supports("fma");
    return available;
#else
    return false;
#endif
}

} // namespace korvex
