// Zuntel's conversion (TZuntel::Execute) of a PRI file of 1,000,000 sets
// (--sets=N for another size) with parametric sets on every page, as sets per
// second and as the ratio of its time to an in-place rewrite of the same file
// as `dd conv=notrunc,fsync bs=1M` makes it (pread and pwrite of 1 MiB blocks,
// one fsync at the end) in the same run, with the growth of the resident
// memory of the process. Then the same conversion as a user runs it in
// Zuntel's window (the file chosen, Start pressed, the question answered with
// OK), timed from the press until the run has ended and its box "Conversion
// done." was answered, as the ratio to the same rewrite. The window is
// offscreen and its settings lie in a temporary folder of their own. Both
// give their ratio to `dd bs=1M conv=notrunc,fsync` itself as well, run on the
// file as a process beside the dd-like rewrite (time_vs_dd, 0 when no dd can
// be run).
//
// The file is converted once before the benchmarks: the conversion writes
// into PCTD counts derived from PCTA alone, so every later pass writes the
// same bytes again and starts from the same file; what is measured is the
// cost of the rewrite. The file's digest is checked after the passes. Each
// conversion follows a dd-like rewrite outside its timing, and the ratio is
// that of the fastest passes of each: both meet the same load of the machine
// and of the disk.

#include "apps/counterext/conversion/zuntel.h"
#include "apps/counterext/ui/main_form.h"
#include "bench/support/bench_util.h"
#include "bench/support/file_passes.h"
#include "tests/support/drive/drive_output.h"
#include "tests/support/drive/drive_settings.h"
#include "tests/support/pri/pri_fixture_writer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <functional>

using namespace korvex;

namespace {

int64_t gSets = 1000000;
QString gPath;
QByteArray gConverted; // the digest of the file once converted

QByteArray FileDigest(const QString& APath) {
    QFile file(APath);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result();
}

void SetRateCounters(benchmark::State& state) {
    state.counters["sets_per_second"] =
        benchmark::Counter(double(gSets), benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(int64_t(state.iterations()) * QFileInfo(gPath).size());
}

void BM_InPlaceRewrite(benchmark::State& state) {
    for (auto _ : state)
        if (bench::RewriteFileInPlace(gPath) < 0) {
            state.SkipWithError("the file cannot be rewritten in place");
            return;
        }
    SetRateCounters(state);
}

// `dd bs=1M conv=notrunc,fsync` of the file onto itself, as a process that
// may take a minute at most; False when it cannot be run or fails.
bool RunDd() {
    QProcess dd;
    dd.start(QStringLiteral("dd"),
             {QStringLiteral("if=") + gPath, QStringLiteral("of=") + gPath, QStringLiteral("bs=1M"),
              QStringLiteral("conv=notrunc,fsync"), QStringLiteral("status=none")});
    return dd.waitForFinished(60000) && dd.exitStatus() == QProcess::NormalExit &&
           dd.exitCode() == 0;
}

// Times APass (which returns an empty text when it converted the file, else
// why not), each pass after a dd-like rewrite and a dd outside the timing, and
// reports the ratios of the fastest of each.
void TimeConversions(benchmark::State& state, const std::function<QString()>& APass) {
    const double residentBefore = bench::ResidentMiB();
    double fastestRewrite = 0;
    double fastestDd = 0;
    bool ddRuns = true;
    double fastestRun = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto rewriteStart = std::chrono::steady_clock::now();
        if (bench::RewriteFileInPlace(gPath) < 0) {
            state.SkipWithError("the file cannot be rewritten in place");
            return;
        }
        bench::KeepFastest(fastestRewrite, bench::SecondsSince(rewriteStart));
        const auto ddStart = std::chrono::steady_clock::now();
        ddRuns = ddRuns && RunDd();
        if (ddRuns)
            bench::KeepFastest(fastestDd, bench::SecondsSince(ddStart));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const QString failure = APass();
        if (!failure.isEmpty()) {
            state.SkipWithError(failure.toStdString().c_str());
            return;
        }
        bench::KeepFastest(fastestRun, bench::SecondsSince(start));
    }
    if (FileDigest(gPath) != gConverted)
        state.SkipWithError("a conversion changed the bytes of a converted file");
    SetRateCounters(state);
    // How many times the conversion takes as long as the dd-like rewrite.
    state.counters["time_vs_in_place_rewrite"] =
        fastestRewrite > 0 ? fastestRun / fastestRewrite : 0;
    state.counters["time_vs_dd"] = ddRuns && fastestDd > 0 ? fastestRun / fastestDd : 0;
    state.counters["rss_growth_mib"] = bench::ResidentMiB() - residentBefore;
}

void BM_ZuntelExecute(benchmark::State& state) {
    TimeConversions(state, [] {
        TZuntel run(gPath);
        return run.Execute() ? QString() : run.ErrorText();
    });
}

void BM_ZuntelWindow(benchmark::State& state) {
    test::TDriveBoxes boxes; // every box answered with OK
    TMainForm form;
    if (!test::ShowDrivenWindow(form, "bench_zuntel")) {
        state.SkipWithError("the window was not shown");
        return;
    }
    form.SelectFile(gPath);
    if (!form.FileNameValid()) {
        state.SkipWithError("the window refused the file");
        return;
    }
    TimeConversions(state, [&] {
        // The run stays on the window thread: the click returns when the run
        // has ended and its final box was answered.
        const int before = boxes.Count();
        form.BtnStart()->click();
        const QString last = boxes.Count() > before ? boxes.Last().Text : QString();
        return last == QStringLiteral("Conversion done.") ? QString()
                                                          : QStringLiteral("box: ") + last;
    });
}

} // namespace

// The baseline runs first: benchmarks run in the order they are registered.
BENCHMARK(BM_InPlaceRewrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZuntelExecute)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ZuntelWindow)->Unit(benchmark::kMillisecond)->MinTime(2);

int main(int argc, char** argv) {
    gSets = bench::TakeSetsArgument(argc, argv, gSets);
    // Before the application, so that Qt takes the window's settings folders
    // from it.
    test::TDriveSettings settings;
    if (!settings.Valid("bench_zuntel"))
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    gPath = dir.filePath("bench.pri");
    // About one set in ten is parametric, so every page holds some and the
    // conversion rewrites every page of the file.
    test::TPriGenerateOptions options;
    options.Sets = gSets;
    options.Hardware = 1;
    options.KeepManifest = false;
    if (!test::GeneratePriFile(gPath, options)) {
        std::fputs("bench_zuntel: cannot write the PRI file\n", stderr);
        return 2;
    }
    TZuntel first(gPath);
    if (!first.Execute()) {
        std::fprintf(stderr, "bench_zuntel: %s\n", qPrintable(first.ErrorText()));
        return 2;
    }
    gConverted = FileDigest(gPath);
    if (gConverted.isEmpty()) {
        std::fputs("bench_zuntel: cannot read the converted file\n", stderr);
        return 2;
    }
    return bench::RunBenchmarks(argc, argv);
}
