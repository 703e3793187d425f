#include "diagram/complex/hint_info.h"

#include "diagram/complex/container_layout.h"

#include <QPainter>
#include <QPalette>
#include <QRegularExpression>

#include <algorithm>

namespace korvex {

THintInfo::THintInfo(QWidget* AOwner) : TGhostControl(AOwner) {
    QPalette p = palette();
    p.setColor(QPalette::Window, ToQColor(TColor(0x80FFFF)));
    setPalette(p);
}

void THintInfo::ShowInfo(int X, int Y, const QString& AHint) {
    FCaption = AHint;
    FX = X;
    FY = Y;
    FLines = AHint.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    SetModified(true);
    update();
    show();
    lower();
    AdjustSize();
}

bool THintInfo::GetAlignExtents(QSize& ASize) {
    if (!TGhostControl::GetAlignExtents(ASize))
        return false;
    AdaptFont(font());
    int w = 0;
    for (const QString& line : FLines)
        w = std::max(w, Canvas()->TextWidth(line));
    FTextBox = QRect(0, 0, w + TextWidth(), int(FLines.size()) * TextHeight() + 4);
    FYOfs = TextHeight() * 2 / 3;
    ASize = QSize(FTextBox.width(), FTextBox.height() + FYOfs);
    return true;
}

void THintInfo::AdjustSize() {
    if (!Visible() || !parentWidget())
        return;
    int w = width();
    int h = height();
    if (CanAutoSize(w, h))
        resize(w, h);
    const THintPlacement place = PlaceHint(FX, FY, FTextBox.width(), FTextBox.height(), FYOfs,
                                           width(), parentWidget()->contentsRect().width());
    FArrow = QPoint(place.TipX, FY);
    FIsUp = place.IsUp;
    move(place.Left, place.Top);
}

void THintInfo::DoPaint() {
    if (TargetDisplay() != tdScreen)
        return;
    TGhostControl::DoPaint();
    TCanvas& c = *Canvas();
    const int W = FTextBox.width();
    const int H = FTextBox.height();
    const int wh = height();
    const int tx = FArrow.x();
    c.Pen = TPen{clWhite, 1};
    c.Brush = TBrush{clBlue, TBrushStyle::bsSolid};
    // The painter layer draws its outline in the text colour.
    c.FontColor = clWhite;
    QRect text = rect();
    if (FIsUp) {
        c.Polygon({QPoint(tx - 5, H - 2), QPoint(tx, wh - 1), QPoint(tx + 5, H - 2)});
        c.PaintWith(QStringLiteral("RoundRect"),
                    [&](QPainter& P) { P.drawRoundedRect(QRect(0, 0, W - 1, H - 1), 5, 5); });
        text.setBottom(H - 1);
        text.setTop(text.top() + 2);
    } else {
        c.Polygon({QPoint(tx - 5, wh - H), QPoint(tx, 1), QPoint(tx + 5, wh - H)});
        c.PaintWith(QStringLiteral("RoundRect"),
                    [&](QPainter& P) { P.drawRoundedRect(QRect(0, wh - H, W - 1, H - 1), 5, 5); });
        text.setTop(wh - H + 2);
    }
    text.setLeft(text.left() + 1);
    c.SetBkMode(TBkMode::bkTransparent);
    c.DrawText(FCaption, text, DT_NOPREFIX | DT_WORDBREAK | DT_CENTER);
}

} // namespace korvex
