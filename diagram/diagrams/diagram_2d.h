#pragma once

// The diagram with a left and a right y axis over one shared x range: paints
// the plot frame and both axes, grows its margins until the y labels fit,
// draws in user units for its owner's paint handler, and zooms to a rectangle
// dragged with the left button, keeping the views before each zoom for undo.
// The rubber band is an overlay painted over the kept picture, so the
// picture itself never carries it.

#include "diagram/diagrams/axis_2d.h"
#include "diagram/diagrams/diagram.h"
#include "diagram/diagrams/mouse_zoom.h"

#include <memory>

namespace korvex {

class TDiagram2D : public TDiagramWithHint {
public:
    explicit TDiagram2D(QWidget* AOwner = nullptr);
    ~TDiagram2D() override;

    TAxis2D& Axis() const { return *FAxisL; }
    TAxis2D& AxisL() const { return *FAxisL; }
    TAxis2D& AxisR() const { return *FAxisR; }

    // The left axis's fields; nothing repaints.
    float& XUsLo() { return FAxisL->XUsLo; }
    float& XUsHi() { return FAxisL->XUsHi; }
    TScale& XScale() { return FAxisL->XScale; }
    float& YUsLo() { return FAxisL->YUsLo; }
    float& YUsHi() { return FAxisL->YUsHi; }
    TScale& YScale() { return FAxisL->YScale; }
    TAxisOption& AxOptionsXLo() { return FAxisL->AxOptionsXLo; }
    TAxisOption& AxOptionsXHi() { return FAxisL->AxOptionsXHi; }
    TAxisOption& AxOptionsYLo() { return FAxisL->AxOptionsYLo; }
    TAxisOption& AxOptionsYHi() { return FAxisL->AxOptionsYHi; }

    bool MouseZoomEnabled = false;
    TNotifyEvent OnMouseZoom;

    int AxisFrame() const { return FAxisFrame; }
    void SetAxisFrame(int AAxisFrame);

    const TZoomHistory& MouseZoomHistory() const { return FMouseZoomHistory; }
    void ClearMouseZoomHistory() { FMouseZoomHistory.Clear(); }
    bool CanUndoMouseZoom() const { return FMouseZoomHistory.CanUndo(); }
    void UndoMouseZoom();
    const TZoomDrag& ZoomDrag() const { return FZoomDrag; }
    // The right axis gets the same x range and the y range over the same pixels.
    virtual void ZoomToUserRect(const TUserRect& ARect);
    virtual void CanStartMouseZoom(bool& Allowed) { Allowed = true; }

    void UserToDisp(float XUser, float YUser, int& XDisp, int& YDisp) const;
    QPoint UserToDisp(float XUser, float YUser) const;
    void DispToUser(int XDisp, int YDisp, float& XUser, float& YUser) const;

    // Drawing in user units on the current canvas, mapped through the left axis.
    void UserDot(float X, float Y, TColor Color);
    void UserMoveTo(float X, float Y);
    void UserLineTo(float X, float Y);
    void UserLine(float X1, float Y1, float X2, float Y2);
    void UserRectangle(float X1, float Y1, float X2, float Y2);
    void UserFillRect(float X1, float Y1, float X2, float Y2);
    void UserEllipse(float X1, float Y1, float X2, float Y2);
    virtual void PenColor(TColor AColor);
    virtual void PenWidth(int AWidth);
    void SetUserUnitsX(float Lo, float Hi, float Border) { FAxisL->SetUserUnitsX(Lo, Hi, Border); }
    void SetUserUnitsY(float Lo, float Hi, float Border) { FAxisL->SetUserUnitsY(Lo, Hi, Border); }
    virtual void SetClipping();
    void PaintUpdate() override;

protected:
    void Ctl3DChanged() override;
    void EndPrint() override;
    void DoPaint() override;
    void PrepareOnPaint() override;
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    bool event(QEvent* Event) override;

private:
    QRect UserRectOnTarget(float X1, float Y1, float X2, float Y2) const;
    // The band goes; the drag waits for a move out of the dead zone again.
    void CancelZoomDrag();
    void StartMouseZoom(QPoint P);

    int FAxisFrame = 3;
    TZoomDrag FZoomDrag;
    TMouseMoveInfo FMouseZoomMouseInfo;
    TZoomHistory FMouseZoomHistory;
    std::unique_ptr<TAxis2D> FAxisL;
    std::unique_ptr<TAxis2D> FAxisR;
};

} // namespace korvex
