#include "diagram/axes/scalers.h"

#include "diagram/axes/nice_steps.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace korvex {

namespace {

// Bounds of the label search: each refused round lowers the number of labels,
// but a range where no label value can be placed would repeat the one-label
// round for ever; so would a step too small to advance the values.
constexpr int MaxSearchRounds = 64;
constexpr int MaxLabels = 10000;
// Far more ticks than an axis can show (a log axis over the whole float range
// has fewer than 800); the axes ask for ticks until GetTickPos says no.
constexpr int MaxTicks = 10000;

int RoundToInt(double X) {
    const double R = std::nearbyint(X);
    return static_cast<int>(std::clamp(R, -2147483647.0, 2147483647.0));
}

} // namespace

TScaler::TScaler(TAxis AAxis) : FAxis(AAxis) {}
TScaler::~TScaler() = default;

std::unique_ptr<TScaler> TScaler::CreateScaler(TScale AScale, TAxis AAxis) {
    if (AScale == scLog)
        return std::make_unique<TLogScaler>(AAxis);
    return std::make_unique<TLinScaler>(AAxis);
}

void TScaler::SetScaling(float AUserLo, float AUserHi, int ADispLo, int ADispHi, bool AInvert) {
    SetScalingFloat(AUserLo, AUserHi, static_cast<float>(ADispLo), static_cast<float>(ADispHi),
                    AInvert);
}

void TScaler::SetScalingFloat(float AUserLo, float AUserHi, float ADispLo, float ADispHi,
                              bool AInvert) {
    FDispLo = std::min(ADispLo, ADispHi);
    FDispHi = std::max(ADispLo, ADispHi);
    if (AInvert)
        std::swap(FDispLo, FDispHi);
    // Infinite ends would make every step and factor infinite.
    FUserLo = FiniteUserValue(std::min(AUserLo, AUserHi));
    FUserHi = FiniteUserValue(std::max(AUserLo, AUserHi));
    CalcFactors();
}

int TScaler::RoundIntoDisplay(double Disp) const {
    if (std::isnan(Disp))
        return RoundToInt(FDispLo);
    const double Lo = std::min(FDispLo, FDispHi), Hi = std::max(FDispLo, FDispHi);
    return RoundToInt(std::clamp(Disp, Lo, Hi));
}

// ---- linear ----

TLinScaler::TLinScaler(TAxis AAxis) : TScaler(AAxis) {
    FScale = scLin;
}

void TLinScaler::CalcFactors() {
    // The width of a range across the whole float range exceeds single
    // precision; its factors do not.
    const double D = double(FDispHi) - FDispLo, U = double(FUserHi) - FUserLo;
    FUserFactor = 0;
    FDispFactor = 0;
    if (D == 0 || U == 0)
        return;
    const float UF = static_cast<float>(D / U);
    const float DF = 1 / UF;
    if (!std::isfinite(UF) || !std::isfinite(DF) || UF == 0)
        return;
    FUserFactor = UF;
    FDispFactor = DF;
    FUOrgHi = FUserHi;
    FUOrgLo = FUserLo;
}

float TLinScaler::DispToUser(float Disp) const {
    return FiniteUserValue((static_cast<double>(Disp) - FDispLo) * FDispFactor + FUserLo);
}

float TLinScaler::UserToDisp(float User) const {
    const double D = (static_cast<double>(User) - FUserLo) * FUserFactor + FDispLo;
    if (std::isnan(D))
        return FDispLo;
    return static_cast<float>(std::clamp(D, -double(DisplayLimit), double(DisplayLimit)));
}

int TLinScaler::UserToDispRound(float User) const {
    const double D = (static_cast<double>(User) - FUserLo) * FUserFactor + FDispLo;
    return RoundIntoDisplay(D);
}

bool TLinScaler::GetTickPos(int Index, float& UserPos, bool& CanSkip) const {
    UserPos = static_cast<float>(FLoTick + static_cast<double>(Index) * FTickStepSize);
    CanSkip = FTicksPerLabel != 0 && (Index - FTickOffset) % FTicksPerLabel == 0;
    return Index >= 0 && Index < MaxTicks && FTickStepSize > 0 && FUserLo <= UserPos &&
           UserPos <= FUserHi;
}

void TLinScaler::PrepareTicksAndLabels(TCanvas* Canvas, std::uint16_t ANoOfLabels) {
    if (!OnScalePosition || std::isnan(FUserLo) || std::isnan(FUserHi))
        return;
    const bool TimeSteps = IsTimeFormat(LabelFormat);
    const bool IntegerSteps = LabelFormat == lfInteger;
    bool First = true;
    bool Placed = false;
    int n = ANoOfLabels;
    for (int Round = 0;; ++Round) {
        if (Round == MaxSearchRounds)
            return;
        float FirstLabel = FUserLo, LastLabel = FUserHi, Step = 0;
        const auto Search = [&] {
            bool Fits = CalcNiceAxisRange(static_cast<std::uint16_t>(n), FirstLabel, LastLabel,
                                          FUserLo, FUserHi, Step, TimeSteps, IntegerSteps);
            // A retry must not come back with the step that just failed.
            if (!First && Step == FLabelStepSize)
                Fits = false;
            return Fits;
        };
        bool Fits = Search();
        while (!Fits && n > 1) {
            --n;
            Fits = Search();
        }
        FLoLabel = FirstLabel;
        FHiLabel = LastLabel + Step / 2;
        FLabelStepSize = Step;
        First = false;
        FLabels.Reset(Canvas, FLabelStepSize, scLin);

        bool Refused = false;
        for (int k = 0; k < MaxLabels; ++k) {
            const float v =
                k == 0 ? FLoLabel
                       : static_cast<float>(FLoLabel + static_cast<double>(k) * FLabelStepSize);
            if (!std::isfinite(v) || !(v <= FHiLabel))
                break;
            QPoint Lo, Hi;
            OnScalePosition(*this, FAxis, v, Lo, Hi);
            if (!FLabels.AddLabel(v, Lo, Hi, LabelFormat, true)) {
                Refused = true;
                break;
            }
            Placed = true;
        }
        if (Refused) {
            if (n == 1)
                return;
            n = n <= 6 ? n - 1 : 2 * n / 3;
            Placed = false;
            continue;
        }
        if (Placed)
            break;
    }
    FNoOfLabels = static_cast<std::uint16_t>(n);
    CalcTicks();
}

void TLinScaler::CalcTicks() {
    const int n = FNoOfLabels;
    const float L = FLabelStepSize;
    float T = 0;
    if (n > 2) {
        if (IsTimeFormat(LabelFormat)) {
            T = TimeTickStep(L);
        } else {
            T = PowerOfTenBelow(L);
            const double Width = std::fabs(static_cast<double>(FUserHi) - FUserLo);
            std::int64_t Count = 0;
            // Too many ticks (or too many to count): one tick per label.
            if (!TruncToInt64((Width + 0.001 * T) / T, Count) || Count > 4 * n)
                T = L;
        }
    } else if (n == 2 && !IsTimeFormat(LabelFormat) && std::isfinite(L) && L > 0) {
        T = PowerOfTenBelow(L);
        while (T > L / 2)
            T /= 2;
    }
    if (!std::isfinite(T) || T < 0)
        T = 0;
    FTickStepSize = T;
    FLoTick = CeilToStep(FUserLo, T);
    FHiTick = FloorToStep(FUserHi, T);
    FTicksPerLabel = 0;
    FTickOffset = 0;
    if (T == 0)
        return;
    const double PerLabel = std::nearbyint(static_cast<double>(L) / T);
    const double Offset = std::nearbyint(std::fabs(static_cast<double>(FLoLabel) - FLoTick) / T);
    if (std::isfinite(PerLabel) && std::fabs(PerLabel) < 2147483647.0)
        FTicksPerLabel = static_cast<int>(PerLabel);
    if (std::isfinite(Offset) && Offset < 2147483647.0)
        FTickOffset = static_cast<int>(Offset);
}

// ---- logarithmic ----

TLogScaler::TLogScaler(TAxis AAxis) : TScaler(AAxis) {
    FScale = scLog;
    SetScaling(1, 1000, 0, 10, false);
}

void TLogScaler::CalcFactors() {
    if (FUserHi <= 0)
        FUserHi = 0.001f;
    if (FUserLo <= 0)
        FUserLo = FUserHi * 0.001f;
    const float UF = static_cast<float>((static_cast<double>(FDispHi) - FDispLo) /
                                        std::log10(static_cast<double>(FUserHi) / FUserLo));
    const float DF = UF == 0 ? 0 : 1 / UF;
    if (!std::isfinite(UF) || !std::isfinite(DF)) {
        FUserFactor = 0;
        FDispFactor = 0;
        return;
    }
    FUserFactor = UF;
    FDispFactor = DF;
}

float TLogScaler::DispToUser(float Disp) const {
    const double U = FUserLo * std::pow(10.0, (static_cast<double>(Disp) - FDispLo) * FDispFactor);
    return std::isfinite(U) ? FiniteUserValue(U) : FUserLo;
}

float TLogScaler::UserToDisp(float User) const {
    // Written so that NaN, too, maps like the smallest value.
    const double U = User >= LogUnderRun ? User : LogUnderRun;
    const double D = std::log10(U / FUserLo) * FUserFactor + FDispLo;
    return std::isfinite(D) ? static_cast<float>(D) : FDispLo;
}

int TLogScaler::UserToDispRound(float User) const {
    return RoundIntoDisplay(UserToDisp(User));
}

void TLogScaler::PrepareTicksAndLabels(TCanvas* Canvas, std::uint16_t) {
    if (!OnScalePosition)
        return;
    FLabels.Reset(Canvas, 1, scLog);
    const double Lg = std::log10(static_cast<double>(FUserLo));
    if (!std::isfinite(Lg))
        return;
    const double E = Lg >= 0 ? std::trunc(Lg) : std::trunc(Lg - 1);
    FStartValue = static_cast<float>(std::pow(10.0, E));
    // One label per decade; a float range holds fewer than 100 decades.
    for (int k = 0; k < 100; ++k) {
        const float v = static_cast<float>(std::pow(10.0, E + k));
        if (!(v <= FUserHi))
            break;
        if (v < FUserLo)
            continue;
        QPoint Lo, Hi;
        OnScalePosition(*this, FAxis, v, Lo, Hi);
        FLabels.AddLabel(v, Lo, Hi, lfExp10, true);
    }
}

bool TLogScaler::GetTickPos(int Index, float& UserPos, bool& CanSkip) const {
    double s = FStartValue;
    double a = s;
    int i = Index;
    // At most a hundred steps: StartValue lies within two decades below UserLo.
    for (int Guard = 0; a < FUserLo && s > 0 && Guard < 1000; ++Guard) {
        a += s;
        ++i;
    }
    if (i >= 9) {
        do {
            i -= 10;
            s *= 10;
        } while (i >= 9);
        ++i;
    }
    UserPos = static_cast<float>((i + 1) * s);
    CanSkip = i % 9 == 0;
    return Index >= 0 && Index < MaxTicks && FUserLo <= UserPos && UserPos <= FUserHi;
}

// ---- range routines ----

void ExtendUserRange(float& Lo, float& Hi, bool Log, float Border) {
    // The border of data near the float maximum would carry the range beyond
    // it: the ends stay at the largest finite values (on a log scale also
    // above 0).
    Lo = FiniteUserValue(Lo);
    Hi = FiniteUserValue(Hi);
    if (!Log) {
        double W = static_cast<double>(Hi) - Lo;
        if (W == 0)
            W = 100;
        Lo = FiniteUserValue(Lo - W * Border);
        Hi = FiniteUserValue(Hi + W * Border);
        return;
    }
    if (Hi <= 0)
        Hi = 0.001f;
    if (Lo <= 0)
        Lo = Hi * 0.001f;
    const double LLo = std::log10(static_cast<double>(Lo)),
                 LHi = std::log10(static_cast<double>(Hi));
    const double W = LHi - LLo;
    const auto Positive = [](double X) {
        return std::isnan(X) ? static_cast<float>(X)
                             : static_cast<float>(std::clamp(X, double(FLT_MIN), double(FLT_MAX)));
    };
    Lo = Positive(std::pow(10.0, LLo - W * Border));
    Hi = Positive(std::pow(10.0, LHi + W * Border));
}

void ValidateUserRange(float& Lo, float& Hi, TScale Scale, float MinWidth) {
    // An end that is not a number takes the other end (both: the default range
    // 0..10 follows); infinite ends become the largest finite values.
    if (std::isnan(Lo))
        Lo = std::isnan(Hi) ? 0.0f : Hi;
    if (std::isnan(Hi))
        Hi = Lo;
    Lo = FiniteUserValue(Lo);
    Hi = FiniteUserValue(Hi);
    // Equal within the resolution of the intermediate precision.
    const double Tolerance =
        std::max(std::min(std::fabs(double(Lo)), std::fabs(double(Hi))) * 1e-16, 1e-19);
    if (std::fabs(double(Lo) - Hi) <= Tolerance)
        Hi = FiniteUserValue(double(Lo) + 10);
    else if (Lo > Hi)
        std::swap(Lo, Hi);
    const double C = (double(Lo) + Hi) / 2;
    const double c = std::fabs(C) * MinWidth;
    if (std::fabs(double(Lo) - Hi) < c) {
        Lo = FiniteUserValue(C - c);
        Hi = FiniteUserValue(C + c);
    }
    if (Scale == scLog) {
        if (Hi <= 0)
            Hi = 1000;
        if (Lo <= 0)
            Lo = Hi * 0.001f;
    }
}

} // namespace korvex
