#include "diagram/axes/axis_labels.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

// A fixed measurer: 6 px per character, 10 px high.
void Measure(const QString& Text, QSize& Extent) {
    Extent = QSize(6 * Text.size(), 10);
}

TEST(AxisLabels, ResetSetsTheNumberFormatByStep) {
    struct {
        float Step;
        int Exponent;
        int Decimals;
    } const rows[] = {
        {0.05f, 0, 2}, {0.5f, 0, 1},      {2, 0, 1}, {5000, 0, 1},
        {50000, 4, 1}, {0.00002f, -4, 1}, {0, 0, 1}, // 0 is taken as 1
    };
    TAxisLabels Labels;
    for (const auto& row : rows) {
        Labels.Reset(nullptr, row.Step, scLin);
        EXPECT_EQ(Labels.Exponent(), row.Exponent) << row.Step;
        EXPECT_EQ(Labels.NachKomma(), row.Decimals) << row.Step;
        EXPECT_EQ(Labels.Count(), 0);
    }
}

TEST(AxisLabels, TextsOfTheFormats) {
    struct {
        const char* Name;
        TLabelFormat Format;
        float Value;
        const char* Text;
        int Height;
    } const rows[] = {
        {"exp10 small", lfExp10, 1.23456e-8f, "1E-8", 15},
        {"exp10 thousand", lfExp10, 1000, "1E3", 15},
        {"hh:mm:ss", lfTimeHHMMSS, 3725, "1:02:05", 10},
        {"hh:mm", lfTimeHHMM, 3725, "1:02", 10},
        {"mm:ss", lfTimeMMSS, 125.5f, "2:05", 10},
        {"negative time", lfTimeMMSS, -65, "-1:05", 10},
        {"float", lfFloat, 2.5f, "2.5", 10},
        {"integer", lfInteger, 3, "3", 10},
    };
    TAxisLabels Labels;
    Labels.OnGetTextExtent = Measure;
    for (const auto& row : rows) {
        // Log labels are never taken for noise around zero.
        Labels.Reset(nullptr, 0.5f, row.Format == lfExp10 ? scLog : scLin);
        ASSERT_TRUE(Labels.AddLabel(row.Value, {0, 0}, {0, 0}, row.Format, false));
        const TAxisLabel& L = Labels.Labels(1);
        EXPECT_EQ(L.Text().toStdString(), row.Text) << row.Name;
        EXPECT_EQ(L.Width(), 6 * L.Text().size()) << row.Name;
        EXPECT_EQ(L.Height(), row.Height) << row.Name;
    }
}

TEST(AxisLabels, NoiseAroundZeroBecomesZeroOnLinearScales) {
    TAxisLabels Labels;
    Labels.Reset(nullptr, 1, scLin);
    Labels.AddLabel(-1e-7f, {0, 0}, {0, 0}, lfFloat, true);
    EXPECT_EQ(Labels.Labels(1).Text(), QStringLiteral("0"));
    EXPECT_EQ(Labels.Labels(1).Value(), 0);
    EXPECT_TRUE(Labels.Labels(1).ShowDots());
}

TEST(AxisLabels, TwinTextsRaiseThePrecisionOfEveryLabel) {
    TAxisLabels Labels;
    Labels.OnGetTextExtent = Measure;
    // Step 1 gives one decimal; 1.02 and 1.04 both read "1.0" ("1" after cutting).
    Labels.Reset(nullptr, 1, scLin);
    ASSERT_TRUE(Labels.AddLabel(1.02f, {0, 0}, {0, 0}, lfFloat, true));
    ASSERT_TRUE(Labels.AddLabel(1.04f, {100, 0}, {100, 0}, lfFloat, true));
    EXPECT_EQ(Labels.NachKomma(), 2);
    EXPECT_EQ(Labels.Labels(1).Text(), QStringLiteral("1.02"));
    EXPECT_EQ(Labels.Labels(2).Text(), QStringLiteral("1.04"));

    // A divided-out exponent falls instead: 51000 and 51400 both read "5.1E4".
    Labels.Reset(nullptr, 50000, scLin);
    Labels.AddLabel(51000, {0, 0}, {0, 0}, lfFloat, true);
    Labels.AddLabel(51400, {100, 0}, {100, 0}, lfFloat, true);
    EXPECT_EQ(Labels.Exponent(), 3);
    EXPECT_EQ(Labels.Labels(1).Text(), QStringLiteral("51E3"));
    EXPECT_EQ(Labels.Labels(2).Text(), QStringLiteral("51.4E3"));

    // Equal values can never differ: the raising stops after 6 decimals.
    Labels.Reset(nullptr, 1, scLin);
    Labels.AddLabel(3, {0, 0}, {0, 0}, lfFloat, true);
    Labels.AddLabel(3, {100, 0}, {100, 0}, lfFloat, true);
    EXPECT_EQ(Labels.NachKomma(), 6);
}

TEST(AxisLabels, OverlappingLabelsAreRefused) {
    // "10" is 12 x 10: the box is 2 * (12 * 4 / 6) = 16 wide around DispLo.
    struct {
        const char* Name;
        int Dx;
        bool Accepted;
    } const rows[] = {
        {"apart", 17, true},
        {"touching", 16, false},
        {"overlapping", 8, false},
    };
    for (const auto& row : rows) {
        TAxisLabels Labels;
        Labels.OnGetTextExtent = Measure;
        Labels.Reset(nullptr, 10, scLin);
        ASSERT_TRUE(Labels.AddLabel(10, {100, 50}, {100, 0}, lfFloat, true));
        EXPECT_EQ(Labels.AddLabel(20, {100 + row.Dx, 50}, {100 + row.Dx, 0}, lfFloat, true),
                  row.Accepted)
            << row.Name;
        EXPECT_EQ(Labels.Count(), row.Accepted ? 2 : 1) << row.Name;
    }
}

} // namespace
} // namespace korvex
