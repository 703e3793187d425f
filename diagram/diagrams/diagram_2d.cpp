#include "diagram/diagrams/diagram_2d.h"

#include "diagram/controls/target_info.h"
#include "diagram/diagrams/axis_cursors.h"
#include "platform/canvas/canvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace korvex {

namespace {

constexpr TAxisOption AllSides = axoAxis;

} // namespace

TDiagram2D::TDiagram2D(QWidget* AOwner)
    : TDiagramWithHint(AOwner), FAxisL(std::make_unique<TAxis2D>(this)),
      FAxisR(std::make_unique<TAxis2D>(this)) {
    FAxisR->Visible = false;
    Ctl3DChanged();
}

TDiagram2D::~TDiagram2D() = default;

void TDiagram2D::SetAxisFrame(int AAxisFrame) {
    if (FAxisFrame == AAxisFrame)
        return;
    FAxisFrame = AAxisFrame;
    ModifyAndInvalidate();
}

void TDiagram2D::Ctl3DChanged() {
    TAxis2D& A = *FAxisL;
    for (TAxisOption* Options :
         {&A.AxOptionsXLo, &A.AxOptionsXHi, &A.AxOptionsYLo, &A.AxOptionsYHi})
        *Options = Ctl3D() ? *Options & ~AllSides : *Options | AllSides;
    FAxisFrame = Ctl3D() ? 3 : 1;
    TDiagramWithHint::Ctl3DChanged();
}

void TDiagram2D::UndoMouseZoom() {
    if (!FMouseZoomHistory.CanUndo())
        return;
    const TUserRect View = FMouseZoomHistory.Pop();
    HideInfoWindow();
    ZoomToUserRect(View);
}

void TDiagram2D::ZoomToUserRect(const TUserRect& ARect) {
    if (FAxisR->Visible && FAxisL->Valid() && FAxisR->Valid()) {
        const QPoint Lo = FAxisL->UserToDisp(ARect.XLo, ARect.YLo);
        const QPoint Hi = FAxisL->UserToDisp(ARect.XHi, ARect.YHi);
        float X, YLo, YHi;
        FAxisR->DispToUser(Lo.x(), Lo.y(), X, YLo);
        FAxisR->DispToUser(Hi.x(), Hi.y(), X, YHi);
        FAxisR->XUsLo = ARect.XLo;
        FAxisR->XUsHi = ARect.XHi;
        FAxisR->YUsLo = YLo;
        FAxisR->YUsHi = YHi;
    }
    FAxisL->XUsLo = ARect.XLo;
    FAxisL->XUsHi = ARect.XHi;
    FAxisL->YUsLo = ARect.YLo;
    FAxisL->YUsHi = ARect.YHi;
    ModifyAndInvalidate();
    if (OnMouseZoom)
        OnMouseZoom(this);
}

void TDiagram2D::UserToDisp(float XUser, float YUser, int& XDisp, int& YDisp) const {
    const QPoint P = FAxisL->UserToDisp(XUser, YUser);
    XDisp = P.x();
    YDisp = P.y();
}

QPoint TDiagram2D::UserToDisp(float XUser, float YUser) const {
    return FAxisL->UserToDisp(XUser, YUser);
}

void TDiagram2D::DispToUser(int XDisp, int YDisp, float& XUser, float& YUser) const {
    FAxisL->DispToUser(XDisp, YDisp, XUser, YUser);
}

QRect TDiagram2D::UserRectOnTarget(float X1, float Y1, float X2, float Y2) const {
    const QPoint A = UserToDisp(X1, Y1), B = UserToDisp(X2, Y2);
    return QRect(QPoint(std::min(A.x(), B.x()), std::min(A.y(), B.y())),
                 QPoint(std::max(A.x(), B.x()), std::max(A.y(), B.y())));
}

void TDiagram2D::UserDot(float X, float Y, TColor Color) {
    const QPoint P = UserToDisp(X, Y);
    Canvas()->SetPixel(P.x(), P.y(), Color);
}

void TDiagram2D::UserMoveTo(float X, float Y) {
    const QPoint P = UserToDisp(X, Y);
    Canvas()->MoveTo(P.x(), P.y());
}

void TDiagram2D::UserLineTo(float X, float Y) {
    const QPoint P = UserToDisp(X, Y);
    Canvas()->LineTo(P.x(), P.y());
}

void TDiagram2D::UserLine(float X1, float Y1, float X2, float Y2) {
    UserMoveTo(X1, Y1);
    UserLineTo(X2, Y2);
}

// The rectangles run between the two mapped corners (GDI: right and bottom
// one past the last pixel).
void TDiagram2D::UserRectangle(float X1, float Y1, float X2, float Y2) {
    const QRect R = UserRectOnTarget(X1, Y1, X2, Y2);
    Canvas()->Rectangle(R.left(), R.top(), R.right(), R.bottom());
}

void TDiagram2D::UserFillRect(float X1, float Y1, float X2, float Y2) {
    const QRect R = UserRectOnTarget(X1, Y1, X2, Y2);
    Canvas()->FillRect(R.adjusted(0, 0, -1, -1));
}

void TDiagram2D::UserEllipse(float X1, float Y1, float X2, float Y2) {
    const QRect R = UserRectOnTarget(X1, Y1, X2, Y2);
    Canvas()->Ellipse(R.left(), R.top(), R.right(), R.bottom());
}

void TDiagram2D::PenColor(TColor AColor) {
    Canvas()->Pen.Color = AColor;
}

void TDiagram2D::PenWidth(int AWidth) {
    Canvas()->Pen.Width = AWidth;
}

void TDiagram2D::SetClipping() {
    // A viewport target clips by itself.
    if (!TargetInfo()->UseViewport() && Canvas()->CanDraw())
        FAxisL->SetClipping();
}

void TDiagram2D::DoPaint() {
    TDiagramWithHint::DoPaint();
    const bool Screen = TargetDisplay() == tdScreen;
    int F = PenWidth300(FAxisFrame);
    if ((Ctl3D() && Screen) || F < 2)
        F = 2;
    for (TAxis2D* A : {FAxisL.get(), FAxisR.get()}) {
        A->SetAxisFrame(F);
        A->SetTickLength(TickLength());
        A->SetOrigin(Origin());
    }
    if (PaintSkipped())
        return;
    TCanvas& C = *Canvas();
    C.Pen = TPen{};
    C.Pen.Color = colAxis();
    C.Brush.Style = TBrushStyle::bsSolid;
    C.Brush.Color = colWorkSpace();
    if (Screen)
        C.FillRect(Origin());
    if (!Ctl3D() || !Screen) {
        C.Brush.Style = TBrushStyle::bsClear;
        for (int i = 0; i < F; ++i)
            C.Rectangle(Origin().adjusted(i, i, -i, -i));
    } else {
        TargetInfo()->PaintDiagFrame(Origin());
    }
    FAxisL->RealizeWorld();
    FAxisL->DrawAxis();
    FAxisR->RealizeWorld();
    if (FAxisR->Visible)
        FAxisR->DrawAxis();
    const int TW = std::max(1, TextWidth());
    for (TAxis2D* A : {FAxisL.get(), FAxisR.get()}) {
        if (!A->Visible)
            continue;
        const int Lo = A->TextWidthLo() / TW, Hi = A->TextWidthHi() / TW;
        if (CharsAtLeft() >= 0 && Lo > CharsAtLeft())
            FMargins.CharsAtLeft = static_cast<float>(Lo);
        if (CharsAtRight() >= 0 && Hi > CharsAtRight())
            FMargins.CharsAtRight = static_cast<float>(Hi);
    }
    SetClipping();
}

void TDiagram2D::EndPrint() {
    TDiagramWithHint::EndPrint();
    for (TAxis2D* A : {FAxisL.get(), FAxisR.get()}) {
        A->SetOrigin(Origin());
        A->RealizeWorld();
    }
}

void TDiagram2D::PrepareOnPaint() {
    TDiagramWithHint::PrepareOnPaint();
    SetClipping();
}

void TDiagram2D::PaintUpdate() {
    TDiagramWithHint::PaintUpdate();
    SetClipping();
}

void TDiagram2D::paintEvent(QPaintEvent* Event) {
    TDiagramWithHint::paintEvent(Event);
    if (!FZoomDrag.BandShown())
        return;
    // The rubber band over the picture, clipped to the plot: a 2-pixel navy pen
    // in not-xor mode, which inverts what lies under it (navy on white, light
    // yellow on the black workspace), so the band shows on any background and
    // over any curve.
    QPainter P(this);
    P.setClipRect(FAxisL->Origin().adjusted(0, 0, 1, 1));
    P.setRenderHint(QPainter::Antialiasing, false);
    P.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    P.setPen(QPen(QColor(0, 0, 128), 2));
    P.setBrush(Qt::NoBrush);
    P.drawRect(QRect(FZoomDrag.StartPt(), FZoomDrag.MovePt()).normalized());
}

void TDiagram2D::resizeEvent(QResizeEvent* Event) {
    FZoomDrag.Resized();
    TDiagramWithHint::resizeEvent(Event);
}

void TDiagram2D::mousePressEvent(QMouseEvent* Event) {
    TDiagramWithHint::mousePressEvent(Event);
    FZoomDrag.Release();
    const QPoint P = Event->position().toPoint();
    // A double click (Qt passes it on as a press) never starts a zoom.
    if (!MouseZoomEnabled || Event->type() != QEvent::MouseButtonPress ||
        Event->button() != Qt::LeftButton || Event->buttons() != Qt::LeftButton ||
        Event->modifiers() != Qt::NoModifier || !Origin().contains(P) || !FAxisL->Valid())
        return;
    bool Allowed = false;
    CanStartMouseZoom(Allowed);
    if (Allowed)
        StartMouseZoom(P);
}

void TDiagram2D::StartMouseZoom(QPoint P) {
    FMouseZoomMouseInfo = TMouseMoveInfo();
    float X, Y;
    DispToUser(P.x(), P.y(), X, Y);
    FMouseZoomMouseInfo.StartPt = FMouseZoomMouseInfo.MovePt = P;
    FMouseZoomMouseInfo.StartUser = FMouseZoomMouseInfo.StartCenter =
        FMouseZoomMouseInfo.MoveUser = {X, Y};
    FMouseZoomMouseInfo.StartShapeUser = {X, Y, X, Y};
    FZoomDrag.Start(P);
}

void TDiagram2D::mouseMoveEvent(QMouseEvent* Event) {
    if (!FZoomDrag.Moving()) {
        TDiagramWithHint::mouseMoveEvent(Event);
        return;
    }
    const QPoint P = Event->position().toPoint();
    const bool WasFirst = FZoomDrag.FirstMove();
    if (!FZoomDrag.Move(P)) {
        if (FZoomDrag.StartPt() != FMouseZoomMouseInfo.StartPt) // restarted after a resize
            StartMouseZoom(P);
        return;
    }
    if (WasFirst)
        setCursor(ScreenCursor(crMagnify));
    FMouseZoomMouseInfo.MovePt = P;
    FMouseZoomMouseInfo.MoveShapeUser = FMouseZoomMouseInfo.StartShapeUser;
    float X, Y;
    DispToUser(P.x(), P.y(), X, Y);
    FMouseZoomMouseInfo.MoveUser = {X, Y};
    update();
}

void TDiagram2D::mouseReleaseEvent(QMouseEvent* Event) {
    if (FZoomDrag.Moving()) {
        const bool Zoom = FZoomDrag.Release().has_value();
        if (Zoom) {
            const TVector2D A = FMouseZoomMouseInfo.StartUser, B = FMouseZoomMouseInfo.MoveUser;
            const TUserRect View{FAxisL->XUsLo, FAxisL->XUsHi, FAxisL->YUsLo, FAxisL->YUsHi};
            FMouseZoomHistory.Push(View);
            ZoomToUserRect(
                {std::min(A.X, B.X), std::max(A.X, B.X), std::min(A.Y, B.Y), std::max(A.Y, B.Y)});
        }
        unsetCursor();
        update();
    }
    TDiagramWithHint::mouseReleaseEvent(Event);
}

void TDiagram2D::CancelZoomDrag() {
    if (!FZoomDrag.Moving())
        return;
    FZoomDrag.Cancel();
    update();
}

void TDiagram2D::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Escape && FZoomDrag.Moving()) {
        CancelZoomDrag();
        return;
    }
    TDiagramWithHint::keyPressEvent(Event);
}

void TDiagram2D::focusOutEvent(QFocusEvent* Event) {
    CancelZoomDrag();
    TDiagramWithHint::focusOutEvent(Event);
}

bool TDiagram2D::event(QEvent* Event) {
    if (Event->type() == QEvent::WindowDeactivate || Event->type() == QEvent::UngrabMouse)
        CancelZoomDrag();
    return TDiagramWithHint::event(Event);
}

} // namespace korvex
