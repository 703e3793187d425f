#include "report/helpers/window/window_helpers.h"

#include "lib/ui/parts/widgets/hdc_tools.h"

#include <QAction>
#include <QBitmap>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPaintDevice>
#include <QPixmap>

#include <cmath>

namespace korvex {

int64_t GetDeviceColorCount(const QPaintDevice& DC) {
    const int planes = 1;
    return planes * int64_t(std::nearbyint(std::pow(2.0, DC.depth())));
}

bool IconFromResourceBitmap(const QString& Name, QIcon& Icon) {
    QPixmap image;
    QBitmap mask;
    if (!LoadResourceBitmapMask(Name, image, mask))
        return false;
    image.setMask(mask);
    Icon = QIcon(image);
    return true;
}

QAction* AddMenuItem(QMenu* Parent, const QString& Caption, const QKeySequence& ShortCut,
                     const TMenuClick& OnClick) {
    auto* item = new QAction(Caption, Parent);
    if (Caption == QLatin1String("-"))
        item->setSeparator(true);
    item->setShortcut(ShortCut);
    if (OnClick)
        QObject::connect(item, &QAction::triggered, item, [OnClick] { OnClick(); });
    Parent->addAction(item);
    return item;
}

QAction* AddPopupMenuCommand(QMenu* PopupMenu, const QString& Caption, const QKeySequence& ShortCut,
                             const TMenuClick& OnClick) {
    return AddMenuItem(PopupMenu, Caption, ShortCut, OnClick);
}

QAction* AddPopupMenuSeparator(QMenu* PopupMenu) {
    return AddPopupMenuCommand(PopupMenu, QStringLiteral("-"), QKeySequence(), {});
}

QAction* CopyMenuItem(QObject* Owner, const QAction* Source) {
    auto* item = new QAction(Source->text(), Owner);
    item->setSeparator(Source->isSeparator());
    item->setToolTip(Source->toolTip());
    item->setStatusTip(Source->statusTip());
    item->setEnabled(Source->isEnabled());
    item->setCheckable(Source->isCheckable());
    item->setChecked(Source->isChecked());
    item->setVisible(Source->isVisible());
    item->setShortcut(Source->shortcut());
    item->setData(Source->data());
    QObject::connect(item, &QAction::triggered, const_cast<QAction*>(Source), &QAction::trigger);
    return item;
}

QAction* AddMenuItemCopy(QMenu* Parent, const QAction* Source) {
    QAction* item = CopyMenuItem(Parent, Source);
    Parent->addAction(item);
    return item;
}

QAction* AddActionMenuItem(QMenu* Parent, QAction* Action) {
    Parent->addAction(Action);
    return Action;
}

QString StripHotKey(const QString& Caption) {
    QString result;
    for (qsizetype i = 0; i < Caption.size(); ++i) {
        if (Caption[i] == u'&') {
            if (i + 1 < Caption.size() && Caption[i + 1] == u'&')
                result += u'&';
            else
                continue;
            ++i;
            continue;
        }
        result += Caption[i];
    }
    return result;
}

QAction* AddNewAction(QWidget* ActionList, const QString& Caption, const QString& Hint,
                      const QKeySequence& ShortCut, const TMenuClick& OnExecute) {
    auto* action = new QAction(Caption, ActionList);
    const QString hint = Hint.isEmpty() ? StripHotKey(Caption) : Hint;
    action->setToolTip(hint);
    action->setStatusTip(hint);
    if (OnExecute)
        QObject::connect(action, &QAction::triggered, action, [OnExecute] { OnExecute(); });
    action->setShortcut(ShortCut);
    ActionList->addAction(action);
    return action;
}

bool IsWindowedControl(const QWidget& Control) {
    return !qobject_cast<const QLabel*>(&Control);
}

void SetChildControlsEnabled(QWidget* Parent, bool Enabled, bool WindowedOnly) {
    const QList<QWidget*> children =
        Parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (child->isWindow())
            continue;
        const bool windowed = IsWindowedControl(*child);
        if (windowed || !WindowedOnly) {
            // Qt disables the children of a disabled container with it; a
            // container holding labels stays enabled when only windowed
            // controls are meant, and its controls are reached one by one.
            const bool keepsLabels =
                WindowedOnly && !Enabled && !child->findChildren<QLabel*>().isEmpty();
            if (!keepsLabels)
                child->setEnabled(Enabled);
        }
        if (windowed)
            SetChildControlsEnabled(child, Enabled, WindowedOnly);
    }
}

} // namespace korvex
