// 1,000,000 hits (--sets=N for another count) of a PRI file through
// CreatePrimaryDataSource into a sink that reads five attributes of every hit, as
// hits per second and as the ratio of its time to the plain set walk of
// TPrimaryFileSet (GetNextSet and GetTimeFromSet) over the same file in the same
// run, with the growth of the resident memory of the process. Each pass of the
// source follows a walk outside its timing, and the ratio is that of the fastest
// passes of each: both meet the same load of the machine (the walk is mostly the
// kernel's page reads, whose time here varies by a third from run to run).
//
// The source runs in four process states: as the process found its vector state
// and with the upper halves of the vector registers left in use before every pass
// (upper_in_use, 1 when they still were at the end of every pass), each with the
// tick quotient's remainder by the fused multiply-add where the processor has one
// and in whole numbers (whole_remainder): a cost that depends on the state shows as a
// ratio beside the others.

#include "bench/support/bench_util.h"
#include "lib/dataflow/tree/data_control.h"
#include "lib/dataflow/userattr/basic_data.h"
#include "lib/pri/file/primary_file_set.h"
#include "lib/sources/data_source_aet3.h"
#include "lib/sources/primary_data_source.h"
#include "tests/support/pri/pri_fixture_writer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>

using namespace korvex;

namespace {

int64_t gHits = 1000000;
QString gPath;

// Reads five attributes of every hit it is handed.
class TFiveAttributeSink : public TDataControl {
public:
    TSetKindMask RequiredSetKinds() const override { return skmHit; }
    void OnHitData(TDataSetGeneric* ASet) override {
        static constexpr std::array<TAttributeID, 5> attrs{A_TimeS, A_Channel, A_AmpdB, A_Energy,
                                                           A_Dur};
        // Summed per hit: a running sum in the member, read and written back for
        // every attribute across the calls, would make the sink's own additions
        // one chain through memory from hit to hit.
        double sum = 0;
        for (TAttributeID id : attrs) {
            double v = 0;
            if (BasicData()->GetDSetValue(ASet, id, v))
                sum += v;
        }
        FSum += sum;
        ++FHits;
    }
    double FSum = 0;
    int64_t FHits = 0;
};

void BM_PlainSetWalk(benchmark::State& state) {
    TPrimaryFileSet file(gPath);
    if (!file.OpenFileRead()) {
        state.SkipWithError("cannot open the file");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::WalkSetsWithTimes(file));
    state.counters["hits_per_second"] =
        benchmark::Counter(double(gHits), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_DataSourceIntoSink(benchmark::State& state, bench::TVectorState AState, bool AFused) {
    if (AState == bench::TVectorState::UpperInUse && !bench::LeaveUpperVectorStateInUse()) {
        state.SkipWithError("the processor has no AVX");
        return;
    }
    // The divisors of the source take the remainder chosen here when they are made.
    const bench::TFusedRemainderChoice remainder(AFused);
    bool exists = false;
    TOwnedControl<TDataSourceAET3> source = CreatePrimaryDataSource(gPath, false, exists);
    if (!source) {
        state.SkipWithError("the data source does not accept the file");
        return;
    }
    TPrimaryFileSet walked(gPath);
    if (!walked.OpenFileRead()) {
        state.SkipWithError("cannot open the file");
        return;
    }
    auto* sink = TDataControl::New<TFiveAttributeSink>();
    sink->SetDataServer(source.get());
    source->BuildClientLists();
    const double residentBefore = bench::ResidentMiB();
    double fastestWalk = 0;
    double fastestRun = 0;
    int upperInUse = 1;
    for (auto _ : state) {
        state.PauseTiming();
        const auto walkStart = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(bench::WalkSetsWithTimes(walked));
        const double walk = bench::SecondsSince(walkStart);
        fastestWalk = fastestWalk > 0 ? std::min(fastestWalk, walk) : walk;
        if (AState == bench::TVectorState::UpperInUse)
            bench::LeaveUpperVectorStateInUse();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        source->Reset();
        sink->FHits = 0;
        while (source->DoNext(1000) == prMoreData) {
        }
        benchmark::DoNotOptimize(sink->FSum);
        const double run = bench::SecondsSince(start);
        upperInUse = std::min(upperInUse, bench::UpperVectorStateInUse());
        fastestRun = fastestRun > 0 ? std::min(fastestRun, run) : run;
    }
    if (sink->FHits != gHits)
        state.SkipWithError("the sink did not get every hit");
    state.counters["hits_per_second"] =
        benchmark::Counter(double(gHits), benchmark::Counter::kIsIterationInvariantRate);
    // How many times the source with its sink takes as long as the plain walk.
    state.counters["time_vs_set_walk"] = fastestWalk > 0 ? fastestRun / fastestWalk : 0;
    state.counters["rss_growth_mib"] = bench::ResidentMiB() - residentBefore;
    state.counters["upper_in_use"] = upperInUse;
}

} // namespace

// The baseline runs first: benchmarks run in the order they are registered.
BENCHMARK(BM_PlainSetWalk)->Unit(benchmark::kMillisecond);
// The rows in the state as found run before those that leave the upper halves in
// use: those of ymm31 stay so, as no vzeroupper clears them.
BENCHMARK_CAPTURE(BM_DataSourceIntoSink, as_found, bench::TVectorState::AsFound, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DataSourceIntoSink, whole_remainder, bench::TVectorState::AsFound, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DataSourceIntoSink, upper_in_use, bench::TVectorState::UpperInUse, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DataSourceIntoSink, upper_in_use_whole_remainder,
                  bench::TVectorState::UpperInUse, false)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    gHits = bench::TakeSetsArgument(argc, argv, gHits);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    gPath = dir.filePath("bench.pri");
    test::TPriFixtureOptions options;
    options.Hardware = 1;
    options.KeepManifest = false;
    {
        test::TPriFixtureWriter writer(gPath, options);
        int64_t t = 1000;
        for (int64_t i = 0; i < gHits; ++i) {
            test::TPriHitFields f;
            f.Amplitude = uint8_t(40 + i % 50);
            f.Energy = uint16_t(i % 1000);
            f.Duration = uint16_t(10 + i % 300);
            writer.Hit(uint8_t(1 + i % 8), t += 97, 0, f);
        }
        if (!writer.Finish()) {
            std::fputs("bench_sources: cannot write the PRI file\n", stderr);
            return 2;
        }
    }
    return bench::RunBenchmarks(argc, argv);
}
