// The transform against a plain DFT, the window tables and the spectra of
// TFFTClass.

#include "tra/fft/fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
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
    for (const TFFTCode code : {TFFTCode::Portable, TFFTCode::Sse2, TFFTCode::Avx2}) {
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
} // namespace korvex
