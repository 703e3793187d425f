// The classifier run of Sortex on 10,000 generated sets (--sets=N for another
// count): every set's header and samples read from the TRA file, four
// half-overlapping Hamming windows of 256 samples in dB, the level, 32 of the
// 257 features through a 6 x 32 LDA matrix, the Mahalanobis distances to four
// classes with full covariances, and the report, the splitting script and the
// feature file written, as sets per second and as the ratio of its time to the
// same transforms and products done in a bare loop on the same samples (read
// into memory beforehand) in the same run, its passes between those of the
// run.

#include "bench/support/bench_util.h"
#include "tests/support/classifier/scf_fixture_writer.h"
#include "tests/support/tra/tra_fixture_writer.h"
#include "tra/classify/classifier.h"
#include "tra/classify/tr_classifier.h"
#include "tra/classrun/run_classifier.h"
#include "tra/fft/fft.h"
#include "tra/files/open_transient_file.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

using namespace korvex;

namespace {

constexpr int kWindows = 4;
constexpr int kWindowSize = 256;
constexpr int kLowFFT = 4;
constexpr int kHighFFT = 67;
constexpr int kLines = kHighFFT - kLowFFT + 1;
constexpr int kPre = kWindows * kLines + 1;
constexpr int kCut = 32;
constexpr int kPost = 6;
constexpr int kClasses = 4;

int64_t gSets = 10000;
QString gTra;
QString gScf;
QString gDir;

test::TScfSpec BenchScf() {
    test::TScfSpec scf;
    scf.NoOfClasses = kClasses;
    scf.IsLDATrafo = 1;
    scf.NormalizeBy = 1; // RMS
    scf.NoOfWindows = kWindows;
    scf.WindowSize = kWindowSize;
    scf.LowFFT = kLowFFT;
    scf.HighFFT = kHighFFT;
    scf.TriggerOffset = -32;
    scf.PreDimensions = kPre;
    scf.PostDimensions = kPost;
    scf.SampleRate = 10000000;
    scf.MarkedFeatures.assign(kPre, 0);
    scf.CutIndex.clear();
    for (int j = 0; j < kCut; ++j) {
        const int place = 1 + j * 8;
        scf.CutIndex.push_back(int16_t(place));
        scf.MarkedFeatures[std::size_t(place - 1)] = 1;
    }
    scf.LdaLines = kPost;
    scf.LdaColumns = kCut;
    scf.Lda.clear();
    for (int a = 0; a < kPost; ++a)
        for (int b = 0; b < kCut; ++b)
            scf.Lda.push_back(std::sin(0.37 * (a + 1) * (b + 1)) / kCut);
    scf.Distances.assign(kClasses, 4.0);
    scf.Classes.clear();
    for (int k = 0; k < kClasses; ++k) {
        test::TScfClass c;
        c.Caption = QByteArray("Class ") + QByteArray::number(k + 1);
        c.Dimension = kPost;
        c.MeansIDIndex = k + 1;
        // Full and positive definite: a dominant diagonal with couplings.
        for (int a = 0; a < kPost; ++a)
            for (int b = 0; b < kPost; ++b)
                c.CovMatrix.push_back(a == b ? 2.0 + k : 0.3 / (1 + std::abs(a - b)));
        for (int a = 0; a < kPost; ++a)
            c.Means.push_back(-10.0 * (k + 1) + a);
        scf.Classes.push_back(c);
    }
    return scf;
}

test::TTraFixture BenchTra(int64_t ASets) {
    test::TTraFixture tra;
    tra.SamplesPerSet = 1024;
    tra.SampleRate = 10000000;
    tra.TimeBase = 10000000;
    tra.Comment = "classifier benchmark";
    for (int64_t n = 1; n <= ASets; ++n) {
        test::TTraFixtureSet set;
        set.Channel = uint16_t(1 + n % 4);
        set.TRIndex = int32_t(n);
        set.Time = 1000 * n;
        set.PreTrigger = 128;
        set.Wave = {test::TTraWave::Burst, double(40 + 20 * (n % 5)), double(1000 + 300 * (n % 7)),
                    double(50 + 40 * (n % 3))};
        tra.Sets.push_back(set);
    }
    return tra;
}

// The samples that the classification reads of every set.
std::vector<std::vector<int16_t>> ReadSamples(const TTRClassifier& AClassifier) {
    bool exists = false;
    const std::unique_ptr<TTRBasicFile> file = OpenTransientFile(gTra, exists);
    std::vector<std::vector<int16_t>> samples;
    if (!file)
        return samples;
    const int count = int((int64_t(AClassifier.NoOfWindows()) + 1) * AClassifier.WindowSize() / 2);
    for (int n = 1; n <= file->SetsOnFile(); ++n) {
        std::vector<int16_t> data(static_cast<std::size_t>(count));
        if (!file->ReadSetHeader(n) ||
            !file->SeekAndRead(n, int(file->PreTriggerSamples()) + AClassifier.TriggerOffset(),
                               count, data.data()))
            return {};
        samples.push_back(std::move(data));
    }
    return samples;
}

// The same transforms and products with nothing around them: the windowed
// dB spectra, the level, the cut, the LDA product and the quadratic forms with
// the inverse covariances, on samples in memory.
class TBareLoop {
public:
    // False when the classifier or the sets cannot be read.
    bool Prepare() {
        if (!FClassifier.LoadFromFile(gScf))
            return false;
        FSamples = ReadSamples(FClassifier);
        if (int64_t(FSamples.size()) != gSets)
            return false;
        const TTRClassifier& c = FClassifier;
        FPre = c.PreDimensions();
        FDif = c.HighFFT() - c.LowFFT() + 1;
        FFrom = c.WindowSize() / 2 + c.LowFFT();
        FTo = c.WindowSize() / 2 + c.HighFFT();
        for (int j = 1; j <= c.CutIndexVector().Dimensions(); ++j)
            FCut.push_back(c.CutIndexVector().GetElement(j) - 1);
        const TRectMatrix& lda = c.CutLDAMatrix();
        FPost = lda.Lines();
        FColumns = lda.Columns();
        for (int a = 1; a <= FPost; ++a)
            for (int b = 1; b <= FColumns; ++b)
                FLdaRows.push_back(lda.GetElement(a, b));
        FClassCount = c.ClfDataList().Count();
        for (int k = 1; k <= FClassCount; ++k) {
            const TSortexData& data = c.ClfDataList()[k];
            TMahalanobisClassifier distance(FPost);
            distance.SetCovarianceMatrix(*data.CovMatrix());
            for (int a = 1; a <= FPost; ++a) {
                FMeans.push_back(data.Averages()->GetElement(a));
                for (int b = 1; b <= FPost; ++b)
                    FInverses.push_back(distance.InvCovMatrix().GetElement(a, b));
            }
        }
        FFFT.Setup(int(FSamples[0].size()), 0, wtHamming, c.WindowSize(), tfft_dB);
        FFeatures.assign(std::size_t(FPre), 0);
        FTrafo.assign(std::size_t(FPost), 0);
        FH.assign(std::size_t(FPost), 0);
        FClasses.assign(FSamples.size(), 0);
        return true;
    }

    // One pass over every set; its seconds. The nearest class of set n is
    // Classes()[n - 1].
    double Pass() {
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t n = 0; n < FSamples.size(); ++n) {
            FFFT.SetDataSmallIntFactorOffset(FSamples[n].data(), 1, 0);
            const double level = FFFT.NormalizeTimeSignal(FClassifier.NormalizeBy());
            for (int i = 1; i <= FClassifier.NoOfWindows(); ++i) {
                FFFT.SetDataSegment(i);
                FFFT.CalculateWindow();
                FFFT.CalculateFFTDouble(FFeatures.data() + std::ptrdiff_t(i - 1) * FDif, FFrom,
                                        FTo);
            }
            FFeatures[std::size_t(FPre - 1)] = level;
            const double* row = FLdaRows.data();
            for (int a = 0; a < FPost; ++a, row += FColumns) {
                double sum = 0;
                for (int b = 0; b < FColumns; ++b)
                    sum += row[b] * FFeatures[std::size_t(FCut[std::size_t(b)])];
                FTrafo[std::size_t(a)] = sum;
            }
            double nearest = 0;
            uint16_t best = 0;
            for (int k = 0; k < FClassCount; ++k) {
                const double* mean = FMeans.data() + std::ptrdiff_t(k) * FPost;
                const double* inverse = FInverses.data() + std::ptrdiff_t(k) * FPost * FPost;
                for (int a = 0; a < FPost; ++a)
                    FH[std::size_t(a)] = FTrafo[std::size_t(a)] - mean[a];
                double form = 0;
                for (int a = 0; a < FPost; ++a) {
                    double sum = 0;
                    for (int b = 0; b < FPost; ++b)
                        sum += inverse[a * FPost + b] * FH[std::size_t(b)];
                    form += FH[std::size_t(a)] * sum;
                }
                const double distance = std::sqrt(form);
                if (k == 0 || distance < nearest) {
                    nearest = distance;
                    best = uint16_t(k + 1);
                }
            }
            FClasses[n] = best;
        }
        return bench::SecondsSince(start);
    }

    const std::vector<uint16_t>& Classes() const { return FClasses; }

private:
    TTRClassifier FClassifier;
    std::vector<std::vector<int16_t>> FSamples;
    std::vector<int> FCut;
    std::vector<double> FLdaRows, FMeans, FInverses;
    int FPre = 0, FDif = 0, FFrom = 0, FTo = 0, FPost = 0, FColumns = 0, FClassCount = 0;
    TFFTClass FFFT;
    std::vector<double> FFeatures, FTrafo, FH;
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
    gSets = bench::TakeSetsArgument(argc, argv, gSets);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    gDir = dir.path();
    gTra = dir.filePath("bench.tra");
    gScf = dir.filePath("bench.scf");
    if (!test::WriteTraFixture(gTra, BenchTra(gSets)) || !test::WriteScf(gScf, BenchScf()))
        return 2;
    const int result = bench::RunBenchmarks(argc, argv);
    gBare.reset();
    return result;
}
