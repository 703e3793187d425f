#pragma once

// What the benchmarks of Sortex's classification share: the benchmark
// classifier (four half-overlapping Hamming windows of 256 samples in dB, the
// level, 32 of the 257 features through a 6 x 32 LDA matrix, four classes with
// full covariances), the recording it classifies (1,024 samples a set, bursts
// that vary with the set number), the read of the samples the classification
// takes of every set, and the same transforms and products with nothing
// around them.

#include "bench/support/bench_util.h"
#include "tests/support/classifier/scf_fixture_writer.h"
#include "tests/support/tra/tra_fixture_writer.h"
#include "tra/classify/classifier.h"
#include "tra/classify/tr_classifier.h"
#include "tra/fft/fft.h"
#include "tra/files/tr_basic_file.h"

#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace korvex::bench {

inline test::TScfSpec BenchScf() {
    constexpr int kWindows = 4;
    constexpr int kWindowSize = 256;
    constexpr int kLowFFT = 4;
    constexpr int kHighFFT = 67;
    constexpr int kLines = kHighFFT - kLowFFT + 1;
    constexpr int kPre = kWindows * kLines + 1;
    constexpr int kCut = 32;
    constexpr int kPost = 6;
    constexpr int kClasses = 4;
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

// Sets 1 .. ASets: channels 1 to 4 in turn, bursts whose frequency, amplitude
// and decay repeat every 105 sets. With ASets = BenchTraCycle the sets repeat
// from then on (set n is set (n - 1) % BenchTraCycle + 1 but for its TR index
// and time), as WriteLargeTraFixture writes them.
inline constexpr int64_t BenchTraCycle = 420;

inline test::TTraFixture BenchTra(int64_t ASets) {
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

// The main of a classifier benchmark: takes "--sets=N" into ASets, writes
// the classifier AScfSpec (the benchmark classifier by default) and a
// recording of ASets sets, its sets those of ACycle over and over
// (WriteLargeTraFixture), into a temporary folder ADir as bench.scf (AScf)
// and bench.tra (ATra), runs the benchmarks and then AAtEnd, while the
// folder still exists.
inline int ClassifierBenchMain(int& argc, char** argv, int64_t& ASets, QString& ADir, QString& ATra,
                               QString& AScf, const std::function<void()>& AAtEnd = {},
                               const test::TTraFixture& ACycle = BenchTra(BenchTraCycle),
                               const test::TScfSpec& AScfSpec = BenchScf()) {
    ASets = TakeSetsArgument(argc, argv, ASets);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    ADir = dir.path();
    ATra = dir.filePath(QStringLiteral("bench.tra"));
    AScf = dir.filePath(QStringLiteral("bench.scf"));
    if (!test::WriteLargeTraFixture(ATra, ACycle, ASets) || !test::WriteScf(AScf, AScfSpec))
        return 2;
    const int result = RunBenchmarks(argc, argv);
    if (AAtEnd)
        AAtEnd();
    return result;
}

// How many samples the classification reads of every set.
inline int SamplesPerClassification(const TTRClassifier& AClassifier) {
    return int((int64_t(AClassifier.NoOfWindows()) + 1) * AClassifier.WindowSize() / 2);
}

// Reads the header and the samples that the classification takes of sets
// AFirst .. AFirst + ACount - 1 into ASamples (one after the other); False
// when a set cannot be read.
inline bool ReadClassifiedSamples(TTRBasicFile& AFile, const TTRClassifier& AClassifier, int AFirst,
                                  int ACount, std::vector<int16_t>& ASamples) {
    const int count = SamplesPerClassification(AClassifier);
    ASamples.resize(std::size_t(ACount) * std::size_t(count));
    for (int i = 0; i < ACount; ++i) {
        const int n = AFirst + i;
        if (!AFile.ReadSetHeader(n) ||
            !AFile.ReadSetSamples(n, int(AFile.PreTriggerSamples()) + AClassifier.TriggerOffset(),
                                  count, ASamples.data() + std::size_t(i) * std::size_t(count)))
            return false;
    }
    return true;
}

// The same transforms and products as the classification with nothing
// around them: the windowed spectra, in dB where the cut reads them, the
// level, the cut, the LDA product and the quadratic forms with the inverse
// covariances, on samples in memory.
class TBareLoop {
public:
    // False when the classifier cannot be read.
    bool Prepare(const QString& AScf) {
        if (!FClassifier.LoadFromFile(AScf))
            return false;
        const TTRClassifier& c = FClassifier;
        FCount = SamplesPerClassification(c);
        FPre = c.PreDimensions();
        FDif = c.HighFFT() - c.LowFFT() + 1;
        FFrom = c.WindowSize() / 2 + c.LowFFT();
        FTo = c.WindowSize() / 2 + c.HighFFT();
        for (int j = 1; j <= c.CutIndexVector().Dimensions(); ++j)
            FCut.push_back(c.CutIndexVector().GetElement(j) - 1);
        // The lines the cut reads, each once: the level is no line.
        for (const int entry : FCut)
            if (entry < c.NoOfWindows() * FDif)
                FReadLines.push_back(entry);
        std::sort(FReadLines.begin(), FReadLines.end());
        FReadLines.erase(std::unique(FReadLines.begin(), FReadLines.end()), FReadLines.end());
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
        FFFT.Setup(FCount, 0, wtHamming, c.WindowSize(), tfft_dB);
        FFeatures.assign(std::size_t(FPre), 0);
        FTrafo.assign(std::size_t(FPost), 0);
        FH.assign(std::size_t(FPost), 0);
        return true;
    }

    const TTRClassifier& Classifier() const { return FClassifier; }

    // One pass over the sets whose samples ASamples holds (as
    // ReadClassifiedSamples reads them); its seconds. The nearest class of
    // the i-th set goes to AClasses[i].
    double Pass(const std::vector<int16_t>& ASamples, uint16_t* AClasses) {
        const auto start = std::chrono::steady_clock::now();
        const std::size_t sets = FCount > 0 ? ASamples.size() / std::size_t(FCount) : 0;
        for (std::size_t n = 0; n < sets; ++n) {
            FFFT.SetDataSmallIntFactorOffset(ASamples.data() + n * std::size_t(FCount), 1, 0);
            const double level = FFFT.NormalizeTimeSignal(FClassifier.NormalizeBy());
            for (int i = 1; i <= FClassifier.NoOfWindows(); ++i) {
                FFFT.SetDataSegment(i);
                FFFT.CalculateWindow();
                FFFT.CalculateFFTPower(FFeatures.data() + std::ptrdiff_t(i - 1) * FDif, FFrom, FTo);
            }
            for (const int entry : FReadLines)
                FFeatures[std::size_t(entry)] = PowerInDb(FFeatures[std::size_t(entry)]);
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
            AClasses[n] = best;
        }
        return SecondsSince(start);
    }

private:
    TTRClassifier FClassifier;
    std::vector<int> FCut, FReadLines;
    std::vector<double> FLdaRows, FMeans, FInverses;
    int FCount = 0, FPre = 0, FDif = 0, FFrom = 0, FTo = 0, FPost = 0, FColumns = 0,
        FClassCount = 0;
    TFFTClass FFFT;
    std::vector<double> FFeatures, FTrafo, FH;
};

} // namespace korvex::bench
