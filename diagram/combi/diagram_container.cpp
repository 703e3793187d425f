#include "diagram/combi/diagram_container.h"

#include "diagram/arranger/arranger.h"
#include "diagram/diagrams/diagram_2d.h"
#include "diagram/export/bitmap_clipboard.h"
#include "diagram/legends/label_legend.h"
#include "diagram/legends/legend_control.h"
#include "lib/model/fields/field_evaluator.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

namespace korvex {

namespace {

TLabelLegend* MakeLabel(TDiagramContainer* Owner, TFieldEvaluator* Evaluator, const char* Name,
                        TAlign Align) {
    auto* L = new TLabelLegend(Owner);
    if (Name)
        L->setObjectName(QString::fromLatin1(Name));
    L->SetAlign(Align);
    L->SetAlignment(Qt::AlignHCenter);
    L->SetBorderStyle(TBorderStyle::bsNone);
    L->SetFieldEvaluator(Evaluator);
    L->hide();
    return L;
}

TLegendControl* MakeLegend(TDiagramContainer* Owner, TFieldEvaluator* Evaluator, TAlign Align) {
    auto* L = new TLegendControl(Owner);
    L->SetAlign(Align);
    L->SetBorderStyle(TBorderStyle::bsNone);
    L->SetFieldEvaluator(Evaluator);
    L->hide();
    return L;
}

void Repaint(TBasicControl* C) {
    C->ModifyAndInvalidate();
}

} // namespace

TDiagramContainer::TDiagramContainer(QWidget* AOwner)
    : TControlContainer(AOwner), FEvaluator(TFieldEvaluator::Create()) {
    TFieldEvaluator* E = FEvaluator.get();
    // The creation order decides the stacking of controls on the same side.
    FHeaderTop = MakeLabel(this, E, "HeaderTop", TAlign::alTop);
    FHeaderInfo = MakeLabel(this, E, "HeaderInfo", TAlign::alTop);
    FHeaderBot = MakeLabel(this, E, "HeaderBot", TAlign::alBottom);
    FHeaderBot->SetFrameBotLines(0.1f);
    FLegend = MakeLegend(this, E, TAlign::alBottom);
    FHeaderLeft = MakeLabel(this, E, "HeaderLeft", TAlign::alLeft);
    FHeaderLeft->SetOrientation(TTextOrientation::toRot_90);
    FHeaderLeft->SetFrameLeftChars(0.25f);
    FHeaderLeft->SetFrameRightChars(0);
    FHeaderRight = MakeLabel(this, E, "HeaderRight", TAlign::alRight);
    FHeaderRight->SetOrientation(TTextOrientation::toRot_270);
    FHeaderRight->SetFrameLeftChars(0);
    FHeaderRight->SetFrameRightChars(0.25f);
    FLegendR = MakeLegend(this, E, TAlign::alRight);
    FComment = MakeLabel(this, E, nullptr, TAlign::alBottom);
    FComment->SetAutoSize(true);
}

TDiagramContainer::~TDiagramContainer() = default;

void TDiagramContainer::Assign(const TDiagramContainer& Source) {
    if (&Source == this)
        return;
    FHeaderTop->Assign(*Source.FHeaderTop);
    FHeaderInfo->Assign(*Source.FHeaderInfo);
    FHeaderLeft->Assign(*Source.FHeaderLeft);
    FHeaderRight->Assign(*Source.FHeaderRight);
    FHeaderBot->Assign(*Source.FHeaderBot);
    FLegend->Assign(*Source.FLegend);
    FLegendR->Assign(*Source.FLegendR);
    FComment->Assign(*Source.FComment);
    // The copies fill their macro fields from this container's evaluator, not
    // from one that goes with the source.
    for (TLabelLegend* L :
         {FHeaderTop, FHeaderInfo, FHeaderLeft, FHeaderRight, FHeaderBot, FComment})
        L->SetFieldEvaluator(FEvaluator.get());
    FLegend->SetFieldEvaluator(FEvaluator.get());
    FLegendR->SetFieldEvaluator(FEvaluator.get());
}

void TDiagramContainer::SetDiagram(TBasicControl* Value) {
    FDiagram = Value;
    if (Value) {
        Value->setParent(this);
        Value->SetAlign(TAlign::alClient);
        Value->SetBorderStyle(TBorderStyle::bsNone);
        Value->setFont(font());
        Value->show();
    }
    HookDragEvents(this);
    AlignControls();
}

QAction* TDiagramContainer::AddUndoMouseZoomMenu() {
    CreatePopupMenu(nullptr);
    if (!FMitUndoMouseZoom) {
        FMitUndoMouseZoom = AddMenuItemEx(
            sComplexUndoZoom,
            [this] {
                if (auto* D = dynamic_cast<TDiagram2D*>(FDiagram.data()))
                    D->UndoMouseZoom();
            },
            nullptr);
        if (QAction* Zoom = MitZoom()) {
            QMenu* Menu = PopupMenu();
            const QList<QAction*> Items = Menu->actions();
            const qsizetype At = Items.indexOf(Zoom);
            Menu->removeAction(FMitUndoMouseZoom);
            if (At >= 0 && At + 1 < Items.size() && Items[At + 1] != FMitUndoMouseZoom)
                Menu->insertAction(Items[At + 1], FMitUndoMouseZoom);
            else
                Menu->addAction(FMitUndoMouseZoom);
        }
    }
    return FMitUndoMouseZoom;
}

void TDiagramContainer::DoPopup() {
    if (FMitUndoMouseZoom) {
        auto* D = dynamic_cast<TDiagram2D*>(FDiagram.data());
        FMitUndoMouseZoom->setEnabled(D && D->CanUndoMouseZoom());
        FMitUndoMouseZoom->setVisible(D && D->MouseZoomEnabled);
    }
    TControlContainer::DoPopup();
}

void TDiagramContainer::UpdateControlUI() {
    TControlContainer::UpdateControlUI();
    if (FMitUndoMouseZoom)
        FMitUndoMouseZoom->setText(sComplexUndoZoom);
}

TDiagramContainer* TDiagramContainer::ContainerOf(QWidget* AControl) {
    for (QWidget* W = AControl; W; W = W->parentWidget())
        if (auto* C = dynamic_cast<TDiagramContainer*>(W))
            return C;
    return nullptr;
}

void TDiagramContainer::DoDragOver(TBasicControl*, TBasicControl* Source, int, int, TDragState,
                                   bool& Accept) {
    TDiagramContainer* S = ContainerOf(Source);
    Accept = EnableDragDrop() && S && S != this;
}

void TDiagramContainer::DoDragDrop(TBasicControl*, TBasicControl* Source, int, int) {
    TDiagramContainer* S = ContainerOf(Source);
    if (!S || S == this || S->DragOperation() == ddoNOP)
        return;
    // The arranger that holds this container as a client exchanges the places.
    TArranger* A = nullptr;
    for (QWidget* W = parentWidget(); W && !A; W = W->parentWidget())
        A = dynamic_cast<TArranger*>(W);
    if (!A)
        return;
    if (S->DragOperation() == ddoPositionExchange)
        A->PosExchangeClients(S, this);
    else
        A->PosShiftClients(S, this);
    if (OnModified)
        OnModified(this);
}

void TDiagramContainer::BeginDragPositionExchange() {
    FDragOperation = ddoPositionExchange;
}

void TDiagramContainer::BeginDragPositionShift() {
    FDragOperation = ddoPositionShift;
}

void TDiagramContainer::DoCopyBmpClipbrd() {
    if (!FDiagram)
        return;
    TfmBitmapClipboard Dialog(this);
    Dialog.Execute(this);
}

void TDiagramContainer::keyPressEvent(QKeyEvent* Event) {
    TControlContainer::keyPressEvent(Event);
    if (Event->key() == Qt::Key_Escape) {
        // The cancel-mode of the window: a running drag or capture ends.
        EndDragOperation();
        if (QWidget::mouseGrabber() == this)
            releaseMouse();
    }
}

std::vector<TBasicControl*> TDiagramContainer::PartControls(TBitmapIncludeOptions Part) const {
    switch (Part) {
    case boHeaderTop:
        return {FHeaderTop};
    case boHeaderInfo:
        return {FHeaderInfo};
    case boHeaderLeft:
        return {FHeaderLeft};
    case boHeaderRight:
        return {FHeaderRight};
    case boHeaderBot:
        return {FHeaderBot};
    case boLegend:
        return {FLegend, FLegendR};
    case boComment:
        return {FComment};
    default:
        return {};
    }
}

bool TDiagramContainer::PartVisible(TBitmapIncludeOptions Part) const {
    for (TBasicControl* C : PartControls(Part))
        if (C->Visible())
            return true;
    return false;
}

bool TDiagramContainer::PartPrintable(TBitmapIncludeOptions Part) const {
    for (TBasicControl* C : PartControls(Part))
        if (C->Printable())
            return true;
    return false;
}

void TDiagramContainer::SetPartVisible(TBitmapIncludeOptions Part, bool Value) {
    for (TBasicControl* C : PartControls(Part)) {
        // A legend without entries stays hidden.
        auto* L = dynamic_cast<TLegendControl*>(C);
        C->setVisible(Value && (!L || L->Count() > 0));
    }
}

void TDiagramContainer::InvalidateMacroLabels() {
    FLabelHotList.clear();
    for (TBasicControl* C : findChildren<TBasicControl*>(Qt::FindDirectChildrenOnly)) {
        if (auto* L = dynamic_cast<TLabelLegend*>(C)) {
            if (!HasMacroField(L->Text()))
                continue;
            Repaint(L);
            if (FEvaluator->CheckIfHot(L->Text()))
                FLabelHotList.emplace_back(L);
        } else if (auto* G = dynamic_cast<TLegendControl*>(C)) {
            bool Marked = false;
            for (int i = 1; i <= G->Count(); ++i) {
                const QString Line = GetLegendLine(G, i);
                if (!Marked && HasMacroField(Line)) {
                    Repaint(G);
                    Marked = true;
                }
                if (FEvaluator->CheckIfHot(Line)) {
                    FLabelHotList.emplace_back(G);
                    break;
                }
            }
        }
    }
}

void TDiagramContainer::InvalidateHotMacroLabels() {
    for (const QPointer<TBasicControl>& C : FLabelHotList) {
        if (!C)
            continue;
        Repaint(C);
        QSize Needed;
        if (C->GetAlignExtents(Needed) && Needed.height() > C->height()) {
            AlignControls();
            return;
        }
    }
}

} // namespace korvex
