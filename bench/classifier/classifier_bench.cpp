// The classifier run of Sortex on 10,000 generated sets (--sets=N for another
// count): every set's header and samples read from the TRA file, four
// half-overlapping Hamming windows of 256 samples in dB, the level, 32 of the
// 257 features through a 6 x 32 LDA matrix, the Mahalanobis distances to four
// classes with full covariances, and the report, the splitting script and the
// feature file written, as sets per second and as the ratio of its time to the
// same transforms and products done in a bare loop on the same samples (read
// into memory beforehand) in the same run, its passes between those of the
// run.

#include "bench/classifier/classifier_bench_work.h"
#include "bench/support/bench_util.h"
#include "tra/classrun/run_classifier.h"
#include "tra/files/open_transient_file.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

using namespace korvex;

namespace {

int64_t gSets = 10000;
QString gTra;
QString gScf;
QString gDir;

// The bare loop on the samples of every set, read into memory beforehand.
class TBareLoop {
public:
    // False when the classifier or the sets cannot be read.
    bool Prepare() {
        bool exists = false;
        const std::unique_ptr<TTRBasicFile> file = OpenTransientFile(gTra, exists);
        if (!FLoop.Prepare(gScf) || !file || file->SetsOnFile() != gSets ||
            !bench::ReadClassifiedSamples(*file, FLoop.Classifier(), 1, int(gSets), FSamples))
            return false;
        FClasses.assign(std::size_t(gSets), 0);
        return true;
    }
    // One pass over every set; its seconds. The nearest class of set n is
    // Classes()[n - 1].
    double Pass() { return FLoop.Pass(FSamples, FClasses.data()); }
    const std::vector<uint16_t>& Classes() const { return FClasses; }

private:
    bench::TBareLoop FLoop;
    std::vector<int16_t> FSamples;
    std::vector<uint16_t> FClasses;
};

std::unique_ptr<TBareLoop> gBare;

void BM_BareTransformsAndProducts(benchmark::State& state) {
    gBare = std::make_unique<TBareLoop>();
    if (!gBare->Prepare()) {
        gBare.reset();
        state.SkipWithError("the classifier or the sets cannot be read");
        return;
    }
    for (auto _ : state)
        gBare->Pass();
    state.counters["sets_per_second"] =
        benchmark::Counter(double(gSets), benchmark::Counter::kIsIterationInvariantRate);
}

// The run as the classifier program drives it: each set's header read, the
// set classified with its report and script lines, its feature record written,
// and the feature file's header brought up to date every 250 ms. Each pass
// follows a pass of the bare loop outside its timing, and the ratio is that of
// the fastest passes of each: both meet the same load of the machine.
void BM_ClassifierRun(benchmark::State& state) {
    TTRClassifier classifier;
    bool exists = false;
    const std::unique_ptr<TTRBasicFile> file = OpenTransientFile(gTra, exists);
    if (!gBare || !file || !classifier.LoadFromFile(gScf)) {
        state.SkipWithError("the files do not open");
        return;
    }
    classifier.SetTextFile(gDir + QStringLiteral("/run.txt"));
    classifier.SetSplitFile(gDir + QStringLiteral("/run.txs"));
    classifier.SetSource(file.get());
    const TFeatureInfoRecord info = SortexFeatureInfo();
    const double residentBefore = bench::ResidentMiB();
    double fastestRun = 0;
    double fastestBare = 0;
    bool agrees = true;
    for (auto _ : state) {
        // The outputs of the pass before are removed outside the timing: a
        // run creates its outputs once, and freeing the blocks of a replaced
        // file waits for the disk.
        state.PauseTiming();
        const double bare = gBare->Pass();
        fastestBare = fastestBare > 0 ? std::min(fastestBare, bare) : bare;
        for (const char* name : {"/run.txt", "/run.txs", "/run.trf"})
            QFile::remove(gDir + QLatin1String(name));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        TFeatureFile features(gDir + QStringLiteral("/run.trf"));
        if (!classifier.DataStart() || !features.OpenCreate(info)) {
            state.SkipWithError("the outputs cannot be created");
            return;
        }
        auto notice = std::chrono::steady_clock::now();
        for (int n = 1; n <= file->SetsOnFile(); ++n) {
            if (!file->ReadSetHeader(n) || !classifier.ProcessSet(n)) {
                state.SkipWithError("a set was not classified");
                return;
            }
            const TSortexResult& r = classifier.ResultRecord();
            agrees = agrees && std::size_t(n) <= gBare->Classes().size() &&
                     r.ResultClass == gBare->Classes()[std::size_t(n - 1)];
            if (!features.WriteNextSet(SortexFeatureSet(r))) {
                state.SkipWithError("a feature record was not written");
                return;
            }
            if (std::chrono::steady_clock::now() - notice >= std::chrono::milliseconds(250)) {
                features.UpdateFeatureWriteDirectory();
                notice = std::chrono::steady_clock::now();
            }
        }
        if (!classifier.DataEnd()) {
            state.SkipWithError("the outputs were not completed");
            return;
        }
        const double run = bench::SecondsSince(start);
        fastestRun = fastestRun > 0 ? std::min(fastestRun, run) : run;
    }
    if (!agrees) {
        state.SkipWithError("the run and the bare loop chose different classes");
        return;
    }
    state.counters["sets_per_second"] =
        benchmark::Counter(double(gSets), benchmark::Counter::kIsIterationInvariantRate);
    // How many times the run takes as long as the bare transforms and products.
    state.counters["time_vs_bare"] = fastestBare > 0 ? fastestRun / fastestBare : 0;
    state.counters["rss_growth_mib"] = bench::ResidentMiB() - residentBefore;
}

} // namespace

// The baseline runs first: benchmarks run in the order they are registered.
BENCHMARK(BM_BareTransformsAndProducts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassifierRun)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::ClassifierBenchMain(argc, argv, gSets, gDir, gTra, gScf, [] { gBare.reset(); });
}
