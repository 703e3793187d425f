#include "lib/pri/eval/tick_quotient.h"

#include <atomic>

namespace korvex {

namespace {

std::atomic<bool> gFusedRemainderByDefault{true};

} // namespace

double ExtendedTickQuotient(int64_t ATicks, int64_t ADivisor) {
    return double((long double)ATicks / (long double)ADivisor);
}

void TTickDivisor::Assign(int64_t ADivisor) {
    FDivisor = ADivisor;
    FExactSpan = ADivisor > 0 && ADivisor < ExactTicks ? uint64_t(2 * ExactTicks - 1) : 0;
    FDivisorD = double(ADivisor);
    FRoundedBound = FDivisorD * 0.4995;
    FWholeBound = FExactSpan != 0 ? uint64_t(FRoundedBound) : 0;
    FFusedRemainder = FusedRemainderByDefault() && FusedMultiplyAddAvailable();
}

bool TTickDivisor::FusedRemainderByDefault() {
    return gFusedRemainderByDefault.load(std::memory_order_relaxed);
}

void TTickDivisor::SetFusedRemainderByDefault(bool AUse) {
    gFusedRemainderByDefault.store(AUse, std::memory_order_relaxed);
}

#if defined(__x86_64__)
// Compiled for the fused multiply-add as a whole: every instruction here has the
// same encoding, the division and the comparisons too.
[[gnu::target("fma")]]
#endif
double
TTickDivisor::FusedQuotient(int64_t ATicks) const {
    if (Exact(ATicks)) {
        const double t = double(ATicks);
        const double q = t / FDivisorD;
        if (Rounded(q, std::fma(-q, FDivisorD, t)))
            return q;
    }
    return ExtendedTickQuotient(ATicks, FDivisor);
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
