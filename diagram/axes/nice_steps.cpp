#include "diagram/axes/nice_steps.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>

namespace korvex {

namespace {

// Label steps of time axes in seconds, and the minor tick step of each.
constexpr float TimeSteps[] = {1, 2, 5, 10, 20, 30, 60, 120, 300, 600, 1200, 1800, 3600};
constexpr float TimeTicks[] = {1, 1, 1, 2, 10, 10, 30, 30, 60, 120, 240, 600, 600};
static_assert(std::size(TimeSteps) == std::size(TimeTicks));

double TenTo(std::int64_t E) {
    return std::pow(10.0, static_cast<double>(E));
}

} // namespace

bool TruncToInt64(double X, std::int64_t& Result) {
    // 2^63 is the first double outside the signed 64-bit range.
    if (!std::isfinite(X) || std::fabs(X) >= 9.2233720368547758e18)
        return false;
    Result = static_cast<std::int64_t>(X);
    return true;
}

float FiniteUserValue(double X) {
    if (std::isnan(X))
        return static_cast<float>(X);
    return static_cast<float>(std::clamp(X, -double(FLT_MAX), double(FLT_MAX)));
}

float NiceStep(bool Nearest, float X) {
    if (!std::isfinite(X) || X <= 0)
        return X;
    const float L = static_cast<float>(std::log10(static_cast<double>(X)));
    const std::int64_t E = static_cast<std::int64_t>(L > 0 ? std::trunc(L) : std::trunc(L - 0.9));
    const float F = static_cast<float>(std::fabs(X / TenTo(E)));
    double m;
    if (Nearest)
        m = F < 1.5f ? 1 : F < 3 ? 2 : F < 7 ? 5 : 10;
    else
        m = F <= 1 ? 1 : F < 3 ? 2 : F < 7 ? 5 : 10;
    return static_cast<float>(m * TenTo(E));
}

float NiceTimeStep(float X) {
    if (X >= TimeSteps[std::size(TimeSteps) - 1])
        return static_cast<float>(NiceStep(true, X / 3600.0f) * 3600.0);
    float Result = 1;
    for (float Step : TimeSteps)
        if (Step <= X)
            Result = Step;
    return Result;
}

float TimeTickStep(float X) {
    for (std::size_t i = 0; i < std::size(TimeSteps); ++i)
        if (TimeSteps[i] >= X)
            return TimeTicks[i];
    return static_cast<float>(PowerOfTenBelow(X / 3600.0f) * 3600.0);
}

float PowerOfTenBelow(float X) {
    if (!std::isfinite(X) || X <= 0)
        return X;
    const float L = static_cast<float>(std::log10(static_cast<double>(X)));
    const double E = L > 0 ? std::trunc(L) : std::trunc(L - 0.99999);
    return static_cast<float>(std::pow(10.0, E));
}

float FloorToStep(float Value, float Step) {
    const double S = Step, V = Value;
    std::int64_t q;
    if (S == 0 || !TruncToInt64(V >= 0 ? (V + 0.001 * S) / S : V / S - 0.99999, q))
        return Value;
    return static_cast<float>(S * static_cast<double>(q));
}

float CeilToStep(float Value, float Step) {
    const double S = Step, V = Value;
    std::int64_t q;
    if (S == 0 || !TruncToInt64(V >= 0 ? V / S : (V - 0.001 * S) / S, q))
        return Value;
    double R = S * static_cast<double>(q);
    if (V >= 0 && R < V)
        R += S;
    return static_cast<float>(R);
}

bool CalcNiceAxisRange(std::uint16_t NoOfLabels, float& FirstLabel, float& LastLabel, float Lo,
                       float Hi, float& Step, bool TimeSteps, bool IntegerSteps) {
    if (std::isnan(Lo) || std::isnan(Hi))
        return false;
    // Widths beyond the float range stay at its largest value.
    const auto WholeRange = [&] {
        Step = FiniteUserValue(double(Hi) - Lo);
        FirstLabel = Lo;
        LastLabel = Hi;
        return false;
    };
    const double Width = std::fabs(static_cast<double>(Hi) - Lo);
    if (Width < 1e-20 || NoOfLabels <= 2)
        return WholeRange();
    const float Range = FiniteUserValue(double(Hi) - Lo);
    const float R = TimeSteps ? NiceTimeStep(Range) : NiceStep(false, Range);
    const float PerLabel = static_cast<float>(R / (NoOfLabels - 1.0));
    float S = TimeSteps ? NiceTimeStep(PerLabel) : NiceStep(true, PerLabel);
    if (IntegerSteps && S < 1)
        S = 1;
    // A range too wide for single precision has no usable step.
    std::int64_t m;
    if (!std::isfinite(S) || S <= 0 || !TruncToInt64((Width + 0.001 * S) / S, m))
        return WholeRange();
    Step = S;
    FirstLabel = CeilToStep(Lo, S);
    LastLabel = FloorToStep(Hi, S);
    if (IntegerSteps && m == 1)
        return true;
    return 0.5 * NoOfLabels <= m && m <= 1.5 * NoOfLabels;
}

void FormatAxisNumber(int Exponent, int Digits, QString& Text, float Value) {
    double V = Value;
    if (Exponent != 0)
        V /= std::pow(10.0, Exponent);
    // Seven significant digits first, then the decimals asked for; both
    // conversions are locale-free ("." always).
    V = QString::number(V, 'g', 7).toDouble();
    Text = QString::number(V, 'f', Digits < 0 ? 0 : Digits);
    CutTrailingZeros(Text);
    if (Exponent != 0 && Text != QLatin1String("0"))
        Text += QLatin1Char('E') + QString::number(Exponent);
}

void CutTrailingZeros(QString& Text) {
    if (Text.contains(QLatin1Char('.'))) {
        while (Text.endsWith(QLatin1Char('0')))
            Text.chop(1);
        if (Text.endsWith(QLatin1Char('.')))
            Text.chop(1);
    }
    if (Text == QLatin1String("-0"))
        Text = QStringLiteral("0");
}

} // namespace korvex
