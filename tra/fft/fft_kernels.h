#pragma once

// The butterflies of ComplexFFT for each TFFTCode: the portable loops and the
// SSE2, AVX2 and AVX-512 ones, which give the same results bit for bit. The
// transform (fft.cpp) builds the tables, permutes the input where the code
// does not gather it, and takes the closing exchange where the last stage does
// not; everything between is here.

#include "tra/fft/fft.h"

#include <cstdint>
#include <vector>

namespace korvex {

// The tables of one transform size: the twiddle factors of every butterfly
// stage and the bit-reversal permutation. They hold exactly the values the
// transform computed per butterfly group before (the same float angle, the
// same double sine and cosine), so that the outputs stay bit for bit the same;
// only the work of computing them moves out of the transform.
struct TFFTTables {
    // Stage h (1, 2, 4, … N/2) has h factors, stored from index h − 1:
    // factor v (from 1) of stage h is Cos[h − 2 + v], Sin[h − 2 + v].
    std::vector<double> Cos, Sin;
    // Rev[i]: i with its log2 N bits in reverse order.
    std::vector<uint32_t> Rev;
    // For the sizes whose first stages gather their values (AVX-512): where
    // each value of FirstTwoStagesGatheredAvx512's registers comes from.
    std::vector<uint32_t> Gather;
};

// Where the last stage writes its values when it also takes the closing
// exchange of the halves without the division (ScaleAndSwapHalves): the value
// at k goes to k xor N/2 of Re and Im, times Factor (the float product, as
// there).
struct TScaledOutput {
    float* Re;
    float* Im;
    float Factor;
};

// Whether the first two stages of the transform of 2^Log2N values through
// Code gather their values from the input (and need the table Gather).
bool FFTGathersInput(TFFTCode Code, int Log2N);

// The input half swap and the bit reversal take the value at m to Rev[m]
// xor 1; so the value at t comes from Rev[t xor 1] (Rev is its own inverse).
// FirstTwoStagesGatheredAvx512 holds in lane 4L + i of register j the value
// at k + 16i + 4σ(L) + j (k a multiple of 64), the positions transposed
// within each 128-bit lane, and gathers register j from Gather[k + 16j ..].
// σ exchanges the 128-bit lanes 1 and 2, so that each block of sixteen is
// stored as its values 0–3, 8–11, 4–7, 12–15: the order in which
// Stages4And8Avx512 takes them (MiddleLanesSwapped).
void BuildGatherTable(int N, TFFTTables& T);

// Every stage of the transform of N values in Re and Im through Code (Forward
// for direction 1). With ARe and AIm (FFTGathersInput) the first two stages
// gather their values from them into Re and Im; else Re and Im are permuted
// already. With Out the last stage also takes the closing exchange where it
// can; True when it did.
bool FFTButterflies(TFFTCode Code, bool Forward, float* Re, float* Im, int N, const TFFTTables& T,
                    const float* ARe, const float* AIm, const TScaledOutput* Out);

} // namespace korvex
