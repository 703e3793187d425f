#pragma once

// The base of every custom-drawn control: paints on its screen target either
// directly or into a kept off-screen image that is copied to the window and
// reused while nothing changed (an optional second image carries an overlay,
// the double map), prints itself and its custom-drawn children into any
// target, and sets up the colour scheme of screen and paper.
// Qt paints a widget only in its paint event: PaintUpdate draws increments
// into the off-screen image, and the control asks for an update to show them.

#include "diagram/controls/target_info.h"
#include "lib/ui/parts/widgets/hdc_tools.h"
#include "platform/canvas/painter_canvas.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace korvex {

// Where a control sits in its parent: containers stack their children by it
// (top, bottom, left, right, then the rest fills what is left).
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

class TBasicControl;
using TNotifyEvent = std::function<void(TBasicControl* Sender)>;

class TBasicControl : public QWidget {
public:
    explicit TBasicControl(QWidget* AOwner = nullptr);
    ~TBasicControl() override;

    TNotifyEvent OnPaint;
    TNotifyEvent OnPaintDoubleMap;

    // Draws the control and its custom-drawn children on a foreign target;
    // nothing when the control is hidden or not printable.
    void Print(TTargetInfo* ATargetInfo);
    // One paint pass on the current target.
    void InternalPaint();
    bool CanSkipPaint() const;
    void Paint3DRect(TBorderStyle ABorderStyle, const QRect& ARect);
    void PaintRect(TColor AColor, const QRect& ARect);
    int PenWidth300(int Inch1_300) const;
    void SetPaintTool(const TPaintTool& APaintTool, bool PenOnly);
    // Text turned by Angle degrees about its top left (the window parts'
    // rotated text on the current canvas).
    void RotatedTextOut(int X, int Y, const QString& Text, double Angle);
    // A notice in the middle of the output rectangle (red, bold, italic,
    // underlined, 12 points).
    void CenterTextOut(const QString& AText);
    void ModifyAndInvalidate();
    void CheckSetFocus();
    // Increments: the base selects the screen target and its colours;
    // derived controls draw into the off-screen image and call update().
    virtual void PaintUpdate();

    // The control's own visibility (a control is visible inside a window that
    // is not shown yet).
    bool Visible() const { return !isHidden(); }

    bool OffScreen() const { return FOffScreen; }
    virtual void SetOffScreen(bool Value);
    bool DoubleMap() const { return FDoubleMap; }
    virtual void SetDoubleMap(bool Value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    virtual void SetBorderStyle(TBorderStyle Value);
    bool Modified() const { return FModified; }
    void SetModified(bool Value);
    bool ModifiedWhilePainting() const { return FModifiedWhilePainting; }
    bool PaintSkipped() const { return FPaintSkipped; }
    bool EraseBkgnd() const { return FEraseBkgnd; }
    void SetEraseBkgnd(bool Value);
    bool EraseOnce() const { return FEraseOnce; }
    void SetEraseOnce(bool Value);
    bool PaintBkgnd() const { return FPaintBkgnd; }
    void SetPaintBkgnd(bool Value) { FPaintBkgnd = Value; }
    bool ParentBackground() const { return FParentBackground; }
    virtual void SetParentBackground(bool Value);
    TColor FocusColor() const { return FFocusColor; }
    void SetFocusColor(TColor Value) { FFocusColor = Value; }
    bool ShowFocus() const { return FShowFocus; }
    void SetShowFocus(bool Value) { FShowFocus = Value; }
    bool OffscreenFocus() const { return FOffscreenFocus; }
    void SetOffscreenFocus(bool Value) { FOffscreenFocus = Value; }
    bool Painting() const { return FPainting; }
    bool Printing() const { return FPrinting; }
    bool Printable() const { return FPrintable; }
    void SetPrintable(bool Value) { FPrintable = Value; }
    TAlign Align() const { return FAlign; }
    // A change asks the parent to lay out its children again.
    void SetAlign(TAlign Value);
    // Asks the parent (once control returns to the event loop) to lay out
    // its children again: the natural size of this control changed.
    void RequestParentRealign();
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    TBkgndColorType BkgndColor() const { return FBkgndColor; }
    void SetBkgndColor(TBkgndColorType Value);
    // The control's colour (its palette's window colour).
    TColor Color() const;

    TTargetInfo* TargetInfo() const { return FTargetInfo; }
    TCanvas* Canvas() const { return FTargetInfo->Canvas(); }
    TTargetDisplay TargetDisplay() const { return FTargetInfo->TargetDisplay(); }
    int PixelsPerInch() const { return FTargetInfo->PixelsPerInch(); }
    bool IsMonochrome() const { return FTargetInfo->IsMonochrome(); }
    QRect OutRect() const { return FTargetInfo->OutRect(); }
    // tmHeight + tmDescent, tmHeight, tmAveCharWidth of the control font on
    // the current target (measured first when not known yet).
    int TextHeight();
    int TextHeightList();
    int TextWidth();

    TColor colBackGround() const { return FcolBackGround; }
    TColor colWorkSpace() const { return FcolWorkSpace; }
    TColor colDotLine() const { return FcolDotLine; }
    TColor colAxis() const { return FcolAxis; }
    TColor colAxis3DFront() const { return FcolAxis3DFront; }
    TColor colAxis3DRear() const { return FcolAxis3DRear; }
    TColor colAxisTicks() const { return FcolAxisTicks; }
    TColor colAxisText() const { return FcolAxisText; }

    // The natural size of the control; True when it applies (visible,
    // AutoSize, and a window or a target other than the screen).
    virtual bool GetAlignExtents(QSize& ASize);
    // Auto-size outside paint events: measures on the screen target.
    bool CanAutoSize(int& NewWidth, int& NewHeight);
    // The client rectangle less the border (none for bsPrintOnly on the screen).
    virtual void AdjustClientRect(QRect& Rect);

protected:
    virtual TPixelFormat GetOffscreenPixelFormat() const { return pf24bit; }
    virtual void PaintBackground();
    virtual void SelectScreenTarget();
    virtual void FontChanged();
    virtual void Ctl3DChanged();
    virtual void BeginPrint(TTargetInfo* ATargetInfo);
    virtual void EndPrint();
    virtual void SetupColors();
    virtual void AdaptFont(const QFont& AFont);
    // Derived controls draw their content after calling it.
    virtual void DoPaint();
    virtual void DoPaintDoubleMap();
    virtual void PrepareOnPaint();
    virtual void DoPrint(const QRect& AOutRect);

    void paintEvent(QPaintEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void UpdateOutRect();
    void PrepareOffscreen();
    void FreeOffscreen();
    void CopyOffscreenToScreen();
    void PaintBorder();
    void DoOnPaint();

    TBorderStyle FBorderStyle = TBorderStyle::bsRaised;
    std::unique_ptr<TImageCanvas> FBitmap2;
    bool FOffScreen = false;
    bool FDoubleMap = false;
    bool FModified = true;
    bool FPaintSkipped = false;
    bool FShowFocus = false;
    bool FOffscreenFocus = false;
    bool FEraseBkgnd = false;
    bool FEraseOnce = false;
    bool FPaintBkgnd = true;
    TColor FFocusColor = clHighlight;
    bool FPainting = false;
    bool FPrinting = false;
    bool FPrintable = true;
    bool FModifiedWhilePainting = false;
    bool FParentBackground = false;
    bool FAutoSize = false;
    TAlign FAlign = TAlign::alNone;
    TBkgndColorType FBkgndColor = bcBlack;
    TColor FcolBackGround = clBtnFace;
    TColor FcolWorkSpace = clBlack;
    TColor FcolDotLine = clBtnShadow;
    TColor FcolAxis = clWhite;
    TColor FcolAxis3DFront = clYellow;
    TColor FcolAxis3DRear = clNavy;
    TColor FcolAxisTicks = clBlack;
    TColor FcolAxisText = clBlack;
    TPainterCanvas FControlCanvas;
    std::unique_ptr<TTargetInfo> FControlInfo;
    TTargetInfo* FTargetInfo = nullptr;
    std::unique_ptr<TImageCanvas> FBitmap;
    bool FBitmapValid = false;
};

} // namespace korvex
