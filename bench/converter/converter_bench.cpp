// 1,000,000 hits (--sets=N for another count) of a PRI file converted into a
// MONPAC data file by the converter that wardexconv runs (source, event
// processor without channels, output control, data-file writer), as hits per
// second and as the ratio of its time to writing the same lines (the same
// header and records, taken from the file once beforehand) with a bare
// std::to_chars writer into a file in the same run, with the growth of the
// resident memory over the passes.
//
// The conversion runs in four process states: as the process found its vector
// state and with the upper halves of the vector registers left in use before
// every pass (upper_in_use, 1 when they still were at the end of every pass),
// each with the tick quotient's remainder by the fused multiply-add where the
// processor has one and in whole numbers (whole_remainder).

#include "bench/converter/converter_bench_data.h"
#include "bench/support/bench_util.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace korvex;

namespace {

int64_t gHits = 1000000;
QString gPath;
std::vector<TWARDEXSet> gRecords;
QByteArray gHeader;
double gBareSecondsPerPass = 0;

TWardexConvInfo BenchInfo() {
    return bench::ConverterBenchInfo();
}

// The same lines by hand: header, one line per record, the end line.
void BM_BareToCharsWriter(benchmark::State& state) {
    const QString path = gPath + QStringLiteral(".bare");
    int64_t passes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!bench::WriteBareLines(path, gHeader, gRecords)) {
            state.SkipWithError("cannot create the file");
            return;
        }
        ++passes;
    }
    gBareSecondsPerPass = bench::SecondsSince(start) / double(passes);
    state.counters["hits_per_second"] =
        benchmark::Counter(double(gHits), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_WardexConv(benchmark::State& state, bench::TVectorState AState, bool AFused) {
    if (AState == bench::TVectorState::UpperInUse && !bench::LeaveUpperVectorStateInUse()) {
        state.SkipWithError("the processor has no AVX");
        return;
    }
    const bench::TFusedRemainderChoice remainder(AFused);
    TWardexConverter converter;
    if (!converter.Setup(gPath)) {
        state.SkipWithError("the converter does not accept the file");
        return;
    }
    const double residentBefore = bench::ResidentMiB();
    int64_t passes = 0;
    int upperInUse = 1;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (AState == bench::TVectorState::UpperInUse)
            bench::LeaveUpperVectorStateInUse();
        if (!converter.Execute(BenchInfo()) || converter.Writer().HitCounter() != uint32_t(gHits)) {
            state.SkipWithError("the conversion did not write every hit");
            return;
        }
        upperInUse = std::min(upperInUse, bench::UpperVectorStateInUse());
        ++passes;
    }
    const double run = bench::SecondsSince(start) / double(passes);
    state.counters["hits_per_second"] =
        benchmark::Counter(double(gHits), benchmark::Counter::kIsIterationInvariantRate);
    // How many times the conversion takes as long as the bare writer.
    state.counters["time_vs_to_chars"] = gBareSecondsPerPass > 0 ? run / gBareSecondsPerPass : 0;
    state.counters["rss_growth_mib"] = bench::ResidentMiB() - residentBefore;
    state.counters["upper_in_use"] = upperInUse;
}

} // namespace

// The baseline runs first: benchmarks run in the order they are registered.
BENCHMARK(BM_BareToCharsWriter)->Unit(benchmark::kMillisecond);
// The rows in the state as found run before those that leave the upper halves in
// use: those of ymm31 stay so, as no vzeroupper clears them.
BENCHMARK_CAPTURE(BM_WardexConv, as_found, bench::TVectorState::AsFound, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WardexConv, whole_remainder, bench::TVectorState::AsFound, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WardexConv, upper_in_use, bench::TVectorState::UpperInUse, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WardexConv, upper_in_use_whole_remainder, bench::TVectorState::UpperInUse,
                  false)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    gHits = bench::TakeSetsArgument(argc, argv, gHits);
    QCoreApplication app(argc, argv);
    const bench::TAnsweredBoxes boxes;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    gPath = dir.filePath("bench.pri");
    if (!bench::WriteConverterBenchFile(gPath, gHits)) {
        std::fputs("bench_converter: cannot write the PRI file\n", stderr);
        return 2;
    }
    if (!bench::CollectConverterRecords(gPath, gRecords, gHeader) ||
        int64_t(gRecords.size()) != gHits) {
        std::fputs("bench_converter: the records of the file could not be collected\n", stderr);
        return 2;
    }
    return bench::RunBenchmarks(argc, argv);
}
