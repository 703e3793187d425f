// 1,000,000 hits (--sets=N for another count) of a PRI file converted into a
// MONPAC data file by the converter that wardexconv runs (source, event
// processor without channels, output control, data-file writer), as hits per
// second and as the ratio of its time to writing the same lines (the same
// header and records, taken from the file once beforehand) with a bare
// std::to_chars writer into a file in the same run, with the growth of the
// resident memory over the passes.

#include "apps/converter/wardex_converter.h"
#include "bench/support/bench_util.h"
#include "lib/sources/data_source_aet3.h"
#include "platform/dialogs/scripted_responder.h"
#include "processing/output/dt_wardex_conv.h"
#include "tests/support/pri/pri_fixture_writer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <charconv>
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
    TWardexConvInfo info;
    info.DateString = QStringLiteral("Wednesday, December 16, 2026");
    info.TestTitle = QStringLiteral("Benchmark");
    return info;
}

// The records the output control makes of the file, and the header the
// converter writes (its first 34 lines), for the bare writer.
bool CollectRecords() {
    TWardexConverter converter;
    if (!converter.Setup(gPath))
        return false;
    // Without channels in the event builder the output takes the hits of the
    // source itself, as in the conversion.
    converter.Output()->SetOnWardexSet([](const TWARDEXSet& Set) { gRecords.push_back(Set); });
    converter.Output()->SetDataServer(converter.DataSource());
    converter.DataSource()->BuildClientLists();
    converter.DataSource()->Reset();
    while (converter.DataSource()->DoNext(1000) == prMoreData) {
    }
    TWardexConverter writer;
    if (!writer.Setup(gPath) || !writer.Execute(BenchInfo()))
        return false;
    QFile dat(writer.OutFileName());
    if (!dat.open(QIODevice::ReadOnly))
        return false;
    for (int line = 0; line < TWardexDataFile::HeaderLines; ++line)
        gHeader += dat.readLine();
    return int64_t(gRecords.size()) == gHits;
}

void Put(std::vector<char>& Out, uint64_t Value) {
    char text[24];
    Out.insert(Out.end(), text, std::to_chars(text, text + sizeof text, Value).ptr);
}

// The same lines by hand: header, one line per record, the end line.
void BM_BareToCharsWriter(benchmark::State& state) {
    const QString path = gPath + QStringLiteral(".bare");
    int64_t passes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
        if (!f) {
            state.SkipWithError("cannot create the file");
            return;
        }
        std::vector<char> buffer;
        buffer.reserve(1 << 17);
        buffer.insert(buffer.end(), gHeader.begin(), gHeader.end());
        uint64_t last = 0;
        for (const TWARDEXSet& r : gRecords) {
            Put(buffer, r.Time);
            buffer.push_back(',');
            Put(buffer, r.Channel);
            buffer.push_back(',');
            Put(buffer, r.Duration);
            buffer.push_back(',');
            Put(buffer, r.SigStren);
            buffer.push_back(',');
            char text[16];
            buffer.insert(buffer.end(), text,
                          std::to_chars(text, text + sizeof text, r.Amplitude).ptr);
            buffer.push_back('\r');
            buffer.push_back('\n');
            last = r.Time;
            if (buffer.size() >= (1 << 16)) {
                std::fwrite(buffer.data(), 1, buffer.size(), f);
                buffer.clear();
            }
        }
        Put(buffer, last);
        buffer.insert(buffer.end(), {',', '"', 'E', '"', '\r', '\n'});
        std::fwrite(buffer.data(), 1, buffer.size(), f);
        std::fclose(f);
        ++passes;
    }
    gBareSecondsPerPass = bench::SecondsSince(start) / double(passes);
    state.counters["hits_per_second"] =
        benchmark::Counter(double(gHits), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_WardexConv(benchmark::State& state) {
    TWardexConverter converter;
    if (!converter.Setup(gPath)) {
        state.SkipWithError("the converter does not accept the file");
        return;
    }
    const double residentBefore = bench::ResidentMiB();
    int64_t passes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!converter.Execute(BenchInfo()) || converter.Writer().HitCounter() != uint32_t(gHits)) {
            state.SkipWithError("the conversion did not write every hit");
            return;
        }
        ++passes;
    }
    const double run = bench::SecondsSince(start) / double(passes);
    state.counters["hits_per_second"] =
        benchmark::Counter(double(gHits), benchmark::Counter::kIsIterationInvariantRate);
    // How many times the conversion takes as long as the bare writer.
    state.counters["time_vs_to_chars"] = gBareSecondsPerPass > 0 ? run / gBareSecondsPerPass : 0;
    state.counters["rss_growth_mib"] = bench::ResidentMiB() - residentBefore;
}

} // namespace

// The baseline runs first: benchmarks run in the order they are registered.
BENCHMARK(BM_BareToCharsWriter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WardexConv)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    gHits = bench::TakeSetsArgument(argc, argv, gHits);
    QCoreApplication app(argc, argv);
    // No box of the converter waits for anyone.
    dialogs::TScriptedResponder boxes;
    boxes.SetDefaultAnswer(dialogs::mrOk);
    dialogs::TScopedMessageService boxService(boxes);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    gPath = dir.filePath("bench.pri");
    test::TPriFixtureOptions options;
    options.KeepManifest = false;
    {
        // Older generation (5 ticks per us), eight channels, a hit every 97 us:
        // energies of the older generation, with values beyond 32 bits.
        test::TPriFixtureWriter writer(gPath, options);
        writer.Parametric(1, 10, 0, 0);
        int64_t t = 1000;
        for (int64_t i = 0; i < gHits; ++i) {
            test::TPriHitFields f;
            f.Amplitude = uint8_t(40 + i % 50);
            f.Energy = uint16_t(2000 + i % 12000);
            f.Duration = uint16_t(10 + i % 300);
            t += 97 * 5;
            if (!writer.HitTimeFits(t))
                writer.Parametric(1, t - 1, 0, 0);
            writer.Hit(uint8_t(1 + i % 8), t, 0, f);
        }
        if (!writer.Finish()) {
            std::fputs("bench_converter: cannot write the PRI file\n", stderr);
            return 2;
        }
    }
    if (!CollectRecords()) {
        std::fputs("bench_converter: the records of the file could not be collected\n", stderr);
        return 2;
    }
    return bench::RunBenchmarks(argc, argv);
}
