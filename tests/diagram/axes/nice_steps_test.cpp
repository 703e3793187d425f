#include "diagram/axes/nice_steps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace korvex {
namespace {

TEST(NiceSteps, StepRoutines) {
    struct {
        const char* Name;
        float Result;
        float Expected;
    } const rows[] = {
        {"nearest 0.23", NiceStep(true, 0.23f), 0.2f},
        {"nearest 0.14", NiceStep(true, 0.14f), 0.1f},
        {"up 1.2", NiceStep(false, 1.2f), 2},
        {"nearest 1.2", NiceStep(true, 1.2f), 1},
        {"nearest 7", NiceStep(true, 7), 10},
        {"nearest 1", NiceStep(true, 1), 1},
        {"up 1 stays", NiceStep(false, 1), 1},
        {"up 100", NiceStep(false, 100), 100},
        {"nearest 6.25", NiceStep(true, 6.25f), 5},
        {"time 45", NiceTimeStep(45), 30},
        {"time 0.5", NiceTimeStep(0.5f), 1},
        {"time 7200", NiceTimeStep(7200), 7200},
        {"time 3600", NiceTimeStep(3600), 3600},
        {"tick 60", TimeTickStep(60), 30},
        {"tick 600", TimeTickStep(600), 120},
        {"tick 7200", TimeTickStep(7200), 3600},
        {"power 5", PowerOfTenBelow(5), 1},
        {"power 50", PowerOfTenBelow(50), 10},
        {"power 0.05", PowerOfTenBelow(0.05f), 0.01f},
        {"power 0.1", PowerOfTenBelow(0.1f), 0.1f},
    };
    for (const auto& row : rows)
        EXPECT_FLOAT_EQ(row.Result, row.Expected) << row.Name;
}

TEST(NiceSteps, NonFiniteAndNonPositiveInputsPassThrough) {
    const float Inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(NiceStep(true, Inf), Inf);
    EXPECT_EQ(NiceStep(false, 0), 0);
    EXPECT_TRUE(std::isnan(NiceStep(true, std::nanf(""))));
    EXPECT_EQ(PowerOfTenBelow(0), 0);
}

TEST(NiceSteps, FloorAndCeilWithTolerance) {
    struct {
        const char* Name;
        float Result;
        float Expected;
    } const rows[] = {
        {"floor within tolerance", FloorToStep(2.9995f, 1), 3},
        {"floor plain", FloorToStep(2.5f, 1), 2},
        {"floor negative", FloorToStep(-1.5f, 1), -2},
        {"floor step 0", FloorToStep(1.25f, 0), 1.25f},
        {"ceil just above", CeilToStep(2.0004f, 1), 3},
        {"ceil exact", CeilToStep(2, 1), 2},
        {"ceil negative", CeilToStep(-1.5f, 1), -1},
        {"ceil negative within tolerance", CeilToStep(-1.0005f, 1), -1},
        {"ceil step 5", CeilToStep(0.3f, 5), 5},
        {"ceil step 0", CeilToStep(-4, 0), -4},
        // 1e30 / 1e-10 does not fit 64 bits: the value is already a multiple.
        {"floor huge quotient", FloorToStep(1e30f, 1e-10f), 1e30f},
    };
    for (const auto& row : rows)
        EXPECT_FLOAT_EQ(row.Result, row.Expected) << row.Name;
}

TEST(NiceSteps, CalcNiceAxisRange) {
    struct {
        const char* Name;
        int Labels;
        float Lo, Hi;
        bool Time, Integer;
        bool Fits;
        float Step, First, Last;
    } const rows[] = {
        // NiceStep(false, 100) = 100, 100/16 = 6.25 -> 5: 20 steps, 8.5 <= 20 <= 25.5.
        {"0..100 with 17", 17, 0, 100, false, false, true, 5, 0, 100},
        // 1000/4 = 250 -> 200: 5 steps; labels inside the range.
        {"-3..997 with 5", 5, -3, 997, false, false, true, 200, 0, 800},
        // Step 0.1 becomes 1; one step counts as fitting with integer steps.
        {"integer 0..1", 5, 0, 1, false, true, true, 1, 0, 1},
        // Time: NiceTimeStep(3600) = 3600, /4 = 900 -> 600: 6 steps, 2.5..7.5.
        {"time hour 5", 5, 0, 3600, true, false, true, 600, 0, 3600},
        // 0..100 with 3 labels: 100/2 = 50 -> 50, 2 steps, 1.5..4.5 fits.
        {"0..100 with 3", 3, 0, 100, false, false, true, 50, 0, 100},
        {"too few labels", 2, 1, 9, false, false, false, 8, 1, 9},
        {"empty range", 17, 4, 4, false, false, false, 0, 4, 4},
    };
    for (const auto& row : rows) {
        float First = -1, Last = -1, Step = -1;
        const bool Fits = CalcNiceAxisRange(static_cast<std::uint16_t>(row.Labels), First, Last,
                                            row.Lo, row.Hi, Step, row.Time, row.Integer);
        EXPECT_EQ(Fits, row.Fits) << row.Name;
        EXPECT_FLOAT_EQ(Step, row.Step) << row.Name;
        EXPECT_FLOAT_EQ(First, row.First) << row.Name;
        EXPECT_FLOAT_EQ(Last, row.Last) << row.Name;
    }
}

TEST(NiceSteps, CalcNiceAxisRangeRejectsNaNAndOverflow) {
    float First = 7, Last = 8, Step = 9;
    EXPECT_FALSE(CalcNiceAxisRange(17, First, Last, std::nanf(""), 1, Step, false, false));
    EXPECT_EQ(First, 7);
    EXPECT_EQ(Last, 8);
    EXPECT_EQ(Step, 9);
    // The width overflows single precision: the whole range becomes one step.
    const float Max = std::numeric_limits<float>::max();
    EXPECT_FALSE(CalcNiceAxisRange(17, First, Last, -Max, Max, Step, false, false));
    EXPECT_EQ(First, -Max);
    EXPECT_EQ(Last, Max);
}

TEST(NiceSteps, FormatAxisNumber) {
    struct {
        const char* Name;
        int Exponent, Digits;
        float Value;
        const char* Text;
    } const rows[] = {
        {"two decimals", 0, 2, 0.05f, "0.05"},
        {"zeros cut", 0, 3, 2.5f, "2.5"},
        {"point cut", 0, 1, 5000, "5000"},
        {"divided out", 4, 1, 50000, "5E4"},
        {"divided out with decimals", 4, 1, 15000, "1.5E4"},
        {"zero has no suffix", 4, 1, 0, "0"},
        {"negative zero", 0, 1, -0.01f, "0"},
        {"negative", 0, 1, -2.5f, "-2.5"},
        {"seven significant digits", 0, 5, 1234.5678f, "1234.568"},
        {"negative exponent", -6, 1, 3e-6f, "3E-6"},
    };
    for (const auto& row : rows) {
        QString Text;
        FormatAxisNumber(row.Exponent, row.Digits, Text, row.Value);
        EXPECT_EQ(Text.toStdString(), row.Text) << row.Name;
    }
}

TEST(NiceSteps, CutTrailingZeros) {
    struct {
        const char* In;
        const char* Out;
    } const rows[] = {
        {"1.500", "1.5"}, {"2.000", "2"}, {"100", "100"}, {"-0.00", "0"}, {"-0", "0"}, {"0.0", "0"},
    };
    for (const auto& row : rows) {
        QString Text = QString::fromLatin1(row.In);
        CutTrailingZeros(Text);
        EXPECT_EQ(Text.toStdString(), row.Out) << row.In;
    }
}

} // namespace
} // namespace korvex
