#pragma once

// Tick counts divided by a whole number of ticks (a time base, or a time base times
// a unit of seconds) as the extended-precision division gives them once rounded to
// double, mostly without that division: the double quotient is taken when its exact
// remainder shows that the extended quotient rounds to it.

#include <bit>
#include <cmath>
#include <cstdint>

namespace korvex {

// ATicks / ADivisor (ADivisor > 0) as (long double)ATicks / (long double)ADivisor,
// rounded to double.
double ExtendedTickQuotient(int64_t ATicks, int64_t ADivisor);

class TTickDivisor {
public:
    TTickDivisor() = default;
    // ADivisor > 0.
    explicit TTickDivisor(int64_t ADivisor) { Assign(ADivisor); }
    // Divides by ADivisor (> 0) from now on.
    void Assign(int64_t ADivisor);

    int64_t Divisor() const { return FDivisor; }
    // The remainder below by a fused multiply-add: on by Assign where the processor
    // has one (and FusedRemainderByDefault holds); AUse false takes it in whole
    // numbers (both give the same remainder).
    bool UsesFusedRemainder() const { return FFusedRemainder; }
    void UseFusedRemainder(bool AUse) { FFusedRemainder = AUse && FusedMultiplyAddAvailable(); }
    // Whether divisors assigned from now on, in any thread, take the fused
    // multiply-add where the processor has one (true at the start): a way to
    // compare both remainders on the same work.
    static bool FusedRemainderByDefault();
    static void SetFusedRemainderByDefault(bool AUse);

    // ATicks / Divisor(), the same value as ExtendedTickQuotient.
    double Quotient(int64_t ATicks) const {
        return FFusedRemainder ? FusedQuotient(ATicks) : WholeRemainderQuotient(ATicks);
    }

private:
    static bool FusedMultiplyAddAvailable();
    // Ticks within (-2^53, 2^53) with a divisor below 2^53: the span is 0 for a
    // larger divisor.
    bool Exact(int64_t ATicks) const {
        return uint64_t(ATicks) + uint64_t(ExactTicks - 1) < FExactSpan;
    }
    // The double quotient of operands below 2^53 is the correctly rounded one;
    // its exact remainder tells whether the extended one rounds to it. (A product
    // with the reciprocal, corrected by its remainder, gives the same values but
    // takes longer than the division of today's processors.)
    //
    // Here the remainder in whole numbers, with no vector instruction beyond the
    // division: Q = M * 2^-S (M the 53-bit significand, 0 <= S <= 105 as
    // 2^-53 < |Q| < 2^53), so R * 2^S = |T| * 2^S - M * D, which lies within
    // [-D / 2, D / 2] as Q is the rounded quotient and is therefore exact in
    // 64-bit arithmetic that wraps. The distance of Q to its neighbour towards
    // zero is 2^-S, half that when M is a power of two: the bound of Rounded
    // below, scaled by 2^S. T = 0 gives Q = 0, the extended quotient as well.
    double WholeRemainderQuotient(int64_t ATicks) const {
        if (Exact(ATicks)) {
            const double q = double(ATicks) / FDivisorD;
            constexpr uint64_t FractionBits = (uint64_t(1) << 52) - 1;
            const uint64_t bits = std::bit_cast<uint64_t>(std::fabs(q));
            const uint64_t fraction = bits & FractionBits;
            const uint64_t m = fraction | (uint64_t(1) << 52);
            const unsigned s = 1075u - unsigned(bits >> 52);
            const uint64_t t = ATicks < 0 ? 0 - uint64_t(ATicks) : uint64_t(ATicks);
            const uint64_t r = (s < 64 ? t << s : 0) - m * uint64_t(FDivisor);
            const uint64_t magnitude = int64_t(r) < 0 ? 0 - r : r;
            if ((magnitude << (fraction == 0)) < FWholeBound)
                return q;
        }
        return ExtendedTickQuotient(ATicks, FDivisor);
    }
    // The same with the remainder by one fused multiply-add (T - Q * D in a
    // single rounding is exact, as Q * D lies near T), on a processor that has
    // one. The whole quotient is compiled for that instruction set, so that its
    // instructions all share one encoding: one of them amid the baseline's legacy
    // ones costs a switch of the vector state on some processors, once anything in
    // the process has left the upper halves of the vector registers in use. A call
    // from the baseline code, never taken in.
    double FusedQuotient(int64_t ATicks) const;
    // Q is the answer for the remainder R (Q = T / D rounded, T below 2^53 and not
    // 0, so that Q is a normal number). The smaller of Q's distances to its two
    // neighbours is the one towards zero (below a power of two it is half the
    // other). When |R| / D stays below 0.4995 of it, the true quotient lies nearer
    // to Q than to either halfway point around it by more than one extended
    // rounding (1/2048 of that distance) can move it: Q is the correctly rounded
    // quotient, and the extended one rounds back to Q. A zero remainder passes as
    // any other; T = 0 (Q = 0) makes the distance NaN and takes the extended
    // division.
    bool Rounded(double Q, double R) const {
        const double towardZero = std::bit_cast<double>(std::bit_cast<uint64_t>(Q) - 1);
        return std::fabs(R) < FRoundedBound * std::fabs(Q - towardZero);
    }

    static constexpr int64_t ExactTicks = int64_t(1) << 53;

    int64_t FDivisor = 1;
    // 2^54 - 1, the count of ticks within (-2^53, 2^53), when the divisor lies
    // below 2^53; else 0.
    uint64_t FExactSpan = 0;
    double FDivisorD = 1;
    double FRoundedBound = 0.4995; // 0.4995 * D: the distance times it bounds |R|
    // The same bound in whole numbers, rounded down (0 for a divisor beyond 2^53).
    uint64_t FWholeBound = 0;
    bool FFusedRemainder = false; // FusedQuotient: the processor has the fused multiply-add
};

} // namespace korvex
