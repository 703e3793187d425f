// ComplexFFT for N = 64 … 262,144, each reported as the ratio of its time to
// FFTW's single-precision complex transform of the same size (FFTW_ESTIMATE,
// in place) measured in the same run. Both restore their input before every
// transform, so the copy is in both times. The two take turns in rounds of
// transforms of about a tenth of a millisecond each, and the ratio is that of the
// fastest round of each: both meet the same load of the machine.

#include "tra/fft/fft.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace korvex;

namespace {

std::vector<float> Signal(int Count, unsigned Seed) {
    std::mt19937 random(Seed);
    std::uniform_real_distribution<float> value(-1, 1);
    std::vector<float> out(static_cast<std::size_t>(Count));
    for (float& v : out)
        v = value(random);
    return out;
}

double SecondsSince(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// FFTW's transform of one size on a fixed input.
class TFFTW {
public:
    explicit TFFTW(int N)
        : FN(N), FInput(Signal(2 * N, 1)), // interleaved re, im
          FData(static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * std::size_t(N)))),
          FPlan(fftwf_plan_dft_1d(N, FData, FData, FFTW_BACKWARD, FFTW_ESTIMATE)) {}
    ~TFFTW() {
        fftwf_destroy_plan(FPlan);
        fftwf_free(FData);
    }
    TFFTW(const TFFTW&) = delete;
    TFFTW& operator=(const TFFTW&) = delete;
    void Transform() {
        std::memcpy(FData, FInput.data(), sizeof(fftwf_complex) * std::size_t(FN));
        fftwf_execute(FPlan);
        benchmark::DoNotOptimize(FData[1][0]);
    }

private:
    int FN;
    std::vector<float> FInput;
    fftwf_complex* FData;
    fftwf_plan FPlan;
};

// ComplexFFT of one size on a fixed input.
class TOwnFFT {
public:
    explicit TOwnFFT(int N) : FN(N), FRe0(Signal(N, 2)), FIm0(Signal(N, 3)), FRe(FRe0), FIm(FIm0) {}
    void Transform() {
        std::memcpy(FRe.data(), FRe0.data(), sizeof(float) * std::size_t(FN));
        std::memcpy(FIm.data(), FIm0.data(), sizeof(float) * std::size_t(FN));
        ComplexFFT(FRe.data(), FIm.data(), 1, FN);
        benchmark::DoNotOptimize(FRe[1]);
    }

private:
    int FN;
    std::vector<float> FRe0, FIm0, FRe, FIm;
};

// The seconds of one transform in a round of ACount.
template <typename T> double Round(T& ATransform, int ACount) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < ACount; ++i)
        ATransform.Transform();
    return SecondsSince(start) / ACount;
}

void BM_ComplexFFT(benchmark::State& state) {
    const int n = int(state.range(0));
    TFFTW fftw(n);
    TOwnFFT own(n);
    // About a tenth of a millisecond of FFTW a round.
    const int count = std::max(1, int(1e6 / (double(n) * std::max(1, int(std::log2(n))))));
    double fastestFFTW = 0, fastestOwn = 0;
    for (auto _ : state) {
        const double theirs = Round(fftw, count);
        const double ours = Round(own, count);
        fastestFFTW = fastestFFTW > 0 ? std::min(fastestFFTW, theirs) : theirs;
        fastestOwn = fastestOwn > 0 ? std::min(fastestOwn, ours) : ours;
    }
    state.counters["fftw_us"] = fastestFFTW * 1e6;
    state.counters["own_us"] = fastestOwn * 1e6;
    // How many times ComplexFFT takes as long as FFTW for the same size.
    state.counters["time_vs_fftw"] = fastestFFTW > 0 ? fastestOwn / fastestFFTW : 0;
}

} // namespace

BENCHMARK(BM_ComplexFFT)
    ->Arg(64)
    ->Arg(128)
    ->Arg(256)
    ->Arg(512)
    ->Arg(1024)
    ->Arg(4096)
    ->Arg(16384)
    ->Arg(65536)
    ->Arg(262144)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
