// The classification of single sets on fixture TRA and classifier files: the
// choice of the class and its ratios, the texts of the incompatibilities, the
// samples read and where the features of a tone lie.

#include "tra/classify/tr_classifier.h"
#include "tra/files/open_transient_file.h"
#include "tra/matrix/vectors.h"

#include "tests/support/classifier/sortex_sample.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace korvex {
namespace {

struct TChoiceRow {
    const char* Name;
    std::vector<double> Distances;
    std::vector<double> References;
    uint16_t Class;
    float DistRatio;
    float HitRatio;
    float OffRatio;
};

TEST(SetClassification, ChoosesTheNearestClassWithItsRatios) {
    const TChoiceRow rows[] = {
        // Equal distances: the lower class number wins, the runner-up is as near.
        {"tie goes to class 1", {2, 2}, {4, 1}, 1, 0.5f, 1.0f, 1.0f},
        // s = 3 is the third class's distance; 1 × 3 / 9.
        {"class 2 of (5, 1, 3)", {5, 1, 3}, {1, 2, 1}, 2, 0.5f, 1.0f / 3, 1.0f / 3},
        {"class 1 of (1, 5, 3)", {1, 5, 3}, {1, 1, 1}, 1, 1.0f, 1.0f / 3, 1.0f / 3},
        {"a later tie keeps the earlier class", {4, 3, 3}, {1, 1, 1}, 2, 3.0f, 1.0f, 0.9f},
        // Only the distance ratio with one class.
        {"one class", {3}, {2}, 1, 1.5f, 0, 0},
        {"one class without reference distance", {3}, {0}, 1, 0, 0, 0},
        {"winner without reference distance", {1, 2}, {0, 5}, 1, 0, 0.5f, 2.0f / 3},
        {"all at distance 0", {0, 0, 0}, {1, 1, 1}, 1, 0, 0, 0},
    };
    for (const TChoiceRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TVector references(int(row.References.size()));
        for (int k = 1; k <= references.Dimensions(); ++k)
            references.SetElement(k, row.References[size_t(k - 1)]);
        TSortexQuality quality;
        quality.HitRatio = 7;
        EXPECT_EQ(ChooseNearestClass(row.Distances.data(), int(row.Distances.size()), references,
                                     quality),
                  row.Class);
        EXPECT_FLOAT_EQ(quality.DistRatio, row.DistRatio);
        EXPECT_FLOAT_EQ(quality.HitRatio, row.HitRatio);
        EXPECT_FLOAT_EQ(quality.OffRatio, row.OffRatio);
    }
}

// A classifier and a TRA file of the sample kinds, with the changes of a test.
struct TSetup {
    test::TScfSpec Scf = test::SortexSampleScf();
    test::TTraFixture Tra = test::SortexSampleTra(2);
};

class TClassified {
public:
    explicit TClassified(const TSetup& ASetup) {
        const QString folder = test::FreshDir();
        TraName = folder + QStringLiteral("/sets.tra");
        EXPECT_TRUE(test::WriteScf(folder + QStringLiteral("/sample.scf"), ASetup.Scf));
        EXPECT_TRUE(test::WriteTraFixture(TraName, ASetup.Tra));
        Loaded = Classifier.LoadFromFile(folder + QStringLiteral("/sample.scf"));
        bool exists = false;
        File = OpenTransientFile(TraName, exists);
        EXPECT_NE(File, nullptr);
        Classifier.SetOnError([this](const QString& AText) { Reports.push_back(AText); });
        if (File)
            Classifier.SetSource(File.get());
    }
    bool Process(int ASetNo) {
        return File->ReadSetHeader(ASetNo) && Classifier.ProcessSet(ASetNo);
    }

    TTRClassifier Classifier;
    std::unique_ptr<TTRBasicFile> File;
    QString TraName;
    std::vector<QString> Reports;
    bool Loaded = false;
};

TEST(SetClassification, RefusesSetsTheClassifierWasNotMadeFor) {
    const QString expectsRate =
        QStringLiteral(":\rClassifier expects sample rate of 1000 kHz but ");
    struct TRow {
        const char* Name;
        int32_t ClassifierRate;
        int32_t FileRate;
        int32_t TriggerOffset;
        int32_t PreTrigger;
        int32_t SamplesPerSet;
        QString Text; // after "File incompatibility detected in <file> at set 1"; empty: accepted
        int StartSample;
    };
    const TRow rows[] = {
        {"1 Hz below is the same rate", 1000000, 999999, 0, 16, 128, {}, 16},
        {"1 Hz above is the same rate", 1000000, 1000001, 0, 16, 128, {}, 16},
        // Five significant digits: 999.998 kHz reads as 1000.
        {"2 Hz below is another rate", 1000000, 999998, 0, 16, 128,
         expectsRate + QStringLiteral("1000 kHz detected."), 0},
        {"another rate", 1000000, 2500000, 0, 16, 128,
         expectsRate + QStringLiteral("2500 kHz detected."), 0},
        {"rate 0 takes every file", 0, 123457, 0, 16, 128, {}, 16},
        {"too short a pretrigger", 10000000, 10000000, -100, 80, 256,
         QStringLiteral("\rClassifier expects pretrigger of more than 100 samples but 80 samples "
                        "detected."),
         0},
        {"the set read from its first sample", 10000000, 10000000, -100, 100, 256, {}, 0},
        {"64 samples from 80 exceed 128", 10000000, 10000000, 0, 80, 128,
         QStringLiteral(":\rReading exceeds page length. 144 samples expected but 128 detected."),
         0},
        {"64 samples from 64 fill 128", 10000000, 10000000, 0, 64, 128, {}, 64},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TSetup setup;
        setup.Scf.SampleRate = row.ClassifierRate;
        setup.Scf.TriggerOffset = row.TriggerOffset;
        setup.Tra.SampleRate = row.FileRate;
        setup.Tra.SamplesPerSet = row.SamplesPerSet;
        setup.Tra.Sets[0].PreTrigger = row.PreTrigger;
        TClassified run(setup);
        ASSERT_TRUE(run.Loaded) << run.Classifier.LoadError().toStdString();
        ASSERT_TRUE(run.Classifier.DataStart());
        const bool accepted = row.Text.isEmpty();
        EXPECT_EQ(run.Process(1), accepted);
        if (accepted) {
            EXPECT_TRUE(run.Reports.empty());
            EXPECT_EQ(run.Classifier.StartSample(), row.StartSample);
            EXPECT_EQ(run.Classifier.TotalSets(), 1);
        } else {
            const QString text = QStringLiteral("File incompatibility detected in ") + run.TraName +
                                 QStringLiteral(" at set 1") + row.Text;
            ASSERT_EQ(run.Reports.size(), 1u);
            EXPECT_EQ(run.Reports[0].toStdString(), text.toStdString());
            EXPECT_EQ(run.Classifier.LastError().toStdString(), text.toStdString());
            // Nothing is counted for a refused set.
            EXPECT_EQ(run.Classifier.TotalSets(), 0);
        }
        run.Classifier.DataEnd();
    }
}

TEST(SetClassification, ASetThatCannotBeReadIsReported) {
    TSetup setup;
    TClassified run(setup);
    ASSERT_TRUE(run.Loaded);
    ASSERT_TRUE(run.File->ReadSetHeader(1));
    EXPECT_FALSE(run.Classifier.ProcessSet(3));
    ASSERT_EQ(run.Reports.size(), 1u);
    EXPECT_EQ(run.Reports[0],
              QStringLiteral("Error reading file ") + run.TraName + QStringLiteral(" at set 3"));
}

// Whether any line of window AWindow (FFTDif lines each) is above -200 dB.
bool WindowHears(const TVector& AFeatures, int AWindow, int ALines) {
    for (int j = 1; j <= ALines; ++j)
        if (AFeatures.GetElement((AWindow - 1) * ALines + j) > -200.0)
            return true;
    return false;
}

TEST(SetClassification, ThreeWindowsOf256StartAtSamples1And129And257) {
    TSetup setup;
    setup.Scf.NoOfWindows = 3;
    setup.Scf.WindowSize = 256;
    setup.Scf.LowFFT = 1;
    setup.Scf.HighFFT = 4;
    setup.Scf.PreDimensions = 13;
    setup.Scf.MarkedFeatures.assign(13, 0);
    setup.Scf.CutIndex = {1, 13};
    setup.Tra.SamplesPerSet = 512;
    // One sample of the buffer (from 1) is not zero: the windows that hear it.
    struct TRow {
        int Sample;
        bool Hears[3];
    };
    const TRow rows[] = {{1, {true, false, false}},   {128, {true, false, false}},
                         {129, {true, true, false}},  {256, {true, true, false}},
                         {257, {false, true, true}},  {384, {false, true, true}},
                         {385, {false, false, true}}, {512, {false, false, true}}};
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Sample);
        setup.Tra.Sets[0].PreTrigger = 0;
        setup.Tra.Sets[0].Samples.assign(512, 0);
        setup.Tra.Sets[0].Samples[size_t(row.Sample - 1)] = 1000;
        TClassified run(setup);
        ASSERT_TRUE(run.Loaded) << run.Classifier.LoadError().toStdString();
        EXPECT_EQ(run.Classifier.SamplesToRead(), 512);
        ASSERT_TRUE(run.Process(1));
        for (int w = 1; w <= 3; ++w)
            EXPECT_EQ(WindowHears(*run.Classifier.SourceVector(), w, 4), row.Hears[w - 1]) << w;
    }
}

// The entry of the largest value among the FFTDif lines of window AWindow.
int PeakLine(const TVector& AFeatures, int AWindow, int ALines) {
    int peak = 1;
    for (int j = 2; j <= ALines; ++j)
        if (AFeatures.GetElement((AWindow - 1) * ALines + j) >
            AFeatures.GetElement((AWindow - 1) * ALines + peak))
            peak = j;
    return peak;
}

TEST(SetClassification, AToneAtAnExactLinePeaksAtItsFeature) {
    // Three windows of 64 samples: buffer samples 1..64, 33..96 and 65..128.
    // The set is silent up to the third window's start, then a tone of 8
    // periods per window.
    TSetup setup;
    setup.Scf.NoOfWindows = 3;
    setup.Scf.PreDimensions = 3 * 32 + 1;
    setup.Scf.MarkedFeatures.assign(97, 0);
    setup.Tra.SamplesPerSet = 128;
    test::TTraFixtureSet& set = setup.Tra.Sets[0];
    set.PreTrigger = 0;
    set.Samples.assign(128, 0);
    for (int k = 64; k < 128; ++k)
        set.Samples[size_t(k)] = int16_t(std::lround(1000 * std::sin(2 * M_PI * 8 * k / 64.0)));
    TClassified run(setup);
    ASSERT_TRUE(run.Loaded) << run.Classifier.LoadError().toStdString();
    ASSERT_TRUE(run.Process(1));
    const TVector& features = *run.Classifier.SourceVector();
    // Entry 1 of a window is line 0 (LowFFT 1): line 8 is entry 9.
    EXPECT_EQ(PeakLine(features, 3, 32), 9);
    EXPECT_EQ(PeakLine(features, 2, 32), 9);
    for (int j = 1; j <= 32; ++j)
        EXPECT_EQ(features.GetElement(j), -200.0) << j;
    // The last entry is the level of the signal.
    EXPECT_GT(features.GetElement(97), 0.0);

    // A silent set: level 0 and every line -200 dB.
    setup.Tra.Sets[0].Samples.assign(128, 0);
    TClassified silent(setup);
    ASSERT_TRUE(silent.Process(1));
    for (int j = 1; j <= 96; ++j)
        EXPECT_EQ(silent.Classifier.SourceVector()->GetElement(j), -200.0) << j;
    EXPECT_EQ(silent.Classifier.SourceVector()->GetElement(97), 0.0);
}

TEST(SetClassification, TheSampleKindsFallIntoTheirClasses) {
    TSetup setup;
    setup.Tra = test::SortexSampleTra(4);
    TClassified run(setup);
    ASSERT_TRUE(run.Loaded) << run.Classifier.LoadError().toStdString();
    ASSERT_TRUE(run.Classifier.DataStart());
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(run.Process(n));
        const TSortexResult& result = run.Classifier.ResultRecord();
        EXPECT_EQ(result.SetNo, n);
        EXPECT_EQ(result.TRIndex, 100 + n);
        EXPECT_EQ(result.Channel, n % 2 == 1 ? 1 : 2);
        EXPECT_EQ(result.ResultClass, n % 2 == 1 ? 1 : 2);
        EXPECT_EQ(result.Caption, n % 2 == 1 ? QByteArray("Low tone") : QByteArray("High tone"));
        EXPECT_EQ(result.TrafoVector, run.Classifier.TrafoVector());
        EXPECT_EQ(result.TrafoVector->IDIndex(), n);
    }
    EXPECT_EQ(run.Classifier.ClassCount(1), 2);
    EXPECT_EQ(run.Classifier.ClassCount(2), 2);
    EXPECT_EQ(run.Classifier.ClassData(3), nullptr);
    EXPECT_EQ(run.Classifier.ClassData(2)->Caption(), QByteArray("High tone"));
    run.Classifier.DataEnd();
}

} // namespace
} // namespace korvex

namespace korvex {
namespace {

// Three windows, a band of eight lines, a cut of seven features from all
// three windows and the level, a real 3 x 7 LDA matrix and three classes with
// full covariances: the numbers below were computed outside the project by
// tests/support/classifier/lda_expected.py (the fixture's bursts, a direct DFT
// of the Hamming-windowed segments, decibels, the LDA product, the exact
// inverse of every covariance in fractions, the nearest class). Run it to
// print this table again; the fixture here and there must agree.
TEST(SetClassification, AnLdaClassifierWithFullCovariancesAndThreeWindows) {
    struct TBurst {
        double Bin, Amplitude, Decay;
    };
    const TBurst bursts[] = {{12, 3000, 20}, {24, 2500, 60}, {12, 1500, 80},
                             {24, 2000, 15}, {18, 2800, 40}, {12, 2200, 25}};
    struct TExpected {
        int Set;
        std::vector<double> Trafo;
        std::vector<double> Distances;
        uint16_t Class;
        double DistRatio, HitRatio, OffRatio;
    };
    const TExpected expected[] = {
        {1,
         {-8.614484276, -17.81985431, -60.74305208},
         {0.9396798555, 12.94368226, 26.22204079},
         1,
         0.187935971,
         0.0725975682,
         0.0702907679},
        {2,
         {-18.7716055, -21.6699012, -89.5218829},
         {22.91107665, 22.24829672, 1.180473288},
         3,
         0.168639041,
         0.053059041,
         0.0764227791},
        {3,
         {-13.99569925, -21.73396256, -56.83413821},
         {5.05663278, 1.412332268, 30.30888501},
         2,
         0.235388711,
         0.279302913,
         0.115205125},
        {4,
         {-14.06680602, -15.42019634, -89.9371406},
         {21.88484662, 26.01730435, 1.181130747},
         3,
         0.168732964,
         0.0539702548,
         0.0721914289},
        {5,
         {-14.84292338, -22.16542023, -54.66036527},
         {6.148813539, 0.9158024213, 32.5353633},
         2,
         0.152633737,
         0.148939696,
         0.0693790076},
        {6,
         {-9.682293707, -19.4487468, -58.66395738},
         {0.9448717868, 9.543328109, 28.0665793},
         1,
         0.188974357,
         0.0990086243,
         0.0735217636},
    };

    TSetup setup;
    test::TScfSpec& scf = setup.Scf;
    scf.NoOfClasses = 3;
    scf.IsLDATrafo = 1;
    scf.NormalizeBy = 1; // RMS
    scf.NoOfWindows = 3;
    scf.WindowSize = 32;
    scf.LowFFT = 2;
    scf.HighFFT = 9;
    scf.TriggerOffset = -4;
    scf.PreDimensions = 25;
    scf.PostDimensions = 3;
    scf.SampleRate = 10000000;
    scf.CutIndex = {3, 6, 11, 14, 19, 22, 25};
    scf.MarkedFeatures.assign(25, 0);
    for (int16_t place : scf.CutIndex)
        scf.MarkedFeatures[std::size_t(place - 1)] = 1;
    scf.LdaLines = 3;
    scf.LdaColumns = 7;
    scf.Lda = {0.9, -0.4, 0.3,   0.2,  -0.5, 0.1, 0.05, 0.1, 0.7, -0.2, 0.6,
               0.3, -0.8, -0.02, -0.3, 0.2,  0.8, -0.1, 0.4, 0.5, 0.1};
    scf.Distances = {5, 6, 7};
    scf.Classes = {
        {"Short low",
         -1,
         3,
         -1,
         {1.0, 0.6, -0.3, 0.6, 2.0, 0.4, -0.3, 0.4, 3.0},
         -1,
         1,
         {-9.0, -18.5, -59.5}},
        {"Long low",
         -1,
         3,
         -1,
         {0.5, -0.2, 0.1, -0.2, 0.8, 0.3, 0.1, 0.3, 2.5},
         -1,
         2,
         {-14.5, -22.0, -55.5}},
        {"High",
         -1,
         3,
         -1,
         {6.0, 4.5, 0.5, 4.5, 8.0, -1.0, 0.5, -1.0, 1.5},
         -1,
         3,
         {-16.5, -18.5, -89.5}},
    };
    setup.Tra = test::SortexSampleTra(0);
    for (const TBurst& b : bursts) {
        test::TTraFixtureSet set;
        set.PreTrigger = 20;
        set.Wave = {test::TTraWave::Burst, b.Bin, b.Amplitude, b.Decay};
        setup.Tra.Sets.push_back(set);
    }

    TClassified run(setup);
    ASSERT_TRUE(run.Loaded) << run.Classifier.LoadError().toStdString();
    ASSERT_TRUE(run.Classifier.DataStart());
    // The transform works in single precision: a line 70 dB below the peak
    // of its window is right to about 1e-3 dB, and the distances to 3e-4.
    // A wrong window order, LDA product or covariance inverse is off by
    // whole units.
    const auto near = [](double AValue, double AExpected) {
        return std::fabs(AValue - AExpected) <= 1e-3 * std::max(1.0, std::fabs(AExpected));
    };
    for (const TExpected& row : expected) {
        SCOPED_TRACE(row.Set);
        ASSERT_TRUE(run.Process(row.Set));
        const TVector& trafo = *run.Classifier.TrafoVector();
        ASSERT_EQ(trafo.Dimensions(), 3);
        for (int a = 1; a <= 3; ++a)
            EXPECT_PRED2(near, trafo.GetElement(a), row.Trafo[std::size_t(a - 1)]) << a;
        ASSERT_EQ(run.Classifier.Distances().size(), 3u);
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_PRED2(near, run.Classifier.Distances()[k], row.Distances[k]) << k + 1;
        const TSortexResult& result = run.Classifier.ResultRecord();
        EXPECT_EQ(result.ResultClass, row.Class);
        EXPECT_PRED2(near, result.Quality.DistRatio, row.DistRatio);
        EXPECT_PRED2(near, result.Quality.HitRatio, row.HitRatio);
        EXPECT_PRED2(near, result.Quality.OffRatio, row.OffRatio);
    }
    EXPECT_TRUE(run.Reports.empty());
}

} // namespace
} // namespace korvex

namespace korvex {
namespace {

// The features of set ASetNo with every line in dB, as the dB scale of the
// transform gives them: the same reading, normalizing and windows as the
// classifier's, each line's logarithm taken.
TVector EveryLineInDb(TClassified& ARun, int ASetNo) {
    const TTRClassifier& c = ARun.Classifier;
    std::vector<int16_t> samples(std::size_t(c.SamplesToRead()));
    EXPECT_TRUE(
        ARun.File->ReadSetSamples(ASetNo, c.StartSample(), c.SamplesToRead(), samples.data()));
    TFFTClass fft;
    fft.Setup(c.SamplesToRead(), 0, wtHamming, c.WindowSize(), tfft_dB);
    fft.SetDataSmallIntFactorOffset(samples.data(), 1, 0);
    TVector features(c.PreDimensions());
    features.SetElement(c.PreDimensions(), fft.NormalizeTimeSignal(c.NormalizeBy()));
    const int lines = c.HighFFT() - c.LowFFT() + 1;
    for (int i = 1; i <= c.NoOfWindows(); ++i) {
        fft.SetDataSegment(i);
        fft.CalculateWindow();
        fft.CalculateFFTDouble(features.Data() + std::ptrdiff_t(i - 1) * lines,
                               c.WindowSize() / 2 + c.LowFFT(), c.WindowSize() / 2 + c.HighFFT());
    }
    return features;
}

TEST(SetClassification, TheLogarithmOfTheLinesReadAloneLeavesFeaturesAndClassesAsTheyWere) {
    struct TRow {
        const char* Name;
        void (*Change)(test::TScfSpec&);
    };
    const TRow rows[] = {
        // The 32 lines and the level through a 2 × 33 LDA matrix that weighs
        // every entry.
        {"every line",
         [](test::TScfSpec& AScf) {
             AScf.IsLDATrafo = 1;
             AScf.CutIndex.clear();
             for (int16_t j = 1; j <= 33; ++j)
                 AScf.CutIndex.push_back(j);
             AScf.LdaColumns = 33;
             AScf.Lda.assign(2 * 33, 0.001);
             AScf.Lda[8] = 1;
             AScf.Lda[33 + 16] = 1;
         }},
        // The sample classifier: lines 8 and 16, no LDA.
        {"some lines", [](test::TScfSpec&) {}},
        // Line 8 twice and the level, through an LDA matrix.
        {"some lines, one twice, and the level",
         [](test::TScfSpec& AScf) {
             AScf.IsLDATrafo = 1;
             AScf.CutIndex = {9, 17, 9, 33};
             AScf.LdaColumns = 4;
             AScf.Lda = {1, 0, 0, 0.001, 0, 1, 0, 0.001};
         }},
        // Line 8 alone: loud for the low tone, silent for the high one.
        {"one line",
         [](test::TScfSpec& AScf) {
             AScf.CutIndex = {9};
             AScf.PostDimensions = 1;
             AScf.LdaLines = 1;
             AScf.LdaColumns = 1;
             AScf.Lda = {1};
             AScf.Classes = {{"Low tone", -1, 1, -1, {100}, -1, 1, {-94}},
                             {"High tone", -1, 1, -1, {100}, -1, 2, {-200}}};
         }},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TSetup setup;
        setup.Tra = test::SortexSampleTra(4);
        row.Change(setup.Scf);
        TClassified run(setup);
        ASSERT_TRUE(run.Loaded) << run.Classifier.LoadError().toStdString();
        const TTRClassifier& c = run.Classifier;
        for (int n = 1; n <= 4; ++n) {
            SCOPED_TRACE(n);
            ASSERT_TRUE(run.Process(n));
            const TVector expected = EveryLineInDb(run, n);
            // What the class is chosen from, before the features are asked for.
            TVector cut(c.CutIndexVector().Dimensions());
            for (int j = 1; j <= cut.Dimensions(); ++j)
                cut.SetElement(j, expected.GetElement(c.CutIndexVector().GetElement(j)));
            TVector trafo(c.CutLDAMatrix().Lines());
            if (c.IsLDATrafo())
                trafo.RectMatrixMultiply(c.CutLDAMatrix(), cut);
            else
                trafo = cut;
            ASSERT_EQ(c.TrafoVector()->Dimensions(), trafo.Dimensions());
            for (int j = 1; j <= trafo.Dimensions(); ++j)
                EXPECT_EQ(c.TrafoVector()->GetElement(j), trafo.GetElement(j)) << j;
            EXPECT_EQ(c.ResultRecord().ResultClass, n % 2 == 1 ? 1 : 2);
            // Every line in dB, bit for bit, also those the cut does not read.
            const TVector& features = *c.SourceVector();
            for (int j = 1; j <= expected.Dimensions(); ++j)
                EXPECT_EQ(features.GetElement(j), expected.GetElement(j)) << j;
        }
    }
}

} // namespace
} // namespace korvex
