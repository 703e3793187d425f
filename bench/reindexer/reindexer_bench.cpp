// Listrum's re-indexing (TReindexer, as its window drives it) of every set of
// a TRA file of 1,000,000 sets of 128 samples (--sets=N for another size), as
// the ratio of its time to an in-place rewrite of the same file in the same
// run: the whole file read and written back in blocks of 1 MiB and flushed at
// the end, as `dd conv=notrunc,fsync` does. Each pass of the re-indexing gives
// the sets other indices than the pass before, so every pass changes the file. The growth of the resident memory is
// reported beside.

#include "apps/reindexer/reindexing/reindexer.h"
#include "bench/support/bench_util.h"
#include "bench/support/file_passes.h"
#include "tests/support/tra/tra_fixture_writer.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

using namespace korvex;

namespace {

int64_t gSets = 1000000;
QString gPath;
double gRewriteSecondsPerPass = 0;

void BM_InPlaceRewrite(benchmark::State& state) {
    int64_t passes = 0;
    int64_t bytes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        bytes = bench::RewriteFileInPlace(gPath);
        if (bytes < 0) {
            state.SkipWithError("cannot rewrite the file");
            return;
        }
        ++passes;
    }
    gRewriteSecondsPerPass = bench::SecondsSince(start) / double(passes);
    state.counters["sets_per_second"] =
        benchmark::Counter(double(gSets), benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}

void BM_ListrumReindex(benchmark::State& state) {
    TReindexer run(gPath);
    int idle = 0;
    run.SetOnIdle([&idle] { ++idle; });
    int64_t passes = 0;
    const double residentBefore = bench::ResidentMiB();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const int32_t first = int32_t(1 + (passes % 2) * 1000);
        if (run.Execute(1, int32_t(gSets), first) != TReindexer::roCompleted) {
            state.SkipWithError(run.ErrorText().toStdString().c_str());
            return;
        }
        ++passes;
    }
    const double reindex = bench::SecondsSince(start) / double(passes);
    state.counters["sets_per_second"] =
        benchmark::Counter(double(gSets), benchmark::Counter::kIsIterationInvariantRate);
    // How many times the re-indexing takes as long as the in-place rewrite.
    state.counters["time_vs_inplace_rewrite"] =
        gRewriteSecondsPerPass > 0 ? reindex / gRewriteSecondsPerPass : 0;
    state.counters["event_calls_per_pass"] = double(idle) / double(passes);
    state.counters["rss_growth_mib"] = bench::ResidentMiB() - residentBefore;
}

} // namespace

// The baseline runs first: benchmarks run in the order they are registered.
BENCHMARK(BM_InPlaceRewrite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ListrumReindex)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    gSets = bench::TakeSetsArgument(argc, argv, gSets);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    gPath = dir.filePath("bench.tra");
    test::TTraFixture fixture;
    fixture.SamplesPerSet = 128;
    fixture.Sets = test::TraSampleSets(16);
    if (!test::WriteLargeTraFixture(gPath, fixture, gSets)) {
        std::fputs("bench_reindexer: cannot write the TRA file\n", stderr);
        return 2;
    }
    return bench::RunBenchmarks(argc, argv);
}
