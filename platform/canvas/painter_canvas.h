#pragma once

// The canvas over a QPainter: the window's painter in a paint event, a
// printer's or a PDF writer's painter, or the painter of a kept image.
// On raster devices coordinates are pixel positions drawn aliased; on paper
// (vector devices) outlines run through the pixel centres, so that a figure
// covers the same device pixels as on an image.

#include "platform/canvas/canvas.h"

#include <QPolygonF>

#include <memory>

namespace korvex {

class TPainterCanvas : public TCanvas {
public:
    TPainterCanvas();
    ~TPainterCanvas() override;

    // Draws through Painter until End; the canvas turns antialiasing off and
    // applies its clip. Without a painter the canvas only measures.
    void Begin(QPainter* Painter);
    void End();
    QPainter* Painter() const { return FPainter; }
    bool CanDraw() const override { return FPainter != nullptr; }

protected:
    void DoLine(QPoint From, QPoint To) override;
    void DoPolyline(const QList<QPoint>& Points) override;
    void DoPolygon(const QList<QPoint>& Points) override;
    void DoRectangle(const QRect& R) override;
    void DoEllipse(const QRect& R) override;
    void DoChord(const QRect& R, QPoint Radial1, QPoint Radial2) override;
    void DoFillRect(const QRect& R, TColor Color, TBrushStyle Style) override;
    void DoTextOut(QPoint TopLeft, const QString& Text) override;
    TColor DoPixel(QPoint P) const override;
    void DoSetPixel(QPoint P, TColor Color) override;
    void DoDrawImage(const QRect& R, const QImage& Image) override;
    void DoClip(const std::optional<QRect>& R) override;
    void DoPaintWith(const QString& Name, const std::function<void(QPainter&)>& Operation) override;

private:
    // Pen and brush of the canvas on the painter; False when nothing is drawn.
    bool ApplyPenAndBrush(bool Fill);
    void DrawClosedFigure(const QPolygonF& Poly);
    // The text box with its top left at TopLeft in the painter's coordinates.
    void DrawTextBox(QPoint TopLeft, const QString& Text);
    // Offset of outlines: 0 on raster devices, 0.5 (the pixel centre) on paper.
    double Offset() const { return FRaster ? 0.0 : 0.5; }

    QPainter* FPainter = nullptr;
    bool FRaster = true;
};

// A canvas that owns the image it draws on (the off-screen bitmap, symbol
// stamps, exported pictures). Lock opens its painter, the last Unlock closes it.
class TImageCanvas : public TPainterCanvas {
public:
    TImageCanvas();
    ~TImageCanvas() override;

    // Makes a new image of that size and format (the content is undefined).
    void SetSize(int Width, int Height, QImage::Format Format = QImage::Format_RGB32);
    const QImage& Image() const { return FImage; }
    QImage& Image() { return FImage; }

    void Lock() override;
    void Unlock() override;

protected:
    TColor DoPixel(QPoint P) const override;

private:
    QImage FImage;
    std::unique_ptr<QPainter> FOwnPainter;
    int FLockCount = 0;
};

// Holds a canvas locked for the lifetime of the guard.
class TCanvasLock {
public:
    explicit TCanvasLock(TCanvas& Canvas) : FCanvas(Canvas) { FCanvas.Lock(); }
    ~TCanvasLock() { FCanvas.Unlock(); }
    TCanvasLock(const TCanvasLock&) = delete;
    TCanvasLock& operator=(const TCanvasLock&) = delete;

private:
    TCanvas& FCanvas;
};

} // namespace korvex
