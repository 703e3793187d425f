#pragma once

// The drawing canvas of every custom-drawn control, diagram and report: one
// stateful object with Windows GDI semantics, so that screen, printer, preview
// and bitmap are drawn by the same code with the same pixels:
// - Rectangle, Ellipse, Chord and FillRect leave out the right and bottom edge
//   (Rectangle(0, 0, 10, 10) covers the pixels 0 to 9);
// - LineTo leaves out its end pixel; MoveTo and LineTo keep a current position;
// - TextOut's reference point is the top left of the text box unless the text
//   alignment says otherwise (TA_BASELINE, TA_BOTTOM, TA_CENTER, TA_RIGHT);
// - an optional isotropic window-to-viewport mapping applies to every
//   coordinate and to text, which is drawn at the mapped size as on paper
//   (pen widths stay in device pixels; text is measured in logical units);
// - no antialiasing.
// Fonts are set in pixels (FontPixels: points at the target's resolution),
// never from a device's own dpi. Without a drawing device the canvas only
// measures (auto-size runs outside paint events).

#include "platform/canvas/colors.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cmath>
#include <functional>
#include <optional>

class QPainter;

namespace korvex {

enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };
enum class TPenEndCap { pecRound, pecSquare, pecFlat };
enum class TPenJoin { pjRound, pjBevel, pjMiter };
enum class TBrushStyle {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};
enum class TBkMode { bkTransparent, bkOpaque };

// A pen: a cosmetic pen has round ends and joins; a geometric pen the ends and
// joins it was made with.
struct TPen {
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = TPenStyle::psSolid;
    bool Geometric = false;
    TPenEndCap EndCap = TPenEndCap::pecRound;
    TPenJoin Join = TPenJoin::pjRound;
    bool operator==(const TPen&) const = default;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = TBrushStyle::bsSolid;
    bool operator==(const TBrush&) const = default;
};

// The text metrics of the selected font, in device pixels.
struct TTextMetric {
    int tmHeight = 0;
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
};

// The font height in device pixels for a size in points at PixelsPerInch:
// round(points * ppi / 72), ties to even.
int FontPixels(double Points, int PixelsPerInch);

// One line of a DrawText layout: its text and the top left of its box.
struct TTextLine {
    QString Text;
    QPoint TopLeft;
};

class TCanvas {
public:
    TCanvas();
    virtual ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // The selected pen and brush; read at every drawing call.
    TPen Pen;
    TBrush Brush;
    // The colour of text (the font's colour).
    TColor FontColor = clBlack;

    // The font, with its height in pixels (QFont::setPixelSize); the canvas
    // turns antialiasing off.
    const QFont& Font() const { return FFont; }
    void SetFont(const QFont& Font);
    TTextMetric TextMetrics() const;
    QSize TextExtent(const QString& Text) const;
    int TextWidth(const QString& Text) const { return TextExtent(Text).width(); }
    int TextHeight(const QString& Text) const { return TextExtent(Text).height(); }

    unsigned TextAlign() const { return FTextAlign; }
    void SetTextAlign(unsigned Align) { FTextAlign = Align; }
    TBkMode BkMode() const { return FBkMode; }
    void SetBkMode(TBkMode Mode) { FBkMode = Mode; }

    QPoint PenPos() const { return FPenPos; }
    void MoveTo(int X, int Y);
    // A line from the current position to (X, Y) without its end pixel.
    void LineTo(int X, int Y);
    // Lines through the points (the last point's pixel left out).
    void Polyline(const QList<QPoint>& Points);
    // A closed figure: outline with the pen, inside with the brush.
    void Polygon(const QList<QPoint>& Points);
    void Rectangle(int Left, int Top, int Right, int Bottom);
    void Rectangle(const QRect& R) { Rectangle(R.left(), R.top(), R.right() + 1, R.bottom() + 1); }
    void Ellipse(int Left, int Top, int Right, int Bottom);
    // The part of the ellipse cut off by the line between the radial points
    // (X1, Y1) and (X2, Y2); the arc runs counter-clockwise from the first.
    void Chord(int Left, int Top, int Right, int Bottom, int X1, int Y1, int X2, int Y2);
    // Fills R (its right and bottom edges excluded) with the brush, no outline.
    void FillRect(const QRect& R);
    // A one-pixel outline of R in the brush colour.
    void FrameRect(const QRect& R);

    void TextOut(int X, int Y, const QString& Text);
    // Draws a text into R by the DT_ flags; with DT_CALCRECT only measures:
    // R's right and bottom become those of the text. The text height.
    int DrawText(const QString& Text, QRect& R, unsigned Format);
    // The lines of a DrawText and where they go (pure layout, no drawing).
    QList<TTextLine> DrawTextLayout(const QString& Text, const QRect& R, unsigned Format) const;

    // The colour of a pixel; CLR_INVALID when the device cannot be read.
    static constexpr TColor CLR_INVALID = 0xFFFFFFFF;
    TColor Pixel(int X, int Y) const;
    void SetPixel(int X, int Y, TColor Color);

    void Draw(int X, int Y, const QImage& Image);
    void StretchDraw(const QRect& R, const QImage& Image);

    // Clipping in device pixels (after the mapping).
    void SetClipRect(const QRect& R);
    void RemoveClip();
    std::optional<QRect> ClipRect() const { return FClip; }

    // Isotropic mapping: logical extents (WindowX, WindowY) to device extents
    // (ViewportX, ViewportY) with one scale for both axes (the smaller one;
    // the signs of each axis kept). Origins stay at 0.
    void SetIsotropicMapping(int WindowX, int WindowY, int ViewportX, int ViewportY);
    void RemoveMapping();
    bool Mapped() const { return FMapped; }
    QPoint LPtoDP(QPoint P) const;
    QRect LPtoDP(const QRect& R) const;

    // Runs a drawing operation of the painter layer on this canvas with the
    // canvas's font, its colour as the painter's pen, the brush and the clip
    // applied (the window parts' rotated text and captions); Name labels it
    // for the recording canvas. The operation works in device pixels: the
    // isotropic mapping does not apply to it.
    void PaintWith(const QString& Name, const std::function<void(QPainter&)>& Operation);

    // Painting is possible (a painter or an image is bound).
    virtual bool CanDraw() const = 0;
    // Guards drawing on a kept image: the first Lock opens its painter, the
    // last Unlock closes it. No-ops on canvases that draw on a foreign painter.
    virtual void Lock() {}
    virtual void Unlock() {}

protected:
    // Drawing in device pixels; the public calls map the coordinates first.
    virtual void DoLine(QPoint From, QPoint To) = 0;
    virtual void DoPolyline(const QList<QPoint>& Points) = 0;
    virtual void DoPolygon(const QList<QPoint>& Points) = 0;
    virtual void DoRectangle(const QRect& R) = 0;
    virtual void DoEllipse(const QRect& R) = 0;
    virtual void DoChord(const QRect& R, QPoint Radial1, QPoint Radial2) = 0;
    virtual void DoFillRect(const QRect& R, TColor Color, TBrushStyle Style) = 0;
    // Text whose box has its top left at TopLeft (already aligned and
    // mapped), drawn MappingScale() times the font's size.
    virtual void DoTextOut(QPoint TopLeft, const QString& Text) = 0;
    // The size of one logical unit in device pixels (1 without a mapping).
    double MappingScale() const { return FMapped ? std::fabs(FScaleX) : 1.0; }
    virtual TColor DoPixel(QPoint P) const = 0;
    virtual void DoSetPixel(QPoint P, TColor Color) = 0;
    virtual void DoDrawImage(const QRect& R, const QImage& Image) = 0;
    virtual void DoClip(const std::optional<QRect>& R) = 0;
    virtual void DoPaintWith(const QString& Name,
                             const std::function<void(QPainter&)>& Operation) = 0;

private:
    QFont FFont;
    unsigned FTextAlign = 0;
    TBkMode FBkMode = TBkMode::bkOpaque;
    QPoint FPenPos;
    std::optional<QRect> FClip;
    bool FMapped = false;
    double FScaleX = 1.0;
    double FScaleY = 1.0;
};

} // namespace korvex
