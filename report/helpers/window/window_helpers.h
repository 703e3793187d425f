#pragma once

// Small helpers of the windows: the colour count of a device, a window icon
// from a bitmap resource, menu items and actions built at run time, and the
// recursive enabling of child controls.

#include <QKeySequence>
#include <QString>

#include <cstdint>
#include <functional>

class QAction;
class QIcon;
class QMenu;
class QObject;
class QPaintDevice;
class QWidget;

namespace korvex {

// Colour planes (one) times 2 to the power of the device's bits per pixel.
int64_t GetDeviceColorCount(const QPaintDevice& DC);

// The icon of the bitmap resource Name (picture in the left half, mask in the
// right half); False when there is no such resource.
bool IconFromResourceBitmap(const QString& Name, QIcon& Icon);

using TMenuClick = std::function<void()>;

// A new item owned by Parent with that caption, shortcut and click handler,
// appended to Parent. The caption "-" makes a separator.
QAction* AddMenuItem(QMenu* Parent, const QString& Caption, const QKeySequence& ShortCut,
                     const TMenuClick& OnClick);
QAction* AddPopupMenuCommand(QMenu* PopupMenu, const QString& Caption, const QKeySequence& ShortCut,
                             const TMenuClick& OnClick);
QAction* AddPopupMenuSeparator(QMenu* PopupMenu);
// A new item owned by Owner with Source's caption, hint, enabled, checked and
// visible states, shortcut and tag; a click on it triggers Source. Not appended.
QAction* CopyMenuItem(QObject* Owner, const QAction* Source);
QAction* AddMenuItemCopy(QMenu* Parent, const QAction* Source);
// Action appended to Parent.
QAction* AddActionMenuItem(QMenu* Parent, QAction* Action);
// A new action owned by and added to ActionList; its hint is Hint, or the
// caption without its hot-key marker when Hint is empty.
QAction* AddNewAction(QWidget* ActionList, const QString& Caption, const QString& Hint,
                      const QKeySequence& ShortCut, const TMenuClick& OnExecute);

// The caption without its hot-key marker ("&&" stays as one "&").
QString StripHotKey(const QString& Caption);

// Labels stand for the controls without a window of their own.
bool IsWindowedControl(const QWidget& Control);

// Every child control of Parent (not Parent itself) is enabled or disabled;
// with WindowedOnly, labels keep their state at every depth. Controls that a
// disabled container would disable are reached one by one instead.
void SetChildControlsEnabled(QWidget* Parent, bool Enabled, bool WindowedOnly);

} // namespace korvex
