#include "report/tree/tool_bar.h"

#include <QAction>

namespace korvex {

TToolButton::TToolButton(QWidget* AParent) : QToolButton(AParent) {
    setPopupMode(QToolButton::MenuButtonPopup);
}

void TToolButton::SetWholeDropDown(bool Value) {
    if (Value == FWholeDropDown)
        return;
    FWholeDropDown = Value;
    setPopupMode(Value ? QToolButton::InstantPopup : QToolButton::MenuButtonPopup);
    update();
}

TToolBar::TToolBar(QWidget* AParent) : QToolBar(AParent) {}

TToolButton* TToolBar::AddBtnByAction(QAction* Action) {
    auto* button = new TToolButton(this);
    if (Action) {
        button->setDefaultAction(Action);
    } else {
        button->setEnabled(false);
        button->setAutoRaise(true);
        if (orientation() == Qt::Horizontal)
            button->setFixedWidth(4);
        else
            button->setFixedHeight(4);
    }
    addWidget(button);
    return button;
}

} // namespace korvex
