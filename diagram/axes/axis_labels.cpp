#include "diagram/axes/axis_labels.h"

#include "diagram/axes/nice_steps.h"
#include "platform/canvas/canvas.h"

#include <cmath>
#include <cstdint>

namespace korvex {

namespace {

// "0E-": one mantissa digit, E, and the exponent signed only when negative.
QString FormatExp10(float Value) {
    const double V = Value;
    if (V == 0 || !std::isfinite(V))
        return QStringLiteral("0E0");
    int E = static_cast<int>(std::floor(std::log10(std::fabs(V))));
    double M = std::nearbyint(V / std::pow(10.0, E));
    if (std::fabs(M) >= 10) {
        M /= 10;
        ++E;
    }
    return QString::number(static_cast<int>(M)) + QLatin1Char('E') + QString::number(E);
}

// Seconds as a time of day; negative values get a leading "-".
QString FormatTime(float Value, TLabelFormat Format) {
    std::int64_t Ms = 0;
    if (!TruncToInt64(std::fabs(static_cast<double>(Value)) * 1000, Ms))
        Ms = 0;
    const std::int64_t DayMs = Ms % 86400000;
    const auto H = DayMs / 3600000, N = DayMs / 60000 % 60, S = DayMs / 1000 % 60;
    const auto Two = [](std::int64_t X) {
        return QStringLiteral("%1").arg(X, 2, 10, QLatin1Char('0'));
    };
    QString Text;
    switch (Format) {
    case lfTimeHHMMSS:
        Text = QString::number(H) + QLatin1Char(':') + Two(N) + QLatin1Char(':') + Two(S);
        break;
    case lfTimeHHMM:
        Text = QString::number(H) + QLatin1Char(':') + Two(N);
        break;
    default:
        Text = QString::number(N) + QLatin1Char(':') + Two(S);
        break;
    }
    return Value < 0 ? QLatin1Char('-') + Text : Text;
}

} // namespace

bool IsTimeFormat(TLabelFormat Format) {
    return Format == lfTimeHHMMSS || Format == lfTimeHHMM || Format == lfTimeMMSS;
}

TAxisLabel::TAxisLabel(TAxisLabels& Parent, float AValue, QPoint ADispLo, QPoint ADispHi,
                       TLabelFormat AFormat, bool AShowDots)
    : FParent(&Parent), FValue(AValue), FDispLo(ADispLo), FDispHi(ADispHi), FShowDots(AShowDots),
      FFormat(AFormat) {
    UpdateText();
}

void TAxisLabel::UpdateText() {
    if (FFormat == lfExp10)
        FText = FormatExp10(FValue);
    else if (IsTimeFormat(FFormat))
        FText = FormatTime(FValue, FFormat);
    else
        FormatAxisNumber(FParent->Exponent(), FParent->NachKomma(), FText, FValue);
    FExtent = QSize();
    if (FParent->Canvas())
        FExtent = FParent->Canvas()->TextExtent(FText);
    else if (FParent->OnGetTextExtent)
        FParent->OnGetTextExtent(FText, FExtent);
    // Drawn as "10" with a raised exponent, which needs half a line more.
    if (FFormat == lfExp10)
        FExtent.setHeight(static_cast<int>(std::nearbyint(FExtent.height() * 1.5)));
}

TAxisLabels::TAxisLabels() = default;
TAxisLabels::~TAxisLabels() = default;

void TAxisLabels::Reset(TCanvas* ACanvas, float InitStepSize, TScale InitScale) {
    FItems.clear();
    FStepSize = InitStepSize == 0 || !std::isfinite(InitStepSize) ? 1 : InitStepSize;
    FForceE = false;
    FCanvas = ACanvas;
    FScale = InitScale;
    const int e =
        static_cast<int>(std::trunc(std::log10(std::fabs(static_cast<double>(FStepSize)))));
    if (e >= -3 && e <= 3) {
        FExponent = 0;
        FNachKomma = e > 0 ? 0 : -e;
    } else {
        FExponent = e;
        FNachKomma = 0;
    }
    ++FNachKomma;
}

bool TAxisLabels::AddLabel(float AValue, QPoint DispLo, QPoint DispHi, TLabelFormat AFormat,
                           bool AEnableDotLine) {
    // Arithmetic noise around zero must not show as a tiny signed number.
    if (FScale == scLin && std::fabs(AValue * 1.001) < 0.1 * FStepSize)
        AValue = 0;
    FItems.push_back(
        std::make_unique<TAxisLabel>(*this, AValue, DispLo, DispHi, AFormat, AEnableDotLine));
    const TAxisLabel& New = *FItems.back();
    const auto HasTwin = [&] {
        for (std::size_t i = 0; i + 1 < FItems.size(); ++i)
            if (FItems[i]->Text() == New.Text())
                return true;
        return false;
    };
    if (FItems.size() >= 2) {
        while (HasTwin() && FNachKomma <= 5 && FExponent >= -15) {
            if (FExponent != 0)
                --FExponent;
            else
                ++FNachKomma;
            for (auto& Item : FItems)
                Item->UpdateText();
        }
        if (LabelsOverlap(*FItems[FItems.size() - 2], New)) {
            FItems.pop_back();
            return false;
        }
    }
    return true;
}

bool LabelsOverlap(const TAxisLabel& A, const TAxisLabel& B) {
    const auto Box = [](const TAxisLabel& L) {
        const int W = L.Width() * 4 / 6, H = L.Height() / 2;
        return QRect(QPoint(L.DispLo().x() - W, L.DispLo().y() - H),
                     QPoint(L.DispLo().x() + W, L.DispLo().y() + H));
    };
    const QRect a = Box(A), b = Box(B);
    // Inclusive corners: boxes that share an edge touch and count as overlapping.
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() &&
           b.top() <= a.bottom();
}

} // namespace korvex
