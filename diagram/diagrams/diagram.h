#pragma once

// The base of every diagram: margins around the plot region in units of the
// current font, turned into the plot rectangle Origin for whatever target is
// drawn on; and the diagram that opens an info window on a clicked point.

#include "diagram/complex/hint_info.h"
#include "diagram/controls/basic_control.h"
#include "diagram/controls/ghost_control.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>

namespace korvex {

struct TVector2D {
    float X = 0;
    float Y = 0;
};

struct TVectorRect2D {
    float Left = 0;
    float Top = 0;
    float Right = 0;
    float Bottom = 0;
};

// The result of a search for the data object under the mouse.
struct TMouseClickInfo {
    bool Valid = false;
    int Index = 0;  // the point's index in its set
    int DSetNo = 0; // data-set number
    int Plane = 0;  // the point set, from 1
    bool IsRightYAxis = false;
    QPoint MousePoint; // where was clicked
    QPoint ClosePoint; // the pixel of the found object
    float CloseXUser = 0;
    float CloseYUser = 0;
    float CloseZUser = 0;
    float Dist = 0;          // from the click, in pixels
    float MinDistPixels = 0; // the search radius
    Qt::KeyboardModifiers Modifiers;
    Qt::MouseButtons Buttons;
    bool DoubleClick = false;
    bool Handled = false; // a handler suppresses the standard info window
};

// The state of a mouse drag.
struct TMouseMoveInfo {
    QPoint StartPt;
    TVector2D StartUser;
    QPoint ClientOffset;
    TVectorRect2D StartShapeUser;
    TVector2D StartCenter;
    QPoint MovePt;
    TVector2D MoveUser;
    TVectorRect2D MoveShapeUser;
    bool Isotropic = false;
    bool Centric = false;
};

// The plot margins: characters at the left and right, text lines at the top
// and bottom; a negative value leaves that edge where it is.
struct TDiagramMargins {
    float CharsAtLeft = 5;
    float CharsAtRight = 2;
    float LinesOnTop = 0.5f;
    float LinesOnBottom = 1;
};

// The plot rectangle inside OutRect for the average character width TW, the
// text height TH and the tick length t; products round to the nearest integer
// (ties to even).
QRect CalcOrigin(const QRect& OutRect, const TDiagramMargins& Margins, int TW, int TH, int t);

class TDiagram : public TBasicControl {
public:
    explicit TDiagram(QWidget* AOwner = nullptr);
    ~TDiagram() override;

    float CharsAtLeft() const { return FMargins.CharsAtLeft; }
    void SetCharsAtLeft(float Value) { SetMargin(FMargins.CharsAtLeft, Value); }
    float CharsAtRight() const { return FMargins.CharsAtRight; }
    void SetCharsAtRight(float Value) { SetMargin(FMargins.CharsAtRight, Value); }
    float LinesOnTop() const { return FMargins.LinesOnTop; }
    void SetLinesOnTop(float Value) { SetMargin(FMargins.LinesOnTop, Value); }
    float LinesOnBottom() const { return FMargins.LinesOnBottom; }
    void SetLinesOnBottom(float Value) { SetMargin(FMargins.LinesOnBottom, Value); }
    int ID() const { return FID; }
    void SetID(int Value);
    bool ShowID() const { return FShowID; }
    void SetShowID(bool Value);
    bool Ctl3D() const { return FCtl3D; }
    void SetCtl3D(bool Value);

    const QRect& Origin() const { return FOrigin; }
    int TickLength() { return GetTickLength(); }

    // Computes Origin on the current target.
    virtual void CalcOrigin();
    virtual int GetTickLength();

protected:
    void EndPrint() override;
    void DoPaint() override;
    void mousePressEvent(QMouseEvent* Event) override;

    TDiagramMargins FMargins;
    int FID = 0;
    bool FShowID = false;
    bool FCtl3D = true;
    QRect FOrigin;

private:
    void SetMargin(float& Field, float Value);
};

class TDiagramWithHint;
using TOnGetInfoText =
    std::function<QString(TDiagram* Sender, const TMouseClickInfo& MouseClickInfo)>;
using TOnInfoText = std::function<void(TDiagram* Sender, const TMouseClickInfo& MouseClickInfo)>;

class TDiagramWithHint : public TDiagram {
public:
    explicit TDiagramWithHint(QWidget* AOwner = nullptr);
    ~TDiagramWithHint() override;

    TNotifyEvent OnHideInfoWindow;
    TOnInfoText OnInfoText;
    TOnGetInfoText OnGetInfoText;
    bool InfoEnabled = false;
    bool BtnLeftCtrlEnabled = false;
    bool BtnRightCtrlEnabled = false;
    const TGhostList& GhostList() const { return FGhostList; }
    // The current info window, nullptr until the first is needed.
    THintInfo* HintInfo() const { return FHintInfo; }

    void CreateInfoWindow();
    // Opens the current info window at (X, Y) of the diagram; a point outside
    // Origin (its edges count as inside) hides the info windows instead.
    void ShowInfoWindow(int X, int Y, const QString& AInfo);
    // Leaves the current info window open and opens another one.
    void AddInfoWindow(int X, int Y, const QString& AInfo);
    void HideInfoWindow();
    void ClearHint() { HideInfoWindow(); }

    virtual QString GetInfoText(const TMouseClickInfo& Info);
    // Derived diagrams search their data and fill Info; here nothing is found.
    virtual bool FindClickedObject(const QPoint& MousePoint, TMouseClickInfo& Info);
    virtual void ShowClickInfo(const TMouseClickInfo& Info);
    virtual void SetDefaultAngle() {}
    virtual void VerifyAngles() {}

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;

private:
    // One search for the clicked object; true when an info window was shown.
    bool SearchAndShow(QMouseEvent* Event, bool DoubleClick, bool HonourHandled);

    TGhostList FGhostList;
    QPointer<THintInfo> FHintInfo;
    // A Ctrl + right click (shown or not) must not open the parent's menu.
    bool FSuppressMenu = false;
};

} // namespace korvex
