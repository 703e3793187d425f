#include "report/tree/tree_view_special.h"

#include "report/tree/split_path.h"

#include <QDragEnterEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidgetItemIterator>

namespace korvex {

namespace {
constexpr int kDataRole = Qt::UserRole + 1;
} // namespace

TTreeViewSpecial::TTreeViewSpecial(QWidget* AParent) : QTreeWidget(AParent) {
    FTimer = new QTimer(this);
    FTimer->setInterval(100);
    connect(FTimer, &QTimer::timeout, this, &TTreeViewSpecial::DragScrollTick);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setRootIsDecorated(false);
    setSortingEnabled(false);
    setExpandsOnDoubleClick(false);
    setAutoExpandDelay(-1);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setFocusPolicy(Qt::StrongFocus);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void TTreeViewSpecial::SetNodeData(QTreeWidgetItem* Node, void* Data) {
    Node->setData(0, kDataRole, QVariant::fromValue(reinterpret_cast<quintptr>(Data)));
}

void* TTreeViewSpecial::NodeData(const QTreeWidgetItem* Node) {
    return Node ? reinterpret_cast<void*>(Node->data(0, kDataRole).value<quintptr>()) : nullptr;
}

void* TTreeViewSpecial::SelectedData() const {
    return NodeData(currentItem());
}

void TTreeViewSpecial::SetSelectedData(void* Data) {
    setCurrentItem(FindNodeByData(Data));
}

int TTreeViewSpecial::Count() const {
    int count = 0;
    for (QTreeWidgetItemIterator it(const_cast<TTreeViewSpecial*>(this)); *it; ++it)
        ++count;
    return count;
}

QTreeWidgetItem* TTreeViewSpecial::FindNode(QTreeWidgetItem* Parent, const QString& Caption) const {
    if (Parent) {
        Parent->setExpanded(true);
        for (int i = 0; i < Parent->childCount(); ++i) {
            if (SameTextAscii(Parent->child(i)->text(0), Caption))
                return Parent->child(i);
        }
        return nullptr;
    }
    for (int i = 0; i < topLevelItemCount(); ++i) {
        if (SameTextAscii(topLevelItem(i)->text(0), Caption))
            return topLevelItem(i);
    }
    return nullptr;
}

QTreeWidgetItem* TTreeViewSpecial::FindNodeByData(const void* Data) const {
    if (!Data)
        return nullptr;
    for (QTreeWidgetItemIterator it(const_cast<TTreeViewSpecial*>(this)); *it; ++it) {
        if (NodeData(*it) == Data)
            return *it;
    }
    return nullptr;
}

QString TTreeViewSpecial::GetNodePath(QChar Delimiter, const QTreeWidgetItem* Node) const {
    QStringList parts;
    for (const QTreeWidgetItem* node = Node; node; node = node->parent())
        parts.prepend(node->text(0));
    return parts.join(Delimiter);
}

QTreeWidgetItem* TTreeViewSpecial::FindNodeByPath(QTreeWidgetItem* Parent, QChar Delimiter,
                                                  const QString& Path) const {
    QStringList parts;
    SplitPathToList(Delimiter, Path, parts);
    if (parts.isEmpty())
        return nullptr;
    QTreeWidgetItem* node = Parent;
    for (const QString& part : parts) {
        node = FindNode(node, part);
        if (!node)
            return nullptr;
    }
    return node;
}

QTreeWidgetItem* TTreeViewSpecial::GetRootNode(QTreeWidgetItem* Node) {
    while (Node && Node->parent())
        Node = Node->parent();
    return Node;
}

int TTreeViewSpecial::AbsoluteIndex(const QTreeWidgetItem* Node) const {
    int index = 0;
    for (QTreeWidgetItemIterator it(const_cast<TTreeViewSpecial*>(this)); *it; ++it, ++index) {
        if (*it == Node)
            return index;
    }
    return -1;
}

QTreeWidgetItem* TTreeViewSpecial::LastFullyVisibleNode() const {
    QTreeWidgetItem* last = nullptr;
    QTreeWidgetItemIterator it(const_cast<TTreeViewSpecial*>(this));
    if (*it)
        ++it;
    for (; *it; ++it) {
        const QRect r = visualItemRect(*it);
        if (!r.isEmpty() && r.bottom() < viewport()->height())
            last = *it;
    }
    return last;
}

void TTreeViewSpecial::CheckDragScroll(int X, int Y) {
    // The owner calls this only while something is dragged over the tree.
    FDragOver = true;
    const QTreeWidgetItem* node = itemAt(X, Y);
    if (!node) {
        DisableScrollTimer();
        return;
    }
    const int index = AbsoluteIndex(node);
    const QTreeWidgetItem* top = itemAt(0, 0);
    if (top && index <= AbsoluteIndex(top)) {
        FTimerOp = -1;
        FTimer->start();
        return;
    }
    const QTreeWidgetItem* last = LastFullyVisibleNode();
    if (last && index >= AbsoluteIndex(last)) {
        FTimerOp = 1;
        FTimer->start();
        return;
    }
    DisableScrollTimer();
}

void TTreeViewSpecial::DisableScrollTimer() {
    FDragOver = false;
    FTimer->stop();
    FTimerOp = 0;
}

bool TTreeViewSpecial::ScrollTimerActive() const {
    return FTimer->isActive();
}

bool TTreeViewSpecial::DragInProgress() const {
    return FDragOver || state() == QAbstractItemView::DraggingState;
}

void TTreeViewSpecial::DragScrollTick() {
    if (!DragInProgress()) {
        DisableScrollTimer();
        return;
    }
    QTreeWidgetItem* top = itemAt(0, 0);
    if (!top)
        return;
    QTreeWidgetItem* next = FTimerOp > 0 ? itemBelow(top) : FTimerOp < 0 ? itemAbove(top) : nullptr;
    if (next)
        scrollToItem(next, QAbstractItemView::PositionAtTop);
}

void TTreeViewSpecial::Activate() {
    QTreeWidgetItem* node = currentItem();
    if (!node)
        return;
    const bool hasChildren = node->childCount() > 0;
    if (hasChildren && !FWantDblClick)
        node->setExpanded(!node->isExpanded());
    if (!hasChildren || FWantDblClick)
        Q_EMIT DblClick();
}

void TTreeViewSpecial::mousePressEvent(QMouseEvent* Event) {
    if (QTreeWidgetItem* node = itemAt(Event->position().toPoint()))
        setCurrentItem(node);
    QTreeWidget::mousePressEvent(Event);
}

void TTreeViewSpecial::mouseDoubleClickEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton) {
        QTreeWidget::mouseDoubleClickEvent(Event);
        return;
    }
    if (QTreeWidgetItem* node = itemAt(Event->position().toPoint()))
        setCurrentItem(node);
    FProcessDblClick = true;
    Activate();
    FProcessDblClick = false;
}

void TTreeViewSpecial::keyPressEvent(QKeyEvent* Event) {
    switch (Event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        Activate();
        Event->accept();
        return;
    default:
        QTreeWidget::keyPressEvent(Event);
    }
}

void TTreeViewSpecial::dragEnterEvent(QDragEnterEvent* Event) {
    FDragOver = true;
    QTreeWidget::dragEnterEvent(Event);
}

void TTreeViewSpecial::dragLeaveEvent(QDragLeaveEvent* Event) {
    FDragOver = false;
    QTreeWidget::dragLeaveEvent(Event);
}

void TTreeViewSpecial::dropEvent(QDropEvent* Event) {
    FDragOver = false;
    DisableScrollTimer();
    QTreeWidget::dropEvent(Event);
}

} // namespace korvex
