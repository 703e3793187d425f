#pragma once

// The focusable custom-drawn control that all diagrams and the report
// control derive from, and a panel with a focus frame.

#include "diagram/controls/basic_control.h"

#include <QFrame>

namespace korvex {

class TFocusControl : public TBasicControl {
public:
    explicit TFocusControl(QWidget* AOwner = nullptr);
    // The help of the enclosing focus control, else False.
    virtual bool DoHelp();

protected:
    void mousePressEvent(QMouseEvent* Event) override;
};

// A lowered panel that shows three nested frames while it has the focus; the
// space key clicks it.
class TFocusPanel : public QFrame {
public:
    explicit TFocusPanel(QWidget* AOwner = nullptr);
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
};

} // namespace korvex
