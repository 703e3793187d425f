#include "platform/canvas/recording_canvas.h"

namespace korvex {

namespace {

QList<int> Edges(const QRect& R) {
    return {R.left(), R.top(), R.right() + 1, R.bottom() + 1};
}

QList<int> Coordinates(const QList<QPoint>& Points) {
    QList<int> out;
    for (const QPoint& p : Points)
        out << p.x() << p.y();
    return out;
}

} // namespace

void TRecordingCanvas::Record(const QString& Op, QList<int> Args, TColor Color,
                              const QString& Text) {
    Calls.append({Op, std::move(Args), Pen, Brush, Color, Text});
}

QList<TCanvasCall> TRecordingCanvas::CallsNamed(const QString& Op) const {
    QList<TCanvasCall> out;
    for (const TCanvasCall& call : Calls)
        if (call.Op == Op)
            out.append(call);
    return out;
}

QStringList TRecordingCanvas::Lines() const {
    QStringList out;
    for (const TCanvasCall& call : Calls) {
        QStringList args;
        for (int a : call.Args)
            args << QString::number(a);
        out << call.Op + QLatin1Char(' ') + args.join(QLatin1Char(',')) +
                   (call.Text.isEmpty() ? QString() : QLatin1Char(' ') + call.Text);
    }
    return out;
}

void TRecordingCanvas::DoLine(QPoint From, QPoint To) {
    Record(QStringLiteral("LineTo"), {From.x(), From.y(), To.x(), To.y()});
}

void TRecordingCanvas::DoPolyline(const QList<QPoint>& Points) {
    Record(QStringLiteral("Polyline"), Coordinates(Points));
}

void TRecordingCanvas::DoPolygon(const QList<QPoint>& Points) {
    Record(QStringLiteral("Polygon"), Coordinates(Points));
}

void TRecordingCanvas::DoRectangle(const QRect& R) {
    Record(QStringLiteral("Rectangle"), Edges(R));
}

void TRecordingCanvas::DoEllipse(const QRect& R) {
    Record(QStringLiteral("Ellipse"), Edges(R));
}

void TRecordingCanvas::DoChord(const QRect& R, QPoint Radial1, QPoint Radial2) {
    Record(QStringLiteral("Chord"),
           Edges(R) << Radial1.x() << Radial1.y() << Radial2.x() << Radial2.y());
}

void TRecordingCanvas::DoFillRect(const QRect& R, TColor Color, TBrushStyle Style) {
    const TBrush saved = Brush;
    Brush = {Color, Style};
    Record(QStringLiteral("FillRect"), Edges(R), Color);
    Brush = saved;
}

void TRecordingCanvas::DoTextOut(QPoint TopLeft, const QString& Text) {
    Record(QStringLiteral("TextOut"), {TopLeft.x(), TopLeft.y()}, FontColor, Text);
}

TColor TRecordingCanvas::DoPixel(QPoint) const {
    return CLR_INVALID;
}

void TRecordingCanvas::DoSetPixel(QPoint P, TColor Color) {
    Record(QStringLiteral("SetPixel"), {P.x(), P.y()}, Color);
}

void TRecordingCanvas::DoDrawImage(const QRect& R, const QImage&) {
    Record(QStringLiteral("Draw"), Edges(R));
}

void TRecordingCanvas::DoClip(const std::optional<QRect>& R) {
    if (R)
        Record(QStringLiteral("Clip"), Edges(*R));
    else
        Record(QStringLiteral("RemoveClip"), {});
}

void TRecordingCanvas::DoPaintWith(const QString& Name, const std::function<void(QPainter&)>&) {
    Record(Name, {}, FontColor);
}

} // namespace korvex
