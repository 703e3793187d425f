// ComplexFFT for N = 256 … 65,536, each reported as the ratio of its time
// to FFTW's single-precision complex transform of the same size (FFTW_ESTIMATE,
// in place) measured in the same run. Both restore their input before every
// transform, so the copy is in both times.

#include "tra/fft/fft.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <chrono>
#include <cstring>
#include <map>
#include <random>
#include <vector>

using namespace korvex;

namespace {

// FFTW's seconds per transform, by size; the baselines run first.
std::map<int, double> gFFTWSeconds;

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

void BM_FFTW(benchmark::State& state) {
    const int n = int(state.range(0));
    const std::vector<float> input = Signal(2 * n, 1); // interleaved re, im
    auto* data = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * std::size_t(n)));
    const fftwf_plan plan = fftwf_plan_dft_1d(n, data, data, FFTW_BACKWARD, FFTW_ESTIMATE);
    int64_t passes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::memcpy(data, input.data(), sizeof(fftwf_complex) * std::size_t(n));
        fftwf_execute(plan);
        benchmark::DoNotOptimize(data[1][0]);
        ++passes;
    }
    gFFTWSeconds[n] = SecondsSince(start) / double(passes);
    fftwf_destroy_plan(plan);
    fftwf_free(data);
}

void BM_ComplexFFT(benchmark::State& state) {
    const int n = int(state.range(0));
    const std::vector<float> re0 = Signal(n, 2);
    const std::vector<float> im0 = Signal(n, 3);
    std::vector<float> re(re0), im(im0);
    int64_t passes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::memcpy(re.data(), re0.data(), sizeof(float) * std::size_t(n));
        std::memcpy(im.data(), im0.data(), sizeof(float) * std::size_t(n));
        ComplexFFT(re.data(), im.data(), 1, n);
        benchmark::DoNotOptimize(re[1]);
        ++passes;
    }
    const double seconds = SecondsSince(start) / double(passes);
    // How many times ComplexFFT takes as long as FFTW for the same size.
    const double baseline = gFFTWSeconds.count(n) ? gFFTWSeconds[n] : 0;
    state.counters["time_vs_fftw"] = baseline > 0 ? seconds / baseline : 0;
}

} // namespace

// The baselines run first: benchmarks run in the order they are registered.
BENCHMARK(BM_FFTW)->Arg(256)->Arg(1024)->Arg(4096)->Arg(16384)->Arg(65536)->Unit(
    benchmark::kMicrosecond);
BENCHMARK(BM_ComplexFFT)
    ->Arg(256)
    ->Arg(1024)
    ->Arg(4096)
    ->Arg(16384)
    ->Arg(65536)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
