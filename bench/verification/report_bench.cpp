// Quorrel's channel verification of 2, 16 and 64 ideal channels from Start to
// the saved report document, as the window runs it: the configuration stage,
// the analysis thread and the channel report, whose diagrams the window's own
// report diagram takes (the pictures drawn where they are encoded). The baseline is the same start
// without the report stage (configuration and analysis only) on the same recording in the same run.
// Printed for each channel count: the time from Start to the saved document, the report's share of
// it per channel and as a ratio to the analysis, the processor time of all of the program's
// threads during one start, the growth of the resident memory at its peak during one start, and
// the size of the document.

#include "apps/verification/analysis/analysis_run.h"
#include "apps/verification/report/verification_report.h"
#include "apps/verification/report/verification_stages.h"
#include "apps/verification/ui/report_diagram.h"
#include "bench/support/bench_util.h"
#include "lib/ui/core/main_thread.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "platform/shell/desktop/launcher.h"
#include "resources/templates/builder/document_templates.h"
#include "tests/support/verifyconfig/channel_verification.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

using namespace korvex;

namespace {

constexpr int ChannelCounts[] = {2, 16, 64};

struct TRecording {
    QString Pri;
    QString Config;
};

QString gFolder;
std::map<int, TRecording> gRecordings;
std::map<int, double> gAnalysisSeconds; // the baseline of each channel count
std::unique_ptr<QWidget> gArea;         // the window's diagram area
std::unique_ptr<TReportDiagram> gDiagram;

// Channels 1 to AChannels, each an ideal channel set up as the report expects,
// with a configuration document that lists them all.
bool WriteRecording(int AChannels, TRecording& ARecording) {
    const QString stem = gFolder + QStringLiteral("/channels%1").arg(AChannels);
    ARecording = {stem + QStringLiteral(".pri"), stem + QStringLiteral(".config.docx")};
    return test::WriteIdealChannelVerification(ARecording.Pri, ARecording.Config, AChannels);
}

struct TStartResult {
    double Seconds = 0;
    double RenderSeconds = 0; // the window thread's share of the diagrams (filled, drawing taken)
    double CpuSeconds = 0;    // the processor time of every thread of the program
    double PeakGrowthMiB = 0;
    QString Status;
    QString ReportFileName;
};

// One start of the channel verification, the report stage left out unless
// AReport; the window thread waits in its event loop, as the window's does.
TStartResult StartOnce(const TRecording& ARecording, bool AReport) {
    const TReportSettings settings{gFolder + QStringLiteral("/program/"),
                                   gFolder + QStringLiteral("/summary/"), QStringLiteral("R1.0"),
                                   QStringLiteral("bench")};
    // Each start appends to fresh result and summary files.
    QFile::remove(QFileInfo(ARecording.Pri).path() + u'/' +
                  QFileInfo(ARecording.Pri).completeBaseName() + QStringLiteral(".plk.txt"));
    QFile::remove(settings.SummaryFolder + ChannelSummaryFileName);

    TAnalysisRun run;
    TVerificationStages stages(run, settings);
    stages.SetConfigFileName(ARecording.Config);
    TStartResult result;
    // Called on the window thread only, as is the reading after the run.
    stages.SetDrawer([&result](const TResultDiagram& D) {
        const auto start = std::chrono::steady_clock::now();
        TDiagramDrawing drawing = gDiagram->Draw(D);
        result.RenderSeconds += bench::SecondsSince(start);
        return drawing;
    });
    if (!AReport)
        run.SetReportStage({});
    run.SetPelkpDataFileName(ARecording.Pri);

    const double residentBefore = bench::ResidentMiB();
    double residentPeak = residentBefore;
    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        residentPeak = std::max(residentPeak, bench::ResidentMiB());
        if (run.CanClose())
            loop.quit();
    });
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = bench::ProcessCpuSeconds();
    run.Start(false);
    poll.start();
    loop.exec();
    result.Seconds = bench::SecondsSince(start);
    result.CpuSeconds = bench::ProcessCpuSeconds() - cpuStart;
    result.PeakGrowthMiB = residentPeak - residentBefore;
    result.Status = run.Status();
    result.ReportFileName = stages.Outcome().ReportFileName;
    return result;
}

void BM_AnalysisOnly(benchmark::State& state) {
    const int channels = int(state.range(0));
    double seconds = 0, growth = 0, cpu = 0;
    int64_t passes = 0;
    for (auto _ : state) {
        const TStartResult r = StartOnce(gRecordings[channels], false);
        if (r.Status != QLatin1String("Analysis execution finished.")) {
            state.SkipWithError("the analysis did not finish");
            return;
        }
        seconds += r.Seconds;
        cpu += r.CpuSeconds;
        growth = std::max(growth, r.PeakGrowthMiB);
        ++passes;
    }
    gAnalysisSeconds[channels] = seconds / double(passes);
    state.counters["analysis_s"] = gAnalysisSeconds[channels];
    state.counters["process_cpu_s"] = cpu / double(passes);
    state.counters["peak_rss_growth_mib"] = growth;
}

void BM_ChannelReport(benchmark::State& state) {
    const int channels = int(state.range(0));
    double seconds = 0, growth = 0, render = 0, cpu = 0;
    int64_t passes = 0;
    QString document;
    for (auto _ : state) {
        const TStartResult r = StartOnce(gRecordings[channels], true);
        if (r.Status != QLatin1String("Report completed") || r.ReportFileName.isEmpty()) {
            state.SkipWithError("no report was written");
            return;
        }
        seconds += r.Seconds;
        render += r.RenderSeconds;
        cpu += r.CpuSeconds;
        growth = std::max(growth, r.PeakGrowthMiB);
        document = r.ReportFileName;
        ++passes;
    }
    const double total = seconds / double(passes);
    const double analysis = gAnalysisSeconds[channels];
    const double report = std::max(0.0, total - analysis);
    state.counters["start_to_docx_s"] = total;
    state.counters["process_cpu_s"] = cpu / double(passes);
    state.counters["report_s_per_channel"] = report / channels;
    // How many times the report takes as long as the analysis before it.
    state.counters["report_vs_analysis"] = analysis > 0 ? report / analysis : 0;
    // The diagrams are drawn by the window's own diagram, one after another.
    state.counters["window_drawing_s"] = render / double(passes);
    state.counters["peak_rss_growth_mib"] = growth;
    state.counters["docx_mib"] = double(QFileInfo(document).size()) / (1024.0 * 1024.0);
}

} // namespace

namespace {

// Each channel count, timed by the clock on the wall: the work runs on the
// program's other threads.
void ForEachChannelCount(benchmark::internal::Benchmark* ABenchmark) {
    for (const int channels : ChannelCounts)
        ABenchmark->Arg(channels);
    ABenchmark->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

// The baselines run first: benchmarks run in the order they are registered.
BENCHMARK(BM_AnalysisOnly)->Apply(ForEachChannelCount);
BENCHMARK(BM_ChannelReport)->Apply(ForEachChannelCount);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    dialogs::TScriptedResponder boxes;
    boxes.SetDefaultAnswer(dialogs::mrOk);
    const dialogs::TScopedMessageService service(boxes);
    // The finished document is handed to no desktop program.
    TRecordingLauncher launcher;
    const TScopedShellLauncher scopedLauncher(launcher);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    gFolder = dir.path();
    try {
        WriteDocumentTemplates(gFolder + QStringLiteral("/program"));
        QDir().mkpath(gFolder + QStringLiteral("/summary"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_verification_report: %s\n", e.what());
        return 2;
    }
    for (const int channels : ChannelCounts)
        if (!WriteRecording(channels, gRecordings[channels])) {
            std::fputs("bench_verification_report: the recordings cannot be written\n", stderr);
            return 2;
        }
    gArea = std::make_unique<QWidget>();
    gArea->resize(540, 200);
    gDiagram = std::make_unique<TReportDiagram>(gArea.get());
    gArea->show();
    const int status = bench::RunBenchmarks(argc, argv);
    gDiagram.reset();
    gArea.reset();
    return status;
}
