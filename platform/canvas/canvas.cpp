#include "platform/canvas/canvas.h"

#include "platform/canvas/draw_text_flags.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace korvex {

int FontPixels(double Points, int PixelsPerInch) {
    return int(std::nearbyint(Points * PixelsPerInch / 72.0));
}

TCanvas::TCanvas() {
    FFont.setStyleStrategy(QFont::NoAntialias);
}

TCanvas::~TCanvas() = default;

void TCanvas::SetFont(const QFont& Font) {
    FFont = Font;
    FFont.setStyleStrategy(QFont::NoAntialias);
}

TTextMetric TCanvas::TextMetrics() const {
    const QFontMetrics metrics(FFont);
    TTextMetric tm;
    tm.tmAscent = metrics.ascent();
    tm.tmDescent = metrics.descent();
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max(0, tm.tmHeight - FFont.pixelSize());
    tm.tmExternalLeading = std::max(0, metrics.leading());
    tm.tmAveCharWidth = metrics.averageCharWidth();
    tm.tmMaxCharWidth = metrics.maxWidth();
    return tm;
}

QSize TCanvas::TextExtent(const QString& Text) const {
    const QFontMetrics metrics(FFont);
    return QSize(metrics.horizontalAdvance(Text), metrics.ascent() + metrics.descent());
}

QPoint TCanvas::LPtoDP(QPoint P) const {
    if (!FMapped)
        return P;
    return QPoint(int(std::nearbyint(P.x() * FScaleX)), int(std::nearbyint(P.y() * FScaleY)));
}

QRect TCanvas::LPtoDP(const QRect& R) const {
    if (!FMapped)
        return R;
    // Map the exclusive corners, so that adjacent rectangles stay adjacent.
    const QPoint a = LPtoDP(R.topLeft());
    const QPoint b = LPtoDP(QPoint(R.right() + 1, R.bottom() + 1));
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()) - 1, std::max(a.y(), b.y()) - 1));
}

void TCanvas::SetIsotropicMapping(int WindowX, int WindowY, int ViewportX, int ViewportY) {
    if (WindowX == 0 || WindowY == 0 || ViewportX == 0 || ViewportY == 0)
        return;
    const double sx = double(ViewportX) / WindowX;
    const double sy = double(ViewportY) / WindowY;
    const double scale = std::min(std::fabs(sx), std::fabs(sy));
    FScaleX = std::copysign(scale, sx);
    FScaleY = std::copysign(scale, sy);
    FMapped = true;
}

void TCanvas::RemoveMapping() {
    FMapped = false;
    FScaleX = FScaleY = 1.0;
}

namespace {

QRect EdgeRect(int Left, int Top, int Right, int Bottom) {
    // Left, top inclusive; right, bottom exclusive; an inverted rectangle is
    // normalised as Windows does.
    if (Right < Left)
        std::swap(Left, Right);
    if (Bottom < Top)
        std::swap(Top, Bottom);
    return QRect(Left, Top, Right - Left, Bottom - Top);
}

QList<QPoint> MapPoints(const TCanvas& Canvas, const QList<QPoint>& Points) {
    QList<QPoint> out;
    out.reserve(Points.size());
    for (const QPoint& p : Points)
        out.append(Canvas.LPtoDP(p));
    return out;
}

} // namespace

void TCanvas::MoveTo(int X, int Y) {
    FPenPos = QPoint(X, Y);
}

void TCanvas::LineTo(int X, int Y) {
    const QPoint to(X, Y);
    DoLine(LPtoDP(FPenPos), LPtoDP(to));
    FPenPos = to;
}

void TCanvas::Polyline(const QList<QPoint>& Points) {
    if (Points.size() >= 2)
        DoPolyline(MapPoints(*this, Points));
}

void TCanvas::Polygon(const QList<QPoint>& Points) {
    if (Points.size() >= 2)
        DoPolygon(MapPoints(*this, Points));
}

void TCanvas::Rectangle(int Left, int Top, int Right, int Bottom) {
    const QRect r = LPtoDP(EdgeRect(Left, Top, Right, Bottom));
    if (!r.isEmpty())
        DoRectangle(r);
}

void TCanvas::Ellipse(int Left, int Top, int Right, int Bottom) {
    const QRect r = LPtoDP(EdgeRect(Left, Top, Right, Bottom));
    if (!r.isEmpty())
        DoEllipse(r);
}

void TCanvas::Chord(int Left, int Top, int Right, int Bottom, int X1, int Y1, int X2, int Y2) {
    const QRect r = LPtoDP(EdgeRect(Left, Top, Right, Bottom));
    if (!r.isEmpty())
        DoChord(r, LPtoDP(QPoint(X1, Y1)), LPtoDP(QPoint(X2, Y2)));
}

void TCanvas::FillRect(const QRect& R) {
    const QRect r = LPtoDP(R.normalized());
    if (!r.isEmpty() && Brush.Style != TBrushStyle::bsClear)
        DoFillRect(r, Brush.Color, Brush.Style);
}

void TCanvas::FrameRect(const QRect& R) {
    const QRect r = LPtoDP(R.normalized());
    if (r.isEmpty())
        return;
    DoFillRect(QRect(r.left(), r.top(), r.width(), 1), Brush.Color, TBrushStyle::bsSolid);
    DoFillRect(QRect(r.left(), r.bottom(), r.width(), 1), Brush.Color, TBrushStyle::bsSolid);
    DoFillRect(QRect(r.left(), r.top(), 1, r.height()), Brush.Color, TBrushStyle::bsSolid);
    DoFillRect(QRect(r.right(), r.top(), 1, r.height()), Brush.Color, TBrushStyle::bsSolid);
}

void TCanvas::TextOut(int X, int Y, const QString& Text) {
    const bool updateCP = (FTextAlign & TA_UPDATECP) != 0;
    // The text box is placed in logical units (the font's own size) and
    // then mapped, so that a mapped text keeps its place and its size.
    const QPoint ref = updateCP ? FPenPos : QPoint(X, Y);
    const QFontMetrics metrics(FFont);
    const int width = metrics.horizontalAdvance(Text);
    QPoint topLeft = ref;
    const unsigned horiz = FTextAlign & TA_CENTER;
    if (horiz == TA_CENTER)
        topLeft.rx() -= width / 2;
    else if (horiz == TA_RIGHT)
        topLeft.rx() -= width;
    const unsigned vert = FTextAlign & TA_BASELINE;
    if (vert == TA_BASELINE)
        topLeft.ry() -= metrics.ascent();
    else if (vert == TA_BOTTOM)
        topLeft.ry() -= metrics.ascent() + metrics.descent();
    DoTextOut(LPtoDP(topLeft), Text);
    if (updateCP && horiz == TA_LEFT)
        FPenPos.rx() += width;
}

namespace {

// Removes the mnemonic marks: "&x" shows x, "&&" shows "&".
QString StripPrefix(const QString& Text) {
    QString out;
    out.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text[i] == QLatin1Char('&') && i + 1 < Text.size())
            ++i;
        else if (Text[i] == QLatin1Char('&'))
            continue;
        out.append(Text[i]);
    }
    return out;
}

// Breaks a paragraph at spaces so that every line fits Width; a word wider
// than Width stands on a line of its own.
QStringList BreakWords(const QFontMetrics& Metrics, const QString& Paragraph, int Width) {
    QStringList lines;
    QString line;
    for (const QString& word : Paragraph.split(QLatin1Char(' '))) {
        const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && Metrics.horizontalAdvance(candidate) > Width) {
            lines.append(line);
            line = word;
        } else {
            line = candidate;
        }
    }
    lines.append(line);
    return lines;
}

} // namespace

QList<TTextLine> TCanvas::DrawTextLayout(const QString& Text, const QRect& R,
                                         unsigned Format) const {
    const QFontMetrics metrics(FFont);
    const int lineHeight = metrics.ascent() + metrics.descent();
    const QString shown = (Format & DT_NOPREFIX) ? Text : StripPrefix(Text);
    QStringList lines;
    if (Format & DT_SINGLELINE) {
        QString single = shown;
        single.replace(QLatin1String("\r\n"), QLatin1String(" "));
        single.replace(QLatin1Char('\n'), QLatin1Char(' '));
        lines.append(single);
    } else {
        QString text = shown;
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
            if (Format & DT_WORDBREAK)
                lines.append(BreakWords(metrics, paragraph, R.width()));
            else
                lines.append(paragraph);
        }
    }
    const int total = int(lines.size()) * lineHeight;
    int top = R.top();
    // Vertical centring and bottom alignment apply to single lines only.
    if (Format & DT_SINGLELINE) {
        if (Format & DT_VCENTER)
            top = R.top() + (R.height() - total) / 2;
        else if (Format & DT_BOTTOM)
            top = R.top() + R.height() - total;
    }
    QList<TTextLine> out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int width = metrics.horizontalAdvance(lines[i]);
        int left = R.left();
        if (Format & DT_CENTER)
            left = R.left() + (R.width() - width) / 2;
        else if (Format & DT_RIGHT)
            left = R.left() + R.width() - width;
        out.append({lines[i], QPoint(left, top + int(i) * lineHeight)});
    }
    return out;
}

int TCanvas::DrawText(const QString& Text, QRect& R, unsigned Format) {
    const QList<TTextLine> lines = DrawTextLayout(Text, R, Format);
    const QFontMetrics metrics(FFont);
    const int lineHeight = metrics.ascent() + metrics.descent();
    const int height = int(lines.size()) * lineHeight;
    if (Format & DT_CALCRECT) {
        int width = 0;
        for (const TTextLine& line : lines)
            width = std::max(width, metrics.horizontalAdvance(line.Text));
        if (!(Format & DT_WORDBREAK) || width > R.width())
            R.setWidth(width);
        R.setHeight(height);
        return height;
    }
    const std::optional<QRect> oldClip = FClip;
    if (!(Format & DT_NOCLIP)) {
        const QRect box = LPtoDP(R);
        SetClipRect(oldClip ? oldClip->intersected(box) : box);
    }
    for (const TTextLine& line : lines)
        DoTextOut(LPtoDP(line.TopLeft), line.Text);
    if (!(Format & DT_NOCLIP)) {
        FClip = oldClip;
        DoClip(FClip);
    }
    return height;
}

TColor TCanvas::Pixel(int X, int Y) const {
    return DoPixel(LPtoDP(QPoint(X, Y)));
}

void TCanvas::SetPixel(int X, int Y, TColor Color) {
    DoSetPixel(LPtoDP(QPoint(X, Y)), Color);
}

void TCanvas::Draw(int X, int Y, const QImage& Image) {
    if (!Image.isNull())
        DoDrawImage(LPtoDP(QRect(QPoint(X, Y), Image.size())), Image);
}

void TCanvas::StretchDraw(const QRect& R, const QImage& Image) {
    if (!Image.isNull() && !R.isEmpty())
        DoDrawImage(LPtoDP(R.normalized()), Image);
}

void TCanvas::SetClipRect(const QRect& R) {
    FClip = R;
    DoClip(FClip);
}

void TCanvas::RemoveClip() {
    FClip.reset();
    DoClip(FClip);
}

void TCanvas::PaintWith(const QString& Name, const std::function<void(QPainter&)>& Operation) {
    DoPaintWith(Name, Operation);
}

} // namespace korvex
