#pragma once

// Small helpers of the controls' popup menus.

#include <QString>

class QAction;
class QImage;
class QMenu;

namespace korvex {

// Appends the action to the menu, or a separator (caption "-") when AAction
// is nullptr; the new item.
QAction* AddPopupMenuItem(QMenu* AMenu, QAction* AAction);
// Sets the caption when the item exists.
void SetMenuItemCaption(QAction* AItem, const QString& ACaption);
// Puts the picture on the clipboard when there is one; always True.
bool AssignToClipboard(const QImage* AObject);

} // namespace korvex
