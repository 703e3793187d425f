#pragma once

// The tree of the filter editor: the filter at the root, a node per pass below it
// and a node per condition below its pass. Each node's data is the pass or the
// condition it shows (nullptr for the root). Nodes are dragged onto other nodes;
// the editor decides which drops it takes.

#include "report/tree/tree_view_special.h"

#include <functional>

namespace korvex {

class TCondition;
class TFilterPass;

class TTreeFilter : public TTreeViewSpecial {
    Q_OBJECT
public:
    enum TNodeKind { nkRoot, nkPass, nkCondition };

    explicit TTreeFilter(QWidget* AParent = nullptr);

    static TNodeKind NodeKind(const QTreeWidgetItem* Node);
    static void SetNodeKind(QTreeWidgetItem* Node, TNodeKind Kind);
    // The condition of the selected node; nullptr when that is no condition.
    TCondition* GetActiveCondition() const;
    // The pass of the selected node; nullptr when that is no pass.
    TFilterPass* GetActivePass() const;

    // Asked while a node is dragged over another one, and told when it is dropped.
    std::function<bool(QTreeWidgetItem* Dragged, QTreeWidgetItem* Target)> OnDragOverNode;
    std::function<void(QTreeWidgetItem* Dragged, QTreeWidgetItem* Target)> OnDropNode;

protected:
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;
};

} // namespace korvex
