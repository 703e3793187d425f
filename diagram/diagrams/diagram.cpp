#include "diagram/diagrams/diagram.h"

#include "diagram/complex/complex_control.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

#include <cmath>

namespace korvex {

namespace {

int Round(double X) {
    return static_cast<int>(std::nearbyint(X));
}

// Fixed-point with 10 significant digits and 2 decimals, "." always.
QString FixedText(float Value) {
    const double V = QString::number(static_cast<double>(Value), 'g', 10).toDouble();
    return QString::number(V, 'f', 2);
}

} // namespace

QRect CalcOrigin(const QRect& OutRect, const TDiagramMargins& Margins, int TW, int TH, int t) {
    int Left = OutRect.left(), Top = OutRect.top();
    // GDI rectangles: Right and Bottom are one past the last pixel.
    int Right = OutRect.left() + OutRect.width(), Bottom = OutRect.top() + OutRect.height();
    if (Margins.CharsAtLeft >= 0)
        Left += Round(double(TW) * Margins.CharsAtLeft) + (t + 1) * 2;
    if (Margins.CharsAtRight > 0)
        Right -= Round(double(TW) * Margins.CharsAtRight) + Round((t + 1) * 2.5);
    else if (Margins.CharsAtRight == 0)
        Right -= Round(t * 1.5);
    if (Margins.LinesOnTop >= 0)
        Top += Round(double(TH) * Margins.LinesOnTop) + Round(t * 1.5);
    if (Margins.LinesOnBottom >= 0)
        Bottom = Round(Bottom - double(TH) * Margins.LinesOnBottom) - t;
    return QRect(Left, Top, Right - Left, Bottom - Top);
}

// ---- TDiagram ----

TDiagram::TDiagram(QWidget* AOwner) : TBasicControl(AOwner) {
    resize(250, 200);
    SetModified(true);
}

TDiagram::~TDiagram() = default;

void TDiagram::SetMargin(float& Field, float Value) {
    if (std::fabs(static_cast<double>(Field) - Value) <= 1e-16)
        return;
    Field = Value;
    SetModified(true);
}

void TDiagram::SetID(int Value) {
    if (FID == Value)
        return;
    FID = Value;
    SetModified(true);
}

void TDiagram::SetShowID(bool Value) {
    if (FShowID == Value)
        return;
    FShowID = Value;
    SetModified(true);
}

void TDiagram::SetCtl3D(bool Value) {
    if (FCtl3D == Value)
        return;
    FCtl3D = Value;
    Ctl3DChanged();
}

int TDiagram::GetTickLength() {
    return TextHeight() / 3;
}

void TDiagram::CalcOrigin() {
    const int t = GetTickLength();
    FOrigin = korvex::CalcOrigin(OutRect(), FMargins, TextWidth(), TextHeight(), t);
}

void TDiagram::DoPaint() {
    TBasicControl::DoPaint();
    if (!PaintSkipped())
        CalcOrigin();
}

void TDiagram::EndPrint() {
    TBasicControl::EndPrint();
    CalcOrigin();
}

void TDiagram::mousePressEvent(QMouseEvent* Event) {
    TBasicControl::mousePressEvent(Event);
    CheckSetFocus();
}

// ---- TDiagramWithHint ----

TDiagramWithHint::TDiagramWithHint(QWidget* AOwner) : TDiagram(AOwner) {}

TDiagramWithHint::~TDiagramWithHint() = default;

void TDiagramWithHint::CreateInfoWindow() {
    if (FHintInfo)
        return;
    FHintInfo = new THintInfo(this);
    FGhostList.Add(FHintInfo);
}

void TDiagramWithHint::ShowInfoWindow(int X, int Y, const QString& AInfo) {
    CreateInfoWindow();
    if (AInfo.isEmpty())
        return;
    const QRect& O = Origin();
    // QRect's right() and bottom() are the last pixels; Origin's edges are
    // one past them and still count as inside.
    if (X < O.left() || X > O.left() + O.width() || Y < O.top() || Y > O.top() + O.height()) {
        HideInfoWindow();
        return;
    }
    FHintInfo->ShowInfo(X, Y, AInfo);
}

void TDiagramWithHint::AddInfoWindow(int X, int Y, const QString& AInfo) {
    FHintInfo = nullptr;
    ShowInfoWindow(X, Y, AInfo);
}

void TDiagramWithHint::HideInfoWindow() {
    FGhostList.HideAll();
    if (OnHideInfoWindow)
        OnHideInfoWindow(this);
}

QString TDiagramWithHint::GetInfoText(const TMouseClickInfo& Info) {
    if (OnGetInfoText)
        return OnGetInfoText(this, Info);
    return QStringLiteral("Set: ") + QString::number(Info.Index) + QLatin1Char('\r') +
           FixedText(Info.CloseXUser) + QStringLiteral(" / ") + FixedText(Info.CloseYUser);
}

bool TDiagramWithHint::FindClickedObject(const QPoint&, TMouseClickInfo&) {
    return false;
}

void TDiagramWithHint::ShowClickInfo(const TMouseClickInfo& Info) {
    ShowInfoWindow(Info.ClosePoint.x(), Info.ClosePoint.y(), GetInfoText(Info));
    if (OnInfoText)
        OnInfoText(this, Info);
}

void TDiagramWithHint::resizeEvent(QResizeEvent* Event) {
    FGhostList.ParentChanged();
    TDiagram::resizeEvent(Event);
}

bool TDiagramWithHint::SearchAndShow(QMouseEvent* Event, bool DoubleClick, bool HonourHandled) {
    TMouseClickInfo Info;
    Info.Modifiers = Event->modifiers();
    Info.Buttons = Event->buttons();
    Info.DoubleClick = DoubleClick;
    HideInfoWindow();
    const QPoint P = Event->position().toPoint();
    if (!FindClickedObject(P, Info) || (HonourHandled && Info.Handled))
        return false;
    ShowClickInfo(Info);
    return true;
}

void TDiagramWithHint::mousePressEvent(QMouseEvent* Event) {
    TDiagram::mousePressEvent(Event);
    const bool Left = Event->button() == Qt::LeftButton;
    const bool Right = Event->button() == Qt::RightButton;
    const bool CtrlOnly = Event->modifiers() == Qt::ControlModifier;
    bool Shown = false;
    if (InfoEnabled) {
        if (BtnLeftCtrlEnabled && Left && CtrlOnly && Event->buttons() == Qt::LeftButton)
            SearchAndShow(Event, false, false);
        else if (BtnRightCtrlEnabled && Right && CtrlOnly && Event->buttons() == Qt::RightButton)
            Shown = SearchAndShow(Event, false, false);
        else if (Left)
            HideInfoWindow();
    }
    if (BtnRightCtrlEnabled && Right)
        FSuppressMenu = Shown || (Event->modifiers() & Qt::ControlModifier);
}

void TDiagramWithHint::mouseDoubleClickEvent(QMouseEvent* Event) {
    // A double click without keys: the object under the mouse, unless a
    // handler took the click.
    if (InfoEnabled && Event->button() == Qt::LeftButton && Event->modifiers() == Qt::NoModifier) {
        SearchAndShow(Event, true, true);
        return;
    }
    TDiagram::mouseDoubleClickEvent(Event);
}

void TDiagramWithHint::contextMenuEvent(QContextMenuEvent* Event) {
    // The menu belongs to the parent complex control; it sees the event only
    // when the diagram ignores it.
    const auto* Parent = dynamic_cast<const TComplexControl*>(parentWidget());
    const bool ParentMenu = Parent && Parent->PopupMenu();
    if (BtnRightCtrlEnabled && ParentMenu && FSuppressMenu) {
        FSuppressMenu = false;
        Event->accept();
        return;
    }
    Event->ignore();
}

} // namespace korvex
