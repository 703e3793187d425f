#include "lib/ui/parts/widgets/panel_status.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace korvex {

namespace {

void SetLabelColor(QLabel* Label, const QColor& Color) {
    QPalette palette = Label->palette();
    palette.setColor(QPalette::WindowText, Color);
    Label->setPalette(palette);
}

// A one-pixel bevel: raised has the light colour top-left and the dark colour
// bottom-right, lowered the reverse.
void DrawBevel(QPainter& P, const QRect& R, bool Raised, const QPalette& Palette) {
    const QColor topLeft = Raised ? Palette.color(QPalette::Light) : Palette.color(QPalette::Dark);
    const QColor bottomRight =
        Raised ? Palette.color(QPalette::Dark) : Palette.color(QPalette::Light);
    P.setPen(topLeft);
    P.drawLine(R.left(), R.top(), R.right(), R.top());
    P.drawLine(R.left(), R.top(), R.left(), R.bottom());
    P.setPen(bottomRight);
    P.drawLine(R.left(), R.bottom(), R.right(), R.bottom());
    P.drawLine(R.right(), R.top(), R.right(), R.bottom());
}

} // namespace

TPanelStatus::TPanelStatus(QWidget* AOwner)
    : QFrame(AOwner), FLbHeader(new QLabel(QStringLiteral("Status:"), this)),
      FPnStatus(new QFrame(this)), FLbStatus(new QLabel(FPnStatus)) {
    FLbHeader->setAutoFillBackground(true); // not transparent
    FPnStatus->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    FPnStatus->setLineWidth(1);
    FTextColor = FLbStatus->palette().color(QPalette::WindowText);
    setFocusPolicy(Qt::NoFocus);
    resize(300, 10);
    SetSize();
}

QString TPanelStatus::Text() const {
    return FLbStatus->text();
}

void TPanelStatus::SetText(const QString& Text) {
    FLbStatus->setText(Text);
}

QString TPanelStatus::Header() const {
    return FLbHeader->text();
}

void TPanelStatus::SetHeader(const QString& Header) {
    if (Header == FLbHeader->text())
        return;
    FLbHeader->setText(Header);
    SetSize();
}

void TPanelStatus::SetHeaderWidth(int Width) {
    FHeaderWidth = Width <= 0 ? -1 : Width;
    SetSize();
}

QColor TPanelStatus::TextColor() const {
    return FLbStatus->palette().color(QPalette::WindowText);
}

void TPanelStatus::SetTextColor(const QColor& Color) {
    FTextColor = Color;
    SetLabelColor(FLbStatus, Color);
}

void TPanelStatus::SetTextLines(int Lines) {
    FTextLines = std::max(Lines, 1);
    SetSize();
}

void TPanelStatus::SetSize() {
    const QFontMetrics statusMetrics(FLbStatus->font());
    const QFontMetrics headerMetrics(FLbHeader->font());
    const int labelHeight = statusMetrics.height() * FTextLines;
    const int innerHeight = labelHeight + 8;
    const int height = innerHeight + 8;
    if (minimumHeight() != height || maximumHeight() != height)
        setFixedHeight(height);
    // The label's own measure: a glyph may reach beyond the text's advance.
    const int headerWidth = FLbHeader->sizeHint().width();
    const int headerHeight = headerMetrics.height();
    FLbHeader->setGeometry(8, (height - headerHeight) / 2, headerWidth, headerHeight);
    const int innerLeft = 8 + (FHeaderWidth < 0 ? headerWidth : FHeaderWidth) + 4;
    const int innerWidth = std::max(0, width() - 4 - innerLeft);
    FPnStatus->setGeometry(innerLeft, 4, innerWidth, innerHeight);
    FLbStatus->setGeometry(4, 4, std::max(0, innerWidth - 2 * 4), labelHeight);
}

void TPanelStatus::resizeEvent(QResizeEvent* Event) {
    QFrame::resizeEvent(Event);
    SetSize();
}

void TPanelStatus::changeEvent(QEvent* Event) {
    QFrame::changeEvent(Event);
    if (Event->type() == QEvent::FontChange) {
        FLbStatus->setFont(font());
        SetLabelColor(FLbStatus, FTextColor);
        SetSize();
    }
}

void TPanelStatus::paintEvent(QPaintEvent* Event) {
    QFrame::paintEvent(Event);
    QPainter p(this);
    const QRect outer = rect();
    DrawBevel(p, outer, false, palette());
    DrawBevel(p, outer.adjusted(1, 1, -1, -1), true, palette());
}

} // namespace korvex
