#pragma once

// The filter editor ("Filter sequence:"): a tool bar and the tree of a filter's
// passes and conditions, with the commands AND (a condition into a pass), OR (a
// condition as a new pass), Edit, Duplicate, Delete, Filter Text and moving nodes
// by drag and drop. In parametric mode the filter is one condition on a parametric
// attribute, which only Edit changes.

#include "lib/model/attributes/attributes.h"

#include <QGroupBox>

#include <functional>

class QAction;
class QMenu;
class QTreeWidgetItem;

namespace korvex {

class TCondition;
class TDataControl;
class TFilter;
class TFilterPass;
class TToolBar;
class TToolButton;
class TTreeFilter;

class TGrpFilter : public QGroupBox {
    Q_OBJECT
public:
    // Edits one condition; True on OK. TfmFilterCondition::Execute unless set
    // (tests script it).
    using TConditionDialog = std::function<bool(TDataControl* DataControl, TCondition& Condition,
                                                bool IsPaxFilter, const TAttributes& ValidAttrs)>;
    static void SetConditionDialog(TConditionDialog ADialog);

    explicit TGrpFilter(QWidget* Parent = nullptr);

    // Stores them (Filter not owned), builds the tree and selects its first node.
    void Setup(TDataControl* DataControl, TFilter* Filter, bool IsPaxFilter,
               const TAttributes& ValidAttrs);
    void BuildTree();
    // The enabled states of the commands.
    void UpdateActions();

    // The commands (as the actions run them).
    void AddAnd();
    void AddOr();
    void DeleteSelected();
    bool EditSelected();
    void DuplicateSelected();
    void ShowFilterText();
    // Drag and drop of one node onto another.
    bool CanDrop(QTreeWidgetItem* Dragged, QTreeWidgetItem* Target) const;
    void DropNode(QTreeWidgetItem* Dragged, QTreeWidgetItem* Target);

    TTreeFilter* TreeView() const { return FTreeView; }
    TToolBar* ToolBar() const { return FToolBar; }
    QMenu* PopupMenu() const { return FPopupMenu; }
    QAction* ActAddAnd() const { return FActAddAnd; }
    QAction* ActAddOr() const { return FActAddOr; }
    QAction* ActDel() const { return FActDel; }
    QAction* ActEdt() const { return FActEdt; }
    QAction* ActDuplicate() const { return FActDuplicate; }
    QAction* ActFormula() const { return FActFormula; }
    TFilter* Filter() const { return FFilter; }
    const TAttributes& ValidAttrs() const { return FValidAttrs; }
    bool IsPaxFilter() const { return FIsPaxFilter; }

private:
    // Opens the condition dialog on a condition just added; a cancelled dialog
    // deletes it again.
    void EditNewCondition(TFilterPass* Pass, TCondition* Condition);
    bool RunConditionDialog(TCondition& Condition);
    void Select(const void* Data);

    QMenu* FPopAddMenu;
    QMenu* FPopupMenu;
    TDataControl* FDataControl = nullptr; // not owned
    TFilter* FFilter = nullptr;           // not owned
    TAttributes FValidAttrs;
    TTreeFilter* FTreeView;
    bool FIsPaxFilter = false;
    TToolButton* FBtnAdd = nullptr;
    QAction* FActAddAnd;
    QAction* FActAddOr;
    QAction* FActDel;
    QAction* FActEdt;
    QAction* FActDuplicate;
    QAction* FActFormula;
    TToolBar* FToolBar;
};

} // namespace korvex
