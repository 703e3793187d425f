// The feature sets of a classifier builder on their temporary files: the
// layout, the statistics, the covariance matrix, a cancelled build, and the
// preconditions of a feature set.

#include "tra/classrun/features.h"

#include "platform/dialogs/messages/scripted_responder.h"
#include "platform/rtl/binary.h"
#include "tests/support/test_env.h"
#include "tests/support/tra/tra_fixture_writer.h"
#include "tra/classify/classifier.h"

#include <gtest/gtest.h>

#include <QFile>

#include <vector>

namespace korvex {
namespace {

TVector Vec(const std::vector<double>& AValues) {
    TVector v(int(AValues.size()));
    for (int i = 1; i <= v.Dimensions(); ++i)
        v.SetElement(i, AValues[size_t(i - 1)]);
    return v;
}

TEST(Features, PreconditionsAreErrorsOfTheCaller) {
    const TClassComment comment(QStringLiteral("Burst"));
    const QString dir = test::FreshDir();
    EXPECT_THROW(TFeatures(scBasic, 1, dir, nullptr), EFeatureSetError);
    EXPECT_THROW(TFeatures(scUndefined, 1, dir, &comment), EFeatureSetError);
    struct TRow {
        TStepCode Code;
        const char* Extension;
    };
    for (const TRow& row : {TRow{scExtracted, ".ftc"}, TRow{scBasic, ".ftb"},
                            TRow{scTransformed, ".ftt"}, TRow{scTest, ".ftx"}}) {
        TFeatures features(row.Code, 3, dir, &comment);
        EXPECT_EQ(features.FileName(), dir + QStringLiteral("/Class3") + row.Extension);
        EXPECT_EQ(features.TempPath(), dir + QLatin1Char('/'));
        EXPECT_EQ(features.Caption(), QStringLiteral("Burst"));
        const auto copy = features.CreateCopy();
        EXPECT_EQ(copy->FileName(), features.FileName());
        EXPECT_EQ(copy->NoOfVectors(), 0);
    }
}

TEST(Features, VectorsStatisticsAndTheFileLayout) {
    const TClassComment comment(QStringLiteral("Tone"));
    const QString dir = test::FreshDir() + QStringLiteral("/tmp");
    TFeatures features(scBasic, 2, dir, &comment);
    ASSERT_TRUE(features.CreateFile(3));
    features.Descriptions() = {QStringLiteral("line 8"), QStringLiteral("line 16"),
                               QStringLiteral("Level")};
    const std::vector<std::vector<double>> vectors = {
        {1, 10, -2}, {3, 10, 0}, {2, 10, 4}, {6, 10, 2}};
    for (const auto& v : vectors)
        ASSERT_TRUE(features.WriteVector(Vec(v)));
    // A vector of another size is not written and not counted.
    EXPECT_FALSE(features.WriteVector(Vec({1, 2})));
    EXPECT_EQ(features.NoOfVectors(), 4);
    features.CloseStatistics();
    EXPECT_DOUBLE_EQ(features.Averages()->GetElement(1), 3);
    EXPECT_DOUBLE_EQ(features.Averages()->GetElement(3), 1);
    EXPECT_DOUBLE_EQ(features.Variances()->GetElement(1), 3.5);
    // 10 everywhere: a variance that rounding could push below 0 is 0.
    EXPECT_EQ(features.Variances()->GetElement(2), 0.0);
    EXPECT_DOUBLE_EQ(features.Minima()->GetElement(3), -2);
    EXPECT_DOUBLE_EQ(features.Maxima()->GetElement(1), 6);
    features.CloseFile();
    EXPECT_TRUE(features.Valid());

    // S = 8 + 3 × 8; the fourth vector at 1024 + 768 + 14 × S.
    const QByteArray bytes = test::ReadFileBytes(features.FileName());
    const int64_t s = 32;
    ASSERT_EQ(bytes.size(), 1024 + 768 + 15 * s);
    EXPECT_EQ(TFeatures::SlotOffset(3, 14), 1024 + 768 + 14 * s);
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.constData());
    EXPECT_EQ(bytes.left(29), QByteArray("Korvex Feature Vector File\r\n\x1a"));
    EXPECT_EQ(rtl::GetU16(b + 64), 260);
    EXPECT_EQ(rtl::GetI32(b + 66), 4);
    EXPECT_EQ(rtl::GetU16(b + 70), 3);
    EXPECT_EQ(bytes.mid(1024 + 256, 8), QByteArray("line 16\0", 8));
    EXPECT_EQ(rtl::GetI32(b + 1024 + 768 + 14 * s), 3);
    double last = 0;
    std::memcpy(&last, b + 1024 + 768 + 14 * s + 8 + 16, 8);
    EXPECT_EQ(last, 2.0);
    // The seven slots behind the statistics stay empty.
    EXPECT_EQ(bytes.mid(int(1024 + 768 + 4 * s), int(7 * s)), QByteArray(int(7 * s), '\0'));

    // Read back, and the covariance matrix from the file.
    TFeatures again(scBasic, 2, dir, &comment);
    ASSERT_TRUE(again.OpenFileRead());
    EXPECT_TRUE(again.Valid());
    EXPECT_EQ(again.Descriptions()[2], QStringLiteral("Level"));
    TVector v(3);
    ASSERT_TRUE(again.ReadVector(2, v));
    EXPECT_EQ(v.GetElement(1), 3.0);
    EXPECT_FALSE(again.ReadVector(5, v));
    const TMatrix* cov = again.CovMatrix();
    ASSERT_NE(cov, nullptr);
    EXPECT_DOUBLE_EQ(cov->GetElement(1, 1), 3.5);
    // (x1 − 3)(x3 − 1) summed over the vectors: 6 + 0 + (−3) + 3, over 4.
    EXPECT_DOUBLE_EQ(cov->GetElement(1, 3), 1.5);
    EXPECT_DOUBLE_EQ(cov->GetElement(3, 1), 1.5);
    EXPECT_EQ(cov->GetElement(2, 2), 0.0);
}

TEST(Features, ACancelledCovarianceBuildIsNotComplete) {
    const TClassComment comment(QStringLiteral("Tone"));
    TFeatures features(scTest, 1, test::FreshDir(), &comment);
    ASSERT_TRUE(features.CreateFile(2));
    for (int i = 0; i < 25; ++i)
        ASSERT_TRUE(features.WriteVector(Vec({double(i), double(i % 3)})));
    features.CloseStatistics();
    features.CloseFile();
    QStringList reports;
    bool cancel = true;
    features.SetOnProgressCancel([&](float, const QString& AStatus, bool& AUserBreak) {
        reports << AStatus;
        // The second report asks to cancel.
        AUserBreak = cancel && reports.size() == 2;
    });
    EXPECT_EQ(features.CovMatrix(), nullptr);
    EXPECT_FALSE(features.CovMatrixComplete());
    EXPECT_EQ(reports,
              (QStringList{QStringLiteral("Building covariance matrix for [Tone]: 4.0%"),
                           QStringLiteral("Building covariance matrix for [Tone]: 44.0%")}));
    cancel = false;
    reports.clear();
    const TMatrix* cov = features.CovMatrix();
    ASSERT_NE(cov, nullptr);
    EXPECT_EQ(reports.last(), QStringLiteral("Building covariance matrix for [Tone] completed."));
    // 0..24: variance (25² − 1) / 12 = 52, the same as a build in one go.
    EXPECT_DOUBLE_EQ(cov->GetElement(1, 1), 52);
}

TEST(Features, AnEmptyClassIsToldAndKeepsZeros) {
    const TClassComment comment(QStringLiteral("Nothing"));
    TFeatures features(scExtracted, 1, test::FreshDir(), &comment);
    ASSERT_TRUE(features.CreateFile(2));
    dialogs::TScriptedResponder boxes;
    boxes.SetDefaultAnswer(dialogs::mrOk);
    dialogs::TScopedMessageService service(boxes);
    features.CloseStatistics();
    ASSERT_EQ(boxes.Records().size(), 1);
    EXPECT_EQ(boxes.Records()[0].Text, QStringLiteral("Class Nothing is empty!"));
    EXPECT_EQ(features.Averages()->GetElement(1), 0.0);
    EXPECT_EQ(features.Variances()->GetElement(2), 0.0);
    features.CloseFile();
    // A file without vectors is read but is no valid feature set.
    TFeatures reader(scExtracted, 1, features.TempPath(), &comment);
    EXPECT_TRUE(reader.OpenFileRead());
    EXPECT_FALSE(reader.Valid());
    double min = 0, max = 0;
    TFeatures none(scExtracted, 9, test::FreshDir(), &comment);
    none.GetMinMax(nullptr, min, max);
    EXPECT_EQ(min, 1e20);
    EXPECT_EQ(max, -1e20);
}

} // namespace
} // namespace korvex
