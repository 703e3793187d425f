// Walking every set of a TRA file of 100,000 sets of 256 samples (--sets=N
// for another size) of each hardware generation through tra/files, as sets
// per second and as the ratio of its time to a plain read of the same file
// (read() in 1 MiB blocks) in the same run, with the growth of the resident
// memory of the process. Two walks: tradump's, which reads every set header
// (channel, TR index, time), and one that reads every set header and all the
// set's samples, as a reader of the waveforms does.
//
// Each walk follows a plain read outside its timing, and the ratio is that of
// the fastest passes of each: both meet the same load of the machine.

#include "bench/support/bench_util.h"
#include "bench/support/file_passes.h"
#include "tests/support/tra/tra_fixture_writer.h"
#include "tra/files/open_transient_file.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace korvex;

namespace {

constexpr int32_t kSamplesPerSet = 256;

int64_t gSets = 100000;
QString gPaths[2]; // by generation: the older and the current

// tradump's read: the header of every set, with its channel, TR index and
// time. The number of sets walked; -1 when the file does not open or a set
// header cannot be read.
int64_t WalkSetHeaders(const QString& APath) {
    bool exists = false;
    const auto file = OpenTransientFile(APath, exists);
    if (!file)
        return -1;
    uint64_t sum = 0; // wraps; only keeps the work from being optimised away
    const int32_t sets = file->SetsOnFile();
    for (int32_t n = 1; n <= sets; ++n) {
        if (!file->ReadSetHeader(n))
            return -1;
        sum += uint64_t(file->Channel()) + uint64_t(file->TRIndex()) + uint64_t(file->TimeOfSet());
    }
    benchmark::DoNotOptimize(sum);
    return sets;
}

// The header and all the samples of every set.
int64_t WalkSetsWithSamples(const QString& APath) {
    bool exists = false;
    const auto file = OpenTransientFile(APath, exists);
    if (!file)
        return -1;
    const int32_t count = file->SamplesPerSet();
    std::vector<int16_t> samples(size_t(std::max(count, 1)));
    uint64_t sum = 0;
    const int32_t sets = file->SetsOnFile();
    for (int32_t n = 1; n <= sets; ++n) {
        if (!file->ReadSetHeader(n) || !file->ReadSetSamples(n, 0, count, samples.data()))
            return -1;
        sum += uint64_t(file->TimeOfSet()) + uint16_t(samples[size_t(count) / 2]);
    }
    benchmark::DoNotOptimize(sum);
    return sets;
}

void SetRateCounters(benchmark::State& state, const QString& APath) {
    state.counters["sets_per_second"] =
        benchmark::Counter(double(gSets), benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(int64_t(state.iterations()) * QFileInfo(APath).size());
}

void BM_PlainRead(benchmark::State& state, int AGeneration) {
    const QString& path = gPaths[AGeneration];
    for (auto _ : state)
        if (bench::ReadFileInBlocks(path) < 0) {
            state.SkipWithError("cannot read the file");
            return;
        }
    SetRateCounters(state, path);
}

void MeasureWalk(benchmark::State& state, int AGeneration, int64_t (*AWalk)(const QString&)) {
    const QString& path = gPaths[AGeneration];
    const double residentBefore = bench::ResidentMiB();
    double fastestRead = 0;
    double fastestWalk = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto readStart = std::chrono::steady_clock::now();
        if (bench::ReadFileInBlocks(path) < 0) {
            state.SkipWithError("cannot read the file");
            return;
        }
        bench::KeepFastest(fastestRead, bench::SecondsSince(readStart));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const int64_t sets = AWalk(path);
        const double walk = bench::SecondsSince(start);
        if (sets != gSets) {
            state.SkipWithError("the walk did not reach every set");
            return;
        }
        bench::KeepFastest(fastestWalk, walk);
    }
    SetRateCounters(state, path);
    // How many times the walk takes as long as reading the bytes.
    state.counters["time_vs_plain_read"] = fastestRead > 0 ? fastestWalk / fastestRead : 0;
    state.counters["rss_growth_mib"] = bench::ResidentMiB() - residentBefore;
}

void BM_SetHeaderWalk(benchmark::State& state, int AGeneration) {
    MeasureWalk(state, AGeneration, WalkSetHeaders);
}

void BM_SetWalkWithSamples(benchmark::State& state, int AGeneration) {
    MeasureWalk(state, AGeneration, WalkSetsWithSamples);
}

} // namespace

// The baseline of each generation runs first: benchmarks run in the order
// they are registered.
BENCHMARK_CAPTURE(BM_PlainRead, tov3, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SetHeaderWalk, tov3, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SetWalkWithSamples, tov3, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainRead, krym4, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SetHeaderWalk, krym4, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SetWalkWithSamples, krym4, 1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    gSets = std::min<int64_t>(bench::TakeSetsArgument(argc, argv, gSets), INT32_MAX);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    const test::TTraGeneration generations[2] = {test::TTraGeneration::Tov3,
                                                 test::TTraGeneration::Krym4};
    for (int g = 0; g < 2; ++g) {
        gPaths[g] =
            dir.filePath(g == 0 ? QStringLiteral("older.tra") : QStringLiteral("current.tra"));
        test::TTraFixture tra;
        tra.Generation = generations[g];
        tra.SamplesPerSet = kSamplesPerSet;
        tra.Comment = "set walk benchmark";
        tra.Sets = test::TraSampleSets(int(gSets));
        if (!test::WriteTraFixture(gPaths[g], tra)) {
            std::fputs("bench_tra: cannot write the TRA file\n", stderr);
            return 2;
        }
    }
    return bench::RunBenchmarks(argc, argv);
}
