#pragma once

// One drawing target: the kind of device, the canvas, its resolution, the
// rectangle the current control draws into, the metrics of the font adapted
// last, the background scheme and an optional isotropic mapping. Sizes that
// the framework draws are device independent (pen widths in 1/300 inch,
// lengths in millimetres, fonts in points) and converted here.

#include "diagram/controls/paint_tool.h"

#include <QFont>
#include <QRect>

#include <optional>

class QPrinter;

namespace korvex {

// The logical resolution of the primary screen, 96 without one.
int ScreenPixelsPerInch();

enum TTargetDisplay { tdScreen, tdPrinter, tdPreview, tdBitmap };

// The framework's border style; bsPrintOnly draws a border on every target
// but the screen.
enum class TBorderStyle { bsNone, bsSingle, bsRaised, bsLowered, bsPrintOnly };

class TTargetInfo {
public:
    // tdPreview and tdBitmap take APixelsPerInch, tdScreen the screen's
    // resolution; tdPrinter the printer's (given by the caller who holds it,
    // see ForPrinter).
    TTargetInfo(TTargetDisplay ATargetDisplay, TCanvas* ACanvas, int APixelsPerInch);
    // A printer target with the printer's resolution and colour mode.
    static TTargetInfo ForPrinter(TCanvas* ACanvas, const QPrinter& APrinter);

    TTargetDisplay TargetDisplay() const { return FTargetDisplay; }
    TCanvas* Canvas() const { return FCanvas; }
    // A new canvas object clears the text metrics and the font cache.
    void SetCanvas(TCanvas* ACanvas);
    bool IsMonochrome() const { return FIsMonochrome; }
    void SetIsMonochrome(bool Value) { FIsMonochrome = Value; }
    int PixelsPerInch() const { return FPixelsPerInch; }
    int TextHeight() const { return FTextHeight; }
    int TextWidth() const { return FTextWidth; }
    const TTextMetric& TextMetrics() const { return FTextMetrics; }
    QRect OutRect() const { return FOutRect; }
    void SetOutRect(const QRect& R) { FOutRect = R; }
    int MinPrintPage() const { return FMinPrintPage; }
    int MaxPrintPage() const { return FMaxPrintPage; }
    void SetMinPrintPage(int Value) { FMinPrintPage = Value; }
    void SetMaxPrintPage(int Value) { FMaxPrintPage = Value; }
    bool UseViewport() const { return FUseViewport; }
    TBkgndColorType BkgndColor() const { return FBkgndColor; }
    void SetBkgndColor(TBkgndColorType Value) { FBkgndColor = Value; }
    // The target already holds the background (a picture cleared to its
    // transparent colour): controls do not paint theirs over it.
    bool KeepBackground() const { return FKeepBackground; }
    void SetKeepBackground(bool Value) { FKeepBackground = Value; }

    // The font adapted last (the cache key); ClearFont forces the next AdaptFont.
    const std::optional<QFont>& Font() const { return FFont; }
    void ClearFont() { FFont.reset(); }

    // Selects AFont on the canvas at this target's resolution and measures it.
    void AdaptFont(const QFont& AFont);
    // Millimetres to pixels, rounded.
    int MMtoPix(float Value) const;
    // 1/300 inch to pixels, rounded, at least 1.
    int PenWidth300(int Inch1_300) const;
    void SetWindowViewPort(int AWindowX, int AWindowY, int AViewportX, int AViewPortY);
    void AdaptViewport();

    // Borders in the styles of TBorderStyle (nothing for bsNone, nor for
    // bsPrintOnly on the screen).
    void Paint3DRect(TBorderStyle ABorderStyle, const QRect& ARect);
    // A rectangle outline of 2/300 inch in AColor.
    void PaintRect(TColor AColor, const QRect& ARect);
    // A two-pixel sunken frame (the 2-D diagram's).
    void PaintDiagFrame(const QRect& R);

private:
    TTargetDisplay FTargetDisplay;
    int FMinPrintPage = 1;
    int FMaxPrintPage = 1;
    TCanvas* FCanvas = nullptr;
    bool FIsMonochrome = false;
    int FTextHeight = 0;
    int FTextWidth = 10;
    int FPixelsPerInch = 96;
    QRect FOutRect;
    TTextMetric FTextMetrics;
    std::optional<QFont> FFont;
    TBkgndColorType FBkgndColor = bcWhite;
    bool FKeepBackground = false;
    bool FUseViewport = false;
    int FWindowX = 1;
    int FWindowY = 1;
    int FViewportX = 1;
    int FViewportY = 1;
};

// Pen and brush of the target canvas from a paint tool (PenOnly: the line
// colour, else the frame colour); AColBkgnd is the workspace colour.
void ApplyPaintTool(TTargetInfo& ATargetInfo, TColor AColBkgnd, const TPaintTool& APaintTool,
                    bool PenOnly);
// A solid pen: below 2 pixels an ordinary one, else geometric with flat ends
// and miter joins.
void SetGeometricPen(TCanvas& ACanvas, int AWidth, TColor AColor);
// The canvas pen made geometric with miter joins: AEnds 0 square ends, 1 flat.
void MakePenGeometric(TCanvas& ACanvas, int AEnds);

} // namespace korvex
