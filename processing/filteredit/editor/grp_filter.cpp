#include "processing/filteredit/editor/grp_filter.h"

#include "processing/core/filter.h"
#include "processing/filteredit/editor/fm_filter_condition.h"
#include "processing/filteredit/editor/tree_filter.h"

#include "lib/ui/parts/widgets/hdc_tools.h"
#include "lib/ui/parts/widgets/local_message_dlg.h"
#include "report/tree/tool_bar.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>

namespace korvex {

namespace {

constexpr int kToolLeft = 6;

TGrpFilter::TConditionDialog& ConditionDialog() {
    static TGrpFilter::TConditionDialog dialog = &TfmFilterCondition::Execute;
    return dialog;
}

QAction* NewAction(QWidget* AOwner, const QString& ACaption, const QString& AHint,
                   const char* APicture) {
    auto* action = new QAction(ACaption, AOwner);
    action->setToolTip(AHint);
    if (APicture) {
        const QPixmap picture = ResourceBitmap(QString::fromLatin1(APicture));
        if (!picture.isNull())
            action->setIcon(QIcon(picture));
    }
    AOwner->addAction(action);
    return action;
}

QString ConditionText(const TCondition& ACondition) {
    QString text;
    ACondition.GetString(true, true, true, text);
    return text;
}

} // namespace

void TGrpFilter::SetConditionDialog(TConditionDialog ADialog) {
    ConditionDialog() =
        ADialog ? std::move(ADialog) : TConditionDialog(&TfmFilterCondition::Execute);
}

TGrpFilter::TGrpFilter(QWidget* Parent)
    : QGroupBox(QStringLiteral("Filter sequence:"), Parent), FPopAddMenu(new QMenu(this)),
      FPopupMenu(new QMenu(this)), FTreeView(new TTreeFilter(this)),
      FActAddAnd(
          NewAction(this, QStringLiteral("&AND..."), QStringLiteral("AND..."), "resbmpstdBtnPlus")),
      FActAddOr(
          NewAction(this, QStringLiteral("O&R..."), QStringLiteral("OR..."), "resbmpstdBtnPlus")),
      FActDel(
          NewAction(this, QStringLiteral("&Delete"), QStringLiteral("Delete"), "resbmpstdDelete")),
      FActEdt(NewAction(this, QStringLiteral("&Edit"), QStringLiteral("Edit"), "resbmpstdEdit")),
      FActDuplicate(NewAction(this, QStringLiteral("&Duplicate..."), QStringLiteral("Duplicate..."),
                              nullptr)),
      FActFormula(
          NewAction(this, QStringLiteral("Filter Text"), QStringLiteral("Filter Text"), nullptr)),
      FToolBar(new TToolBar(this)) {
    FActDel->setShortcut(QKeySequence(Qt::Key_Delete));
    FActDel->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(FActAddAnd, &QAction::triggered, this, [this] { AddAnd(); });
    connect(FActAddOr, &QAction::triggered, this, [this] { AddOr(); });
    connect(FActDel, &QAction::triggered, this, [this] { DeleteSelected(); });
    connect(FActEdt, &QAction::triggered, this, [this] { EditSelected(); });
    connect(FActDuplicate, &QAction::triggered, this, [this] { DuplicateSelected(); });
    connect(FActFormula, &QAction::triggered, this, [this] { ShowFilterText(); });

    FPopAddMenu->addAction(FActAddAnd);
    FPopAddMenu->addAction(FActAddOr);

    // Tool bar: the whole drop-down Add button, Edit, a gap, Delete.
    FToolBar->setIconSize(QSize(24, 24));
    FToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* addAction = new QAction(QStringLiteral("&Add..."), this);
    addAction->setToolTip(QStringLiteral("Add..."));
    addAction->setIcon(FActAddAnd->icon());
    addAction->setMenu(FPopAddMenu);
    FBtnAdd = FToolBar->AddBtnByAction(addAction);
    FBtnAdd->SetWholeDropDown(true);
    // Edit and Delete have no menu: plain buttons without the drop-down arrow.
    FToolBar->AddBtnByAction(FActEdt)->setPopupMode(QToolButton::DelayedPopup);
    auto* gap = new QWidget(FToolBar);
    gap->setFixedWidth(6);
    FToolBar->addWidget(gap);
    FToolBar->AddBtnByAction(FActDel)->setPopupMode(QToolButton::DelayedPopup);

    // Context menu of the tree.
    QMenu* add = FPopupMenu->addMenu(QStringLiteral("&Add..."));
    add->addAction(FActAddAnd);
    add->addAction(FActAddOr);
    FPopupMenu->addAction(FActEdt);
    FPopupMenu->addAction(FActDuplicate);
    FPopupMenu->addSeparator();
    FPopupMenu->addAction(FActDel);
    FPopupMenu->addSeparator();
    FPopupMenu->addAction(FActFormula);
    connect(FPopupMenu, &QMenu::aboutToShow, this, [this] { UpdateActions(); });
    FTreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FTreeView, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
        FPopupMenu->popup(FTreeView->viewport()->mapToGlobal(At));
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kToolLeft, 0, kToolLeft, kToolLeft);
    layout->setSpacing(2);
    layout->addWidget(FToolBar);
    layout->addWidget(FTreeView, 1);

    connect(FTreeView, &QTreeWidget::currentItemChanged, this, [this] { UpdateActions(); });
    connect(FTreeView, &TTreeViewSpecial::DblClick, this, [this] { EditSelected(); });
    connect(qApp, &QApplication::focusChanged, this, [this] { UpdateActions(); });
    FTreeView->OnDragOverNode = [this](QTreeWidgetItem* D, QTreeWidgetItem* T) {
        return CanDrop(D, T);
    };
    FTreeView->OnDropNode = [this](QTreeWidgetItem* D, QTreeWidgetItem* T) { DropNode(D, T); };
    UpdateActions();
}

void TGrpFilter::Setup(TDataControl* DataControl, TFilter* Filter, bool IsPaxFilter,
                       const TAttributes& ValidAttrs) {
    FDataControl = DataControl;
    FFilter = Filter;
    FIsPaxFilter = IsPaxFilter;
    FValidAttrs = ValidAttrs;
    BuildTree();
    if (FTreeView->topLevelItemCount() > 0)
        FTreeView->setCurrentItem(FTreeView->topLevelItem(0));
    UpdateActions();
}

void TGrpFilter::BuildTree() {
    void* selected = FTreeView->SelectedData();
    QTreeWidgetItem* top = FTreeView->itemAt(0, 0);
    const void* topData = top ? TTreeViewSpecial::NodeData(top) : nullptr;
    const bool topWasRoot = top && TTreeFilter::NodeKind(top) == TTreeFilter::nkRoot;
    FTreeView->setUpdatesEnabled(false);
    FTreeView->clear();
    if (FFilter) {
        auto* root = new QTreeWidgetItem(FTreeView);
        TTreeFilter::SetNodeKind(root, TTreeFilter::nkRoot);
        if (FIsPaxFilter) {
            if (!FFilter->IsPaxFilter())
                FFilter->SetPaxFilterAttr(A_Param0);
            root->setText(0, QStringLiteral("Parametric Plane for..."));
            if (TCondition* c = FFilter->GetCondition(1, 1)) {
                auto* node = new QTreeWidgetItem(root, {ConditionText(*c)});
                TTreeViewSpecial::SetNodeData(node, c);
                TTreeFilter::SetNodeKind(node, TTreeFilter::nkCondition);
            }
        } else {
            root->setText(0, QStringLiteral("AE data passes filter..."));
            for (int i = 1; i <= FFilter->Count(); ++i) {
                TFilterPass* pass = FFilter->GetPass(i);
                const QString form = i == 1 ? QStringLiteral("if %1") : QStringLiteral("or %1");
                auto* passNode = new QTreeWidgetItem(root, {form.arg(PassSummary(*pass))});
                TTreeViewSpecial::SetNodeData(passNode, pass);
                TTreeFilter::SetNodeKind(passNode, TTreeFilter::nkPass);
                for (int k = 1; k <= pass->Count(); ++k) {
                    TCondition* c = pass->GetCondition(k);
                    QString text = ConditionText(*c);
                    if (k < pass->Count())
                        text += QStringLiteral(" and");
                    auto* node = new QTreeWidgetItem(passNode, {text});
                    TTreeViewSpecial::SetNodeData(node, c);
                    TTreeFilter::SetNodeKind(node, TTreeFilter::nkCondition);
                }
            }
        }
    }
    FTreeView->expandAll();
    FTreeView->setUpdatesEnabled(true);
    Select(selected);
    QTreeWidgetItem* topAgain =
        topWasRoot ? FTreeView->topLevelItem(0) : FTreeView->FindNodeByData(topData);
    if (topAgain)
        FTreeView->scrollToItem(topAgain, QAbstractItemView::PositionAtTop);
    UpdateActions();
}

void TGrpFilter::Select(const void* Data) {
    QTreeWidgetItem* node = Data ? FTreeView->FindNodeByData(Data) : nullptr;
    if (!node && !Data && FTreeView->topLevelItemCount() > 0)
        node = FTreeView->topLevelItem(0);
    FTreeView->setCurrentItem(node);
}

void TGrpFilter::UpdateActions() {
    const bool edit = FFilter && !FIsPaxFilter;
    const bool focused = FTreeView->hasFocus();
    const TTreeFilter::TNodeKind kind = TTreeFilter::NodeKind(FTreeView->currentItem());
    const bool passOrCondition = FTreeView->currentItem() && kind != TTreeFilter::nkRoot;
    FActAddAnd->setEnabled(edit);
    FActAddOr->setEnabled(edit);
    FActDel->setEnabled(focused && edit && passOrCondition);
    FActEdt->setEnabled(focused && FTreeView->GetActiveCondition() != nullptr);
    FActDuplicate->setEnabled(FActDel->isEnabled());
    FActFormula->setEnabled(true);
}

bool TGrpFilter::RunConditionDialog(TCondition& Condition) {
    TAttributes valid = FValidAttrs;
    if (FIsPaxFilter)
        valid *= ParametricAttributes();
    return ConditionDialog()(FDataControl, Condition, FIsPaxFilter, valid);
}

void TGrpFilter::EditNewCondition(TFilterPass* Pass, TCondition* Condition) {
    BuildTree();
    Select(Condition);
    if (!RunConditionDialog(*Condition))
        Pass->DeleteCondition(Condition);
    BuildTree();
}

void TGrpFilter::AddAnd() {
    if (!FFilter || FIsPaxFilter)
        return;
    TCondition* templ = FTreeView->GetActiveCondition();
    TFilterPass* target = FFilter->FindFilterPass(templ);
    if (!templ) {
        if (FFilter->Count() == 0)
            target = FFilter->AddFilterPass();
        else if (TFilterPass* pass = FTreeView->GetActivePass())
            target = pass;
        else
            target = FFilter->GetPass(1);
        templ = target->LastCondition();
    }
    TCondition* added = target->AddCondition();
    if (templ) {
        added->Assign(*templ);
        added->SetValue(added->Value() + 1.0f);
    }
    EditNewCondition(target, added);
}

void TGrpFilter::AddOr() {
    if (!FFilter || FIsPaxFilter)
        return;
    TCondition* templ = FTreeView->GetActiveCondition();
    TFilterPass* target = nullptr;
    if (!FFilter->NoFilter())
        target = FFilter->AddFilterPass();
    else
        target = FFilter->Count() > 0 ? FFilter->GetPass(1) : FFilter->AddFilterPass();
    TCondition* added = target->AddCondition();
    if (templ)
        added->Assign(*templ);
    EditNewCondition(target, added);
}

void TGrpFilter::DeleteSelected() {
    if (!FFilter || FIsPaxFilter)
        return;
    if (TCondition* c = FTreeView->GetActiveCondition()) {
        TFilterPass* pass = FFilter->FindFilterPass(c);
        if (!pass)
            return;
        pass->DeleteCondition(c);
        if (pass->Count() == 0 && FFilter->Count() > 1)
            FFilter->DeleteFilterPass(pass);
    } else if (TFilterPass* pass = FTreeView->GetActivePass()) {
        FFilter->DeleteFilterPass(pass);
        if (FFilter->Count() == 0)
            FFilter->AddFilterPass();
    } else {
        return;
    }
    BuildTree();
}

bool TGrpFilter::EditSelected() {
    TCondition* c = FTreeView->GetActiveCondition();
    if (!c)
        return false;
    const bool result = RunConditionDialog(*c);
    BuildTree();
    return result;
}

void TGrpFilter::DuplicateSelected() {
    if (!FFilter || FIsPaxFilter)
        return;
    const void* copy = nullptr;
    if (TCondition* c = FTreeView->GetActiveCondition()) {
        TFilterPass* pass = FFilter->FindFilterPass(c);
        if (!pass)
            return;
        TCondition* added = pass->AddCondition();
        added->Assign(*c);
        copy = added;
    } else if (TFilterPass* pass = FTreeView->GetActivePass()) {
        TFilterPass* added = FFilter->AddFilterPass();
        added->Assign(*pass);
        copy = added;
    } else {
        return;
    }
    BuildTree();
    Select(copy);
}

void TGrpFilter::ShowFilterText() {
    QString text;
    if (FFilter)
        FFilter->FilterText(text);
    LocalMessageDlg(QStringLiteral("AE data passes filter if\n\n") + text,
                    dialogs::TMsgDlgType::mtInformation, {dialogs::TMsgDlgBtn::mbOK}, 0, this);
}

bool TGrpFilter::CanDrop(QTreeWidgetItem* Dragged, QTreeWidgetItem* Target) const {
    if (!FFilter || FIsPaxFilter || !Dragged || !Target || Dragged == Target)
        return false;
    const TTreeFilter::TNodeKind from = TTreeFilter::NodeKind(Dragged);
    const TTreeFilter::TNodeKind to = TTreeFilter::NodeKind(Target);
    if (from == TTreeFilter::nkPass)
        return to == TTreeFilter::nkPass;
    return from == TTreeFilter::nkCondition &&
           (to == TTreeFilter::nkPass || to == TTreeFilter::nkCondition);
}

void TGrpFilter::DropNode(QTreeWidgetItem* Dragged, QTreeWidgetItem* Target) {
    if (!CanDrop(Dragged, Target))
        return;
    void* what = TTreeViewSpecial::NodeData(Dragged);
    void* onto = TTreeViewSpecial::NodeData(Target);
    const bool passDragged = TTreeFilter::NodeKind(Dragged) == TTreeFilter::nkPass;
    const bool ontoPass = TTreeFilter::NodeKind(Target) == TTreeFilter::nkPass;
    if (passDragged)
        FFilter->MovePass(static_cast<TFilterPass*>(what), static_cast<TFilterPass*>(onto));
    else if (ontoPass)
        FFilter->MoveConditionToPass(static_cast<TCondition*>(what),
                                     static_cast<TFilterPass*>(onto));
    else
        FFilter->MoveCondition(static_cast<TCondition*>(what), static_cast<TCondition*>(onto));
    BuildTree();
}

} // namespace korvex
