#include "platform/canvas/painter_canvas.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace korvex {

namespace {

// How far one-pixel figures on paper stay inside the pixels they cover.
constexpr double PaperInset = 1.0 / 32;

Qt::PenStyle QtPenStyle(TPenStyle Style) {
    switch (Style) {
    case TPenStyle::psSolid:
        return Qt::SolidLine;
    case TPenStyle::psDash:
        return Qt::DashLine;
    case TPenStyle::psDot:
        return Qt::DotLine;
    case TPenStyle::psDashDot:
        return Qt::DashDotLine;
    case TPenStyle::psDashDotDot:
        return Qt::DashDotDotLine;
    case TPenStyle::psClear:
        return Qt::NoPen;
    }
    return Qt::SolidLine;
}

Qt::BrushStyle QtBrushStyle(TBrushStyle Style) {
    switch (Style) {
    case TBrushStyle::bsSolid:
        return Qt::SolidPattern;
    case TBrushStyle::bsClear:
        return Qt::NoBrush;
    case TBrushStyle::bsHorizontal:
        return Qt::HorPattern;
    case TBrushStyle::bsVertical:
        return Qt::VerPattern;
    case TBrushStyle::bsFDiagonal:
        return Qt::FDiagPattern;
    case TBrushStyle::bsBDiagonal:
        return Qt::BDiagPattern;
    case TBrushStyle::bsCross:
        return Qt::CrossPattern;
    case TBrushStyle::bsDiagCross:
        return Qt::DiagCrossPattern;
    }
    return Qt::SolidPattern;
}

QPen QtPen(const TPen& Pen) {
    const Qt::PenStyle style = QtPenStyle(Pen.Style);
    if (style == Qt::NoPen)
        return QPen(Qt::NoPen);
    QPen pen(ToQColor(Pen.Color));
    pen.setStyle(style);
    pen.setWidth(std::max(1, Pen.Width));
    if (Pen.Geometric) {
        pen.setCapStyle(Pen.EndCap == TPenEndCap::pecFlat     ? Qt::FlatCap
                        : Pen.EndCap == TPenEndCap::pecSquare ? Qt::SquareCap
                                                              : Qt::RoundCap);
        pen.setJoinStyle(Pen.Join == TPenJoin::pjMiter   ? Qt::MiterJoin
                         : Pen.Join == TPenJoin::pjBevel ? Qt::BevelJoin
                                                         : Qt::RoundJoin);
    } else if (pen.width() > 1) {
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    } else {
        // One-pixel outlines: both ends of a segment are drawn (LineTo takes
        // its end pixel away itself).
        pen.setCapStyle(Qt::SquareCap);
        pen.setJoinStyle(Qt::MiterJoin);
    }
    return pen;
}

bool IsThin(const TPen& Pen) {
    return !Pen.Geometric && Pen.Width <= 1;
}

} // namespace

TPainterCanvas::TPainterCanvas() = default;
TPainterCanvas::~TPainterCanvas() = default;

void TPainterCanvas::Begin(QPainter* Painter) {
    FPainter = Painter;
    if (!FPainter)
        return;
    FRaster = FPainter->paintEngine() && FPainter->paintEngine()->type() == QPaintEngine::Raster;
    FPainter->setRenderHint(QPainter::Antialiasing, false);
    FPainter->setRenderHint(QPainter::TextAntialiasing, false);
    FPainter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    DoClip(ClipRect());
}

void TPainterCanvas::End() {
    FPainter = nullptr;
}

bool TPainterCanvas::ApplyPenAndBrush(bool Fill) {
    if (!FPainter)
        return false;
    QPen pen = QtPen(Pen);
    // A rasteriser of paper lights every pixel a figure touches, also on its
    // edge: a one-pixel outline stays a hair inside its pixels.
    if (!FRaster && IsThin(Pen) && pen.style() != Qt::NoPen)
        pen.setWidthF(1.0 - 2 * PaperInset);
    FPainter->setPen(pen);
    if (Fill && Brush.Style != TBrushStyle::bsClear)
        FPainter->setBrush(QBrush(ToQColor(Brush.Color), QtBrushStyle(Brush.Style)));
    else
        FPainter->setBrush(Qt::NoBrush);
    return true;
}

void TPainterCanvas::DoLine(QPoint From, QPoint To) {
    if (From == To || !ApplyPenAndBrush(false))
        return;
    const double o = Offset();
    if (!IsThin(Pen)) {
        FPainter->drawLine(QLineF(From.x() + o, From.y() + o, To.x() + o, To.y() + o));
        return;
    }
    if (FRaster) {
        // The pixel before the end pixel along the major axis; the line up to
        // it is drawn with both ends.
        const int dx = To.x() - From.x();
        const int dy = To.y() - From.y();
        QPoint last;
        if (std::abs(dx) >= std::abs(dy)) {
            const int x = To.x() - (dx > 0 ? 1 : -1);
            last = QPoint(x, From.y() + int(std::nearbyint(double(x - From.x()) * dy / dx)));
        } else {
            const int y = To.y() - (dy > 0 ? 1 : -1);
            last = QPoint(From.x() + int(std::nearbyint(double(y - From.y()) * dx / dy)), y);
        }
        if (last == From)
            FPainter->drawPoint(From);
        else
            FPainter->drawLine(From, last);
        return;
    }
    // On paper a flat-ended line through the pixel centres would cover half of
    // its first and last pixel: move it back by half a pixel along its
    // direction, so that it covers the first pixel and stops before the last.
    const double dx = To.x() - From.x();
    const double dy = To.y() - From.y();
    const double len = std::hypot(dx, dy);
    const double ux = dx / len;
    const double uy = dy / len;
    const double in = PaperInset;
    FPainter->drawLine(QLineF(From.x() + o - (0.5 - in) * ux, From.y() + o - (0.5 - in) * uy,
                              To.x() + o - (0.5 + in) * ux, To.y() + o - (0.5 + in) * uy));
}

void TPainterCanvas::DoPolyline(const QList<QPoint>& Points) {
    if (!FPainter)
        return;
    if (IsThin(Pen)) {
        for (qsizetype i = 1; i < Points.size(); ++i)
            DoLine(Points[i - 1], Points[i]);
        return;
    }
    ApplyPenAndBrush(false);
    QPolygonF poly;
    for (const QPoint& p : Points)
        poly << QPointF(p.x() + Offset(), p.y() + Offset());
    FPainter->drawPolyline(poly);
}

void TPainterCanvas::DoPolygon(const QList<QPoint>& Points) {
    if (!ApplyPenAndBrush(true))
        return;
    const double o = Pen.Style == TPenStyle::psClear ? 0.0 : Offset();
    QPolygonF poly;
    for (const QPoint& p : Points)
        poly << QPointF(p.x() + o, p.y() + o);
    DrawClosedFigure(poly);
}

void TPainterCanvas::DrawClosedFigure(const QPolygonF& Poly) {
    if (!FRaster || !IsThin(Pen) || Pen.Style != TPenStyle::psSolid) {
        FPainter->drawPolygon(Poly, Qt::OddEvenFill);
        return;
    }
    // The raster painter's one-pixel outline of a closed path loses a corner
    // pixel now and then: fill first, then draw every edge with both ends.
    const QPen pen = FPainter->pen();
    FPainter->setPen(Qt::NoPen);
    FPainter->drawPolygon(Poly, Qt::OddEvenFill);
    FPainter->setPen(pen);
    for (qsizetype i = 0; i < Poly.size(); ++i)
        FPainter->drawLine(Poly[i], Poly[(i + 1) % Poly.size()]);
}

namespace {

// The rectangle through the pixel centres of the outermost pixels of R: an
// outline drawn on it covers R exactly (a one-pixel pen).
QRectF OutlineRect(const QRect& R, double Offset) {
    return QRectF(R.left() + Offset, R.top() + Offset, R.width() - 1, R.height() - 1);
}

} // namespace

void TPainterCanvas::DoRectangle(const QRect& R) {
    if (!ApplyPenAndBrush(true))
        return;
    // Without a pen the filled part is one pixel smaller, as on Windows.
    const double o = Pen.Style == TPenStyle::psClear ? 0.0 : Offset();
    FPainter->drawRect(OutlineRect(R, o));
}

void TPainterCanvas::DoEllipse(const QRect& R) {
    if (!ApplyPenAndBrush(true))
        return;
    const double o = Pen.Style == TPenStyle::psClear ? 0.0 : Offset();
    FPainter->drawEllipse(OutlineRect(R, o));
}

void TPainterCanvas::DoChord(const QRect& R, QPoint Radial1, QPoint Radial2) {
    if (!ApplyPenAndBrush(true))
        return;
    const double o = Pen.Style == TPenStyle::psClear ? 0.0 : Offset();
    const QRectF box = OutlineRect(R, o);
    const QPointF c = box.center();
    const double rx = std::max(0.5, box.width() / 2.0);
    const double ry = std::max(0.5, box.height() / 2.0);
    // Angles counter-clockwise from three o'clock, on the circle that the
    // ellipse is stretched from (y grows downwards on the device).
    auto angle = [&](QPoint p) {
        return std::atan2(-(p.y() + o - c.y()) / ry, (p.x() + o - c.x()) / rx) * 180.0 /
               std::numbers::pi;
    };
    const double start = angle(Radial1);
    double span = angle(Radial2) - start;
    while (span <= 0.0)
        span += 360.0;
    // The arc as a polygon of about one corner per pixel, closed by the chord
    // (the painter's own chord loses its first pixel on raster devices).
    const int steps = std::max(8, int(std::ceil((rx + ry) * span / 180.0 * 1.6)));
    QPolygonF poly;
    for (int i = 0; i <= steps; ++i) {
        const double t = (start + span * i / steps) * std::numbers::pi / 180.0;
        poly << QPointF(std::nearbyint(c.x() - o + rx * std::cos(t)) + o,
                        std::nearbyint(c.y() - o - ry * std::sin(t)) + o);
    }
    DrawClosedFigure(poly);
}

void TPainterCanvas::DoFillRect(const QRect& R, TColor Color, TBrushStyle Style) {
    if (FPainter)
        FPainter->fillRect(R, QBrush(ToQColor(Color), QtBrushStyle(Style)));
}

void TPainterCanvas::DoTextOut(QPoint TopLeft, const QString& Text) {
    if (!FPainter || Text.isEmpty())
        return;
    // Through a mapping the text is laid out in the font's own size and
    // scaled as a whole, so that its glyphs keep the widths they were
    // measured with (a font of the scaled pixel size would be hinted to
    // other widths).
    const double scale = MappingScale();
    if (scale != 1.0) {
        FPainter->save();
        FPainter->translate(TopLeft);
        FPainter->scale(scale, scale);
        DrawTextBox(QPoint(0, 0), Text);
        FPainter->restore();
        return;
    }
    DrawTextBox(TopLeft, Text);
}

void TPainterCanvas::DrawTextBox(QPoint TopLeft, const QString& Text) {
    const QFontMetrics metrics(Font());
    if (BkMode() == TBkMode::bkOpaque && Brush.Style != TBrushStyle::bsClear)
        FPainter->fillRect(QRect(TopLeft, QSize(metrics.horizontalAdvance(Text),
                                                metrics.ascent() + metrics.descent())),
                           ToQColor(Brush.Color));
    FPainter->setFont(Font());
    FPainter->setPen(ToQColor(FontColor));
    FPainter->drawText(QPoint(TopLeft.x(), TopLeft.y() + metrics.ascent()), Text);
}

TColor TPainterCanvas::DoPixel(QPoint P) const {
    if (!FPainter || !FPainter->device() || FPainter->device()->devType() != QInternal::Image)
        return CLR_INVALID;
    const auto* image = static_cast<const QImage*>(FPainter->device());
    if (!image->valid(P))
        return CLR_INVALID;
    return FromQColor(image->pixelColor(P));
}

void TPainterCanvas::DoSetPixel(QPoint P, TColor Color) {
    if (FPainter)
        FPainter->fillRect(QRect(P, QSize(1, 1)), ToQColor(Color));
}

void TPainterCanvas::DoDrawImage(const QRect& R, const QImage& Image) {
    if (FPainter)
        FPainter->drawImage(R, Image);
}

void TPainterCanvas::DoClip(const std::optional<QRect>& R) {
    if (!FPainter)
        return;
    if (R)
        FPainter->setClipRect(*R);
    else
        FPainter->setClipping(false);
}

void TPainterCanvas::DoPaintWith(const QString& Name,
                                 const std::function<void(QPainter&)>& Operation) {
    Q_UNUSED(Name);
    if (!FPainter)
        return;
    FPainter->save();
    FPainter->setFont(Font());
    FPainter->setPen(ToQColor(FontColor));
    if (Brush.Style == TBrushStyle::bsClear)
        FPainter->setBrush(Qt::NoBrush);
    else
        FPainter->setBrush(QBrush(ToQColor(Brush.Color), QtBrushStyle(Brush.Style)));
    Operation(*FPainter);
    FPainter->restore();
}

TImageCanvas::TImageCanvas() = default;

TImageCanvas::~TImageCanvas() {
    if (FOwnPainter) {
        End();
        FOwnPainter->end();
    }
}

void TImageCanvas::SetSize(int Width, int Height, QImage::Format Format) {
    if (FOwnPainter) {
        End();
        FOwnPainter->end();
    }
    FImage = QImage(std::max(1, Width), std::max(1, Height), Format);
    if (FOwnPainter) {
        FOwnPainter->begin(&FImage);
        Begin(FOwnPainter.get());
    }
}

void TImageCanvas::Lock() {
    if (FLockCount++ > 0)
        return;
    FOwnPainter = std::make_unique<QPainter>(&FImage);
    Begin(FOwnPainter.get());
}

void TImageCanvas::Unlock() {
    if (FLockCount == 0 || --FLockCount > 0)
        return;
    End();
    FOwnPainter->end();
    FOwnPainter.reset();
}

TColor TImageCanvas::DoPixel(QPoint P) const {
    if (!FImage.valid(P))
        return CLR_INVALID;
    return FromQColor(FImage.pixelColor(P));
}

} // namespace korvex
