#include "tra/fft/fft_kernels.h"

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace korvex {

namespace {
// The sizes whose first two stages gather their values from the input, 2^6
// to 2^20 (those that keep their tables); the others permute the input
// first. Gathering beats the tiled permutation at every size measured, up to
// 2^18.
constexpr int kMinGatheredLog2 = 6;
constexpr int kMaxGatheredLog2 = 20;
// From this size on the gathering takes its chunks in the order of the
// input's cache lines (see Butterflies).
constexpr int kMinGatherInOrderOfLines = 1 << 14;
} // namespace

bool FFTGathersInput(TFFTCode Code, int Log2N) {
    return Code == TFFTCode::Avx512 && Log2N >= kMinGatheredLog2 && Log2N <= kMaxGatheredLog2;
}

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

namespace {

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

} // namespace

bool FFTButterflies(TFFTCode Code, bool Forward, float* Re, float* Im, int N, const TFFTTables& T,
                    const float* ARe, const float* AIm, const TScaledOutput* Out) {
    return Forward ? Butterflies<true>(Code, Re, Im, N, T, ARe, AIm, Out)
                   : Butterflies<false>(Code, Re, Im, N, T, ARe, AIm, Out);
}

} // namespace korvex
