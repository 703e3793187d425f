#pragma once

// A tool bar whose drop-down buttons can open their menu from anywhere on the
// button (whole drop-down) rather than only from the arrow.

#include <QToolBar>
#include <QToolButton>

class QAction;

namespace korvex {

class TToolButton : public QToolButton {
    Q_OBJECT
public:
    explicit TToolButton(QWidget* AParent = nullptr);

    bool WholeDropDown() const { return FWholeDropDown; }
    // A whole drop-down button opens its menu on a click anywhere on it and
    // runs no action of its own.
    void SetWholeDropDown(bool Value);

private:
    bool FWholeDropDown = false;
};

class TToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit TToolBar(QWidget* AParent = nullptr);

    // A new button at the end of the bar bound to Action; without an action a
    // separator 4 pixels wide.
    TToolButton* AddBtnByAction(QAction* Action);
};

} // namespace korvex
