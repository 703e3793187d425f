#pragma once

// A canvas that records every drawing call in device pixels, with the pen and
// brush it was made with, instead of drawing: tests check what a control drew
// without comparing pictures. It measures text with the real font.

#include "platform/canvas/canvas.h"

#include <QStringList>

namespace korvex {

struct TCanvasCall {
    // "LineTo", "Polyline", "Polygon", "Rectangle", "Ellipse", "Chord",
    // "FillRect", "TextOut", "SetPixel", "Draw", "Clip", "RemoveClip" or the
    // name given to PaintWith.
    QString Op;
    // Coordinates: two points for LineTo; left, top, right, bottom (right and
    // bottom exclusive) for rectangles, chords (then both radial points),
    // FillRect, Draw and Clip; x, y for TextOut and SetPixel; x, y per point.
    QList<int> Args;
    TPen Pen;
    TBrush Brush;
    TColor Color = clBlack; // font colour of TextOut, colour of SetPixel
    QString Text;
};

class TRecordingCanvas : public TCanvas {
public:
    QList<TCanvasCall> Calls;

    bool CanDraw() const override { return true; }
    // The recorded calls with that name.
    QList<TCanvasCall> CallsNamed(const QString& Op) const;
    // One line per call ("Rectangle 0,0,10,10"), for messages of failed tests.
    QStringList Lines() const;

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
    void Record(const QString& Op, QList<int> Args, TColor Color = clBlack,
                const QString& Text = {});
};

} // namespace korvex
