#include "value_source.h"

#include "lib/dataflow/userattr/eval_operators.h"
#include "lib/dataflow/userattr/eval_rates.h"
#include "lib/dataflow/userattr/u_attr_state.h"
#include "lib/dataflow/userattr/user_attribute.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace korvex {
namespace {

using test::TValueSource;

struct TStep {
    std::optional<double> X;
    std::optional<double> Y;
    bool Valid;
    double Value;
};

struct TEvalRow {
    const char* Name;
    TUserAttrType Kind;
    std::vector<float> Args;
    std::vector<TStep> Steps;
};

constexpr auto none = std::nullopt;

// An attribute of AKind over x = A_AmpdB and y = A_Energy (the amplitude correction
// keeps its amplitude and distance), brought to life on ASource.
std::unique_ptr<TUserAttribute> MakeAttribute(TUserAttrType AKind, const std::vector<float>& AArgs,
                                              TValueSource& ASource) {
    auto attr = TUserAttribute::Create(AKind);
    attr->SetAttrType(AKind);
    if (AKind != uatAmpCorr) {
        attr->SetVar(1, A_AmpdB);
        attr->SetVar(2, A_Energy);
    }
    for (size_t i = 0; i < AArgs.size(); ++i)
        attr->SetArg(int(i) + 1, AArgs[i]);
    attr->Reset(&ASource);
    return attr;
}

// Feeds each row's steps to a new attribute of its kind, one set per step, and
// checks the validity and the value after each.
void PlaySteps(std::span<const TEvalRow> ARows) {
    for (const TEvalRow& row : ARows) {
        SCOPED_TRACE(row.Name);
        TValueSource source;
        auto attr = MakeAttribute(row.Kind, row.Args, source);
        ASSERT_NE(attr->Evaluator(), nullptr);
        const TAttributeID x = attr->GetVar(1), y = attr->GetVar(2);
        int n = 0;
        for (const TStep& step : row.Steps) {
            SCOPED_TRACE(++n);
            TDataSetGeneric* set = source.NewSet();
            if (step.X)
                source.Set(set, x, *step.X);
            if (step.Y)
                source.Set(set, y, *step.Y);
            EXPECT_EQ(attr->Evaluator()->AddSet(set), step.Valid);
            EXPECT_NEAR(attr->Value(), step.Value, 1e-6);
        }
    }
}

TEST(Evaluators, Sequences) {
    // clang-format off
    const TEvalRow rows[] = {
        {"mean, then a gap, then on", uatMean, {}, {{2, none, true, 2}, {4, none, true, 3}, {9, none, true, 5},
                                                    {none, none, false, 0}, {5, none, true, 5}}},
        {"sum stays valid over a gap", uatSum, {}, {{1, none, true, 1}, {2, none, true, 3}, {none, none, true, 3}}},
        {"minimum", uatMin, {}, {{5, none, true, 5}, {3, none, true, 3}, {4, none, true, 3}, {none, none, false, 3}}},
        {"maximum", uatMax, {}, {{-5, none, true, -5}, {3, none, true, 3}, {1, none, true, 3}}},
        {"variance n-1", uatVariance, {}, {{1, none, true, 0}, {2, none, true, 0.5}, {3, none, true, 1}, {4, none, true, 5.0 / 3}}},
        {"standard deviation", uatStdDev, {}, {{1, none, true, 0}, {2, none, true, 0.70710678}, {3, none, true, 1},
                                               {4, none, true, 1.29099445}}},
        {"average change skips zero changes", uatAvgChange, {}, {{1, none, true, 0}, {3, none, true, 0.5},
                                                                  {3, none, true, 0.35355339}, {4, none, true, 0.64549722}}},
        {"deviation", uatDeviation, {}, {{5, none, true, 5}, {8, none, true, 3}, {none, none, false, 3}}},
        {"ratio, y = 0 gives 0", uatDevide, {2}, {{3, 4, true, 1.5}, {3, 0, true, 0}, {3, none, false, 0}}},
        {"product", uatMulp, {2}, {{3, 4, true, 24}, {none, 4, false, 0}}},
        {"product that overflows gives 0", uatMulp, {1}, {{1e200, 1e200, true, 0}}},
        {"power", uatPower, {2, 3}, {{2, none, true, 16}, {0, none, true, 0}}},
        {"power that divides by zero gives 0", uatPower, {1, -1}, {{0, none, true, 0}}},
        {"logarithm base 1 means lg", uatLogarithm, {3, 1}, {{100, none, true, 2}, {0, none, false, 0}}},
        {"logarithm base 2", uatLogarithm, {1, 2}, {{8, none, true, 3}, {-1, none, false, 0}}},
        {"natural logarithm", uatLogN, {2}, {{1, none, true, 0}, {2.718281828459045, none, true, 2}}},
        {"linear M*x+T", uatLinMXT, {2, 1}, {{3, none, true, 7}}},
        {"linear (x+T)*M", uatLinXTM, {2, 1}, {{3, none, true, 8}}},
        {"in range, closed", uatInRange, {10, 20}, {{20, none, true, 1}, {20.1, none, true, 0}, {none, none, false, 0}}},
        {"weighted sum", uatAxPlusBy, {2, 3}, {{1, 2, true, 8}}},
        {"amplitude correction", uatAmpCorr, {10, 30, 20, 100}, {{40, 10, true, 45}, {40, 60, true, 60}, {40, 150, true, 70}}},
        {"simple rate over a gap keeps validity", uatSimpleRate, {10}, {{2, 1, true, 0.2}, {none, none, true, 0.2}}},
        // The smallest divisor is the single 0.001.
        {"delta rate 1 invalid over a gap", uatDeltaRate1, {10, 0},
         {{4, 1, true, 4 / double(0.001f)}, {none, 5, false, 4 / double(0.001f)}}},
    };
    // clang-format on
    PlaySteps(rows);
}

// A value that is not a finite number counts as a set without the value: that set
// cannot be computed (each kind answers as it does for a gap), and the running
// statistics carry on over the finite values.
TEST(Evaluators, ANonFiniteValueIsSkipped) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // clang-format off
    const TEvalRow rows[] = {
        {"sum over NaN", uatSum, {}, {{1, none, true, 1}, {nan, none, true, 1}, {2, none, true, 3}}},
        {"sum over infinity", uatSum, {}, {{1, none, true, 1}, {-inf, none, true, 1}, {2, none, true, 3}}},
        {"sum that would overflow", uatSum, {}, {{1e308, none, true, 1e308}, {1e308, none, true, 1e308},
                                                 {-1e308, none, true, 0}}},
        {"mean over NaN", uatMean, {}, {{2, none, true, 2}, {nan, none, false, 0}, {4, none, true, 3}}},
        {"mean over infinity", uatMean, {}, {{2, none, true, 2}, {inf, none, false, 0}, {4, none, true, 3}}},
        {"variance over infinity", uatVariance, {}, {{1, none, true, 0}, {inf, none, false, 0}, {2, none, true, 0.5},
                                                     {3, none, true, 1}}},
        {"variance over NaN", uatVariance, {}, {{nan, none, false, 0}, {1, none, true, 0}, {2, none, true, 0.5}}},
        {"variance whose squares would overflow", uatVariance, {}, {{1, none, true, 0}, {1e200, none, false, 0},
                                                                    {2, none, true, 0.5}}},
        {"minimum over minus infinity", uatMin, {}, {{5, none, true, 5}, {-inf, none, false, 5}, {3, none, true, 3}}},
        {"minimum starting with NaN", uatMin, {}, {{nan, none, false, 0}, {5, none, true, 5}, {3, none, true, 3}}},
        {"maximum starting with NaN", uatMax, {}, {{nan, none, false, 0}, {3, none, true, 3}, {1, none, true, 3}}},
        {"maximum over infinity", uatMax, {}, {{1, none, true, 1}, {inf, none, false, 1}, {3, none, true, 3}}},
        {"standard deviation over NaN", uatStdDev, {}, {{1, none, true, 0}, {nan, none, false, 0},
                                                        {3, none, true, 1.41421356}}},
        {"simple rate over a NaN value", uatSimpleRate, {10}, {{2, 1, true, 0.2}, {nan, 2, true, 0.2},
                                                               {3, 3, true, 0.5}}},
        {"simple rate over a NaN reference", uatSimpleRate, {10}, {{2, 1, true, 0.2}, {5, nan, true, 0.2},
                                                                   {3, 3, true, 0.5}}},
        {"ratio of infinity", uatDevide, {1}, {{inf, 2, false, 0}, {4, 2, true, 2}}},
    };
    // clang-format on
    PlaySteps(rows);
}

TEST(Evaluators, WithoutBasicDataEverySetIsInvalid) {
    TValueSource source;
    auto attr = TUserAttribute::Create(uatMean);
    attr->SetVar(1, A_AmpdB);
    attr->Reset(nullptr);
    TDataSetGeneric* set = source.NewSet();
    source.Set(set, A_AmpdB, 1);
    EXPECT_FALSE(attr->Evaluator()->AddSet(set));
    EXPECT_EQ(attr->FunctionLongStr(nullptr), QString()); // texts need a control
}

TEST(Evaluators, ConstructionFixesBadParameters) {
    TEvalLogarithm negativeBase(nullptr, A_AmpdB, 5, -3);
    EXPECT_EQ(negativeBase.Multiply(), 1);
    EXPECT_EQ(negativeBase.Base(), 10);
    TEvalSimpleRate rate(nullptr, A_Hits, A_TimeS, 0);
    EXPECT_FLOAT_EQ(rate.RefIv(), 0.001f);
    TEvalDeltaRate2 delta(nullptr, A_Hits, A_TimeS, 5);
    EXPECT_FLOAT_EQ(delta.MinDiv(), 0.001f);
    TEvalAmpCorr corr(nullptr, A_AmpdB, A_Dist1HC, 1, 2, 0, 1);
    EXPECT_EQ(corr.D20(), 1);
    EXPECT_EQ(corr.DMax(), 2);
}

TEST(Evaluators, StagesPlaceEachSetInItsFirstRange) {
    TValueSource source;
    const float limits[] = {0, 10, 10, 20};
    auto attr = TUserAttribute::Create<TUAttrState>(A_AmpdB, limits, 2);
    attr->Reset(&source);
    const double values[] = {10, 15, 25};
    const double stages[] = {1, 2, 0};
    for (int i = 0; i < 3; ++i) {
        TDataSetGeneric* set = source.NewSet();
        source.Set(set, A_AmpdB, values[i]);
        EXPECT_TRUE(attr->Evaluator()->AddSet(set));
        EXPECT_EQ(attr->Value(), stages[i]);
    }
    EXPECT_EQ(attr->HitsPerStage(1), 1);
    EXPECT_EQ(attr->HitsPerStage(2), 1);
    EXPECT_EQ(attr->FunctionLongStr(&source),
              QStringLiteral("  1: if 0 <= A4 <= 10\r  2: if 10 <= A4 <= 20\r0: else"));
}

struct TTextRow {
    const char* Name;
    TUserAttrType Kind;
    std::vector<float> Args;
    QString Long;
    QString Var1, Arg1, Arg2;
};

TEST(Evaluators, TextsAndCaptions) {
    const QString delta = QString(QChar(0x0394));
    const TTextRow rows[] = {
        {"sum", uatSum, {}, QStringLiteral("sum(A4)"), "x", "A", "A"},
        {"ratio", uatDevide, {2.5}, QStringLiteral("2.5 * A4 / A5"), "x", "A", "A"},
        {"power", uatPower, {2, 3}, QStringLiteral("2 * A4^3"), "x", "A", "K"},
        {"linear", uatLinMXT, {2, 1}, QStringLiteral("(2 * A4) + 1"), "x", "M", "K"},
        {"amplitude correction",
         uatAmpCorr,
         {10, 30, 20, 100},
         QStringLiteral("Corrected Amp."),
         "Amp",
         "At20",
         "Atmax"},
        {"simple rate",
         uatSimpleRate,
         {10},
         QStringLiteral("Rate: A4(n)/(10.00 * A5)"),
         "x",
         delta + "B",
         ""},
        {"delta rate",
         uatDeltaRate1,
         {10, 1},
         QString(QChar(0x03A3)) + "(x[B-" + delta + "B]..x[B])/Max(" + QChar(0x03A3) + "(x[B-2" +
             delta + "B]..x[B-" + delta + "B]), Xmin)",
         "b",
         delta + "B",
         "Xmin"},
    };
    for (const TTextRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TValueSource source;
        auto attr = MakeAttribute(row.Kind, row.Args, source);
        EXPECT_EQ(attr->FunctionLongStr(&source), row.Long);
        EXPECT_EQ(attr->GetVarCaption(row.Kind == uatDeltaRate1 ? 2 : 1), row.Var1);
        EXPECT_EQ(attr->GetArgCaption(1), row.Arg1);
        EXPECT_EQ(attr->GetArgCaption(2), row.Arg2);
    }
    TValueSource source;
    auto stddev = MakeAttribute(uatStdDev, {}, source);
    EXPECT_EQ(stddev->FunctionDescStr(&source),
              QStringLiteral("Standard deviation of A4 (square root of var(A4))"));
    auto plain = TUserAttribute::Create(uatNone);
    EXPECT_EQ(plain->FunctionLongStr(nullptr), QStringLiteral("n/a"));
    EXPECT_EQ(plain->GetValue(), 0);
}

} // namespace
} // namespace korvex
