#include "diagram/axes/scalers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace korvex {
namespace {

void Measure(const QString& Text, QSize& Extent) {
    Extent = QSize(6 * Text.size(), 10);
}

// A horizontal axis along y = 0 whose labels stand at their rounded pixels.
void ConnectHorizontal(TScaler& Scaler) {
    Scaler.AxisLabels().OnGetTextExtent = Measure;
    Scaler.OnScalePosition = [](TScaler& S, TAxis, float User, QPoint& Lo, QPoint& Hi) {
        Lo = QPoint(S.UserToDispRound(User), 0);
        Hi = QPoint(Lo.x(), -100);
    };
}

std::vector<float> Ticks(const TScaler& Scaler, std::vector<bool>* Skips = nullptr) {
    std::vector<float> Result;
    float Pos;
    bool Skip;
    for (int i = 0; i < 1000 && Scaler.GetTickPos(i, Pos, Skip); ++i) {
        Result.push_back(Pos);
        if (Skips)
            Skips->push_back(Skip);
    }
    return Result;
}

TEST(Scalers, FactoryMakesTheScaleAsked) {
    EXPECT_EQ(TScaler::CreateScaler(scLin, axYAxis)->Scale(), scLin);
    auto Log = TScaler::CreateScaler(scLog, axXAxis);
    EXPECT_EQ(Log->Scale(), scLog);
    EXPECT_EQ(Log->Axis(), axXAxis);
    EXPECT_FLOAT_EQ(Log->UserLo(), 1);
    EXPECT_FLOAT_EQ(Log->UserHi(), 1000);
    EXPECT_EQ(Log->LoAxOptions, unsigned(axoAxis | axoTicks | axoLabels | axoDotLines));
    EXPECT_EQ(Log->HiAxOptions, unsigned(axoAxis | axoTicks));
}

TEST(Scalers, LinearInvertedAndLogMappings) {
    TLinScaler Lin(axXAxis);
    Lin.SetScaling(100, 0, 500, 0, false);
    TLinScaler Inv(axYAxis);
    Inv.SetScaling(0, 100, 0, 500, true);
    TLogScaler Log(axXAxis);
    Log.SetScaling(1, 1000, 0, 300, false);
    struct {
        const char* Name;
        float Result;
        float Expected;
    } const rows[] = {
        {"lin 50", Lin.UserToDisp(50), 250},
        {"lin back 100 px", Lin.DispToUser(100), 20},
        {"lin round tie to even", float(Lin.UserToDispRound(50.5f)), 252},
        {"lin far out limited", Lin.UserToDisp(1e30f), DisplayLimit},
        {"lin far below limited", Lin.UserToDisp(-1e30f), -DisplayLimit},
        {"lin round far out", float(Lin.UserToDispRound(1e30f)), 500},
        {"inverted 0", Inv.UserToDisp(0), 500},
        {"inverted 100", Inv.UserToDisp(100), 0},
        {"inverted back 400 px", Inv.DispToUser(400), 20},
        {"inverted round far below", float(Inv.UserToDispRound(-1e9f)), 500},
        {"log 10", Log.UserToDisp(10), 100},
        {"log 1000", Log.UserToDisp(1000), 300},
        {"log back 200 px", Log.DispToUser(200), 100},
        {"log 0 like underrun", Log.UserToDisp(0), Log.UserToDisp(1e-20f)},
        {"log round 0", float(Log.UserToDispRound(0)), 0},
    };
    for (const auto& row : rows)
        EXPECT_FLOAT_EQ(row.Result, row.Expected) << row.Name;
    EXPECT_FLOAT_EQ(Inv.DispLo(), 500);
    // The limit survives the conversion to single precision and to int.
    EXPECT_EQ(static_cast<double>(DisplayLimit), 16777216.0);
}

TEST(Scalers, DegenerateRangesGiveZeroFactors) {
    TLinScaler Lin(axXAxis);
    Lin.SetScaling(5, 5, 0, 100, false);
    EXPECT_EQ(Lin.UserFactor(), 0);
    EXPECT_EQ(Lin.DispFactor(), 0);
    TLogScaler Log(axXAxis);
    Log.SetScaling(10, 10, 0, 100, false);
    EXPECT_EQ(Log.UserFactor(), 0);
    EXPECT_EQ(Log.DispFactor(), 0);
    EXPECT_FLOAT_EQ(Log.UserToDisp(50), 0);
    // Non-positive log ranges are moved to positive ones.
    Log.SetScaling(-5, 0, 0, 100, false);
    EXPECT_FLOAT_EQ(Log.UserHi(), 0.001f);
    EXPECT_FLOAT_EQ(Log.UserLo(), 0.000001f);
}

TEST(Scalers, LogLabelsAndTicksOver2To500) {
    TLogScaler Log(axXAxis);
    ConnectHorizontal(Log);
    Log.SetScaling(2, 500, 0, 1000, false);
    Log.PrepareTicksAndLabels(nullptr, 17);
    EXPECT_FLOAT_EQ(Log.FStartValue, 1);
    ASSERT_EQ(Log.AxisLabels().Count(), 2); // 1 is below the range
    EXPECT_FLOAT_EQ(Log.AxisLabels().Labels(1).Value(), 10);
    EXPECT_EQ(Log.AxisLabels().Labels(1).Text(), QStringLiteral("1E1"));
    EXPECT_EQ(Log.AxisLabels().Labels(2).Text(), QStringLiteral("1E2"));
    EXPECT_EQ(Log.AxisLabels().Labels(2).Height(), 15);

    std::vector<bool> Skips;
    const std::vector<float> Got = Ticks(Log, &Skips);
    // The decade-ending 100 comes twice, from two consecutive indices; 600 ends.
    const std::vector<float> Want = {2,  3,  4,  5,  6,  7,   8,   9,   10,  20,  30, 40,
                                     50, 60, 70, 80, 90, 100, 100, 200, 300, 400, 500};
    ASSERT_EQ(Got.size(), Want.size());
    for (std::size_t i = 0; i < Want.size(); ++i) {
        EXPECT_FLOAT_EQ(Got[i], Want[i]) << i;
        EXPECT_EQ(Skips[i], Want[i] == 10 || Want[i] == 100) << Want[i];
    }
}

TEST(Scalers, LinearTicksOnLabelsAreSkippable) {
    TLinScaler Lin(axXAxis);
    ConnectHorizontal(Lin);
    Lin.SetScaling(0, 100, 0, 1000, false);
    Lin.PrepareTicksAndLabels(nullptr, 17);
    EXPECT_EQ(Lin.NoOfLabels(), 17);
    EXPECT_FLOAT_EQ(Lin.LabelStepSize(), 5);
    EXPECT_EQ(Lin.AxisLabels().Count(), 21);
    // PowerOfTenBelow(5) = 1 gives 100 tick steps, more than 4 x 17.
    EXPECT_FLOAT_EQ(Lin.TickStepSize(), 5);
    std::vector<bool> Skips;
    EXPECT_EQ(Ticks(Lin, &Skips).size(), 21u);
    for (bool Skip : Skips)
        EXPECT_TRUE(Skip);
}

TEST(Scalers, LinearLabelsOnANarrowAxis) {
    // 100 px: steps 5 and 10 overlap; 20 lets "80" touch "100"; 50 fits.
    TLinScaler Lin(axXAxis);
    ConnectHorizontal(Lin);
    Lin.SetScaling(0, 100, 0, 100, false);
    Lin.PrepareTicksAndLabels(nullptr, 17);
    EXPECT_FLOAT_EQ(Lin.LabelStepSize(), 50);
    EXPECT_EQ(Lin.NoOfLabels(), 4);
    EXPECT_EQ(Lin.AxisLabels().Count(), 3);
    EXPECT_FLOAT_EQ(Lin.TickStepSize(), 10);
    EXPECT_EQ(Lin.TicksPerLabel(), 5);
    EXPECT_EQ(Ticks(Lin).size(), 11u);
}

TEST(Scalers, LabelSearchTerminatesWithoutOverlaps) {
    struct {
        const char* Name;
        float Lo, Hi;
        TLabelFormat Format;
    } const rows[] = {
        {"plain", 0, 100, lfFloat},
        {"tiny", 1, 1.000001f, lfFloat},
        {"tinier than float", 1, 1.0000001f, lfFloat},
        {"huge", -1e30f, 1e30f, lfFloat},
        {"widest float", -FLT_MAX, FLT_MAX, lfFloat},
        {"integer below one step", 0.3f, 0.7f, lfInteger},
        {"time day", 0, 86400, lfTimeHHMM},
        {"empty", 5, 5, lfFloat},
    };
    for (int Pixels : {100, 1000}) {
        for (const auto& row : rows) {
            TLinScaler Lin(axXAxis);
            ConnectHorizontal(Lin);
            Lin.LabelFormat = row.Format;
            Lin.SetScaling(row.Lo, row.Hi, 0, Pixels, false);
            Lin.PrepareTicksAndLabels(nullptr, 17);
            const TAxisLabels& L = Lin.AxisLabels();
            for (int i = 2; i <= L.Count(); ++i)
                EXPECT_FALSE(LabelsOverlap(L.Labels(i - 1), L.Labels(i)))
                    << row.Name << " " << Pixels << " " << i;
        }
    }
}

TEST(Scalers, RangeRoutines) {
    const float Inf = std::numeric_limits<float>::infinity();
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    struct {
        const char* Name;
        float Lo, Hi;
        bool Validate; // else extend
        TScale Scale;
        float Param; // MinWidth or Border
        float WantLo, WantHi;
    } const rows[] = {
        {"validate equal", 7, 7, true, scLin, 1e-7f, 7, 17},
        {"validate reversed", 9, 3, true, scLin, 1e-7f, 3, 9},
        {"validate wide enough", 100, 100.001f, true, scLin, 1e-7f, 100, 100.001f},
        {"validate too narrow", 100, 100.001f, true, scLin, 1e-4f, 99.99f, 100.01f},
        {"validate log non-positive", -5, -1, true, scLog, 1e-7f, 1, 1000},
        {"extend linear", 0, 10, false, scLin, 0.05f, -0.5f, 10.5f},
        {"extend empty", 3, 3, false, scLin, 0.1f, -7, 13},
        {"extend log", 1, 100, false, scLog, 0.1f, 0.6309573f, 158.48932f},
        // Data at the float maximum: the border stops at the largest float.
        {"extend log to the float maximum", 1, 3e38f, false, scLog, 0.05f, 0.0119164f, FLT_MAX},
        {"extend linear to the float maximum", 0, 3e38f, false, scLin, 0.5f, -1.5e38f, FLT_MAX},
        {"extend infinite ends", -Inf, Inf, false, scLin, 0.05f, -FLT_MAX, FLT_MAX},
        {"extend log infinite top", 1, Inf, false, scLog, 0.05f, 0.0118415f, FLT_MAX},
        {"validate infinite ends", -Inf, Inf, true, scLin, 1e-7f, -FLT_MAX, FLT_MAX},
        {"validate infinite reversed", Inf, 5, true, scLin, 1e-7f, 5, FLT_MAX},
        {"validate NaN low end", NaN, 4, true, scLin, 1e-7f, 4, 14},
        {"validate NaN high end", 4, NaN, true, scLin, 1e-7f, 4, 14},
        {"validate NaN ends", NaN, NaN, true, scLin, 1e-7f, 0, 10},
        {"validate log NaN and infinite", NaN, Inf, true, scLog, 1e-7f, 3.4028229e38f, FLT_MAX},
    };
    for (const auto& row : rows) {
        float Lo = row.Lo, Hi = row.Hi;
        if (row.Validate)
            ValidateUserRange(Lo, Hi, row.Scale, row.Param);
        else
            ExtendUserRange(Lo, Hi, row.Scale == scLog, row.Param);
        EXPECT_NEAR(Lo, row.WantLo, 1e-5 * std::max(1.0f, std::fabs(row.WantLo))) << row.Name;
        EXPECT_NEAR(Hi, row.WantHi, 1e-5 * std::max(1.0f, std::fabs(row.WantHi))) << row.Name;
        EXPECT_TRUE(std::isfinite(Lo) && std::isfinite(Hi)) << row.Name;
    }
}

TEST(Scalers, TicksEndForInfiniteAndNaNEnds) {
    const float Inf = std::numeric_limits<float>::infinity();
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    struct {
        const char* Name;
        TScale Scale;
        float Lo, Hi;
    } const rows[] = {
        {"lin to infinity", scLin, 0, Inf},
        {"lin infinite both", scLin, -Inf, Inf},
        {"lin widest float", scLin, -FLT_MAX, FLT_MAX},
        {"lin NaN low", scLin, NaN, 10},
        {"log to infinity", scLog, 1, Inf},
        {"log to the float maximum", scLog, 0.0119f, FLT_MAX},
        {"log whole float range", scLog, FLT_MIN, FLT_MAX},
        {"log NaN high", scLog, 1, NaN},
    };
    for (const auto& row : rows) {
        auto S = TScaler::CreateScaler(row.Scale, axXAxis);
        ConnectHorizontal(*S);
        S->SetScaling(row.Lo, row.Hi, 0, 1000, false);
        EXPECT_FALSE(std::isinf(S->UserLo()) || std::isinf(S->UserHi())) << row.Name;
        EXPECT_TRUE(std::isfinite(S->UserFactor()) && std::isfinite(S->DispFactor())) << row.Name;
        S->PrepareTicksAndLabels(nullptr, 17);
        // GetTickPos itself must say no; the bound only keeps a failure finite.
        int n = 0;
        float Pos;
        bool Skip;
        while (n < 1000000 && S->GetTickPos(n, Pos, Skip)) {
            EXPECT_TRUE(std::isfinite(Pos)) << row.Name << " " << n;
            ++n;
        }
        EXPECT_LT(n, 1000000) << row.Name;
        const TAxisLabels& L = S->AxisLabels();
        for (int i = 1; i <= L.Count(); ++i)
            EXPECT_TRUE(std::isfinite(L.Labels(i).Value())) << row.Name << " " << i;
    }
    // Data up to the float maximum on a log axis: one label a decade up to 1E38.
    TLogScaler Log(axXAxis);
    ConnectHorizontal(Log);
    Log.SetScaling(1, FLT_MAX, 0, 10000, false);
    Log.PrepareTicksAndLabels(nullptr, 17);
    ASSERT_EQ(Log.AxisLabels().Count(), 39);
    EXPECT_EQ(Log.AxisLabels().Labels(39).Text(), QStringLiteral("1E38"));
    // A linear axis over the whole float range still maps both ends.
    TLinScaler Lin(axXAxis);
    Lin.SetScaling(-FLT_MAX, FLT_MAX, 0, 1000, false);
    EXPECT_FLOAT_EQ(Lin.UserToDisp(-FLT_MAX), 0);
    EXPECT_FLOAT_EQ(Lin.UserToDisp(0), 500);
    EXPECT_FLOAT_EQ(Lin.UserToDisp(FLT_MAX), 1000);
    EXPECT_FLOAT_EQ(Lin.DispToUser(2000), FLT_MAX);
}

} // namespace
} // namespace korvex
