#include "diagram/legends/label_legend.h"

#include "lib/model/fields/field_evaluator.h"
#include "lib/ui/parts/widgets/hdc_tools.h"

#include <QPainter>

#include <cmath>

namespace korvex {

namespace {

int Round(double Value) {
    return int(std::nearbyint(Value));
}

// Edges as the platform counts them: right and bottom after the last pixel.
int Right(const QRect& R) {
    return R.left() + R.width();
}
int Bottom(const QRect& R) {
    return R.top() + R.height();
}
QRect FromEdges(int Left, int Top, int Right, int Bottom) {
    return QRect(Left, Top, Right - Left, Bottom - Top);
}

} // namespace

unsigned AlignmentFlag(Qt::Alignment AAlignment) {
    if (AAlignment & Qt::AlignRight)
        return DT_RIGHT;
    if (AAlignment & Qt::AlignHCenter)
        return DT_CENTER;
    return DT_LEFT;
}

TLabelLegend::TLabelLegend(QWidget* AOwner) : TBasicControl(AOwner) {
    setEnabled(false);
    FCaption = objectName().isEmpty() ? QStringLiteral("TLabelLegend") : objectName();
    SetBorderStyle(TBorderStyle::bsNone);
    SetAutoSize(true);
}

void TLabelLegend::Changed() {
    ModifyAndInvalidate();
    RequestParentRealign();
}

void TLabelLegend::SetCaption(const QString& Value) {
    if (Value == FCaption)
        return;
    FCaption = Value;
    Changed();
}

void TLabelLegend::SetAlignment(Qt::Alignment Value) {
    if (Value == FAlignment)
        return;
    FAlignment = Value;
    Changed();
}

void TLabelLegend::SetOrientation(TTextOrientation Value) {
    if (Value == FOrientation)
        return;
    FOrientation = Value;
    Changed();
}

void TLabelLegend::SetAddOnTextLeft(const QString& Value) {
    if (Value == FAddOnTextLeft)
        return;
    FAddOnTextLeft = Value;
    Changed();
}

void TLabelLegend::SetAddOnTextRight(const QString& Value) {
    if (Value == FAddOnTextRight)
        return;
    FAddOnTextRight = Value;
    Changed();
}

void TLabelLegend::SetFrame(int Index, float Value) {
    if (Value == FFrameChars[std::size_t(Index)])
        return;
    FFrameChars[std::size_t(Index)] = Value;
    Changed();
}

void TLabelLegend::Assign(const TLabelLegend& Source) {
    SetCaption(Source.FCaption);
    FAlignment = Source.FAlignment;
    SetAutoSize(Source.AutoSize());
    FFrameChars = Source.FFrameChars;
    FOrientation = Source.FOrientation;
    FEvaluator = Source.FEvaluator;
    FAddOnTextLeft = Source.FAddOnTextLeft;
    FAddOnTextRight = Source.FAddOnTextRight;
    SetModified(true);
    update();
    setVisible(Source.Visible());
}

bool TLabelLegend::DrawCaption(QRect& R, unsigned Flags) {
    AdaptFont(font());
    bool result = true;
    const int tw = TextWidth();
    const int th = TextHeight();
    const int ml = Round(tw * FFrameChars[0]);
    const int mr = Round(tw * FFrameChars[1]);
    const int mt = Round(th * FFrameChars[2]);
    const int mb = Round(th * FFrameChars[3]);
    int left = R.left() + ml;
    int top = R.top() + mt;
    int right = Right(R) - mr;
    int bottom = Bottom(R) - mb;
    // At least one line and one character.
    if (bottom - top < th)
        bottom = top + th;
    if (right - left < tw)
        right = left + tw;
    R = FromEdges(left, top, right, bottom);

    const QString text = FEvaluator ? FEvaluator->EvaluateString(nullptr, FCaption) : FCaption;
    TCanvas& c = *Canvas();
    c.SetBkMode(TBkMode::bkTransparent);
    c.SetTextAlign(TA_LEFT | TA_TOP);
    // A label takes no input and is disabled: its text keeps the colour of
    // an active one.
    c.FontColor = FromQColor(palette().color(QPalette::Active, QPalette::WindowText));
    const bool measuring = (Flags & DT_CALCRECT) != 0;
    const unsigned align = Flags & (DT_CENTER | DT_RIGHT);
    switch (FOrientation) {
    case TTextOrientation::toRot_0: {
        if (R.isEmpty()) {
            result = false;
            break;
        }
        const unsigned flags = Flags | DT_NOPREFIX;
        if (FAddOnTextLeft.isEmpty() && FAddOnTextRight.isEmpty()) {
            c.DrawText(text, R, flags);
        } else if (measuring) {
            const TFontMeasure measure(c.Font());
            DrawTextWithAddOnsLayout(measure, text, flags, R, FAddOnTextRight, FAddOnTextLeft);
        } else {
            QRect r = R;
            c.PaintWith(QStringLiteral("DrawTextWithAddOns"), [&](QPainter& P) {
                DrawTextWithAddOns(P, text, flags, r, FAddOnTextRight, FAddOnTextLeft);
            });
        }
        break;
    }
    case TTextOrientation::toRot_90:
    case TTextOrientation::toRot_270: {
        const int width = c.TextWidth(text);
        if (measuring) {
            R = FromEdges(R.left(), R.top(), R.left() + th, R.top() + width);
            break;
        }
        const bool up = FOrientation == TTextOrientation::toRot_90;
        int y;
        if (align == DT_CENTER)
            y = up ? (width + Bottom(R) + R.top()) / 2 : (Bottom(R) + R.top() - width) / 2;
        else if (align == DT_RIGHT)
            y = up ? R.top() + width : Bottom(R) - width;
        else
            y = up ? Bottom(R) - tw : R.top();
        int x = R.left();
        if (!up)
            x += TargetInfo()->TextMetrics().tmHeight;
        RotatedTextOut(x, y, text, up ? 90 : 270);
        break;
    }
    case TTextOrientation::toRot_180:
        // Upside-down text is not drawn.
        break;
    }
    R = FromEdges(R.left() - ml, R.top() - mt, Right(R) + mr, Bottom(R) + mb);
    return result;
}

bool TLabelLegend::GetAlignExtents(QSize& ASize) {
    if (!TBasicControl::GetAlignExtents(ASize))
        return false;
    if (FCaption.isEmpty() && FAddOnTextLeft.isEmpty() && FAddOnTextRight.isEmpty()) {
        ASize = QSize(TextWidth(), TextHeight());
        return true;
    }
    QRect r = OutRect();
    const bool result = DrawCaption(r, AlignmentFlag(FAlignment) | DT_WORDBREAK | DT_CALCRECT);
    ASize = r.size();
    return result;
}

bool TLabelLegend::GetPrintAlignExtents(TTargetInfo* PrintTargetInfo, QSize& ASize) {
    BeginPrint(PrintTargetInfo);
    bool result = false;
    try {
        result = GetAlignExtents(ASize);
    } catch (...) {
        EndPrint();
        throw;
    }
    EndPrint();
    return result;
}

void TLabelLegend::DoPaint() {
    TBasicControl::DoPaint();
    QRect r = OutRect();
    DrawCaption(r, AlignmentFlag(FAlignment) | DT_WORDBREAK);
    TargetInfo()->SetOutRect(r);
}

} // namespace korvex
