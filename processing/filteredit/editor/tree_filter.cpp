#include "processing/filteredit/editor/tree_filter.h"

#include <QDropEvent>
#include <QTimer>

namespace korvex {

namespace {

constexpr int kKindRole = Qt::UserRole + 2;

} // namespace

TTreeFilter::TTreeFilter(QWidget* AParent) : TTreeViewSpecial(AParent) {
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
}

TTreeFilter::TNodeKind TTreeFilter::NodeKind(const QTreeWidgetItem* Node) {
    return Node ? TNodeKind(Node->data(0, kKindRole).toInt()) : nkRoot;
}

void TTreeFilter::SetNodeKind(QTreeWidgetItem* Node, TNodeKind Kind) {
    Node->setData(0, kKindRole, int(Kind));
}

TCondition* TTreeFilter::GetActiveCondition() const {
    QTreeWidgetItem* node = currentItem();
    return node && NodeKind(node) == nkCondition ? static_cast<TCondition*>(NodeData(node))
                                                 : nullptr;
}

TFilterPass* TTreeFilter::GetActivePass() const {
    QTreeWidgetItem* node = currentItem();
    return node && NodeKind(node) == nkPass ? static_cast<TFilterPass*>(NodeData(node)) : nullptr;
}

void TTreeFilter::dragMoveEvent(QDragMoveEvent* Event) {
    const QPoint at = Event->position().toPoint();
    CheckDragScroll(at.x(), at.y());
    QTreeWidgetItem* target = itemAt(at);
    if (Event->source() == this && OnDragOverNode && OnDragOverNode(currentItem(), target))
        Event->accept();
    else
        Event->ignore();
}

void TTreeFilter::dropEvent(QDropEvent* Event) {
    DisableScrollTimer();
    QTreeWidgetItem* target = itemAt(Event->position().toPoint());
    QTreeWidgetItem* dragged = currentItem();
    // The editor moves the filter's items and rebuilds the tree; the view itself
    // moves nothing.
    Event->setDropAction(Qt::IgnoreAction);
    Event->accept();
    if (Event->source() != this || !OnDragOverNode || !OnDragOverNode(dragged, target))
        return;
    // The rebuild deletes the nodes: it runs after the view has finished the drop.
    void* what = NodeData(dragged);
    void* onto = NodeData(target);
    QTimer::singleShot(0, this, [this, what, onto] {
        QTreeWidgetItem* from = FindNodeByData(what);
        QTreeWidgetItem* to = FindNodeByData(onto);
        if (from && to && OnDropNode)
            OnDropNode(from, to);
    });
}

} // namespace korvex
