#include "diagram/controls/popup_helpers.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>

namespace korvex {

QAction* AddPopupMenuItem(QMenu* AMenu, QAction* AAction) {
    if (!AMenu)
        return nullptr;
    if (!AAction) {
        QAction* separator = AMenu->addSeparator();
        separator->setText(QStringLiteral("-"));
        return separator;
    }
    AMenu->addAction(AAction);
    return AAction;
}

void SetMenuItemCaption(QAction* AItem, const QString& ACaption) {
    if (AItem)
        AItem->setText(ACaption);
}

bool AssignToClipboard(const QImage* AObject) {
    if (AObject && QGuiApplication::clipboard())
        QGuiApplication::clipboard()->setImage(*AObject);
    return true;
}

} // namespace korvex
