#include "diagram/diagrams/axis_2d.h"
#include "diagram/diagrams/diagram.h"
#include "diagram/planes/multi_graph.h"
#include "platform/canvas/painter_canvas.h"
#include "platform/canvas/recording_canvas.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace korvex {
namespace {

TSingleVector Values(int n, float (*f)(int)) {
    TSingleVector V(n);
    for (int i = 1; i <= n; ++i)
        V[i] = f(i);
    return V;
}

TBooleanVector AllUsed(int n) {
    TBooleanVector U(n);
    U.Fill();
    return U;
}

// A graph of n bins painted into a diagram whose x axis shows XLo..XHi in
// user units, bin i centred at user value i.
struct Graph {
    explicit Graph(int n) {
        G.Reset(n);
        G.SetPlanes(1);
        G.SetBinRangeCenterX(1, n, 1, float(n));
        TPaintTool& L = *Plane().GraphStyle().Line();
        L.Color[bcWhite] = {clGreen, clRed, clBlue};
        D.SetBkgndColor(bcWhite);
        D.OnPaint = [this](TBasicControl*) {
            A.SetOrigin(D.Origin());
            A.RealizeWorld();
            G.Paint2D(A);
        };
    }
    TPlane& Plane() { return *G.GetPlane(1); }
    void Paint(float XLo, float XHi, float YLo = 0, float YHi = 10) {
        A.XUsLo = XLo;
        A.XUsHi = XHi;
        A.YUsLo = YLo;
        A.YUsHi = YHi;
        Rec.Calls.clear();
        TTargetInfo T(tdBitmap, &Rec, 96);
        T.SetIsMonochrome(false);
        T.SetOutRect(QRect(0, 0, 500, 400));
        D.Print(&T);
    }
    qsizetype Count(const char* Op) const { return Rec.CallsNamed(QString::fromLatin1(Op)).size(); }
    QWidget Host;
    TDiagram D{&Host};
    TAxis2D A{&D};
    TMultiGraph G;
    TRecordingCanvas Rec;
};

TEST(Plane, DataOfTheWrongLength) {
    TPlane P(5);
    P.SetDataSimple(Values(5, [](int i) { return float(i); }), TBooleanVector(4));
    EXPECT_TRUE(P.DataValid());
    EXPECT_EQ(P.Data()->Used().TrueCount(), 5); // every bin counts as used
    P.SetDataSimple(TSingleVector(3), TBooleanVector(5));
    EXPECT_FALSE(P.DataValid()); // no flag set: no bin is used
    EXPECT_EQ(P.Data()->Values()[2], 0);
    TBooleanVector Some(5);
    Some.SetFlag(2, true);
    Some.SetFlag(4, true);
    P.SetGraphType(gtMinMax);
    EXPECT_FALSE(P.DataValid());
    ASSERT_NE(P.Data()->Min(), nullptr);
    P.SetDataMinMax(Values(5, [](int i) { return -float(i); }),
                    Values(5, [](int i) { return float(i); }), Some);
    EXPECT_EQ(P.UsBinLo(), 2);
    EXPECT_EQ(P.UsBinHi(), 4);
    EXPECT_EQ((*P.Data()->Min())[3], -3);
}

TEST(MultiGraph, BinRangesAndMappings) {
    TMultiGraph G;
    G.SetBinRangeOutsideX(5, 5, 0, 10);
    EXPECT_EQ(G.XBinLo(), 1);
    EXPECT_EQ(G.XBinHi(), 2);
    EXPECT_EQ(G.XUsLo(), -0.5f);
    EXPECT_EQ(G.XUsHi(), 2.5f);
    G.SetBinRangeCenterX(1, 10, 0, 9);
    struct {
        const char* Name;
        float User;
        double Bin;
    } const rows[] = {{"user 0 is the centre of bin 1", 0, 1},
                      {"user 9 is the centre of bin 10", 9, 10},
                      {"the left edge of bin 1", -0.5f, 0.5}};
    for (const auto& r : rows)
        EXPECT_NEAR(G.UserToBinRange(r.User, r.User, scLin).Lo, r.Bin, 1e-6) << r.Name;
    // Logarithmic: 1..1000 over the outer edges of bins 1..3, a decade a bin.
    G.SetBinRangeOutsideX(1, 3, 1, 1000);
    const TBinRange B = G.UserToBinRange(10, 100, scLog);
    EXPECT_NEAR(B.Lo, 1.5, 1e-6);
    EXPECT_NEAR(B.Hi, 2.5, 1e-6);
    G.SetBinRangeOutsideX(3, 1, 1000, 1); // reversed arguments are put in order
    EXPECT_EQ(G.XBinLo(), 1);
    EXPECT_EQ(G.XUsHi(), 1000);
}

TEST(MultiGraph, PlanesAndUsedBins) {
    TMultiGraph G;
    G.Reset(8);
    G.SetBinRangeCenterX(1, 8, 1, 8);
    G.SetPlanes(2);
    G.GetPlane(2)->SetDataSimple(TSingleVector(8), AllUsed(8));
    G.SetPlanes(3);
    ASSERT_EQ(G.Planes(), 3);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FALSE(G.GetPlane(i)->DataValid()) << i;
        EXPECT_EQ(G.GetPlane(i)->GraphStyle().BarStyle(), TBarStyles::bsBars);
    }
    EXPECT_FALSE(G.DataValid());
    TBooleanVector U(8);
    U.SetFlag(3, true);
    U.SetFlag(6, true);
    G.GetPlane(2)->SetDataSimple(TSingleVector(8), U);
    G.FindUsedBins();
    EXPECT_EQ(G.UsedBinZLo(), 2);
    EXPECT_EQ(G.UsedBinZHi(), 2);
    EXPECT_EQ(G.UsedBinXLo(), 3);
    EXPECT_EQ(G.UsedBinXHi(), 6);
}

TEST(MultiGraph, WithoutUsedBinsNothingIsPainted) {
    Graph X(10);
    X.Plane().SetDataSimple(TSingleVector(10), TBooleanVector(10));
    X.Paint(0.5f, 10.5f);
    EXPECT_FALSE(X.G.DataValid());
    EXPECT_EQ(X.Count("Rectangle"), 0);
    EXPECT_EQ(X.Count("LineTo"), 4); // the diagram's own border
}

TEST(Plane, BarsByTheirWidth) {
    {
        // 40 pixels a bin: rectangles with a gap; the bar at the base is one pixel high.
        Graph X(10);
        X.Plane().SetDataSimple(Values(10, [](int i) { return float(i == 4 ? 0 : i); }),
                                AllUsed(10));
        X.Paint(0.5f, 10.5f);
        QList<TCanvasCall> Bars;
        for (const TCanvasCall& C : X.Rec.CallsNamed(QStringLiteral("Rectangle")))
            if (C.Brush.Color == clRed)
                Bars << C;
        ASSERT_EQ(Bars.size(), 10) << X.Rec.Lines().join('\n').toStdString();
        EXPECT_EQ(Bars[3].Args[3] - Bars[3].Args[1], 1);
        EXPECT_EQ(Bars[0].Pen.Color, clGreen);
    }
    {
        // A thousand bins on some 400 pixels: lines in the fill colour.
        Graph X(1000);
        X.Plane().SetDataSimple(Values(1000, [](int i) { return float(i % 10); }), AllUsed(1000));
        X.Paint(0.5f, 1000.5f);
        int Red = 0;
        for (const TCanvasCall& C : X.Rec.CallsNamed(QStringLiteral("LineTo")))
            Red += C.Pen.Color == clRed;
        EXPECT_EQ(Red, 1000);
    }
}

TEST(Plane, StairsOfEqualValuesAreOneLine) {
    Graph X(5);
    X.Plane().GraphStyle().SetBarStyle(TBarStyles::bsStairs);
    X.Plane().StairsEndLeft = scNone;
    X.Plane().StairsEndRight = scNone;
    X.Plane().SetDataSimple(Values(5, [](int) { return 3.0f; }), AllUsed(5));
    X.Paint(0, 6);
    QList<TCanvasCall> Blue;
    for (const TCanvasCall& C : X.Rec.CallsNamed(QStringLiteral("LineTo")))
        if (C.Pen.Color == clBlue)
            Blue << C;
    ASSERT_EQ(Blue.size(), 1);
    const QPoint L = X.A.UserToDisp(0.5f, 3), R = X.A.UserToDisp(5.5f, 3);
    // Painted through the private axis (bins 0.5..5.5 over user 0..6): the
    // same pixels as user 0.5 and 5.5 of the diagram.
    EXPECT_NEAR(Blue[0].Args[0], L.x(), 1);
    EXPECT_NEAR(Blue[0].Args[2], R.x(), 1);
    EXPECT_EQ(Blue[0].Args[1], Blue[0].Args[3]);
}

// Every painter with a view that lies partly or wholly beside the data.
TEST(Plane, ViewsBesideTheDataPaintOnlyWhatIsThere) {
    const TBarStyles Styles[] = {TBarStyles::bsLine,          TBarStyles::bsBars,
                                 TBarStyles::bsStairs,        TBarStyles::bsStairsCumUp,
                                 TBarStyles::bsStairsCumDown, TBarStyles::bsMinMaxLines,
                                 TBarStyles::bsMinMaxBars};
    struct {
        const char* Name;
        float Lo, Hi;
        bool Drawn;
    } const Views[] = {{"right of the data", 50, 60, false},
                       {"left of the data", -60, -50, false},
                       {"overlapping the end", 15, 40, true},
                       {"inside one bin", 7.6f, 7.7f, true},
                       {"very far", 1e30f, 2e30f, false}};
    for (TBarStyles S : Styles) {
        for (const auto& V : Views) {
            Graph X(20);
            const bool MinMax = S == TBarStyles::bsMinMaxLines || S == TBarStyles::bsMinMaxBars;
            X.Plane().SetGraphType(MinMax ? gtMinMax : gtSimple);
            X.Plane().GraphStyle().SetBarStyle(S);
            X.Plane().GraphStyle().SetDotStyle(TDotStyles::dsSquare);
            X.Plane().SetDataMinMax(Values(20, [](int i) { return float(i % 3); }),
                                    Values(20, [](int i) { return float(i % 7); }), AllUsed(20));
            X.Paint(V.Lo, V.Hi);
            if (V.Drawn) {
                EXPECT_GE(X.Plane().UsBinLo(), 1) << V.Name;
                EXPECT_LE(X.Plane().UsBinHi(), 20) << V.Name;
                EXPECT_LE(X.Plane().UsBinLo(), X.Plane().UsBinHi()) << V.Name;
            }
            // Beside the view the plane adds nothing to the diagram's own calls.
            Graph Empty(20);
            Empty.Plane().SetDataSimple(TSingleVector(20), TBooleanVector(20));
            Empty.Paint(V.Lo, V.Hi);
            EXPECT_EQ(X.Rec.Calls.size() > Empty.Rec.Calls.size(), V.Drawn) << V.Name;
            // The same plane paints again once the view comes back.
            X.Paint(0.5f, 20.5f);
            EXPECT_EQ(X.Plane().UsBinLo(), 1) << V.Name;
            EXPECT_EQ(X.Plane().UsBinHi(), 20) << V.Name;
        }
    }
}

TEST(Plane, MinMaxBoxesAndDenseStrokes) {
    Graph X(10);
    X.Plane().SetGraphType(gtMinMax);
    X.Plane().GraphStyle().SetBarStyle(TBarStyles::bsMinMaxLines);
    X.Plane().SetDataMinMax(Values(10, [](int i) { return float(i % 3); }),
                            Values(10, [](int i) { return float(i % 3 + 4); }), AllUsed(10));
    X.Paint(0.5f, 10.5f);
    EXPECT_EQ(X.Count("Rectangle") >= 10, true); // one box a bin
    Graph Y(2000);
    Y.Plane().SetGraphType(gtMinMax);
    Y.Plane().GraphStyle().SetBarStyle(TBarStyles::bsMinMaxLines);
    Y.Plane().SetDataMinMax(Values(2000, [](int i) { return float(i % 3); }),
                            Values(2000, [](int i) { return float(i % 3 + 4); }), AllUsed(2000));
    Y.Paint(0.5f, 2000.5f);
    // Two or three strokes a bin, no boxes beyond the frame.
    EXPECT_GE(Y.Count("LineTo"), 4000);
}

TEST(Plane, RendersToPng) {
    QWidget Host;
    TDiagram D(&Host);
    D.SetBkgndColor(bcWhite);
    TAxis2D A(&D);
    A.XUsLo = 0;
    A.XUsHi = 41;
    A.YUsLo = 0;
    A.YUsHi = 12;
    TMultiGraph G;
    G.Reset(40);
    G.SetPlanes(3);
    G.SetBinRangeCenterX(1, 40, 1, 40);
    G.GetPlane(1)->GraphStyle().Line()->Color[bcWhite] = {clNavy, clAqua, clNavy};
    G.GetPlane(1)->SetDataSimple(Values(40, [](int i) { return float(i % 9 + 1); }), AllUsed(40));
    G.GetPlane(2)->GraphStyle().SetBarStyle(TBarStyles::bsStairs);
    G.GetPlane(2)->GraphStyle().Line()->Color[bcWhite] = {clRed, clRed, clRed};
    G.GetPlane(2)->GraphStyle().Line()->PenWidth = 6;
    G.GetPlane(2)->SetDataSimple(Values(40, [](int i) { return float(i / 5 + 2); }), AllUsed(40));
    G.GetPlane(3)->SetGraphType(gtMinMax);
    G.GetPlane(3)->GraphStyle().SetBarStyle(TBarStyles::bsMinMaxLines);
    G.GetPlane(3)->GraphStyle().Line()->Color[bcWhite] = {clGreen, clGreen, clGreen};
    G.GetPlane(3)->SetDataMinMax(Values(40, [](int i) { return float(i % 4) + 6; }),
                                 Values(40, [](int i) { return float(i % 4) + 8; }), AllUsed(40));
    D.OnPaint = [&](TBasicControl*) {
        A.SetOrigin(D.Origin());
        A.RealizeWorld();
        A.DrawAxis();
        G.Paint2D(A);
    };
    TImageCanvas Img;
    Img.SetSize(1200, 800);
    Img.Image().fill(Qt::white);
    TTargetInfo T(tdBitmap, &Img, 150);
    T.SetIsMonochrome(false);
    T.SetOutRect(QRect(0, 0, 1200, 800));
    D.Print(&T);
    test::SaveTestImage(Img.Image(), QStringLiteral("planes-bars-stairs-minmax"));
    EXPECT_NE(Img.Image().pixelColor(A.UserToDisp(10, 0.5f)), QColor(Qt::white));
}

} // namespace
} // namespace korvex
