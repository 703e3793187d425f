#include "diagram/styles/draw_styles.h"
#include "platform/canvas/painter_canvas.h"
#include "platform/canvas/recording_canvas.h"

#include "tests/platform/canvas/ink_box.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

using test::InkBox;

TPaintTool SymbolTool() {
    TPaintTool tool;
    for (TPBColor& c : tool.Color)
        c = {clBlack, clYellow, clRed};
    return tool; // width 0: one pixel at every resolution
}

// The expected ink of a symbol at (X, Y) = (0, 0): the figure's corners, and
// for the half circles the range where the chord may lie (the chord runs
// through the circle's points on the rays towards the chord line's ends).
struct TSymbolBox {
    QRect Box;          // exact sides
    int ChordSide = -1; // 0 left, 1 top, 2 right, 3 bottom: that side lies in [Lo, Hi]
    int Lo = 0;
    int Hi = 0;
};

TSymbolBox ExpectedBox(TDotStyles Style, int d, int e) {
    auto box = [](int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r, b)); };
    switch (Style) {
    case TDotStyles::dsNone:
        return {QRect()};
    case TDotStyles::dsSimple:
        return {box(0, 0, 0, 0)};
    case TDotStyles::dsSquare:
    case TDotStyles::dsVSquare:
    case TDotStyles::dsCircle:
        return {box(-d, -d, d, d)};
    case TDotStyles::dsTriDown:
        return {box(-d, -d, d, d + 1)};
    case TDotStyles::dsTriUp:
        return {box(-d, -d - 1, d, d)};
    case TDotStyles::dsTriLeft:
        return {box(-d - 1, -d, d, d)};
    case TDotStyles::dsTriRight:
        return {box(-d, -d, d + 1, d)};
    case TDotStyles::dsCircleUp:
        return {box(-d, -d, d, d), 3, 0, e + 1};
    case TDotStyles::dsCircleDown:
        return {box(-d, -d, d, d), 1, -e, 0};
    case TDotStyles::dsCircleLeft:
        return {box(-d, -d, d, d), 2, 0, e + 1};
    case TDotStyles::dsCircleRight:
        return {box(-d, -d, d, d), 0, -e, 0};
    }
    return {};
}

TEST(DrawStyles, SymbolSizesFollowTheResolution) {
    struct {
        int Ppi;
        int DotSize; // 3/120 inch: 2.4, 7.5 (to even), 15
    } const rows[] = {{96, 2}, {300, 8}, {600, 15}};
    for (const auto& row : rows) {
        TImageCanvas image;
        image.SetSize(100, 100);
        TTargetInfo target(tdBitmap, &image, row.Ppi);
        TDrawStyles styles;
        ApplyPaintTool(target, clWhite, SymbolTool(), false);
        styles.SetTargetInfo(&target);
        EXPECT_EQ(styles.DotSize(), row.DotSize) << row.Ppi;
        const int e = 2 * image.Pen.Width;
        for (int s = 0; s < DotStyleCount; ++s) {
            const auto style = TDotStyles(s);
            image.Image().fill(Qt::white);
            TGraphStyle graph;
            graph.SetDotStyle(style);
            *graph.Symbol() = SymbolTool();
            styles.SetGraphStyle(graph);
            {
                TCanvasLock lock(image);
                styles.DrawDot(QPoint(50, 50));
            }
            const QRect ink = InkBox(image.Image()).translated(-50, -50);
            const TSymbolBox want = ExpectedBox(style, row.DotSize, e);
            const std::string name = std::to_string(row.Ppi) + " dpi, style " + std::to_string(s);
            if (want.Box.isNull()) {
                EXPECT_TRUE(InkBox(image.Image()).isNull()) << name;
                continue;
            }
            if (want.ChordSide < 0) {
                EXPECT_EQ(ink, want.Box) << name;
                continue;
            }
            const int sides[4] = {ink.left(), ink.top(), ink.right(), ink.bottom()};
            const int exact[4] = {want.Box.left(), want.Box.top(), want.Box.right(),
                                  want.Box.bottom()};
            for (int side = 0; side < 4; ++side) {
                if (side == want.ChordSide) {
                    EXPECT_GE(sides[side], want.Lo) << name;
                    EXPECT_LE(sides[side], want.Hi) << name;
                } else {
                    EXPECT_EQ(sides[side], exact[side]) << name << " side " << side;
                }
            }
        }
        if (row.Ppi == 600) {
            // A picture of the thirteen symbols at 600 dpi for a reviewer.
            image.Image().fill(Qt::white);
            TCanvasLock lock(image);
            for (int s = 0; s < DotStyleCount; ++s) {
                TGraphStyle graph;
                graph.SetDotStyle(TDotStyles(s));
                *graph.Symbol() = SymbolTool();
                styles.SetGraphStyle(graph);
                styles.DrawDot(QPoint(12 + (s % 4) * 25, 12 + (s / 4) * 25));
            }
            test::SaveTestImage(image.Image(), QStringLiteral("diagram-symbols-600dpi"));
        }
    }
}

TEST(DrawStyles, DotSizeZeroGivesTheSmallestSymbol) {
    TDrawStyles styles;
    styles.SetDotSize(0);
    EXPECT_EQ(styles.DotSize(), 1);
    TRecordingCanvas canvas;
    TTargetInfo target(tdPrinter, &canvas, 300);
    styles.SetTargetInfo(&target);
    styles.SetDotSize(0);
    TGraphStyle graph;
    graph.SetDotStyle(TDotStyles::dsSimple);
    styles.SetGraphStyle(graph);
    styles.DotSimplePrint(QPoint(10, 10)); // the small size is 1 as well
    ASSERT_EQ(canvas.Calls.size(), 1);
    EXPECT_EQ(canvas.Calls[0].Args, QList<int>({9, 9, 12, 12}));
    canvas.Calls.clear();
    styles.DrawDot(QPoint(10, 10)); // one device pixel, also on paper
    ASSERT_EQ(canvas.CallsNamed(QStringLiteral("SetPixel")).size(), 1);
}

TEST(DrawStyles, LegendBarsAreAQuarterOfTheLineLong) {
    TRecordingCanvas canvas;
    TTargetInfo target(tdPrinter, &canvas, 96);
    TDrawStyles styles;
    styles.SetTargetInfo(&target);
    TGraphStyle graph;
    graph.SetBarStyle(TBarStyles::bsBars);
    styles.SetGraphStyle(graph);
    styles.DrawLegendLineMark(QPoint(100, 50), 40, true);
    const QList<TCanvasCall> bars = canvas.CallsNamed(QStringLiteral("Rectangle"));
    ASSERT_EQ(bars.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bars[i].Args[0], 80 + 10 * i);
        EXPECT_EQ(bars[i].Args[2] - bars[i].Args[0], 10);
    }
    // Without the distribution picture: one line over the whole length.
    canvas.Calls.clear();
    styles.DrawLegendLineMark(QPoint(100, 50), 40, false);
    ASSERT_EQ(canvas.Calls.size(), 1);
    EXPECT_EQ(canvas.Calls[0].Args, QList<int>({80, 50, 121, 50}));
    canvas.Calls.clear();
    styles.DrawLegendLineMark(QPoint(100, 50), 1, false);
    EXPECT_TRUE(canvas.Calls.isEmpty());
}

TEST(DrawStyles, CumulativeStairsJoinNothing) {
    TRecordingCanvas canvas;
    TTargetInfo target(tdScreen, &canvas, 0);
    TDrawStyles styles;
    styles.SetTargetInfo(&target);
    for (TBarStyles style : {TBarStyles::bsStairsCumUp, TBarStyles::bsStairsCumDown,
                             TBarStyles::bsBars, TBarStyles::bsNone}) {
        TGraphStyle graph;
        graph.SetBarStyle(style);
        styles.SetGraphStyle(graph);
        styles.LineStart(QPoint(0, 0));
        styles.DrawLine(QPoint(10, 10));
    }
    EXPECT_TRUE(canvas.Calls.isEmpty());
    TGraphStyle stairs;
    stairs.SetBarStyle(TBarStyles::bsStairs);
    styles.SetGraphStyle(stairs);
    styles.LineStart(QPoint(0, 0));
    styles.DrawLine(QPoint(10, 20));
    ASSERT_EQ(canvas.Calls.size(), 2);
    EXPECT_EQ(canvas.Calls[0].Args, QList<int>({0, 0, 10, 0}));
    EXPECT_EQ(canvas.Calls[1].Args, QList<int>({10, 0, 10, 20}));
}

TEST(DrawStyles, SymbolStampCarriesItsOwnAlpha) {
    TRecordingCanvas canvas;
    TTargetInfo target(tdPrinter, &canvas, 600);
    TDrawStyles styles;
    ApplyPaintTool(target, clWhite, SymbolTool(), false);
    styles.SetTargetInfo(&target);
    TGraphStyle graph;
    graph.SetDotStyle(TDotStyles::dsCircle);
    styles.SetGraphStyle(graph);
    QImage symbol;
    QImage mask;
    QPoint offset;
    styles.BuildSymbolMask(symbol, &mask, offset);
    EXPECT_EQ(symbol.size(), QSize(31, 31)); // 2 * 15 + a pen of 1
    EXPECT_EQ(offset, QPoint(15, 15));
    EXPECT_TRUE(symbol.hasAlphaChannel());
    EXPECT_EQ(qAlpha(symbol.pixel(0, 0)), 0);
    EXPECT_EQ(symbol.pixelColor(15, 15), QColor(Qt::yellow));
    EXPECT_EQ(symbol.pixelColor(0, 15), QColor(Qt::black));
    EXPECT_EQ(mask.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(mask.pixelColor(15, 15), QColor(Qt::black));
    EXPECT_EQ(styles.Canvas(), &canvas); // the renderer's canvas is back
    EXPECT_TRUE(canvas.Calls.isEmpty());
}

} // namespace
} // namespace korvex
