#include "diagram/styles/draw_styles.h"

#include "diagram/controls/graph_defaults.h"
#include "platform/canvas/painter_canvas.h"

#include <cmath>

namespace korvex {

TDrawStyles::TDrawStyles()
    : FDrawDot{&TDrawStyles::Dummy,         &TDrawStyles::DotSimple,
               &TDrawStyles::DotSquare,     &TDrawStyles::DotVSquare,
               &TDrawStyles::DotTriDown,    &TDrawStyles::DotTriUp,
               &TDrawStyles::DotTriLeft,    &TDrawStyles::DotTriRight,
               &TDrawStyles::DotCircle,     &TDrawStyles::DotCircleUp,
               &TDrawStyles::DotCircleDown, &TDrawStyles::DotCircleLeft,
               &TDrawStyles::DotCircleRight},
      // The cumulative stairs are drawn by their callers point by point;
      // joining in these styles draws nothing.
      FDrawLine{&TDrawStyles::Dummy,       &TDrawStyles::LineTo, &TDrawStyles::Dummy,
                &TDrawStyles::LineHorizUp, &TDrawStyles::Dummy,  &TDrawStyles::Dummy,
                &TDrawStyles::Dummy,       &TDrawStyles::Dummy} {
    SetDotSize(1);
}

void TDrawStyles::SetTargetInfo(TTargetInfo* ATargetInfo) {
    FTargetInfo = ATargetInfo;
    if (!FTargetInfo) {
        FCanvas = nullptr;
        return;
    }
    FCanvas = FTargetInfo->Canvas();
    SetDotSize(
        int(std::nearbyint(double(GraphDefaults.DotSize) * FTargetInfo->PixelsPerInch() / 120.0)));
    FLineValid = false;
}

int TDrawStyles::PenWidth() const {
    return FCanvas ? FCanvas->Pen.Width : 1;
}

void TDrawStyles::SetDotSize(int Value) {
    FDotSize = std::max(1, Value);
    FVSquareDotSize = FDotSize;
    FSmallDotSize = std::max(1, FDotSize / 2);
    FExtraDotSize = std::max(1, 2 * PenWidth());
    FChordSect = 2 * FDotSize;
}

void TDrawStyles::DotSimple(QPoint P) {
    const TBkgndColorType k = FTargetInfo ? FTargetInfo->BkgndColor() : bcWhite;
    FCanvas->SetPixel(P.x(), P.y(), FGraphStyle.Symbol()->Color[k].ColPen);
}

void TDrawStyles::DotSimplePrint(QPoint P) {
    const int s = FSmallDotSize;
    FCanvas->Ellipse(P.x() - s, P.y() - s, P.x() + s + 1, P.y() + s + 1);
}

void TDrawStyles::DotSquare(QPoint P) {
    const int d = FDotSize;
    FCanvas->Rectangle(P.x() - d, P.y() - d, P.x() + d + 1, P.y() + d + 1);
}

void TDrawStyles::DotVSquare(QPoint P) {
    const int v = FVSquareDotSize;
    const int x = P.x();
    const int y = P.y();
    FCanvas->Polygon({{x - v, y}, {x, y - v}, {x + v, y}, {x, y + v}, {x - v, y}});
}

void TDrawStyles::DotTriDown(QPoint P) {
    const int d = FDotSize;
    const int x = P.x();
    const int y = P.y();
    FCanvas->Polygon({{x - d, y - d}, {x + d, y - d}, {x, y + d + 1}});
}

void TDrawStyles::DotTriUp(QPoint P) {
    const int d = FDotSize;
    const int x = P.x();
    const int y = P.y();
    FCanvas->Polygon({{x - d, y + d}, {x + d, y + d}, {x, y - d - 1}});
}

void TDrawStyles::DotTriLeft(QPoint P) {
    const int d = FDotSize;
    const int x = P.x();
    const int y = P.y();
    FCanvas->Polygon({{x + d, y + d}, {x + d, y - d}, {x - d - 1, y}});
}

void TDrawStyles::DotTriRight(QPoint P) {
    const int d = FDotSize;
    const int x = P.x();
    const int y = P.y();
    FCanvas->Polygon({{x - d, y + d}, {x - d, y - d}, {x + d + 1, y}});
}

void TDrawStyles::DotCircle(QPoint P) {
    const int d = FDotSize;
    FCanvas->Ellipse(P.x() - d, P.y() - d, P.x() + d + 1, P.y() + d + 1);
}

// The half circles are chords of the circle: the arc runs counter-clockwise
// from the first radial point to the second, both FChordSect beside the centre
// on the chord line.
void TDrawStyles::DotCircleUp(QPoint P) {
    const int d = FDotSize;
    const int x = P.x();
    const int y = P.y();
    const int line = y + FExtraDotSize + 1;
    FCanvas->Chord(x - d, y - d, x + d + 1, y + d + 1, x + FChordSect, line, x - FChordSect, line);
}

void TDrawStyles::DotCircleDown(QPoint P) {
    const int d = FDotSize;
    const int x = P.x();
    const int y = P.y();
    const int line = y - FExtraDotSize;
    FCanvas->Chord(x - d, y - d, x + d + 1, y + d + 1, x - FChordSect, line, x + FChordSect, line);
}

void TDrawStyles::DotCircleLeft(QPoint P) {
    const int d = FDotSize;
    const int x = P.x();
    const int y = P.y();
    const int line = x + FExtraDotSize + 1;
    FCanvas->Chord(x - d, y - d, x + d + 1, y + d + 1, line, y - FChordSect, line, y + FChordSect);
}

void TDrawStyles::DotCircleRight(QPoint P) {
    const int d = FDotSize;
    const int x = P.x();
    const int y = P.y();
    const int line = x - FExtraDotSize;
    FCanvas->Chord(x - d, y - d, x + d + 1, y + d + 1, line, y + FChordSect, line, y - FChordSect);
}

void TDrawStyles::DotPlus(QPoint P) {
    const int d = FDotSize;
    FCanvas->MoveTo(P.x() - d, P.y());
    FCanvas->LineTo(P.x() + d + 1, P.y());
    FCanvas->MoveTo(P.x(), P.y() - d);
    FCanvas->LineTo(P.x(), P.y() + d + 1);
}

void TDrawStyles::DotCross(QPoint P) {
    const int d = FDotSize;
    FCanvas->MoveTo(P.x() - d, P.y() - d);
    FCanvas->LineTo(P.x() + d + 1, P.y() + d + 1);
    FCanvas->MoveTo(P.x() - d, P.y() + d);
    FCanvas->LineTo(P.x() + d + 1, P.y() - d - 1);
}

void TDrawStyles::LineStart(QPoint P) {
    FCanvas->MoveTo(P.x(), P.y());
    FOldDisp = P;
}

void TDrawStyles::LineTo(QPoint P) {
    FCanvas->MoveTo(FOldDisp.x(), FOldDisp.y());
    FCanvas->LineTo(P.x(), P.y());
    FOldDisp = P;
}

void TDrawStyles::LineHorizUp(QPoint P) {
    FCanvas->MoveTo(FOldDisp.x(), FOldDisp.y());
    FCanvas->LineTo(P.x(), FOldDisp.y());
    FCanvas->LineTo(P.x(), P.y());
    FOldDisp = P;
}

void TDrawStyles::LineUpHoriz(QPoint P) {
    FCanvas->MoveTo(FOldDisp.x(), FOldDisp.y());
    FCanvas->LineTo(FOldDisp.x(), P.y());
    FCanvas->LineTo(P.x(), P.y());
    FOldDisp = P;
}

void TDrawStyles::DrawLegendDotMark(QPoint Disp) {
    switch (FGraphStyle.DotStyle()) {
    case TDotStyles::dsNone:
        return;
    case TDotStyles::dsSimple: {
        // A single pixel would vanish in a legend.
        const int c = FDotSize / 2;
        FCanvas->Ellipse(Disp.x() - c - 1, Disp.y() - c - 1, Disp.x() + c + 2, Disp.y() + c + 2);
        return;
    }
    default:
        DrawDot(Disp);
    }
}

void TDrawStyles::DrawLegendLineMark(QPoint Disp, int LineLength, bool ShowDistSymbol) {
    const TBarStyles style = FGraphStyle.BarStyle();
    if (LineLength <= 1 || style == TBarStyles::bsNone)
        return;
    TCanvas& c = *FCanvas;
    const int X = Disp.x();
    const int Y = Disp.y();
    const int a = LineLength / 2;
    if (!ShowDistSymbol) {
        c.MoveTo(X - a, Y);
        c.LineTo(X + a + 1, Y);
        return;
    }
    // A small picture of the distribution: four steps of a quarter of the
    // length, as high as two thirds of a digit, standing on the base line.
    const int t = c.TextHeight(QStringLiteral("0"));
    const int h = t * 2 / 3 + 2;
    const int base = Y + t / 3 + 1;
    const int w = LineLength / 4;
    int x = X - a;
    auto at = [&](double f) { return base - int(std::nearbyint(h * f)); };
    auto stairs = [&](std::initializer_list<double> heights) {
        for (double f : heights) {
            c.LineTo(x, at(f));
            x += w;
            c.LineTo(x, at(f));
        }
    };
    switch (style) {
    case TBarStyles::bsLine:
        c.MoveTo(x, at(0.5));
        for (double f : {0.5, 1.0, 0.0, 0.7}) {
            c.LineTo(x, at(f));
            x += w;
        }
        c.LineTo(x, Y);
        break;
    case TBarStyles::bsBars:
        for (double f : {0.5, 1.0, 0.7, 0.3}) {
            c.Rectangle(x, at(f), x + w, base);
            x += w;
        }
        break;
    case TBarStyles::bsStairs:
        c.MoveTo(x, base);
        stairs({0.5, 1.0, 0.7, 0.3});
        c.LineTo(x, base);
        break;
    case TBarStyles::bsStairsCumUp:
        c.MoveTo(x, base);
        stairs({0.5, 0.7, 0.9, 1.0});
        break;
    case TBarStyles::bsStairsCumDown:
        c.MoveTo(x, at(1.0));
        stairs({1.0, 0.9, 0.7, 0.5});
        c.LineTo(x, base);
        break;
    case TBarStyles::bsMinMaxLines:
    case TBarStyles::bsMinMaxBars:
        c.MoveTo(x, Y);
        c.LineTo(X + a + 1, Y);
        break;
    case TBarStyles::bsNone:
        break;
    }
}

void TDrawStyles::BuildSymbolMask(QImage& BMSymbol, QImage* BMMask, QPoint& Offset) {
    TCanvas* const own = FCanvas;
    const TPen pen = own ? own->Pen : TPen{};
    const TBrush brush = own ? own->Brush : TBrush{};
    const int side = 2 * FDotSize + pen.Width;
    Offset = QPoint(side / 2, side / 2);
    // The renderer's own canvas comes back however drawing ends.
    struct TRestore {
        TCanvas*& Canvas;
        TCanvas* Own;
        ~TRestore() { Canvas = Own; }
    } restore{FCanvas, own};

    TImageCanvas stamp;
    stamp.SetSize(side, side, QImage::Format_ARGB32_Premultiplied);
    stamp.Image().fill(Qt::transparent);
    stamp.Pen = pen;
    stamp.Brush = brush;
    FCanvas = &stamp;
    {
        TCanvasLock lock(stamp);
        DrawDot(Offset);
    }
    BMSymbol = stamp.Image();
    if (!BMMask)
        return;
    TImageCanvas mask;
    mask.SetSize(side, side, QImage::Format_RGB32);
    mask.Image().fill(Qt::white);
    mask.Pen = TPen{clBlack, pen.Width};
    mask.Brush = TBrush{clBlack, TBrushStyle::bsSolid};
    FCanvas = &mask;
    {
        TCanvasLock lock(mask);
        DrawDot(Offset);
    }
    *BMMask = mask.Image();
}

} // namespace korvex
