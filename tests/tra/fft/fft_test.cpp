// The transform against a plain DFT, the window tables and the spectra of
// TFFTClass.

#include "tra/fft/fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

namespace korvex {
namespace {

using Complex = std::complex<double>;

// The plain DFT with the given kernel sign, in natural order (line 0 first).
std::vector<Complex> DirectDFT(const std::vector<Complex>& x, int Sign) {
    const int n = int(x.size());
    std::vector<Complex> out(x.size());
    for (int k = 0; k < n; ++k) {
        Complex sum = 0;
        for (int t = 0; t < n; ++t)
            sum += x[std::size_t(t)] *
                   std::polar(1.0, Sign * 2 * std::numbers::pi * double(k) * t / n);
        out[std::size_t(k)] = sum;
    }
    return out;
}

TEST(ComplexFFT, MatchesTheDirectTransformInItsOrderAndScale) {
    struct TRow {
        const char* Name;
        int Direction;
        int Sign;     // of the kernel exponent
        int PowerOfN; // the plain transform is scaled by Factor × N^PowerOfN
        double Factor;
    };
    const TRow rows[] = {
        {"direction 1", 1, +1, -1, 2.048}, // times 2.048 / N, no division by N
        {"direction 0", 0, -1, 0, 1 / 2.048},
        {"other direction", -1, -1, -2, 2.048}, // divided by N, times 2.048 / N
    };
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-1, 1);
    for (const TRow& row : rows)
        for (int n : {2, 4, 8, 64, 256, 1024}) {
            SCOPED_TRACE(std::string(row.Name) + ", N = " + std::to_string(n));
            std::vector<float> re(static_cast<std::size_t>(n)), im(static_cast<std::size_t>(n));
            std::vector<Complex> x(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) {
                re[std::size_t(i)] = value(random);
                im[std::size_t(i)] = value(random);
                x[std::size_t(i)] = Complex(re[std::size_t(i)], im[std::size_t(i)]);
            }
            const std::vector<Complex> plain = DirectDFT(x, row.Sign);
            ComplexFFT(re.data(), im.data(), row.Direction, n);
            const double scale = row.Factor * std::pow(double(n), row.PowerOfN);
            double worst = 0;
            for (int k = -n / 2; k < n / 2; ++k) {
                // Line k sits at element N/2 + 1 + k (from 1) and carries (−1)^k.
                const std::size_t at = std::size_t(n / 2 + k);
                const Complex expected =
                    plain[std::size_t((k + n) % n)] * scale * ((k % 2 == 0) ? 1.0 : -1.0);
                worst = std::max(worst, std::abs(Complex(re[at], im[at]) - expected));
            }
            EXPECT_LT(worst, 1e-5 * scale * n) << "largest error";
        }
}

// Fixed inputs whose every bit is the same on every machine: a linear
// congruential sequence turned into floats in [-1, 1) exactly, with every
// seventh value an exact zero (the sign of a zero in the output counts too).
void FixedInput(int N, uint64_t Seed, std::vector<float>& Re, std::vector<float>& Im) {
    uint64_t state = Seed;
    auto next = [&state]() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const uint32_t bits = uint32_t(state >> 40); // 24 bits
        return float(double(bits) / double(1 << 23) - 1.0);
    };
    Re.resize(std::size_t(N));
    Im.resize(std::size_t(N));
    for (int i = 0; i < N; ++i) {
        Re[std::size_t(i)] = i % 7 == 3 ? 0.0f : next();
        Im[std::size_t(i)] = i % 7 == 5 ? 0.0f : next();
    }
}

// FNV-1a over the bit patterns of both arrays.
uint64_t BitHash(const std::vector<float>& Re, const std::vector<float>& Im) {
    uint64_t h = 14695981039346656037ULL;
    for (const std::vector<float>* a : {&Re, &Im})
        for (float x : *a) {
            uint32_t bits;
            std::memcpy(&bits, &x, sizeof bits);
            for (int b = 0; b < 4; ++b) {
                h ^= (bits >> (8 * b)) & 0xFFu;
                h *= 1099511628211ULL;
            }
        }
    return h;
}

// The outputs of the transform are pinned bit for bit: the hashes below were
// taken from the transform as it computed the twiddle factors per butterfly
// group, before the tables, the pass order and the vector code came in.
TEST(ComplexFFT, ResultsAreBitForBitThoseOfTheReferenceTransform) {
    struct TRow {
        int Direction;
        int Log2N;
        uint64_t Hash;
    };
    const TRow rows[] = {
#include "fft_golden.inc"
    };
    for (const TFFTCode code :
         {TFFTCode::Portable, TFFTCode::Sse2, TFFTCode::Avx2, TFFTCode::Avx512}) {
        if (!FFTCodeAvailable(code))
            continue;
        SCOPED_TRACE("code " + std::to_string(int(code)));
        for (const TRow& row : rows) {
            const int n = 1 << row.Log2N;
            std::vector<float> re, im;
            FixedInput(n, uint64_t(n) * 31 + uint64_t(row.Direction + 5), re, im);
            ComplexFFTUsing(code, re.data(), im.data(), row.Direction, n);
            EXPECT_EQ(BitHash(re, im), row.Hash)
                << "direction " << row.Direction << ", N = " << n << ": {" << row.Direction << ", "
                << row.Log2N << ", 0x" << std::hex << BitHash(re, im) << "ULL},";
        }
    }
    // ComplexFFT itself takes the best code.
    std::vector<float> re, im;
    FixedInput(1024, 1024 * 31 + 6, re, im);
    ComplexFFT(re.data(), im.data(), 1, 1024);
    EXPECT_EQ(BitHash(re, im), rows[9].Hash);
}

// The classifier run transforms on its worker while another thread may
// transform too: the tables of a size not used before are built once, and
// every caller sees them whole.
TEST(ComplexFFT, ConcurrentFirstUseOfASizeGivesTheSameResults) {
    constexpr int kLog2 = 13; // a size no other test here uses
    constexpr int n = 1 << kLog2;
    std::vector<float> re0, im0;
    FixedInput(n, 99, re0, im0);
    std::vector<uint64_t> hashes(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < hashes.size(); ++t)
        threads.emplace_back([&, t] {
            std::vector<float> re(re0), im(im0);
            ComplexFFT(re.data(), im.data(), 0, n);
            hashes[t] = BitHash(re, im);
        });
    for (std::thread& t : threads)
        t.join();
    std::vector<float> re(re0), im(im0);
    ComplexFFTUsing(TFFTCode::Portable, re.data(), im.data(), 0, n);
    for (uint64_t h : hashes)
        EXPECT_EQ(h, BitHash(re, im));
}

TEST(ComplexFFT, OneValueStaysAndAConstantGivesTheZeroLine) {
    float re1 = 3, im1 = -2;
    ComplexFFT(&re1, &im1, 1, 1);
    EXPECT_EQ(re1, 3);
    EXPECT_EQ(im1, -2);

    const int n = 16;
    std::vector<float> re(n, 0.5f), im(n, 0.0f);
    ComplexFFT(re.data(), im.data(), 1, n);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(re[std::size_t(i)], i == n / 2 ? 2.048 * 0.5 : 0.0, 1e-6);
        EXPECT_NEAR(im[std::size_t(i)], 0.0, 1e-6);
    }
}

TEST(ComplexFFT, NextPowerOfTwo) {
    for (auto [count, power] :
         {std::pair{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 4}, {256, 256}, {300, 512}})
        EXPECT_EQ(NextPowerOfTwo(count), power) << count;
}

TEST(FFTWindow, Tables) {
    struct TRow {
        const char* Name;
        TFFTWindowType Type;
        int Samples;
        std::vector<float> Weights; // empty: only the listed checks below
    };
    const double hannQuarter = 0.5;
    const TRow rows[] = {
        {"rectangle", wtRect, 3, {1, 1, 1}},
        {"Hanning 4", wtHanning, 4, {float(hannQuarter), 1, float(hannQuarter), 0}},
        {"trapeze 5: the tie 0.5 goes to 0", wtTrapeze, 5, {1, 1, 1, 1, 1}},
        {"Bartlett 4", wtBartlett, 4, {0.5, 1, 1, 0.5}},
        {"Bartlett 5", wtBartlett, 5, {0.4f, 0.8f, 1.2f, 0.8f, 0.4f}},
        {"Welch 4", wtWelch, 4, {0.25, 1, 1, 0.25}},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TFFTWindow window;
        ASSERT_TRUE(window.BuildWindow(row.Type, row.Samples));
        EXPECT_EQ(window.DataSize(), 4 * row.Samples);
        for (std::size_t i = 0; i < row.Weights.size(); ++i)
            EXPECT_NEAR(window.Data()[i], row.Weights[i], 1e-6) << "weight " << i + 1;
    }

    TFFTWindow hamming;
    ASSERT_TRUE(hamming.BuildWindow(wtHamming, 8));
    EXPECT_FLOAT_EQ(hamming.Data()[3], 1.0f) << "w[4]";
    EXPECT_NEAR(hamming.Data()[7], 0.08, 1e-6) << "w[8]";

    TFFTWindow trapeze;
    ASSERT_TRUE(trapeze.BuildWindow(wtTrapeze, 25));
    std::vector<float> expected(25, 1.0f);
    expected[0] = expected[24] = 0.5f;
    EXPECT_EQ(std::vector<float>(trapeze.Data(), trapeze.Data() + 25), expected)
        << "the tie 2.5 goes to 2";

    std::vector<float> data = {2, 2, 2, 2};
    TFFTWindow welch;
    ASSERT_TRUE(welch.BuildWindow(wtWelch, 4));
    welch.CalculateWindow(data.data());
    EXPECT_EQ(data, std::vector<float>({0.5, 2, 2, 0.5}));

    EXPECT_STREQ(FFTWindowNames[wtTrapeze], "Trapezium");
}

TEST(FFTClass, SetupSizesAndZeroPaddedSegments) {
    TFFTClass fft;
    fft.Setup(1024, 0, wtRect, 256, tfft_Lin);
    EXPECT_EQ(fft.FFTSamples(), 256);
    fft.Setup(2048, 1000, wtRect, 256, tfft_Lin);
    EXPECT_EQ(fft.FFTSamples(), 1024) << "the transform length follows AFFTSamples";

    fft.Setup(900, 0, wtRect, 300, tfft_Lin);
    ASSERT_EQ(fft.FFTSamples(), 512);
    std::vector<float> signal(900);
    for (int i = 0; i < 900; ++i)
        signal[std::size_t(i)] = float(i + 1);
    fft.SetDataSingle(signal.data());
    fft.SetDataSegment(2); // from source value 151
    EXPECT_EQ(fft.DataReal()[0], 151);
    EXPECT_EQ(fft.DataReal()[299], 450);
    for (int i = 300; i < 512; ++i)
        ASSERT_EQ(fft.DataReal()[i], 0) << "zero padded from value 301";
    fft.SetDataSegment(6); // from source value 751: only 150 values left
    EXPECT_EQ(fft.DataReal()[149], 900);
    EXPECT_EQ(fft.DataReal()[150], 0) << "past the signal counts as 0";
    fft.SetDataSegmentBySampleOffset(10);
    EXPECT_EQ(fft.DataReal()[0], 11);
    fft.SetDataSegmentBySampleOffset(-5); // before the signal: zeros, then its values
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(fft.DataReal()[i], 0) << "before the signal counts as 0";
    EXPECT_EQ(fft.DataReal()[5], 1);
    EXPECT_EQ(fft.DataReal()[299], 295);
    EXPECT_EQ(fft.DataReal()[300], 0);
    fft.SetDataSegmentBySampleOffset(950); // wholly past the signal: nothing of the last
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ(fft.DataReal()[i], 0) << "a segment past the signal is all zero";
}

TEST(FFTClass, ConstantSegmentAndTheDecibelFloor) {
    const int n = 64;
    TFFTClass fft;
    fft.Setup(n, 0, wtRect, n, tfft_Lin);
    std::vector<int16_t> samples(n, 3);
    fft.SetDataSmallIntFactorOffset(samples.data(), 0.5f, 1.0f); // (3 + 1) × 0.5 = 2
    fft.SetDataSegment(1);
    fft.CalculateWindow();
    double unused = -1;
    fft.CalculateFFTDouble(&unused, 5, 4);
    EXPECT_EQ(unused, -1) << "nothing written";
    EXPECT_NEAR(fft.DataReal()[n / 2], 2.048 * 2, 1e-5) << "but the buffers are transformed";
    for (int i = 0; i < n; ++i) {
        if (i == n / 2)
            continue;
        ASSERT_NEAR(fft.DataReal()[i], 0, 1e-5) << i;
    }

    fft.SetDataSegment(1);
    std::vector<float> lines(3);
    fft.CalculateFFTSingle(lines.data(), n / 2, n / 2 + 2);
    EXPECT_NEAR(lines[1], 2.048 * 2, 1e-5) << "the linear line is the magnitude";

    TFFTClass zero;
    zero.Setup(n, 0, wtHamming, n, tfft_dB);
    std::vector<float> nothing(n, 0.0f);
    zero.SetDataSingle(nothing.data());
    EXPECT_EQ(zero.NormalizeTimeSignal(nbRMS), 0);
    zero.SetDataSegment(1);
    zero.CalculateWindow();
    std::vector<double> db(static_cast<std::size_t>(n));
    zero.CalculateFFTDouble(db.data(), 1, n);
    for (double d : db)
        ASSERT_DOUBLE_EQ(d, -200);
}

TEST(FFTClass, NormalizeTimeSignal) {
    struct TRow {
        const char* Name;
        TNormalizeBy By;
        double Level;
        float First; // the first value afterwards
    };
    // The signal (3, −4): E = 25, A = 7.
    const TRow rows[] = {
        {"energy", nbEnergy, 10 * std::log10(25.0), 3.0f / 25},
        {"RMS", nbRMS, 20 * std::log10(5.0), 3.0f / 5},
        {"average", nbAverage, 20 * std::log10(3.5), 3.0f / 7},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TFFTClass fft;
        fft.Setup(2, 0, wtRect, 2, tfft_Lin);
        const int32_t samples[] = {3, -4};
        fft.SetDataLongIntFactorOffset(samples, 1, 0);
        EXPECT_NEAR(fft.NormalizeTimeSignal(row.By), row.Level, 1e-9);
        EXPECT_FLOAT_EQ(fft.SourceData()[0], row.First);
    }
}

TEST(FFTClass, ZeroExtensionCorrection) {
    TFFTClass fft;
    fft.Setup(100, 0, wtRect, 128, tfft_Lin);
    double lin[] = {1, 2};
    fft.ApplyZeroExtensionCorrection(lin, 2);
    EXPECT_NEAR(lin[1], 2 * 1.28, 1e-6);
    fft.Setup(100, 0, wtRect, 128, tfft_dB);
    float db[] = {-10};
    fft.ApplyZeroExtensionCorrection(db, 1);
    EXPECT_NEAR(db[0], -10 + 10 * std::log10(1.28), 1e-4);
    fft.Setup(128, 0, wtRect, 128, tfft_Lin);
    double same[] = {5};
    fft.ApplyZeroExtensionCorrection(same, 1);
    EXPECT_EQ(same[0], 5);
}

} // namespace

// ---- The fast paths against the plain loops, bit for bit ----

// The transform as its steps read, one butterfly group after the other with
// its factors computed there (the product in double, rounded to float once;
// forward with c·x + s·y, which is c·x − (−s)·y exactly).
void PlainComplexFFT(std::vector<float>& Re, std::vector<float>& Im, int Direction) {
    const int n = int(Re.size());
    if (n < 2)
        return;
    const float g = float(2.048 / n);
    for (int k = 0; k < n / 2; ++k) {
        std::swap(Re[std::size_t(k)], Re[std::size_t(k + n / 2)]);
        std::swap(Im[std::size_t(k)], Im[std::size_t(k + n / 2)]);
    }
    for (int i = 1, j = 0; i <= n - 1; ++i) {
        int m = n;
        do
            m /= 2;
        while (j + m > n - 1);
        j = j % m + m;
        if (i < j) {
            std::swap(Re[std::size_t(i)], Re[std::size_t(j)]);
            std::swap(Im[std::size_t(i)], Im[std::size_t(j)]);
        }
    }
    for (int h = 1; h < n; h *= 2) {
        const float o = float(h / std::numbers::pi);
        for (int v = 1; v <= h; ++v) {
            const float theta = float((1 - v) / double(o));
            const double c = std::cos(double(theta)), sn = std::sin(double(theta));
            for (int k = v; k <= n; k += 2 * h) {
                float& ar = Re[std::size_t(k - 1)];
                float& ai = Im[std::size_t(k - 1)];
                float& br = Re[std::size_t(k + h - 1)];
                float& bi = Im[std::size_t(k + h - 1)];
                const double xr = br, xi = bi;
                const float tr = Direction == 1 ? float(c * xr + sn * xi) : float(c * xr - sn * xi);
                const float ti = Direction == 1 ? float(c * xi - sn * xr) : float(c * xi + sn * xr);
                br = ar - tr;
                bi = ai - ti;
                ar = ar + tr;
                ai = ai + ti;
            }
        }
    }
    const float f = Direction == 0 ? float(1.0 / g) : g;
    for (std::vector<float>* a : {&Re, &Im}) {
        std::vector<float>& x = *a;
        if (Direction != 1)
            for (float& value : x)
                value = float(double(value) / n);
        for (int k = 0; k < n / 2; ++k) {
            const float low = x[std::size_t(k)];
            x[std::size_t(k)] = float(double(x[std::size_t(k + n / 2)]) * f);
            x[std::size_t(k + n / 2)] = float(double(low) * f);
        }
    }
}

uint32_t Bits(float x) {
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// The first element (from 0) whose bits differ, or -1. With AnyNaN a NaN
// matches any NaN: which NaN an operation on two of them gives (its sign and
// payload) follows the order of the operands in the instruction, which no
// code fixes; every other value is compared bit for bit.
int FirstDifference(const std::vector<float>& A, const std::vector<float>& B, bool AnyNaN = false) {
    for (std::size_t i = 0; i < A.size() && i < B.size(); ++i)
        if (Bits(A[i]) != Bits(B[i]) && !(AnyNaN && std::isnan(A[i]) && std::isnan(B[i])))
            return int(i);
    return A.size() == B.size() ? -1 : int(std::min(A.size(), B.size()));
}

// Random values of one kind.
enum class TValues { Uniform, Samples, Edges };

float RandomValue(TValues AKind, std::mt19937& ARandom) {
    std::uniform_real_distribution<float> uniform(-1, 1);
    std::uniform_int_distribution<int> sample(-32768, 32767);
    if (AKind == TValues::Uniform)
        return uniform(ARandom);
    if (AKind == TValues::Samples)
        return float(sample(ARandom));
    // Zeros of both signs, the smallest and largest floats, infinities and
    // NaNs among ordinary values.
    const float edges[] = {0.0f,
                           -0.0f,
                           std::numeric_limits<float>::denorm_min(),
                           -std::numeric_limits<float>::min(),
                           std::numeric_limits<float>::max(),
                           -std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::signaling_NaN(),
                           1e-30f,
                           3e30f};
    std::uniform_int_distribution<int> pick(0, int(std::size(edges)) + 3);
    const int i = pick(ARandom);
    return i < int(std::size(edges)) ? edges[i] : uniform(ARandom);
}

TEST(ComplexFFT, EveryCodeGivesThePlainTransformBitForBit) {
    struct TRow {
        const char* Name;
        TValues Kind;
    };
    const TRow rows[] = {{"uniform values", TValues::Uniform},
                         {"whole 16-bit samples", TValues::Samples},
                         {"zeros, extremes, infinities and NaNs", TValues::Edges}};
    std::mt19937 random(11);
    for (const TRow& row : rows)
        for (int log2n = 1; log2n <= 14; ++log2n)
            for (int direction : {1, 0, 2}) {
                const int n = 1 << log2n;
                std::vector<float> re0(static_cast<std::size_t>(n)), im0(re0);
                for (int i = 0; i < n; ++i) {
                    re0[std::size_t(i)] = RandomValue(row.Kind, random);
                    im0[std::size_t(i)] =
                        row.Kind == TValues::Samples ? 0.0f : RandomValue(row.Kind, random);
                }
                std::vector<float> plainRe(re0), plainIm(im0);
                PlainComplexFFT(plainRe, plainIm, direction);
                for (const TFFTCode code :
                     {TFFTCode::Portable, TFFTCode::Sse2, TFFTCode::Avx2, TFFTCode::Avx512}) {
                    if (!FFTCodeAvailable(code))
                        continue;
                    std::vector<float> re(re0), im(im0);
                    ComplexFFTUsing(code, re.data(), im.data(), direction, n);
                    EXPECT_EQ(FirstDifference(re, plainRe, true), -1)
                        << row.Name << ", N = " << n << ", direction " << direction << ", code "
                        << int(code) << ": real part";
                    EXPECT_EQ(FirstDifference(im, plainIm, true), -1)
                        << row.Name << ", N = " << n << ", direction " << direction << ", code "
                        << int(code) << ": imaginary part";
                }
            }
}

// Sizes whose first stages gather their input in the order of its cache
// lines (2^14 and up) and one beyond the largest that keeps its tables
// (2^20), which permutes in place: the widest code against the plain loops.
TEST(ComplexFFT, LargeSizesGiveThePlainTransformBitForBit) {
    struct TRow {
        int Log2N;
        TValues Kind;
        int Direction;
    };
    const TRow rows[] = {{15, TValues::Edges, 1},
                         {15, TValues::Uniform, 2},
                         {18, TValues::Uniform, 1},
                         {18, TValues::Edges, 0},
                         {21, TValues::Uniform, 1}};
    std::mt19937 random(12);
    for (const TRow& row : rows) {
        const int n = 1 << row.Log2N;
        std::vector<float> re(static_cast<std::size_t>(n)), im(re);
        for (int i = 0; i < n; ++i) {
            re[std::size_t(i)] = RandomValue(row.Kind, random);
            im[std::size_t(i)] = RandomValue(row.Kind, random);
        }
        std::vector<float> plainRe(re), plainIm(im);
        PlainComplexFFT(plainRe, plainIm, row.Direction);
        ComplexFFT(re.data(), im.data(), row.Direction, n);
        EXPECT_EQ(FirstDifference(re, plainRe, true), -1)
            << "N = " << n << ", direction " << row.Direction << ": real part";
        EXPECT_EQ(FirstDifference(im, plainIm, true), -1)
            << "N = " << n << ", direction " << row.Direction << ": imaginary part";
    }
}

// Every 16-bit sample with factor 1 and offset 0 (the classification's) and
// another factor and offset: the values of the plain formula.
TEST(FFTClass, SampleConversionIsThatOfThePlainFormula) {
    struct TRow {
        float Factor, Offset;
    };
    std::vector<int16_t> samples;
    for (int v = -32768; v <= 32767; ++v)
        samples.push_back(int16_t(v));
    TFFTClass fft;
    fft.Setup(int(samples.size()), 0, wtRect, 16, tfft_dB);
    for (const TRow& row : {TRow{1, 0}, TRow{1, -0.0f}, TRow{0.5f, 0}, TRow{3e-4f, 0.25f}}) {
        fft.SetDataSmallIntFactorOffset(samples.data(), row.Factor, row.Offset);
        const std::vector<float> got(fft.SourceData(), fft.SourceData() + samples.size());
        std::vector<float> plain;
        for (int16_t s : samples)
            plain.push_back(float((double(s) + row.Offset) * row.Factor));
        EXPECT_EQ(FirstDifference(got, plain), -1) << row.Factor << ", " << row.Offset;
    }
}

// The level and the scaled values against the plain sums in their order, on
// signals that the whole-number sums take and on signals that they leave to
// the plain loop.
TEST(FFTClass, NormalizeTimeSignalIsThatOfThePlainLoop) {
    struct TRow {
        const char* Name;
        std::function<float(int, std::mt19937&)> Value;
        int Count;
    };
    std::uniform_int_distribution<int> sample(-32768, 32767);
    std::uniform_real_distribution<float> uniform(-1, 1);
    const TRow rows[] = {
        {"16-bit samples", [&](int, std::mt19937& r) { return float(sample(r)); }, 640},
        {"16-bit samples, a length not of eight",
         [&](int, std::mt19937& r) { return float(sample(r)); }, 645},
        {"the extremes", [](int i, std::mt19937&) { return i % 2 ? -32768.0f : 32768.0f; }, 1001},
        {"zeros of both signs", [](int i, std::mt19937&) { return i % 3 ? 0.0f : -0.0f; }, 64},
        {"one value beyond 2^15",
         [&](int i, std::mt19937& r) { return i == 300 ? 32769.0f : float(sample(r)); }, 640},
        {"one fraction", [&](int i, std::mt19937& r) { return i == 7 ? 0.5f : float(sample(r)); },
         640},
        {"uniform values", [&](int, std::mt19937& r) { return uniform(r); }, 640},
        {"a NaN", // the plain loop's sums are NaN, and so are all values
         [&](int i, std::mt19937& r) {
             return i == 9 ? std::numeric_limits<float>::quiet_NaN() : float(sample(r));
         },
         640},
        {"an infinity",
         [&](int i, std::mt19937& r) {
             return i == 600 ? std::numeric_limits<float>::infinity() : float(sample(r));
         },
         640},
    };
    std::mt19937 random(5);
    for (const TRow& row : rows)
        for (TNormalizeBy by : {nbEnergy, nbRMS, nbAverage}) {
            std::vector<float> x;
            for (int i = 0; i < row.Count; ++i)
                x.push_back(row.Value(i, random));
            TFFTClass fft;
            fft.Setup(row.Count, 0, wtRect, 16, tfft_dB);
            fft.SetDataSingle(x.data());
            const double level = fft.NormalizeTimeSignal(by);
            double e = 0, a = 0;
            for (float v : x) {
                e += double(v) * v;
                a += std::fabs(double(v));
            }
            // A signal without energy keeps its values (a NaN sum is no such
            // signal).
            double plainLevel = 0;
            if (!(e <= 0)) {
                const double divisor = by == nbAverage ? a : by == nbRMS ? std::sqrt(e) : e;
                plainLevel = by == nbAverage ? 20 * std::log10(a / row.Count)
                             : by == nbRMS   ? 20 * std::log10(divisor)
                                             : 10 * std::log10(e);
                for (float& v : x)
                    v = float(v / divisor);
            }
            const std::vector<float> got(fft.SourceData(), fft.SourceData() + row.Count);
            uint64_t levelBits, plainBits;
            std::memcpy(&levelBits, &level, sizeof level);
            std::memcpy(&plainBits, &plainLevel, sizeof plainLevel);
            EXPECT_EQ(levelBits, plainBits) << row.Name << ", by " << int(by);
            EXPECT_EQ(FirstDifference(got, x, true), -1) << row.Name << ", by " << int(by);
        }
}

// The scaling by a divisor against the plain division, through every code the
// machine has: quotients that lie within a few units of the double's last
// place of a midpoint between two floats, normal ones and ones below the
// normal range (made by taking the divisor as a float over such a midpoint and moving it by units
// of its own last place, on both sides of the vector codes' margin), random ones over many binades,
// and the edges: zeros, floats below their normal range, the largest float,
// infinities and NaNs among the values, and divisors that are tiny, huge, not
// normal or no number. The counts leave tails that are no whole vector.
TEST(DivideAll, EveryCodeGivesThePlainDivisionBitForBit) {
    std::mt19937 random(17);
    std::uniform_int_distribution<uint32_t> significand(0, (1u << 23) - 1);
    std::uniform_int_distribution<int> exponent(-20, 20);
    std::uniform_real_distribution<double> mantissa(1, 2);
    const auto randomFloat = [&](int AExponent) {
        const float f = std::ldexp(float(1 + significand(random) / double(1 << 23)), AExponent);
        return random() % 2 ? -f : f;
    };
    struct TCase {
        std::vector<float> Values;
        double Divisor;
    };
    std::vector<TCase> cases;
    // Near midpoints: X / D within about 12 units of the midpoint above the
    // float F, on either side; F a normal number, then one below the normal
    // range, whose midpoints lie elsewhere in the double's bits.
    for (int k = 0; k < 800; ++k) {
        const float x = randomFloat(exponent(random));
        const float f = k < 400 ? std::fabs(randomFloat(exponent(random)))
                                : std::numeric_limits<float>::denorm_min() *
                                      float(1 + significand(random) % (1u << (k % 23 + 1)));
        const double midpoint = (double(f) + double(std::nextafter(f, 2 * f))) / 2;
        double d = std::fabs(double(x)) / midpoint;
        const int steps = k % 25 - 12;
        for (int s = 0; s < std::abs(steps); ++s)
            d = std::nextafter(d, steps < 0 ? 0.0 : 2 * d);
        TCase c{{}, d};
        for (int i = 0; i < 13; ++i)
            c.Values.push_back(i % 3 == 1 ? randomFloat(exponent(random)) : x);
        cases.push_back(c);
    }
    // Random quotients over many binades.
    for (int k = 0; k < 200; ++k) {
        TCase c{{}, std::ldexp(mantissa(random), exponent(random) * 3)};
        for (int i = 0; i < 64 + k % 9; ++i)
            c.Values.push_back(randomFloat(exponent(random) * 3));
        cases.push_back(c);
    }
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> edges = {0.0f,
                                      -0.0f,
                                      std::numeric_limits<float>::denorm_min(),
                                      -std::numeric_limits<float>::min() / 3,
                                      std::numeric_limits<float>::min(),
                                      std::numeric_limits<float>::max(),
                                      -std::numeric_limits<float>::max(),
                                      inf,
                                      -inf,
                                      std::numeric_limits<float>::quiet_NaN(),
                                      1.0f,
                                      -32768.0f,
                                      12345.0f};
    for (double d : {1.0, 0.5, 3.0, 1e-30, 1e-300, 1e30, 1e300, 3e-310, 1.7e308,
                     std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN(), 1e-39, 1e39, 7.1e-46})
        cases.push_back({edges, d});
    for (const TCase& c : cases) {
        std::vector<float> plain(c.Values);
        for (float& v : plain)
            v = float(v / c.Divisor);
        for (const TFFTCode code :
             {TFFTCode::Portable, TFFTCode::Sse2, TFFTCode::Avx2, TFFTCode::Avx512}) {
            if (!FFTCodeAvailable(code))
                continue;
            std::vector<float> got(c.Values);
            DivideAllUsing(code, got.data(), got.size(), c.Divisor);
            const int at = FirstDifference(got, plain);
            EXPECT_EQ(at, -1) << "divisor " << c.Divisor << ", code " << int(code) << ": "
                              << (at >= 0 ? c.Values[std::size_t(at)] : 0.0f);
        }
    }
}

} // namespace korvex
