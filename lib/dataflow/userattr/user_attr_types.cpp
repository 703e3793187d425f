#include "lib/dataflow/userattr/user_attr_types.h"

#include <array>

namespace korvex {

namespace {

const std::array<TUserAttrTypeInfo, UserAttrTypeCount> kTypes{{
    {0, 0, nullptr, false},                                          // uatNone
    {1, 0, "Minimum: min(x)", true},                                 // uatMin
    {1, 0, "Maximum: max(x)", true},                                 // uatMax
    {2, 1, "Ratio: A * x / y", false},                               // uatDevide
    {2, 1, "Product: A * x * y", false},                             // uatMulp
    {1, 0, "Sum: sum(x)", true},                                     // uatSum
    {1, 0, "Mean: sum(x) / N", true},                                // uatMean
    {1, 0, "Variance: var(x)", true},                                // uatVariance
    {1, 0, "Std. Dev.: stddev(x)", true},                            // uatStdDev
    {1, 0, "Average Change", true},                                  // uatAvgChange
    {1, 2, "Linear Scale: (M * x) + K", false},                      // uatLinMXT
    {1, 2, "Linear Scale: (K + x) * M", false},                      // uatLinXTM
    {1, 2, nullptr, false},                                          // uatInRange
    {1, 2, "Power: A * x^K", false},                                 // uatPower
    {2, 4, "Amp.-Corr.: a + f(Distance)", false},                    // uatAmpCorr
    {2, 2, "Add: (A * x) + (B * y)", false},                         // uatAxPlusBy
    {1, 0, "Deviation: x[N] - x[N-1]", true},                        // uatDeviation
    {1, 2, "Log: A * log10(x), Base B", false},                      // uatLogarithm
    {0, 1, "Auto Evaluator", false},                                 // uatExternalEval
    {2, 1, "Rate1: sum(x[b-DeltaB]..x[b]) / DeltaB", true},          // uatSimpleRate
    {2, 2, "Rate2: sum(x[b-DeltaB]..x[b]) / max(sum(x[b-2DeltaB]..x[b-DeltaB]), Xmin)", true}, // uatDeltaRate1
    {2, 1, "Rate3: sum(x[b-DeltaB]..x[b]) / sum(x[b-2DeltaB]..x[b])", true}, // uatDeltaRate2
    {1, 1, "Logn: A * ln(x)", false},                                // uatLogN
}};

const std::array<TUserAttrGroup, UserAttrGroupCount> kGroups{{
    {"Statistics",
     {uatMin, uatMax, uatSum, uatMean, uatVariance, uatStdDev, uatAvgChange, uatDeviation}},
    {"Operators", {uatDevide, uatMulp, uatPower, uatAxPlusBy, uatLogarithm, uatLogN}},
    {"Logical", {uatInRange}},
    {"Linear Scale", {uatLinMXT, uatLinXTM}},
    {"Amplitude Correction", {uatAmpCorr}},
    {"Rates", {uatSimpleRate, uatDeltaRate1, uatDeltaRate2}},
}};

} // namespace

const TUserAttrTypeInfo& UserAttrTypeInfo(int AType) {
    return AType >= 0 && AType < UserAttrTypeCount ? kTypes[size_t(AType)] : kTypes[0];
}

QString UserAttrFormulaText(int AType) {
    const char* text = UserAttrTypeInfo(AType).Formula;
    return text ? QString::fromLatin1(text) : QString();
}

TUserAttrTypes StatisticalUserAttrTypes() {
    TUserAttrTypes result;
    for (int t = 0; t < UserAttrTypeCount; ++t)
        if (kTypes[size_t(t)].Statistical)
            result.Include(TUserAttrType(t));
    return result;
}

const TUserAttrGroup& UserAttrGroup(int AIndex) {
    return kGroups[size_t(AIndex >= 0 && AIndex < UserAttrGroupCount ? AIndex : 0)];
}

} // namespace korvex
