#include "tra/fft/fft.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <new>
#include <numbers>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace korvex {

const std::array<const char*, 6> FFTWindowNames = {"Rectangle", "Hamming",  "Hanning",
                                                   "Trapezium", "Bartlett", "Welch"};

namespace {
// The floor of the decibel lines: a power below it gives −200 dB.
constexpr double kPowerFloor = 1e-20;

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

// The sizes whose first two stages gather their values from the input, 2^6
// to 2^20 (those that keep their tables); the others permute the input
// first. Gathering beats the tiled permutation at every size measured, up to
// 2^18.
constexpr int kMinGatheredLog2 = 6;
constexpr int kMaxGatheredLog2 = 20;
// From this size on the gathering takes its chunks in the order of the
// input's cache lines (see Butterflies).
constexpr int kMinGatherInOrderOfLines = 1 << 14;

// The input half swap and the bit reversal take the value at m to Rev[m]
// xor 1; so the value at t comes from Rev[t xor 1] (Rev is its own inverse).
// FirstTwoStagesGatheredAvx512 holds in lane 4L + i of register j the value
// at k + 16i + 4σ(L) + j (k a multiple of 64), the positions transposed
// within each 128-bit lane, and gathers register j from Gather[k + 16j ..].
// σ exchanges the 128-bit lanes 1 and 2, so that each block of sixteen is
// stored as its values 0–3, 8–11, 4–7, 12–15: the order in which
// Stages4And8Avx512 takes them (MiddleLanesSwapped).
void BuildGatherTable(int N, TFFTTables& T) {
    T.Gather.resize(std::size_t(N));
    for (uint32_t k = 0; k < uint32_t(N); k += 64)
        for (uint32_t j = 0; j < 4; ++j)
            for (uint32_t l = 0; l < 4; ++l) {
                const uint32_t lane = ((l & 1u) << 1) | (l >> 1);
                for (uint32_t i = 0; i < 4; ++i)
                    T.Gather[k + 16 * j + 4 * l + i] = T.Rev[(k + 16 * i + 4 * lane + j) ^ 1u];
            }
}

void BuildTables(int N, int Log2N, TFFTTables& T) {
    T.Cos.resize(std::size_t(N));
    T.Sin.resize(std::size_t(N));
    for (int h = 1; h < N; h *= 2) {
        const float o = float(h / std::numbers::pi);
        for (int v = 1; v <= h; ++v) {
            const float theta = float((1 - v) / double(o));
            T.Cos[std::size_t(h - 2 + v)] = std::cos(double(theta));
            T.Sin[std::size_t(h - 2 + v)] = std::sin(double(theta));
        }
    }
    T.Rev.resize(std::size_t(N));
    for (uint32_t i = 0; i < uint32_t(N); ++i) {
        uint32_t r = 0;
        for (int b = 0; b < Log2N; ++b)
            r |= ((i >> b) & 1u) << (Log2N - 1 - b);
        T.Rev[i] = r;
    }
    if (Log2N >= kMinGatheredLog2 && Log2N <= kMaxGatheredLog2)
        BuildGatherTable(N, T);
}

// Sizes up to 2^20 keep their tables for the life of the program (24 bytes per
// line); each is built once, by the first caller, on any thread. Larger ones
// build them per call.
constexpr int kMaxCachedLog2 = 20;

const TFFTTables& CachedTables(int Log2N) {
    static std::array<std::once_flag, kMaxCachedLog2 + 1> once;
    static std::array<TFFTTables, kMaxCachedLog2 + 1> tables;
    std::call_once(once[std::size_t(Log2N)],
                   [Log2N] { BuildTables(1 << Log2N, Log2N, tables[std::size_t(Log2N)]); });
    return tables[std::size_t(Log2N)];
}

// The transform first exchanges the two halves (value k + N/2 to k, each value
// through double and back, as the scaled exchange at the end does) and then
// permutes by bit reversal. Together: the value at m goes to Rev[m] xor 1.
// Written from a copy, tile by tile: a tile of 16 × 16 values reads 16 whole
// cache lines and writes 16, where a plain walk would miss on every value of
// a large transform.
void ShiftAndReverse(float* A, int N, int Log2N, const uint32_t* Rev, std::vector<float>& Copy) {
    Copy.assign(A, A + N);
    const float* src = Copy.data();
    auto put = [&](uint32_t m, uint32_t to) { A[to ^ 1u] = float(double(src[m])); };
    constexpr int q = 4;
    if (Log2N < 2 * q) {
        for (uint32_t m = 0; m < uint32_t(N); ++m)
            put(m, Rev[m]);
        return;
    }
    // m = a · 2^(n−q) + b · 2^q + c reverses to Rev[c] + Rev[b · 2^q] + Rev[a · 2^(n−q)].
    const int n = Log2N;
    const uint32_t tile = 1u << q;
    for (uint32_t b = 0; b < (1u << (n - 2 * q)); ++b) {
        const uint32_t mid = Rev[b << q];
        for (uint32_t a = 0; a < tile; ++a) {
            const uint32_t from = (a << (n - q)) | (b << q);
            const uint32_t low = mid | Rev[a << (n - q)];
            for (uint32_t c = 0; c < tile; ++c)
                put(from | c, low | Rev[c]);
        }
    }
}

// One butterfly: the product in double, rounded to float once, then the float
// sum and difference. Forward (direction 1) uses the negated sine:
// c·x + s·y is c·x − (−s)·y exactly.
template <bool Forward>
inline void Butterfly(float& Ar, float& Ai, float& Br, float& Bi, double C, double S) {
    const double xr = Br;
    const double xi = Bi;
    const float tr = Forward ? float(C * xr + S * xi) : float(C * xr - S * xi);
    const float ti = Forward ? float(C * xi - S * xr) : float(C * xi + S * xr);
    const float ar = Ar;
    const float ai = Ai;
    Br = ar - tr;
    Bi = ai - ti;
    Ar = ar + tr;
    Ai = ai + ti;
}

// One butterfly stage of half-width h over N values, block by block, so that
// the arrays are walked once per stage. Every element's arithmetic and its
// order are those of the group-by-group loop; within a stage no two
// butterflies share an element, so their order changes no result.
template <bool Forward>
void Stage(float* __restrict Re, float* __restrict Im, int N, int h, const double* __restrict C,
           const double* __restrict S) {
    for (int k0 = 0; k0 < N; k0 += 2 * h) {
        float* __restrict rk = Re + k0;
        float* __restrict ik = Im + k0;
        float* __restrict rj = Re + k0 + h;
        float* __restrict ij = Im + k0 + h;
        for (int v = 0; v < h; ++v)
            Butterfly<Forward>(rk[v], ik[v], rj[v], ij[v], C[v], S[v]);
    }
}

#if defined(__x86_64__)
// Stage with four butterflies at a time (h a multiple of 4): the same
// operations on vector lanes, in the same order, with no fused multiply-add,
// so every lane rounds as the scalar code does. The product is formed in
// double (SSE2 in two halves of two, AVX2 in one register of four), rounded
// to float, then added to and subtracted from the float values.
struct TStage4 {
    static __m128 Product(__m128d C0, __m128d C1, __m128d S0, __m128d S1, __m128 X, __m128 Y,
                          bool Plus) {
        const __m128d x0 = _mm_cvtps_pd(X), x1 = _mm_cvtps_pd(_mm_movehl_ps(X, X));
        const __m128d y0 = _mm_cvtps_pd(Y), y1 = _mm_cvtps_pd(_mm_movehl_ps(Y, Y));
        const __m128d p0 = _mm_mul_pd(C0, x0), q0 = _mm_mul_pd(S0, y0);
        const __m128d p1 = _mm_mul_pd(C1, x1), q1 = _mm_mul_pd(S1, y1);
        const __m128 lo = _mm_cvtpd_ps(Plus ? _mm_add_pd(p0, q0) : _mm_sub_pd(p0, q0));
        const __m128 hi = _mm_cvtpd_ps(Plus ? _mm_add_pd(p1, q1) : _mm_sub_pd(p1, q1));
        return _mm_movelh_ps(lo, hi);
    }
};

inline void Store4(float* Rk, float* Ik, float* Rj, float* Ij, __m128 Tr, __m128 Ti) {
    const __m128 ar = _mm_loadu_ps(Rk), ai = _mm_loadu_ps(Ik);
    _mm_storeu_ps(Rj, _mm_sub_ps(ar, Tr));
    _mm_storeu_ps(Ij, _mm_sub_ps(ai, Ti));
    _mm_storeu_ps(Rk, _mm_add_ps(ar, Tr));
    _mm_storeu_ps(Ik, _mm_add_ps(ai, Ti));
}

template <bool Forward>
void StageSse2(float* Re, float* Im, int N, int h, const double* C, const double* S) {
    for (int k0 = 0; k0 < N; k0 += 2 * h)
        for (int v = 0; v < h; v += 4) {
            const __m128d c0 = _mm_loadu_pd(C + v), c1 = _mm_loadu_pd(C + v + 2);
            const __m128d s0 = _mm_loadu_pd(S + v), s1 = _mm_loadu_pd(S + v + 2);
            const __m128 xr = _mm_loadu_ps(Re + k0 + h + v), xi = _mm_loadu_ps(Im + k0 + h + v);
            // Forward: tr = c·xr + s·xi, ti = c·xi − s·xr; else the signs change.
            const __m128 tr = TStage4::Product(c0, c1, s0, s1, xr, xi, Forward);
            const __m128 ti = TStage4::Product(c0, c1, s0, s1, xi, xr, !Forward);
            Store4(Re + k0 + v, Im + k0 + v, Re + k0 + h + v, Im + k0 + h + v, tr, ti);
        }
}

template <bool Forward>
__attribute__((target("avx2"))) void StageAvx2(float* Re, float* Im, int N, int h, const double* C,
                                               const double* S) {
    for (int k0 = 0; k0 < N; k0 += 2 * h)
        for (int v = 0; v < h; v += 4) {
            const __m256d c = _mm256_loadu_pd(C + v), s = _mm256_loadu_pd(S + v);
            const __m256d xr = _mm256_cvtps_pd(_mm_loadu_ps(Re + k0 + h + v));
            const __m256d xi = _mm256_cvtps_pd(_mm_loadu_ps(Im + k0 + h + v));
            const __m256d p = _mm256_mul_pd(c, xr), q = _mm256_mul_pd(s, xi);
            const __m256d u = _mm256_mul_pd(c, xi), w = _mm256_mul_pd(s, xr);
            const __m128 tr = _mm256_cvtpd_ps(Forward ? _mm256_add_pd(p, q) : _mm256_sub_pd(p, q));
            const __m128 ti = _mm256_cvtpd_ps(Forward ? _mm256_sub_pd(u, w) : _mm256_add_pd(u, w));
            const __m128 ar = _mm_loadu_ps(Re + k0 + v), ai = _mm_loadu_ps(Im + k0 + v);
            _mm_storeu_ps(Re + k0 + h + v, _mm_sub_ps(ar, tr));
            _mm_storeu_ps(Im + k0 + h + v, _mm_sub_ps(ai, ti));
            _mm_storeu_ps(Re + k0 + v, _mm_add_ps(ar, tr));
            _mm_storeu_ps(Im + k0 + v, _mm_add_ps(ai, ti));
        }
}

// Eight floats to double and eight doubles rounded to float (the masked
// forms: the plain ones leave GCC 12 warning of an undefined register in its
// header).
__attribute__((target("avx512f"))) inline __m512d ToDouble8(__m256 X) {
    return _mm512_maskz_cvtps_pd(__mmask8(0xFF), X);
}
__attribute__((target("avx512f"))) inline __m256 ToFloat8(__m512d X) {
    return _mm512_maskz_cvtpd_ps(__mmask8(0xFF), X);
}

// One butterfly on each of four lanes with the factors C and S of every lane
// (AVX2): the operations of Butterfly, in its order.
template <bool Forward>
__attribute__((target("avx2"))) inline void Butterfly4(__m128& Ar, __m128& Ai, __m128& Br,
                                                       __m128& Bi, __m256d C, __m256d S) {
    const __m256d xr = _mm256_cvtps_pd(Br), xi = _mm256_cvtps_pd(Bi);
    const __m256d p = _mm256_mul_pd(C, xr), q = _mm256_mul_pd(S, xi);
    const __m256d u = _mm256_mul_pd(C, xi), w = _mm256_mul_pd(S, xr);
    const __m128 tr = _mm256_cvtpd_ps(Forward ? _mm256_add_pd(p, q) : _mm256_sub_pd(p, q));
    const __m128 ti = _mm256_cvtpd_ps(Forward ? _mm256_sub_pd(u, w) : _mm256_add_pd(u, w));
    Br = _mm_sub_ps(Ar, tr);
    Bi = _mm_sub_ps(Ai, ti);
    Ar = _mm_add_ps(Ar, tr);
    Ai = _mm_add_ps(Ai, ti);
}

// The butterflies of the first two stages on registers that each hold one
// position (0 to 3) of groups of four values, then the transposition back:
// stage 1 pairs the positions 0, 1 and 2, 3 with its factor (index 0),
// stage 2 pairs 0, 2 with its first factor and 1, 3 with its second (indices
// 1 and 2). The first factor of every stage is that of the angle 0, cos 0 = 1
// and sin 0 = +0 exactly, so three of the four butterflies are taken in float
// by TCode::UnitFly: 1·x is x in double as in float, 0·y is a zero of y's sign
// (or NaN) in either, and the sum of a float and such a zero is exact in
// both, so the float result is that of the double one, rounded, for every
// value. TCode gives the butterflies and the transposition of a width.
template <typename TCode, typename TReg, typename TFactor>
[[gnu::always_inline]] inline void TwoStagesInRegisters(TReg (&R)[4], TReg (&I)[4],
                                                        const TFactor& C, const TFactor& S) {
    TCode::UnitFly(R[0], I[0], R[1], I[1]);
    TCode::UnitFly(R[2], I[2], R[3], I[3]);
    TCode::UnitFly(R[0], I[0], R[2], I[2]);
    TCode::Fly(R[1], I[1], R[3], I[3], C, S);
    TCode::Transpose(R);
    TCode::Transpose(I);
}

// The butterfly with the factor of the angle 0 (cos 1, sin +0) on the lanes
// of a float vector type, in float: the operations of Butterfly with C = 1
// and S = +0, the products by 1 left out (they change no value; a signalling
// NaN is made quiet by the sum as by the product). The vector operators are
// the lane-wise float ones, without contraction.
template <bool Forward, typename TReg>
[[gnu::always_inline]] inline void UnitButterfly(TReg& Ar, TReg& Ai, TReg& Br, TReg& Bi) {
    const TReg zero = {};
    const TReg q = zero * Bi, w = zero * Br;
    const TReg tr = Forward ? Br + q : Br - q;
    const TReg ti = Forward ? Bi - w : Bi + w;
    Br = Ar - tr;
    Bi = Ai - ti;
    Ar = Ar + tr;
    Ai = Ai + ti;
}

template <bool Forward> struct TAvx2Code {
    __attribute__((target("avx2"))) static void Fly(__m128& Ar, __m128& Ai, __m128& Br, __m128& Bi,
                                                    const __m256d& C, const __m256d& S) {
        Butterfly4<Forward>(Ar, Ai, Br, Bi, C, S);
    }
    __attribute__((target("avx2"))) static void UnitFly(__m128& Ar, __m128& Ai, __m128& Br,
                                                        __m128& Bi) {
        UnitButterfly<Forward>(Ar, Ai, Br, Bi);
    }
    __attribute__((target("avx2"))) static void Transpose(__m128 (&R)[4]) {
        _MM_TRANSPOSE4_PS(R[0], R[1], R[2], R[3]);
    }
};

// FirstTwoStages for four groups of four values at a time: the groups are
// transposed so that each register holds one position of four groups.
template <bool Forward>
__attribute__((target("avx2"))) void FirstTwoStagesAvx2(float* Re, float* Im, int N,
                                                        const double* C, const double* S) {
    const __m256d c = _mm256_set1_pd(C[2]), s = _mm256_set1_pd(S[2]);
    for (int k = 0; k < N; k += 16) {
        __m128 r[4], i[4];
        for (int q = 0; q < 4; ++q) {
            r[q] = _mm_loadu_ps(Re + k + 4 * q);
            i[q] = _mm_loadu_ps(Im + k + 4 * q);
        }
        TAvx2Code<Forward>::Transpose(r);
        TAvx2Code<Forward>::Transpose(i);
        TwoStagesInRegisters<TAvx2Code<Forward>>(r, i, c, s);
        for (int q = 0; q < 4; ++q) {
            _mm_storeu_ps(Re + k + 4 * q, r[q]);
            _mm_storeu_ps(Im + k + 4 * q, i[q]);
        }
    }
}

// The low and high eight floats of a register, and the register of two
// halves.
__attribute__((target("avx512f"))) inline __m256 Low8(__m512 X) {
    return _mm256_castpd_ps(_mm512_maskz_extractf64x4_pd(__mmask8(0xF), _mm512_castps_pd(X), 0));
}
__attribute__((target("avx512f"))) inline __m256 High8(__m512 X) {
    return _mm256_castpd_ps(_mm512_maskz_extractf64x4_pd(__mmask8(0xF), _mm512_castps_pd(X), 1));
}
__attribute__((target("avx512f"))) inline __m512 Join8(__m256 Low, __m256 High) {
    return _mm512_castpd_ps(_mm512_maskz_insertf64x4(
        __mmask8(0xFF), _mm512_castps_pd(_mm512_castps256_ps512(Low)), _mm256_castps_pd(High), 1));
}

// Eight products of a butterfly: tr = c·xr + s·xi (ARe) or ti = c·xi − s·xr
// forward; the signs change otherwise.
template <bool Forward, bool ARe>
__attribute__((target("avx512f"))) inline __m256 Product8(__m512d C, __m512d S, __m512d Xr,
                                                          __m512d Xi) {
    const __m512d p = _mm512_mul_pd(C, ARe ? Xr : Xi), q = _mm512_mul_pd(S, ARe ? Xi : Xr);
    return ToFloat8(Forward == ARe ? _mm512_add_pd(p, q) : _mm512_sub_pd(p, q));
}

// One butterfly on each of eight lanes with the factors C and S of every
// lane: the products in double in one 512-bit register of eight, the sums in
// float in a 256-bit one. The arithmetic of each lane is that of Butterfly,
// in its order (the file is compiled without contraction into fused
// multiply-adds, which the AVX-512 code could otherwise use).
template <bool Forward>
__attribute__((target("avx512f"))) inline void Fly8(__m256& Ar, __m256& Ai, __m256& Br, __m256& Bi,
                                                    __m512d C, __m512d S) {
    const __m512d xr = ToDouble8(Br), xi = ToDouble8(Bi);
    const __m256 tr = Product8<Forward, true>(C, S, xr, xi);
    const __m256 ti = Product8<Forward, false>(C, S, xr, xi);
    Br = _mm256_sub_ps(Ar, tr);
    Bi = _mm256_sub_ps(Ai, ti);
    Ar = _mm256_add_ps(Ar, tr);
    Ai = _mm256_add_ps(Ai, ti);
}

#endif

// Where the last stage writes its values when it also takes the closing
// exchange of the halves without the division (ScaleAndSwapHalves): the value
// at k goes to k xor N/2 of Re and Im, times Factor (the float product, as
// there).
struct TScaledOutput {
    float* Re;
    float* Im;
    float Factor;
};

#if defined(__x86_64__)
// Eight values at Re + At and Im + At, or (Exchange, for the last stage) at
// At xor N/2 of Out's arrays times its factor F.
template <bool Exchange>
__attribute__((target("avx512f"))) inline void Store8(float* Re, float* Im, int At, __m256 R,
                                                      __m256 I, const TScaledOutput& Out, __m256 F,
                                                      int N) {
    if (!Exchange) {
        _mm256_storeu_ps(Re + At, R), _mm256_storeu_ps(Im + At, I);
        return;
    }
    const int to = At ^ (N / 2);
    _mm256_storeu_ps(Out.Re + to, _mm256_mul_ps(R, F));
    _mm256_storeu_ps(Out.Im + to, _mm256_mul_ps(I, F));
}

// A stage of half-width h (a multiple of 8) eight butterflies at a time;
// with Exchange it is the last (h = N/2) and writes into Out.
template <bool Forward, bool Exchange = false>
__attribute__((target("avx512f"))) void StageAvx512(float* Re, float* Im, int N, int h,
                                                    const double* C, const double* S,
                                                    TScaledOutput Out = {}) {
    const __m256 f = _mm256_set1_ps(Out.Factor);
    for (int k0 = 0; k0 < N; k0 += 2 * h)
        for (int v = 0; v < h; v += 8) {
            float* rk = Re + k0 + v;
            float* ik = Im + k0 + v;
            __m256 ar = _mm256_loadu_ps(rk), ai = _mm256_loadu_ps(ik);
            __m256 br = _mm256_loadu_ps(rk + h), bi = _mm256_loadu_ps(ik + h);
            Fly8<Forward>(ar, ai, br, bi, _mm512_loadu_pd(C + v), _mm512_loadu_pd(S + v));
            Store8<Exchange>(Re, Im, k0 + v, ar, ai, Out, f, N);
            Store8<Exchange>(Re, Im, k0 + v + h, br, bi, Out, f, N);
        }
}

// The 2^Levels stages of half-width h, 2h, … (h a multiple of 8) in one
// walk: the values k + q·h (q below 2^Levels) are loaded once and go through
// the butterfly of each stage in turn, as the walks one after the other take
// them. Stage l (half-width 2^l·h, factors from index 2^l·h − 1) pairs q with
// q + 2^l where bit l of q is clear, with its factor v + (q mod 2^l)·h.
// With Exchange they are the last (2^Levels·h = N) and write into Out.
template <bool Forward, int Levels, bool Exchange = false>
__attribute__((target("avx512f"))) void StageGroupAvx512(float* Re, float* Im, int N, int h,
                                                         const double* Cos, const double* Sin,
                                                         TScaledOutput Out = {}) {
    constexpr int count = 1 << Levels;
    const __m256 f = _mm256_set1_ps(Out.Factor);
    for (int k0 = 0; k0 < N; k0 += count * h)
        for (int v = 0; v < h; v += 8) {
            float* rk = Re + k0 + v;
            float* ik = Im + k0 + v;
            __m256 r[count], i[count];
            for (int q = 0; q < count; ++q) {
                r[q] = _mm256_loadu_ps(rk + q * h);
                i[q] = _mm256_loadu_ps(ik + q * h);
            }
            for (int l = 0; l < Levels; ++l) {
                const int w = 1 << l;
                const double* c = Cos + (w * h - 1);
                const double* s = Sin + (w * h - 1);
                for (int q = 0; q < count; ++q)
                    if ((q & w) == 0) {
                        const int t = v + (q & (w - 1)) * h;
                        Fly8<Forward>(r[q], i[q], r[q + w], i[q + w], _mm512_loadu_pd(c + t),
                                      _mm512_loadu_pd(s + t));
                    }
            }
            for (int q = 0; q < count; ++q)
                Store8<Exchange>(Re, Im, k0 + v + q * h, r[q], i[q], Out, f, N);
        }
}

// Butterfly4 on sixteen lanes: the products in two registers of eight doubles.
template <bool Forward>
__attribute__((target("avx512f"))) inline void Butterfly16(__m512& Ar, __m512& Ai, __m512& Br,
                                                           __m512& Bi, __m512d C, __m512d S) {
    const __m512d xr0 = ToDouble8(Low8(Br)), xr1 = ToDouble8(High8(Br));
    const __m512d xi0 = ToDouble8(Low8(Bi)), xi1 = ToDouble8(High8(Bi));
    const __m512 tr =
        Join8(Product8<Forward, true>(C, S, xr0, xi0), Product8<Forward, true>(C, S, xr1, xi1));
    const __m512 ti =
        Join8(Product8<Forward, false>(C, S, xr0, xi0), Product8<Forward, false>(C, S, xr1, xi1));
    Br = _mm512_sub_ps(Ar, tr);
    Bi = _mm512_sub_ps(Ai, ti);
    Ar = _mm512_add_ps(Ar, tr);
    Ai = _mm512_add_ps(Ai, ti);
}

// The four 4 x 4 blocks of four registers, one in each 128-bit lane,
// transposed (as _MM_TRANSPOSE4_PS does in one lane).
__attribute__((target("avx512f"))) inline void Transpose4Lanes(__m512& R0, __m512& R1, __m512& R2,
                                                               __m512& R3) {
    // The masked forms with every lane: the plain ones leave GCC 12 warning of
    // an undefined register in its header.
    const __mmask16 all = 0xFFFF;
    const __mmask8 half = 0xFF;
    const __m512d t0 = _mm512_castps_pd(_mm512_maskz_unpacklo_ps(all, R0, R1));
    const __m512d t1 = _mm512_castps_pd(_mm512_maskz_unpackhi_ps(all, R0, R1));
    const __m512d t2 = _mm512_castps_pd(_mm512_maskz_unpacklo_ps(all, R2, R3));
    const __m512d t3 = _mm512_castps_pd(_mm512_maskz_unpackhi_ps(all, R2, R3));
    R0 = _mm512_castpd_ps(_mm512_maskz_unpacklo_pd(half, t0, t2));
    R1 = _mm512_castpd_ps(_mm512_maskz_unpackhi_pd(half, t0, t2));
    R2 = _mm512_castpd_ps(_mm512_maskz_unpacklo_pd(half, t1, t3));
    R3 = _mm512_castpd_ps(_mm512_maskz_unpackhi_pd(half, t1, t3));
}

template <bool Forward> struct TAvx512Code {
    __attribute__((target("avx512f"))) static void
    Fly(__m512& Ar, __m512& Ai, __m512& Br, __m512& Bi, const __m512d& C, const __m512d& S) {
        Butterfly16<Forward>(Ar, Ai, Br, Bi, C, S);
    }
    __attribute__((target("avx512f"))) static void UnitFly(__m512& Ar, __m512& Ai, __m512& Br,
                                                           __m512& Bi) {
        UnitButterfly<Forward>(Ar, Ai, Br, Bi);
    }
    __attribute__((target("avx512f"))) static void Transpose(__m512 (&R)[4]) {
        Transpose4Lanes(R[0], R[1], R[2], R[3]);
    }
};

// Sixteen values of From gathered at the positions Index[0..15]. (The masked
// gather with every lane: the plain one leaves GCC 12 warning of an undefined
// register in its header.)
__attribute__((target("avx512f"))) inline __m512 Gather16(const float* From,
                                                          const uint32_t* Index) {
    return _mm512_mask_i32gather_ps(_mm512_setzero_ps(), __mmask16(0xFFFF),
                                    _mm512_loadu_si512(Index), From, 4);
}

// The 128-bit lanes 1 and 2 of a register exchanged: two blocks of eight
// values (four of each half) become the four first halves and the four
// second halves; and back.
__attribute__((target("avx512f"))) inline __m512 SwapMiddleLanes(__m512 X) {
    return _mm512_maskz_shuffle_f32x4(__mmask16(0xFFFF), X, X, _MM_SHUFFLE(3, 1, 2, 0));
}

// The stages of half-width 4 and 8 in one walk (N a multiple of 16), sixteen
// values at a time: stage 4 takes both blocks of eight in one register of
// eight products (their first halves in the low half, their second halves
// in the high half), stage 8 then pairs values 0 to 7 with 8 to 15. With
// MiddleLanesSwapped each block of sixteen comes in that order already
// (values 0–3, 8–11, 4–7, 12–15); it leaves in the natural one.
template <bool Forward, bool MiddleLanesSwapped>
__attribute__((target("avx512f"))) void Stages4And8Avx512(float* Re, float* Im, int N,
                                                          const double* C4, const double* S4,
                                                          const double* C8, const double* S8) {
    const __m512d c4 = _mm512_maskz_broadcast_f64x4(__mmask8(0xFF), _mm256_loadu_pd(C4));
    const __m512d s4 = _mm512_maskz_broadcast_f64x4(__mmask8(0xFF), _mm256_loadu_pd(S4));
    const __m512d c8 = _mm512_loadu_pd(C8), s8 = _mm512_loadu_pd(S8);
    for (int k = 0; k < N; k += 16) {
        // Values 0–3 and 8–11, and 4–7 and 12–15.
        __m256 ar, ai, br, bi;
        if (MiddleLanesSwapped) {
            ar = _mm256_loadu_ps(Re + k), ai = _mm256_loadu_ps(Im + k);
            br = _mm256_loadu_ps(Re + k + 8), bi = _mm256_loadu_ps(Im + k + 8);
        } else {
            const __m512 re = SwapMiddleLanes(_mm512_loadu_ps(Re + k));
            const __m512 im = SwapMiddleLanes(_mm512_loadu_ps(Im + k));
            ar = Low8(re), ai = Low8(im), br = High8(re), bi = High8(im);
        }
        Fly8<Forward>(ar, ai, br, bi, c4, s4);
        // Values 0–7 and 8–15.
        __m256 lr = _mm256_permute2f128_ps(ar, br, 0x20), li = _mm256_permute2f128_ps(ai, bi, 0x20);
        __m256 hr = _mm256_permute2f128_ps(ar, br, 0x31), hi = _mm256_permute2f128_ps(ai, bi, 0x31);
        Fly8<Forward>(lr, li, hr, hi, c8, s8);
        _mm256_storeu_ps(Re + k, lr), _mm256_storeu_ps(Re + k + 8, hr);
        _mm256_storeu_ps(Im + k, li), _mm256_storeu_ps(Im + k + 8, hi);
    }
}

// The permutation and the first two stages (FirstTwoStages) for sixteen
// groups of four values at a time (N a multiple of 64), in registers: each
// register is gathered from the input (ARe, AIm, not Re and Im) in the
// transposed order, the butterflies taken, and the values transposed back
// and stored. The plain permutation takes every value through double and
// back, which leaves every float as it is but makes a signalling NaN quiet;
// here the first operation on each value does the same: it goes to double,
// or into a float sum and difference, whose NaN result is one of their NaN
// operands made quiet (the same bits whether that operand was quiet before).
template <bool Forward>
__attribute__((target("avx512f"))) void
FirstTwoStagesGatheredAvx512(float* Re, float* Im, int N, const float* ARe, const float* AIm,
                             const uint32_t* Gather, const double* C, const double* S) {
    const __m512d c = _mm512_set1_pd(C[2]), s = _mm512_set1_pd(S[2]);
    for (int k = 0; k < N; k += 64) {
        __m512 r[4], i[4];
        for (int q = 0; q < 4; ++q) {
            r[q] = Gather16(ARe, Gather + k + 16 * q);
            i[q] = Gather16(AIm, Gather + k + 16 * q);
        }
        TwoStagesInRegisters<TAvx512Code<Forward>>(r, i, c, s);
        for (int q = 0; q < 4; ++q) {
            _mm512_storeu_ps(Re + k + 16 * q, r[q]);
            _mm512_storeu_ps(Im + k + 16 * q, i[q]);
        }
    }
}

#endif

// A stage of half-width h through the chosen code.
template <bool Forward>
void AnyStage(TFFTCode Code, float* Re, float* Im, int N, int h, const double* C, const double* S) {
#if defined(__x86_64__)
    if (h >= 4 && Code != TFFTCode::Portable) {
        if (h >= 8 && Code == TFFTCode::Avx512)
            StageAvx512<Forward>(Re, Im, N, h, C, S);
        else if (Code != TFFTCode::Sse2)
            StageAvx2<Forward>(Re, Im, N, h, C, S);
        else
            StageSse2<Forward>(Re, Im, N, h, C, S);
        return;
    }
#endif
    Stage<Forward>(Re, Im, N, h, C, S);
}

// The first two stages (h = 1 and 2) of every group of four values, in
// registers: too narrow for the vector loop of Stage, and together they touch
// only those four values. Factor 1 of stage 1 is at index 0, factors 1 and 2
// of stage 2 at indices 1 and 2.
template <bool Forward>
void FirstTwoStages(float* __restrict Re, float* __restrict Im, int N, const double* __restrict C,
                    const double* __restrict S) {
    for (int k = 0; k < N; k += 4) {
        float r0 = Re[k], r1 = Re[k + 1], r2 = Re[k + 2], r3 = Re[k + 3];
        float i0 = Im[k], i1 = Im[k + 1], i2 = Im[k + 2], i3 = Im[k + 3];
        Butterfly<Forward>(r0, i0, r1, i1, C[0], S[0]);
        Butterfly<Forward>(r2, i2, r3, i3, C[0], S[0]);
        Butterfly<Forward>(r0, i0, r2, i2, C[1], S[1]);
        Butterfly<Forward>(r1, i1, r3, i3, C[2], S[2]);
        Re[k] = r0, Re[k + 1] = r1, Re[k + 2] = r2, Re[k + 3] = r3;
        Im[k] = i0, Im[k + 1] = i1, Im[k + 2] = i2, Im[k + 3] = i3;
    }
}

// The stages of half-width AFrom, 2 AFrom, … below ATo over N values through
// the chosen code (AVX-512 two stages in one walk where it can: three hold
// more values and factors than the registers do, and were slower). With Out
// (ATo = N) the last stage writes the closing exchange into it when its code
// can (AVX-512, h of 8 or more); True when it did.
// Gathered: the values come from FirstTwoStagesGatheredAvx512, each block of
// sixteen in the order of Stages4And8Avx512 with MiddleLanesSwapped (AFrom = 4
// and N a multiple of 64 there).
template <bool Forward>
bool Stages(TFFTCode Code, float* Re, float* Im, int N, int AFrom, int ATo, const TFFTTables& T,
            const TScaledOutput* Out = nullptr, bool Gathered = false) {
    for (int h = AFrom; h < ATo;) {
        const double* c = T.Cos.data() + (h - 1);
        const double* s = T.Sin.data() + (h - 1);
#if defined(__x86_64__)
        if (Code == TFFTCode::Avx512 && h == 4 && 8 < ATo && N % 16 == 0) {
            if (Gathered)
                Stages4And8Avx512<Forward, true>(Re, Im, N, c, s, T.Cos.data() + 7,
                                                 T.Sin.data() + 7);
            else
                Stages4And8Avx512<Forward, false>(Re, Im, N, c, s, T.Cos.data() + 7,
                                                  T.Sin.data() + 7);
            h = 16;
            continue;
        }
        if (Code == TFFTCode::Avx512 && h >= 8 && 2 * h < ATo) {
            if (Out && 4 * h == ATo) {
                StageGroupAvx512<Forward, 2, true>(Re, Im, N, h, T.Cos.data(), T.Sin.data(), *Out);
                return true;
            }
            StageGroupAvx512<Forward, 2>(Re, Im, N, h, T.Cos.data(), T.Sin.data());
            h *= 4;
            continue;
        }
        if (Out && Code == TFFTCode::Avx512 && h >= 8 && 2 * h == ATo) {
            StageAvx512<Forward, true>(Re, Im, N, h, c, s, *Out);
            return true;
        }
#endif
        AnyStage<Forward>(Code, Re, Im, N, h, c, s);
        h *= 2;
    }
    return false;
}

// With ARe and AIm (the input, AVX-512 only) the first two stages gather
// their values from them into Re and Im; else Re and Im are permuted already.
// With Out the last stage also takes the closing exchange where it can;
// True when it did.
template <bool Forward>
bool Butterflies(TFFTCode Code, float* Re, float* Im, int N, const TFFTTables& T, const float* ARe,
                 const float* AIm, const TScaledOutput* Out) {
    // The stages below the block size touch only the values of one block, so
    // each block goes through all of them while it is in the cache; the wider
    // stages then walk the whole arrays once each.
    constexpr int kBlock = 1024; // values: 2 × 4 KiB of floats
    const int block = std::min(N, kBlock);
#if defined(__x86_64__)
    // Gathered from a large input block by block, each chunk of 64 values
    // would load 64 cache lines of each array that only chunks 1/16 of the
    // array away use again. Taken in the order that visits those chunks one
    // after the other, the lines are loaded once: the value at a·N/16 + m
    // comes from the line of the value Rev(m) (over the bits below the four
    // highest), for every a. The first two stages then walk the arrays once
    // before the block stages.
    const bool gathered = ARe != nullptr;
    const bool gatherFirst = gathered && N >= kMinGatherInOrderOfLines;
    if (gatherFirst) {
        const int stride = N / 16;
        for (int m = 0; m < stride; m += 64)
            for (int a = 0; a < 16; ++a) {
                const int at = a * stride + m;
                FirstTwoStagesGatheredAvx512<Forward>(Re + at, Im + at, 64, ARe, AIm,
                                                      T.Gather.data() + at, T.Cos.data(),
                                                      T.Sin.data());
            }
    }
#else
    const bool gathered = false, gatherFirst = false;
#endif
    for (int b = 0; b < N; b += block) {
        // The first two stages, unless they were taken above.
        if (block >= 4 && !gatherFirst) {
#if defined(__x86_64__)
            if (gathered)
                FirstTwoStagesGatheredAvx512<Forward>(Re + b, Im + b, block, ARe, AIm,
                                                      T.Gather.data() + b, T.Cos.data(),
                                                      T.Sin.data());
            else if (block >= 16 && (Code == TFFTCode::Avx2 || Code == TFFTCode::Avx512))
                FirstTwoStagesAvx2<Forward>(Re + b, Im + b, block, T.Cos.data(), T.Sin.data());
            else
#endif
                FirstTwoStages<Forward>(Re + b, Im + b, block, T.Cos.data(), T.Sin.data());
        }
        const int h = block >= 4 ? 4 : 1;
        if (block == N)
            return Stages<Forward>(Code, Re, Im, N, h, N, T, Out, gathered);
        Stages<Forward>(Code, Re + b, Im + b, block, h, block, T, nullptr, gathered);
    }
    return Stages<Forward>(Code, Re, Im, N, block, N, T, Out);
}

// The closing exchange of the halves from From into To (the same array or
// another), each value divided by N first when Divide (rounded to float),
// then times Factor.
void ScaleAndSwapHalves(const float* From, float* To, int N, bool Divide, float Factor) {
    const int half = N / 2;
    if (!Divide) {
        // The product of two floats is exact in double (48 bits of the 53),
        // so rounding it to float once is what the float product does: the
        // same value, overflow, underflow and NaN, and the loop vectorises.
        for (int k = 0; k < half; ++k) {
            const float low = From[k], high = From[k + half];
            To[k] = high * Factor;
            To[k + half] = low * Factor;
        }
        return;
    }
    auto scaled = [N, Factor](float x) { return float(double(float(double(x) / N)) * Factor); };
    for (int k = 0; k < half; ++k) {
        const float low = From[k], high = From[k + half];
        To[k] = scaled(high);
        To[k + half] = scaled(low);
    }
}

// The sums of NormalizeTimeSignal in any order, when that gives the sums of
// the plain loop bit for bit: when every value is a whole number of at most
// 2^15 in size (samples of up to 16 bits) and there are fewer than 2^22 of
// them, every square is exact in double and so is every partial sum of the
// squares (below 2^52) and of the sizes, in whatever order they are added;
// both sums are then the exact ones. False (E and A undefined) for any other
// signal, which the plain loop then sums in its order.
constexpr std::size_t kMaxWholeSumCount = std::size_t(1) << 22;

bool SumsOfWholeSamplesPlain(const float* X, std::size_t Count, double& E, double& A) {
    double e = 0, a = 0;
    for (std::size_t i = 0; i < Count; ++i) {
        const float x = X[i];
        if (!(std::fabs(x) <= 32768.0f) || x != float(int32_t(x)))
            return false;
        e += double(x) * x;
        a += std::fabs(double(x));
    }
    E = e;
    A = a;
    return true;
}

#if defined(__x86_64__)
// Eight values at a time in four partial sums of each kind.
__attribute__((target("avx2"))) bool SumsOfWholeSamplesAvx2(const float* X, std::size_t Count,
                                                            double& E, double& A) {
    const __m256 limit = _mm256_set1_ps(32768.0f);
    const __m256 sign = _mm256_set1_ps(-0.0f);
    __m256d e0 = _mm256_setzero_pd(), e1 = e0, a0 = e0, a1 = e0;
    __m256 bad = _mm256_setzero_ps();
    std::size_t i = 0;
    for (; i + 8 <= Count; i += 8) {
        const __m256 x = _mm256_loadu_ps(X + i);
        const __m256 size = _mm256_andnot_ps(sign, x);
        // Not whole, too large, or no number: the comparisons fail for NaN.
        const __m256 whole = _mm256_cvtepi32_ps(_mm256_cvttps_epi32(x));
        bad = _mm256_or_ps(bad, _mm256_cmp_ps(x, whole, _CMP_NEQ_UQ));
        bad = _mm256_or_ps(bad, _mm256_cmp_ps(size, limit, _CMP_NLE_UQ));
        const __m256d lo = _mm256_cvtps_pd(_mm256_castps256_ps128(x));
        const __m256d hi = _mm256_cvtps_pd(_mm256_extractf128_ps(x, 1));
        e0 = _mm256_add_pd(e0, _mm256_mul_pd(lo, lo));
        e1 = _mm256_add_pd(e1, _mm256_mul_pd(hi, hi));
        a0 = _mm256_add_pd(a0, _mm256_cvtps_pd(_mm256_castps256_ps128(size)));
        a1 = _mm256_add_pd(a1, _mm256_cvtps_pd(_mm256_extractf128_ps(size, 1)));
    }
    if (_mm256_movemask_ps(bad) != 0)
        return false;
    double tailE = 0, tailA = 0;
    if (!SumsOfWholeSamplesPlain(X + i, Count - i, tailE, tailA))
        return false;
    alignas(32) double e[4], a[4];
    _mm256_store_pd(e, _mm256_add_pd(e0, e1));
    _mm256_store_pd(a, _mm256_add_pd(a0, a1));
    E = ((e[0] + e[1]) + (e[2] + e[3])) + tailE;
    A = ((a[0] + a[1]) + (a[2] + a[3])) + tailA;
    return true;
}

#endif

// AData[i] = ASamples[i] as float (exact), vectorised for the widest
// instructions the processor has. Each code is a function of its own, chosen
// by BestFFTCode at the call: a dispatch through the loader (an ifunc, as
// target_clones makes) runs before a sanitizer's runtime is set up.
inline __attribute__((always_inline)) void WidenSamplesLoop(const int16_t* ASamples, float* AData,
                                                            int ACount) {
    for (int i = 0; i < ACount; ++i)
        AData[i] = float(ASamples[i]);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void WidenSamplesAvx2(const int16_t* ASamples, float* AData,
                                                      int ACount) {
    WidenSamplesLoop(ASamples, AData, ACount);
}
#endif

void WidenSamples(const int16_t* ASamples, float* AData, int ACount) {
#if defined(__x86_64__)
    if (BestFFTCode() != TFFTCode::Sse2)
        return WidenSamplesAvx2(ASamples, AData, ACount);
#endif
    WidenSamplesLoop(ASamples, AData, ACount);
}

bool SumsOfWholeSamples(const float* X, std::size_t Count, double& E, double& A) {
    if (Count >= kMaxWholeSumCount)
        return false;
#if defined(__x86_64__)
    if (BestFFTCode() != TFFTCode::Sse2)
        return SumsOfWholeSamplesAvx2(X, Count, E, A);
#endif
    return false;
}

// X[i] = X[i] / Divisor in double, rounded to float, vectorised for the
// widest instructions the processor has (each quotient rounded as the plain
// division rounds it), chosen at the call as WidenSamples is.
inline __attribute__((always_inline)) void DivideAllLoop(float* X, std::size_t Count,
                                                         double Divisor) {
    for (std::size_t i = 0; i < Count; ++i)
        X[i] = float(X[i] / Divisor);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void DivideAllAvx2(float* X, std::size_t Count, double Divisor) {
    DivideAllLoop(X, Count, Divisor);
}

__attribute__((target("avx512f"))) void DivideAllAvx512(float* X, std::size_t Count,
                                                        double Divisor) {
    DivideAllLoop(X, Count, Divisor);
}
#endif

void DivideAll(float* X, std::size_t Count, double Divisor) {
#if defined(__x86_64__)
    switch (BestFFTCode()) {
    case TFFTCode::Avx512:
        return DivideAllAvx512(X, Count, Divisor);
    case TFFTCode::Avx2:
        return DivideAllAvx2(X, Count, Divisor);
    default:
        break;
    }
#endif
    DivideAllLoop(X, Count, Divisor);
}

} // namespace

TFFTCode BestFFTCode() {
#if defined(__x86_64__)
    static const TFFTCode best = __builtin_cpu_supports("avx512f") ? TFFTCode::Avx512
                                 : __builtin_cpu_supports("avx2")  ? TFFTCode::Avx2
                                                                   : TFFTCode::Sse2;
    return best;
#else
    return TFFTCode::Portable;
#endif
}

bool FFTCodeAvailable(TFFTCode Code) {
#if defined(__x86_64__)
    // The codes are in the order of their instruction sets: each processor
    // that has one has those before it.
    return int(Code) <= int(BestFFTCode());
#else
    return Code == TFFTCode::Portable;
#endif
}

void ComplexFFT(PSingleArr Re, PSingleArr Im, int Direction, int N) {
    ComplexFFTUsing(BestFFTCode(), Re, Im, Direction, N);
}

void ComplexFFTUsing(TFFTCode Code, PSingleArr Re, PSingleArr Im, int Direction, int N) {
    if (!FFTCodeAvailable(Code))
        Code = BestFFTCode();
    if (N < 2)
        return;
    int log2n = 0;
    while ((1 << log2n) < N)
        ++log2n;
    TFFTTables own;
    const bool cached = log2n <= kMaxCachedLog2;
    if (!cached)
        BuildTables(N, log2n, own);
    const TFFTTables& t = cached ? CachedTables(log2n) : own;

    // Where the butterflies work: in place, or (when the first two stages
    // gather their values from the input) in two buffers of their own, from
    // which the closing exchange writes the result into Re and Im. Kept per
    // thread, with the copy of the permutation, so that a run of transforms of
    // one size allocates nothing.
    thread_local std::vector<float> copy, workRe, workIm;
    bool gathered = false;
#if defined(__x86_64__)
    gathered = Code == TFFTCode::Avx512 && log2n >= kMinGatheredLog2 && log2n <= kMaxGatheredLog2;
#endif
    float* re = Re;
    float* im = Im;
    if (gathered) {
        workRe.resize(std::size_t(N));
        workIm.resize(std::size_t(N));
        re = workRe.data();
        im = workIm.data();
    } else {
        ShiftAndReverse(Re, N, log2n, t.Rev.data(), copy);
        ShiftAndReverse(Im, N, log2n, t.Rev.data(), copy);
    }
    const float* fromRe = gathered ? Re : nullptr;
    const float* fromIm = gathered ? Im : nullptr;
    const float g = float(2.048 / N);
    const float f = Direction == 0 ? float(1.0 / g) : g;
    // Without the division the last stage can write the closing exchange
    // itself, which saves a walk over the arrays.
    const TScaledOutput out{Re, Im, f};
    const TScaledOutput* exchange = Direction == 1 ? &out : nullptr;
    const bool exchanged = Direction == 1
                               ? Butterflies<true>(Code, re, im, N, t, fromRe, fromIm, exchange)
                               : Butterflies<false>(Code, re, im, N, t, fromRe, fromIm, exchange);
    if (!exchanged) {
        ScaleAndSwapHalves(re, Re, N, Direction != 1, f);
        ScaleAndSwapHalves(im, Im, N, Direction != 1, f);
    }
}

int NextPowerOfTwo(int Count) {
    int n = 1;
    while (n < Count && n <= (1 << 29))
        n *= 2;
    return n;
}

// ---- TFFTWindow ----

bool TFFTWindow::BuildWindow(TFFTWindowType AWindowType, int ASamples) {
    FData.clear();
    FWindowType = AWindowType;
    FSamples = std::max(ASamples, 0);
    FDataSize = 4 * FSamples;
    try {
        FData.assign(std::size_t(FSamples), 0.0f);
    } catch (const std::bad_alloc&) {
        FData.clear();
        FDataSize = 0;
        return false;
    }
    const int w = FSamples;
    const int c = w / 2;
    // w[i], i from 1.
    auto at = [this](int i) -> float& { return FData[std::size_t(i - 1)]; };
    switch (AWindowType) {
    case wtRect:
        std::fill(FData.begin(), FData.end(), 1.0f);
        break;
    case wtHamming: {
        const float s = float(2 * std::numbers::pi / w);
        for (int i = 1; i <= w; ++i)
            at(i) = float(0.54 + 0.46 * std::cos(double(i - c) * s));
        break;
    }
    case wtHanning: {
        const float s = float(std::numbers::pi / w);
        for (int i = 1; i <= w; ++i) {
            const double x = std::cos(double(i - c) * s);
            at(i) = float(x * x);
        }
        break;
    }
    case wtTrapeze: {
        // The nearest integer, a tie going to the even one (the default
        // rounding mode of nearbyint).
        const int r = int(std::nearbyint((long double)w * 0.1L));
        std::fill(FData.begin(), FData.end(), 1.0f);
        for (int j = 1; j <= r && j <= w; ++j)
            at(j) = at(w + 1 - j) = float(double(j) / r);
        break;
    }
    case wtBartlett:
        for (int j = 1; w + 1 - j >= j; ++j)
            at(j) = at(w + 1 - j) = float(2.0 * j / w);
        break;
    case wtWelch:
        for (int j = 1; w + 1 - j >= j; ++j) {
            const double x = 2.0 * j / w;
            at(j) = at(w + 1 - j) = float(x * x);
        }
        break;
    }
    return true;
}

void TFFTWindow::CalculateWindow(PSingleArr AData) const {
    if (FWindowType == wtRect)
        return;
    for (std::size_t i = 0; i < FData.size(); ++i)
        AData[i] = float(double(AData[i]) * FData[i]);
}

// ---- TFFTClass ----

void TFFTClass::Setup(int Samples, int AFFTSamples, TFFTWindowType WindowType, int WindowSamples,
                      TFFTScale FFTScale) {
    FData.clear();
    FDataReal.clear();
    FDataImag.clear();
    FDataSize = 0;
    FSamples = std::max(Samples, 0);
    FScale = FFTScale;
    FOffset = WindowSamples / 2;
    FFFTWindow = std::make_unique<TFFTWindow>();
    if (!FFFTWindow->BuildWindow(WindowType, WindowSamples))
        FFFTWindow.reset();
    FFFTSamples = NextPowerOfTwo(std::max(AFFTSamples, WindowSamples));
    FDataSize = 4 * FSamples;
    FFFTSize = 4 * FFFTSamples;
    FData.assign(std::size_t(FSamples), 0.0f);
    FDataReal.assign(std::size_t(FFFTSamples), 0.0f);
    FDataImag.assign(std::size_t(FFFTSamples), 0.0f);
}

void TFFTClass::SetDataSmallIntFactorOffset(const int16_t* TimeData, float AFactor, float AOffset) {
    // With factor 1 and offset 0 (of either sign) each value is the sample
    // itself: a 16-bit sample is exact in double, adding a zero to it and
    // multiplying by 1 leave it as it is, and it is exact in float again. The
    // plain conversion vectorises.
    if (AFactor == 1 && AOffset == 0) {
        WidenSamples(TimeData, FData.data(), FSamples);
        return;
    }
    for (int i = 0; i < FSamples; ++i)
        FData[std::size_t(i)] = float((double(TimeData[i]) + AOffset) * AFactor);
}

void TFFTClass::SetDataLongIntFactorOffset(const int32_t* TimeData, float AFactor, float AOffset) {
    for (int i = 0; i < FSamples; ++i)
        FData[std::size_t(i)] = float((double(TimeData[i]) + AOffset) * AFactor);
}

void TFFTClass::SetDataSingle(const float* TimeData) {
    std::copy_n(TimeData, FSamples, FData.begin());
}

double TFFTClass::NormalizeTimeSignal(TNormalizeBy ANormalizeBy) {
    double e = 0;
    double a = 0;
    if (!SumsOfWholeSamples(FData.data(), FData.size(), e, a)) {
        e = a = 0;
        for (float x : FData) {
            e += double(x) * x;
            a += std::fabs(double(x));
        }
    }
    if (e <= 0)
        return 0;
    double divisor = e;
    double level = 10 * std::log10(e);
    if (ANormalizeBy == nbAverage) {
        divisor = a;
        level = 20 * std::log10(a / FSamples);
    } else if (ANormalizeBy == nbRMS) {
        divisor = std::sqrt(e);
        level = 20 * std::log10(divisor);
    }
    DivideAll(FData.data(), FData.size(), divisor);
    return level;
}

void TFFTClass::CopySegment(int64_t First) {
    std::fill(FDataReal.begin(), FDataReal.end(), 0.0f);
    std::fill(FDataImag.begin(), FDataImag.end(), 0.0f);
    const int64_t w = std::min<int64_t>(FFFTWindow ? FFFTWindow->Samples() : 0, FFFTSamples);
    // Only the part of the segment that lies in the signal is copied.
    const int64_t from = std::max<int64_t>(First, 0);
    const int64_t to = std::min<int64_t>(First + w, FSamples);
    for (int64_t i = from; i < to; ++i)
        FDataReal[std::size_t(i - First)] = FData[std::size_t(i)];
}

void TFFTClass::SetDataSegment(int SegmentNo) {
    CopySegment(int64_t(SegmentNo - 1) * FOffset);
}

void TFFTClass::SetDataSegmentBySampleOffset(int SampleOffset) {
    CopySegment(SampleOffset);
}

void TFFTClass::CalculateWindow() {
    ApplyWindow(DataReal());
}

void TFFTClass::ApplyWindow(PSingleArr AData) const {
    if (FFFTWindow)
        FFFTWindow->CalculateWindow(AData);
}

void TFFTClass::GetMaximaReal(float& Min, float& Max) const {
    if (FDataReal.empty())
        return;
    Min = Max = FDataReal[0];
    for (std::size_t i = 1; i < FDataReal.size(); ++i) {
        const float x = FDataReal[i];
        if (x > Max)
            Max = x;
        else if (x < Min)
            Min = x;
    }
}

double PowerInDb(double APower) {
    return 10 * std::log10(std::max<double>(APower, kPowerFloor));
}

template <typename T>
void TFFTClass::CalculateFFT(T* FFTResult, int FromSample, int ToSample, bool APower) {
    if (FFFTSamples == 0 || FDataReal.empty())
        return;
    ComplexFFT(FDataReal.data(), FDataImag.data(), 1, FFFTSamples);
    const int from = std::max(FromSample, 1);
    const int to = std::min(ToSample, FFFTSamples);
    for (int n = from; n <= to; ++n) {
        const double re = FDataReal[std::size_t(n - 1)];
        const double im = FDataImag[std::size_t(n - 1)];
        const T p = T(re * re + im * im);
        T value;
        if (APower) {
            FFTResult[n - FromSample] = p;
            continue;
        }
        switch (FScale) {
        case tfft_dB:
            value = T(PowerInDb(p));
            break;
        case tfft_sqrt4:
            value = T(std::pow(double(p), 0.25));
            break;
        default:
            value = T(std::sqrt(double(p)));
            break;
        }
        FFTResult[n - FromSample] = value;
    }
}

void TFFTClass::CalculateFFTSingle(PSingleArr FFTResult, int FromSample, int ToSample) {
    CalculateFFT(FFTResult, FromSample, ToSample, false);
}

void TFFTClass::CalculateFFTDouble(PDoubleArr FFTResult, int FromSample, int ToSample) {
    CalculateFFT(FFTResult, FromSample, ToSample, false);
}

void TFFTClass::CalculateFFTPower(PDoubleArr FFTResult, int FromSample, int ToSample) {
    CalculateFFT(FFTResult, FromSample, ToSample, true);
}

template <typename T> void TFFTClass::ZeroExtensionCorrection(T* FFTResult, int Count) const {
    if (FSamples == FFFTSamples || FSamples == 0)
        return;
    const float q = float(double(FFFTSamples) / FSamples);
    for (int i = 0; i < Count; ++i) {
        if (FScale == tfft_Lin)
            FFTResult[i] = T(FFTResult[i] * double(q));
        else if (FScale == tfft_dB)
            FFTResult[i] = T(10 * std::log10(q * std::pow(10.0, FFTResult[i] / 10.0)));
    }
}

void TFFTClass::ApplyZeroExtensionCorrection(PSingleArr FFTResult, int Count) const {
    ZeroExtensionCorrection(FFTResult, Count);
}

void TFFTClass::ApplyZeroExtensionCorrection(PDoubleArr FFTResult, int Count) const {
    ZeroExtensionCorrection(FFTResult, Count);
}

} // namespace korvex
