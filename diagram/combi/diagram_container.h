#pragma once

// Frames any diagram with header labels at all four sides and above it, a
// legend below and one at the right and a comment: the labels and legends
// share one field evaluator for their macro fields. Adds the undo item of the
// mouse zoom to the context menu, exchanges or shifts its place with another
// container dropped on it inside a window arranger, and opens the picture
// export for its copy command.

#include "diagram/complex/control_container.h"
#include "diagram/export/render_bitmap.h"

#include <QPointer>

#include <memory>
#include <vector>

class QAction;

namespace korvex {

class TFieldEvaluator;
class TLabelLegend;
class TLegendControl;

enum TDragDropOperation { ddoNOP, ddoPositionExchange, ddoPositionShift };

class TDiagramContainer : public TControlContainer, public IExportContainer {
public:
    explicit TDiagramContainer(QWidget* AOwner = nullptr);
    ~TDiagramContainer() override;

    // The labels, legends and comment take over their counterparts' texts and settings.
    void Assign(const TDiagramContainer& Source);

    TLabelLegend& HeaderTop() const { return *FHeaderTop; }
    TLabelLegend& HeaderInfo() const { return *FHeaderInfo; }
    TLabelLegend& HeaderLeft() const { return *FHeaderLeft; }
    TLabelLegend& HeaderRight() const { return *FHeaderRight; }
    TLabelLegend& HeaderBot() const { return *FHeaderBot; }
    TLegendControl& Legend() const { return *FLegend; }
    TLegendControl& LegendR() const { return *FLegendR; }
    TLabelLegend& Comment() const { return *FComment; }
    TFieldEvaluator& FieldEvaluator() const { return *FEvaluator; }
    TDragDropOperation DragOperation() const { return FDragOperation; }
    TBasicControl* Diagram() const { return FDiagram; }
    // The diagram becomes a child that fills the client area.
    virtual void SetDiagram(TBasicControl* Value);
    TNotifyEvent OnModified;
    void SetUpdateAfterClipboard(bool Value) { FUpdateAfterClipboard = Value; }

    // "&Undo Mouse Zoom", directly after the zoom item when there is one.
    QAction* AddUndoMouseZoomMenu();
    QAction* MitUndoMouseZoom() const { return FMitUndoMouseZoom; }
    void BeginDragPositionExchange();
    void BeginDragPositionShift();
    void EndDragOperation() { FDragOperation = ddoNOP; }
    // Repaints the labels and legends with macro fields and notes those whose
    // fields change during processing; repaints those.
    void InvalidateMacroLabels();
    void InvalidateHotMacroLabels();
    const std::vector<QPointer<TBasicControl>>& LabelHotList() const { return FLabelHotList; }

    void DoPopup() override;
    void UpdateControlUI() override;

    // The picture export.
    TBorderStyle BorderStyle() const override { return TControlContainer::BorderStyle(); }
    void SetBorderStyle(TBorderStyle Value) override { TControlContainer::SetBorderStyle(Value); }
    bool PartVisible(TBitmapIncludeOptions Part) const override;
    bool PartPrintable(TBitmapIncludeOptions Part) const override;
    void SetPartVisible(TBitmapIncludeOptions Part, bool Value) override;
    void Print(TTargetInfo& Target) override { TControlContainer::Print(&Target); }
    bool UpdateAfterClipboard() const override { return FUpdateAfterClipboard; }
    void Update() override { update(); }

protected:
    void DoDragOver(TBasicControl* Sender, TBasicControl* Source, int X, int Y, TDragState State,
                    bool& Accept) override;
    void DoDragDrop(TBasicControl* Sender, TBasicControl* Source, int X, int Y) override;
    void DoCopyBmpClipbrd() override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    // The container a dragged control belongs to (itself or an ancestor).
    static TDiagramContainer* ContainerOf(QWidget* AControl);
    // The controls of one part (both legends for boLegend).
    std::vector<TBasicControl*> PartControls(TBitmapIncludeOptions Part) const;

    QAction* FMitUndoMouseZoom = nullptr;
    TLabelLegend* FHeaderTop;
    TLabelLegend* FHeaderInfo;
    TLabelLegend* FHeaderLeft;
    TLabelLegend* FHeaderRight;
    TLabelLegend* FHeaderBot;
    TLegendControl* FLegend;
    TLegendControl* FLegendR;
    TLabelLegend* FComment;
    QPointer<TBasicControl> FDiagram;
    std::unique_ptr<TFieldEvaluator> FEvaluator;
    TDragDropOperation FDragOperation = ddoNOP;
    std::vector<QPointer<TBasicControl>> FLabelHotList;
    bool FUpdateAfterClipboard = false;
};

} // namespace korvex
