#pragma once

// Sortex's run as a user starts it, on a recording and a classifier that a
// classifier benchmark wrote (ClassifierBenchMain): the classifier file
// loaded, the run's worker started on the recording, every set classified
// (each set looked for in the file and read, the recording's identity checked
// at every block read ahead and at the end), the report and the splitting
// script written, and the feature file made as the window makes it (created
// when the data start, a record per set from the worker, its header brought
// up to date with every status report and at the end). Its floor is measured
// in the same run: reading the sets alone (each set's header and the samples
// the classification takes, as the run reads them) and the transforms and
// products alone (the bare loop, on the same samples read into memory a block
// at a time outside its timing). Each pass of the run follows one of each
// floor, and the ratios are those of the fastest passes: all meet the same
// load of the machine.

#include "bench/classifier/classifier_bench_work.h"
#include "bench/support/bench_util.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "tra/classrun/run_classifier.h"
#include "tra/files/open_transient_file.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace korvex::bench {

// The files of a run: the recording of Sets sets, the classifier, and the
// folder the outputs go to.
struct TSortexRunFiles {
    explicit TSortexRunFiles(int64_t ASets) : Sets(ASets) {}

    int64_t Sets = 0;
    QString Dir;
    QString Tra;
    QString Scf;

    QString Output(const char* AName) const { return Dir + QLatin1String(AName); }
};

// Reading the sets alone; its seconds, or -1 when a set cannot be read.
inline double SortexReadPass(const TSortexRunFiles& AFiles, const TTRClassifier& AClassifier) {
    const auto start = std::chrono::steady_clock::now();
    bool exists = false;
    const std::unique_ptr<TTRBasicFile> file = OpenTransientFile(AFiles.Tra, exists);
    if (!file)
        return -1;
    const int count = SamplesPerClassification(AClassifier);
    std::vector<int16_t> samples(static_cast<std::size_t>(count));
    uint64_t sum = 0; // wraps; only keeps the reads from being optimised away
    for (int n = 1; n <= file->SetsOnFile(); ++n) {
        if (!ReadClassifiedSamples(*file, AClassifier, n, 1, samples))
            return -1;
        sum += uint64_t(file->TRIndex()) + uint16_t(samples[std::size_t(count) / 2]);
    }
    benchmark::DoNotOptimize(sum);
    return SecondsSince(start);
}

// The transforms and products alone over every set; their seconds (the
// reads of the blocks not counted), or -1 when a set cannot be read. The
// class of set n goes to AClasses[n - 1].
inline double SortexWorkPass(const TSortexRunFiles& AFiles, TBareLoop& ALoop,
                             std::vector<uint16_t>& AClasses) {
    // The sets held in memory at a time (5 MiB of the benchmark classifier's).
    constexpr int kBlockSets = 4096;
    bool exists = false;
    const std::unique_ptr<TTRBasicFile> file = OpenTransientFile(AFiles.Tra, exists);
    if (!file)
        return -1;
    const int sets = file->SetsOnFile();
    AClasses.assign(std::size_t(sets), 0);
    std::vector<int16_t> samples;
    double seconds = 0;
    for (int first = 1; first <= sets; first += kBlockSets) {
        const int count = std::min(kBlockSets, sets - first + 1);
        if (!ReadClassifiedSamples(*file, ALoop.Classifier(), first, count, samples))
            return -1;
        seconds += ALoop.Pass(samples, AClasses.data() + (first - 1));
    }
    return seconds;
}

// The run as the window drives it, from the classifier file to the last
// output written; its seconds, or -1 when the run did not complete. The class
// of set n goes to AClasses[n - 1].
inline double SortexRunPass(const TSortexRunFiles& AFiles, std::vector<uint16_t>& AClasses) {
    AClasses.assign(std::size_t(AFiles.Sets), 0);
    const QString featurePath = AFiles.Output("/run.trf");
    const auto start = std::chrono::steady_clock::now();
    TRunClassifier run;
    if (!run.LoadFromFile(AFiles.Scf))
        return -1;
    run.TRClassifier().SetTextFile(AFiles.Output("/run.txt"));
    run.TRClassifier().SetSplitFile(AFiles.Output("/run.txs"));
    // Beside its name with the report and the script, ended by the run before
    // them and placed with them after the whole run, as the window does it.
    auto features = std::make_unique<TFeatureFile>(run.OutputPath(featurePath));
    bool written = true;
    run.SetOnDataStart([&] {
        return features->OpenCreate(SortexFeatureInfo()) &&
               run.AddOutput(features->File(), featurePath) == 0;
    });
    run.SetOnOutputsEnd(
        [&features] { return features->Finish() ? QString() : features->FileName(); });
    run.SetOnSetProcessed([&](const TSortexResult& AResult) {
        if (AResult.SetNo >= 1 && AResult.SetNo <= int64_t(AClasses.size()))
            AClasses[std::size_t(AResult.SetNo - 1)] = AResult.ResultClass;
        written = features->WriteNextSet(SortexFeatureSet(AResult));
        return written;
    });
    run.SetOnTimeUpdate([&features](float, const QString&) {
        if (!features->HeaderUpToDate())
            features->UpdateFeatureWriteDirectory();
    });
    if (!run.SetupThread(AFiles.Tra, false))
        return -1;
    run.SetOutputs({featurePath});
    run.Start();
    run.WaitFor();
    features.reset();
    if (!written || !run.EndedWhole() || !run.ErrorMsg().isEmpty() || run.SetNo() != AFiles.Sets)
        return -1;
    return SecondsSince(start);
}

// The passes of a benchmark of the run: each iteration one pass of each
// floor, then one of the run; the counters from the fastest of each.
inline void SortexRunPasses(benchmark::State& state, const TSortexRunFiles& AFiles) {
    TBareLoop loop;
    if (!loop.Prepare(AFiles.Scf)) {
        state.SkipWithError("the classifier cannot be read");
        return;
    }
    // A box of the run would wait for a user: it is answered and counted.
    dialogs::TScriptedResponder boxes;
    boxes.SetDefaultAnswer(dialogs::mrOk);
    dialogs::TScopedMessageService service(boxes);
    // The classes of every set, kept for the comparison (2 bytes a set each),
    // are there before the resident memory is taken.
    std::vector<uint16_t> runClasses(std::size_t(AFiles.Sets), 1),
        workClasses(std::size_t(AFiles.Sets), 1);
    const double residentBefore = ResidentMiB();
    double fastestRun = 0, fastestRead = 0, fastestWork = 0;
    for (auto _ : state) {
        // The outputs of the pass before are removed outside the timing: a
        // run creates its outputs once, and freeing the blocks of a replaced
        // file waits for the disk.
        state.PauseTiming();
        const double read = SortexReadPass(AFiles, loop.Classifier());
        const double work = SortexWorkPass(AFiles, loop, workClasses);
        for (const char* name : {"/run.txt", "/run.txs", "/run.trf"})
            QFile::remove(AFiles.Output(name));
        state.ResumeTiming();
        const double run = SortexRunPass(AFiles, runClasses);
        if (read < 0 || work < 0 || run < 0 || !boxes.Records().isEmpty()) {
            state.SkipWithError("a pass did not complete");
            return;
        }
        KeepFastest(fastestRead, read);
        KeepFastest(fastestWork, work);
        KeepFastest(fastestRun, run);
    }
    if (runClasses != workClasses) {
        state.SkipWithError("the run and the bare loop chose different classes");
        return;
    }
    const double floor = fastestRead + fastestWork;
    state.counters["sets_per_second"] = fastestRun > 0 ? double(AFiles.Sets) / fastestRun : 0;
    // How many times the run takes as long as its floor, and as each part.
    state.counters["time_vs_floor"] = floor > 0 ? fastestRun / floor : 0;
    state.counters["time_vs_reading"] = fastestRead > 0 ? fastestRun / fastestRead : 0;
    state.counters["time_vs_work"] = fastestWork > 0 ? fastestRun / fastestWork : 0;
    state.counters["rss_growth_mib"] = ResidentMiB() - residentBefore;
}

} // namespace korvex::bench
