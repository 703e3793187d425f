#include "tra/fft/fft.h"

#include "tra/fft/fft_kernels.h"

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
    // The gathering code reads its table for every processor that runs it.
    if (FFTGathersInput(TFFTCode::Avx512, Log2N))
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
// The sums of the vector codes: their lanes' partial sums (Lanes of each
// kind) and those of the values after the last whole vector, which the plain
// loop checks. False when one of those is no whole sample.
bool CloseWholeSums(const double* ELanes, const double* ALanes, int Lanes, const float* Tail,
                    std::size_t TailCount, double& E, double& A) {
    double e = 0, a = 0;
    if (!SumsOfWholeSamplesPlain(Tail, TailCount, e, a))
        return false;
    for (int k = 0; k < Lanes; ++k) {
        e += ELanes[k];
        a += ALanes[k];
    }
    E = e;
    A = a;
    return true;
}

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
    alignas(32) double e[4], a[4];
    _mm256_store_pd(e, _mm256_add_pd(e0, e1));
    _mm256_store_pd(a, _mm256_add_pd(a0, a1));
    return CloseWholeSums(e, a, 4, X + i, Count - i, E, A);
}

// The lower and the upper eight floats of a register as doubles (the masked
// forms with every lane: the plain ones leave GCC 12 warning of an undefined
// register in its header).
template <int Half> __attribute__((target("avx512f"))) inline __m512d HalfToDouble(__m512 X) {
    const __mmask8 all = 0xFF;
    return _mm512_maskz_cvtps_pd(
        all, _mm256_castpd_ps(_mm512_maskz_extractf64x4_pd(all, _mm512_castps_pd(X), Half)));
}

// Sixteen values at a time in four partial sums of each kind, the checks in
// masks.
__attribute__((target("avx512f"))) bool SumsOfWholeSamplesAvx512(const float* X, std::size_t Count,
                                                                 double& E, double& A) {
    const __m512 limit = _mm512_set1_ps(32768.0f);
    const __mmask16 all = 0xFFFF; // the masked conversions, as above
    __m512d e0 = _mm512_setzero_pd(), e1 = e0, a0 = e0, a1 = e0;
    __mmask16 bad = 0;
    std::size_t i = 0;
    for (; i + 16 <= Count; i += 16) {
        const __m512 x = _mm512_loadu_ps(X + i);
        const __m512 size = _mm512_abs_ps(x);
        // Not whole, too large, or no number: the comparisons fail for NaN.
        const __m512 whole = _mm512_maskz_cvtepi32_ps(all, _mm512_maskz_cvttps_epi32(all, x));
        bad |= _mm512_cmp_ps_mask(x, whole, _CMP_NEQ_UQ) |
               _mm512_cmp_ps_mask(size, limit, _CMP_NLE_UQ);
        const __m512d lo = HalfToDouble<0>(x), hi = HalfToDouble<1>(x);
        e0 = _mm512_add_pd(e0, _mm512_mul_pd(lo, lo));
        e1 = _mm512_add_pd(e1, _mm512_mul_pd(hi, hi));
        a0 = _mm512_add_pd(a0, HalfToDouble<0>(size));
        a1 = _mm512_add_pd(a1, HalfToDouble<1>(size));
    }
    if (bad != 0)
        return false;
    alignas(64) double e[8], a[8];
    _mm512_store_pd(e, _mm512_add_pd(e0, e1));
    _mm512_store_pd(a, _mm512_add_pd(a0, a1));
    return CloseWholeSums(e, a, 8, X + i, Count - i, E, A);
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
    switch (BestFFTCode()) {
    case TFFTCode::Avx512:
        return SumsOfWholeSamplesAvx512(X, Count, E, A);
    case TFFTCode::Avx2:
        return SumsOfWholeSamplesAvx2(X, Count, E, A);
    default:
        break;
    }
#endif
    return false;
}

// X[i] = X[i] / Divisor in double, rounded to float (DivideAllUsing), in the
// plain loop and vectorised for each code (each quotient rounded as the plain
// division rounds it).
inline __attribute__((always_inline)) void DivideAllLoop(float* X, std::size_t Count,
                                                         double Divisor) {
    for (std::size_t i = 0; i < Count; ++i)
        X[i] = float(X[i] / Divisor);
}

#if defined(__x86_64__)
// The vector codes multiply by the reciprocal R = 1 / Divisor (rounded) instead
// of dividing, which is several times faster, and keep the float of the
// division: Q = X * R lies within 2 units of the last place of the double
// quotient's binade from the exact X / Divisor (two roundings, each within a
// half), so when Q lies more than kMidpointMargin such units from the midpoint
// between two floats, the exact quotient, and so its rounding to double, lies
// on Q's side of it, and both round to the same float. The low 29 bits of Q's
// significand are those the float drops; the midpoint is where they are
// 1000…0. That holds where the float is a normal number (Q's exponent from
// −126 to 127; at the top, the midpoint below 2^128 is where the float
// overflows) and where Q is zero or below the double's normal range (both
// quotients round to a zero of X's sign). Any other value (a float below its
// normal range, an infinity, NaN) and one near a midpoint, about one in ten
// million, takes the division with its group. R serves when it and Divisor
// are normal numbers.
constexpr int64_t kMidpointMargin = 8;
constexpr int64_t kFloatDroppedBits = (int64_t(1) << 29) - 1;
constexpr int64_t kFloatMidpoint = int64_t(1) << 28;
constexpr int64_t kFloatLowestExponent = 1023 - 126; // biased, of the double
constexpr int64_t kFloatExponentSpan = 253;          // exponents −126 … 127

bool ReciprocalServes(double Divisor, double R) {
    return std::isnormal(Divisor) && std::isnormal(R);
}

__attribute__((target("avx2"))) void DivideAllAvx2(float* X, std::size_t Count, double Divisor) {
    const double r = 1 / Divisor;
    if (!ReciprocalServes(Divisor, r))
        return DivideAllLoop(X, Count, Divisor);
    const __m256d vr = _mm256_set1_pd(r);
    const __m256d vd = _mm256_set1_pd(Divisor);
    const __m256i dropped = _mm256_set1_epi64x(kFloatDroppedBits);
    const __m256i above = _mm256_set1_epi64x(kFloatMidpoint + kMidpointMargin);
    const __m256i below = _mm256_set1_epi64x(kFloatMidpoint - kMidpointMargin);
    const __m256i exponentMask = _mm256_set1_epi64x(0x7ff);
    const __m256i lowest = _mm256_set1_epi64x(kFloatLowestExponent - 1);
    const __m256i highest = _mm256_set1_epi64x(kFloatLowestExponent + kFloatExponentSpan + 1);
    const __m256i zero = _mm256_setzero_si256();
    std::size_t i = 0;
    for (; i + 4 <= Count; i += 4) {
        const __m256d x = _mm256_cvtps_pd(_mm_loadu_ps(X + i));
        const __m256d q = _mm256_mul_pd(x, vr);
        const __m256i bits = _mm256_castpd_si256(q);
        const __m256i low = _mm256_and_si256(bits, dropped);
        const __m256i exponent = _mm256_and_si256(_mm256_srli_epi64(bits, 52), exponentMask);
        // Away from the midpoint, and a normal float or a zero.
        const __m256i away =
            _mm256_or_si256(_mm256_cmpgt_epi64(low, above), _mm256_cmpgt_epi64(below, low));
        const __m256i normal = _mm256_and_si256(_mm256_cmpgt_epi64(exponent, lowest),
                                                _mm256_cmpgt_epi64(highest, exponent));
        const __m256i ok =
            _mm256_and_si256(away, _mm256_or_si256(normal, _mm256_cmpeq_epi64(exponent, zero)));
        const __m256d y =
            _mm256_movemask_pd(_mm256_castsi256_pd(ok)) == 0xf ? q : _mm256_div_pd(x, vd);
        _mm_storeu_ps(X + i, _mm256_cvtpd_ps(y));
    }
    DivideAllLoop(X + i, Count - i, Divisor);
}

__attribute__((target("avx512f"))) void DivideAllAvx512(float* X, std::size_t Count,
                                                        double Divisor) {
    const double r = 1 / Divisor;
    if (!ReciprocalServes(Divisor, r))
        return DivideAllLoop(X, Count, Divisor);
    const __m512d vr = _mm512_set1_pd(r);
    const __m512d vd = _mm512_set1_pd(Divisor);
    const __m512i dropped = _mm512_set1_epi64(kFloatDroppedBits);
    const __m512i midpoint = _mm512_set1_epi64(kFloatMidpoint);
    const __m512i margin = _mm512_set1_epi64(kMidpointMargin);
    const __m512i exponentMask = _mm512_set1_epi64(0x7ff);
    const __m512i lowest = _mm512_set1_epi64(kFloatLowestExponent);
    const __m512i span = _mm512_set1_epi64(kFloatExponentSpan);
    // The masked forms with every lane: the plain ones leave GCC 12 warning of
    // an undefined register in its header.
    const __mmask8 all = 0xFF;
    std::size_t i = 0;
    for (; i + 8 <= Count; i += 8) {
        const __m512d x = _mm512_maskz_cvtps_pd(all, _mm256_loadu_ps(X + i));
        const __m512d q = _mm512_mul_pd(x, vr);
        const __m512i bits = _mm512_castpd_si512(q);
        const __m512i distance = _mm512_maskz_abs_epi64(
            all, _mm512_sub_epi64(_mm512_and_si512(bits, dropped), midpoint));
        const __m512i exponent =
            _mm512_and_si512(_mm512_maskz_srli_epi64(all, bits, 52), exponentMask);
        const __mmask8 away = _mm512_cmpgt_epi64_mask(distance, margin);
        const __mmask8 normal = _mm512_cmple_epu64_mask(_mm512_sub_epi64(exponent, lowest), span);
        const __mmask8 zero = _mm512_testn_epi64_mask(exponent, exponent);
        const __m512d y = __mmask8(away & (normal | zero)) == all ? q : _mm512_div_pd(x, vd);
        _mm256_storeu_ps(X + i, _mm512_maskz_cvtpd_ps(all, y));
    }
    DivideAllLoop(X + i, Count - i, Divisor);
}
#endif

} // namespace

void DivideAllUsing(TFFTCode Code, float* X, std::size_t Count, double Divisor) {
#if defined(__x86_64__)
    switch (FFTCodeAvailable(Code) ? Code : BestFFTCode()) {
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
    const bool gathered = FFTGathersInput(Code, log2n);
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
    const bool exchanged =
        FFTButterflies(Code, Direction == 1, re, im, N, t, fromRe, fromIm, exchange);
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
    DivideAllUsing(BestFFTCode(), FData.data(), FData.size(), divisor);
    return level;
}

void TFFTClass::CopySegment(int64_t First) {
    std::fill(FDataImag.begin(), FDataImag.end(), 0.0f);
    const int64_t w = std::min<int64_t>(FFFTWindow ? FFFTWindow->Samples() : 0, FFFTSamples);
    // Only the part of the segment that lies in the signal is copied; the
    // lines before and after it are zero.
    const int64_t from = std::max<int64_t>(First, 0);
    const int64_t to = std::min<int64_t>(First + w, FSamples);
    if (to <= from) {
        std::fill(FDataReal.begin(), FDataReal.end(), 0.0f);
        return;
    }
    const auto begin = FDataReal.begin() + (from - First);
    std::fill(FDataReal.begin(), begin, 0.0f);
    const auto end = std::copy(FData.begin() + from, FData.begin() + to, begin);
    std::fill(end, FDataReal.end(), 0.0f);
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
