// Walking every set of a PRI file of 1,000,000 sets (--sets=N for another size)
// with GetNextSet and GetTimeFromSet, reported as sets per second and as the
// ratio of its time to a plain sequential read of the same file (8192-byte
// reads) in the same run, with the peak resident memory of the process.

#include "bench/support/bench_util.h"
#include "lib/pri/file/primary_file_set.h"
#include "tests/support/pri/pri_fixture_writer.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <vector>

using namespace korvex;

namespace {

int64_t gSets = 1000000;
QString gPath;
double gRawSecondsPerPass = 0;

void BM_PlainSequentialRead(benchmark::State& state) {
    QFile file(gPath);
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("cannot open the file");
        return;
    }
    std::vector<char> page(8192);
    int64_t passes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        file.seek(0);
        uint64_t sum = 0;
        while (file.read(page.data(), qint64(page.size())) > 0)
            sum += uint8_t(page[1]);
        benchmark::DoNotOptimize(sum);
        ++passes;
    }
    gRawSecondsPerPass = bench::SecondsSince(start) / double(passes);
    state.counters["sets_per_second"] =
        benchmark::Counter(double(gSets), benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(int64_t(state.iterations()) * file.size());
}

void BM_WalkSetsWithTimes(benchmark::State& state) {
    TPrimaryFileSet file(gPath);
    if (!file.OpenFileRead()) {
        state.SkipWithError("cannot open the file");
        return;
    }
    int64_t passes = 0;
    int64_t sets = 0;
    const double residentBefore = bench::ResidentMiB();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        sets = bench::WalkSetsWithTimes(file);
        ++passes;
    }
    const double walk = bench::SecondsSince(start) / double(passes);
    if (sets != gSets)
        state.SkipWithError("the walk did not reach every set");
    state.counters["sets_per_second"] =
        benchmark::Counter(double(gSets), benchmark::Counter::kIsIterationInvariantRate);
    // How many times the walk takes as long as reading the bytes.
    state.counters["time_vs_plain_read"] = gRawSecondsPerPass > 0 ? walk / gRawSecondsPerPass : 0;
    state.counters["rss_growth_mib"] = bench::ResidentMiB() - residentBefore;
}

} // namespace

// The baseline runs first: benchmarks run in the order they are registered.
BENCHMARK(BM_PlainSequentialRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkSetsWithTimes)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    gSets = bench::TakeSetsArgument(argc, argv, gSets);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    gPath = dir.filePath("bench.pri");
    test::TPriGenerateOptions options;
    options.Sets = gSets;
    options.Hardware = 1;
    options.KeepManifest = false;
    if (!test::GeneratePriFile(gPath, options)) {
        std::fputs("bench_pri: cannot write the PRI file\n", stderr);
        return 2;
    }
    return bench::RunBenchmarks(argc, argv);
}
