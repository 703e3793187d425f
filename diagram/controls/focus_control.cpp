#include "diagram/controls/focus_control.h"

#include "diagram/controls/graph_defaults.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace korvex {

TFocusControl::TFocusControl(QWidget* AOwner) : TBasicControl(AOwner) {
    SetEraseBkgnd(true);
    SetPaintBkgnd(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    SetBorderStyle(TBorderStyle::bsRaised);
}

bool TFocusControl::DoHelp() {
    if (auto* parent = dynamic_cast<TFocusControl*>(parentWidget()))
        return parent->DoHelp();
    return false;
}

void TFocusControl::mousePressEvent(QMouseEvent* Event) {
    TBasicControl::mousePressEvent(Event);
    if (Event->button() == Qt::LeftButton)
        CheckSetFocus();
}

TFocusPanel::TFocusPanel(QWidget* AOwner) : QFrame(AOwner) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
}

void TFocusPanel::paintEvent(QPaintEvent* Event) {
    QFrame::paintEvent(Event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    TPainterCanvas canvas;
    canvas.Begin(&painter);
    canvas.Brush.Style = TBrushStyle::bsClear;
    QRect r = rect().adjusted(3, 3, -3, -3);
    for (TColor color : {clBlack, clWhite, clBlack}) {
        canvas.Pen = TPen{color, 1};
        canvas.Rectangle(r);
        r.adjust(1, 1, -1, -1);
    }
    canvas.End();
}

void TFocusPanel::focusInEvent(QFocusEvent* Event) {
    QFrame::focusInEvent(Event);
    update();
}

void TFocusPanel::focusOutEvent(QFocusEvent* Event) {
    QFrame::focusOutEvent(Event);
    update();
}

void TFocusPanel::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Space && OnClick) {
        OnClick();
        return;
    }
    QFrame::keyPressEvent(Event);
}

} // namespace korvex
