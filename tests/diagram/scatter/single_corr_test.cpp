#include "diagram/diagrams/diagram.h"
#include "diagram/scatter/multi_corr.h"
#include "diagram/store/temp_stream.h"
#include "platform/canvas/painter_canvas.h"
#include "platform/canvas/recording_canvas.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvex {
namespace {

// A set drawn through an axis whose drawing region starts at (100, 50): user
// x maps to pixel 100 + x and user y to pixel 349 - y for the default view.
struct Scatter {
    explicit Scatter(TTargetDisplay Display = tdScreen, int Ppi = 96) : T(Display, &Rec, Ppi) {
        A.SetAxisFrame(0);
        View(QRect(100, 50, 400, 300), 0, 399, 0, 299);
    }
    void View(QRect R, float XLo, float XHi, float YLo, float YHi, TScale XScale = scLin) {
        A.SetOrigin(R);
        A.XUsLo = XLo;
        A.XUsHi = XHi;
        A.YUsLo = YLo;
        A.YUsHi = YHi;
        A.XScale = XScale;
        A.RealizeWorld();
    }
    void Paint(bool All = true) {
        TCorrPaintInfo Info;
        Info.TargetInfo = &T;
        Info.colWorkSpace = clWhite;
        Info.Axis2D = &A;
        Info.AllPoints = All;
        S.Paint2D(Info);
    }
    void Fill(int n, const std::function<std::pair<float, float>(int)>& At) {
        for (int k = 0; k < n; ++k) {
            const auto [x, y] = At(k);
            S.StoreDataXY(x, y);
        }
    }
    // The centres of the circles drawn one by one (printer targets).
    QList<QPoint> Circles() const {
        QList<QPoint> P;
        for (const TCanvasCall& C : Rec.CallsNamed(QStringLiteral("Ellipse")))
            P << QPoint((C.Args[0] + C.Args[2] - 1) / 2, (C.Args[1] + C.Args[3] - 1) / 2);
        return P;
    }
    TAxis2D A{nullptr};
    TRecordingCanvas Rec;
    TTargetInfo T;
    TSingleCorr S{CorrRecordSize2D};
};

TGraphStyle Circles() {
    TGraphStyle G;
    G.SetBarStyle(TBarStyles::bsNone);
    G.SetDotStyle(TDotStyles::dsCircle);
    return G;
}

TEST(SingleCorr, ThinsFromFiftyThousandPoints) {
    for (int n : {49999, 50000}) {
        Scatter X(tdPrinter, 300);
        X.S.SetGraphStyle(Circles());
        X.Fill(n, [](int) { return std::pair{10.0f, 10.0f}; });
        X.Paint();
        EXPECT_EQ(X.Circles().size(), n < 50000 ? n : 1) << n;
        EXPECT_EQ(X.S.SubStreamInfo().LastIndex, n);
    }
}

TEST(SingleCorr, OnePointPerCellAndTheBorderColumn) {
    // Printer at 300 dpi: cells of 5 pixels.
    Scatter X(tdPrinter, 300);
    X.S.SetGraphStyle(Circles());
    X.Fill(49995, [](int) { return std::pair{300.0f, 200.0f}; });
    X.S.StoreDataXY(0, 0);    // pixel (100, 349): drawn
    X.S.StoreDataXY(1, 0);    // the same cell: dropped
    X.S.StoreDataXY(5, 0);    // one cell to the right: drawn
    X.S.StoreDataXY(-4, 100); // 4 pixels left of the region: column 0, drawn
    X.S.StoreDataXY(-5, 150); // a full cell left: dropped
    X.Paint();
    EXPECT_EQ(X.Circles(), (QList<QPoint>{{400, 149}, {100, 349}, {105, 349}, {96, 249}}));
    // Printing leaves no thinned set behind.
    EXPECT_FALSE(X.S.SubStreamInfo().Valid);
}

// After a first screen paint of a view, a second one of another view either
// reuses the thinned set (the stored view stays) or thins afresh.
TEST(SingleCorr, ReusesTheThinnedSetOnlyForAViewInsideIt) {
    struct {
        const char* Name;
        QRect Region;
        float XLo, XHi;
        TScale XScale;
        bool Reused;
    } const rows[] = {
        {"20 % wider region", {100, 50, 480, 300}, 0, 399, scLin, true},
        {"30 % wider region", {100, 50, 520, 300}, 0, 399, scLin, false},
        {"zoomed in by 10 % inside", {100, 50, 400, 300}, 20, 379, scLin, true},
        {"zoomed in by 20 % inside", {100, 50, 400, 300}, 40, 359, scLin, false},
        // The stored ranges do not cover the new right part.
        {"panned by a quarter, same widths", {100, 50, 400, 300}, 100, 499, scLin, false},
        {"zoomed out by 10 %", {100, 50, 400, 300}, -20, 419, scLin, false},
        {"log scale", {100, 50, 400, 300}, 1, 399, scLog, false},
    };
    for (const auto& r : rows) {
        Scatter X;
        X.S.SetGraphStyle(Circles());
        X.Fill(60000, [](int k) { return std::pair{float(k % 400), float(k / 400 % 300)}; });
        X.Paint();
        ASSERT_TRUE(X.S.SubStreamInfo().Valid) << r.Name;
        const TSubStreamInfo Before = X.S.SubStreamInfo();
        X.View(r.Region, r.XLo, r.XHi, 0, 299, r.XScale);
        X.Paint();
        const TSubStreamInfo& After = X.S.SubStreamInfo();
        EXPECT_TRUE(After.Valid) << r.Name;
        const bool Kept = After.DX == Before.DX && After.XUsLo == Before.XUsLo &&
                          After.XUsHi == Before.XUsHi && After.XScale == Before.XScale;
        EXPECT_EQ(Kept, r.Reused) << r.Name;
        EXPECT_EQ(After.LastIndex, 60000) << r.Name;
    }
}

TEST(SingleCorr, PrintingNeverReusesNorLeavesAThinnedSet) {
    Scatter X;
    X.S.SetGraphStyle(Circles());
    X.Fill(50000, [](int k) { return std::pair{float(k % 400), float(k / 400 % 300)}; });
    X.Paint();
    ASSERT_TRUE(X.S.SubStreamInfo().Valid);
    const int Thinned = X.S.SubStream().Count();
    EXPECT_GT(Thinned, 1000);
    TRecordingCanvas Paper;
    TTargetInfo P(tdPrinter, &Paper, 300);
    TCorrPaintInfo Info{&P, clWhite, &X.A, nullptr, true, false};
    X.S.Paint2D(Info);
    EXPECT_FALSE(X.S.SubStreamInfo().Valid);
    // The print thinned afresh at its own cell size (5 pixels, not the screen's).
    EXPECT_NE(Paper.CallsNamed(QStringLiteral("Ellipse")).size(), Thinned);
    X.Rec.Calls.clear();
    X.Paint();
    EXPECT_TRUE(X.S.SubStreamInfo().Valid);
    EXPECT_EQ(X.S.SubStream().Count(), Thinned);
}

TEST(SingleCorr, QueueIsDrawnAtSixtyFiveThousand) {
    for (auto [n, Flushes] : {std::pair{64999, 1}, std::pair{65000, 1}, std::pair{65001, 2}}) {
        Scatter X;
        const int c = X.T.PenWidth300(5);
        // Every point in a cell of its own.
        X.View(QRect(0, 0, 500 * c, 200 * c), 0, float(500 * c - 1), 0, float(200 * c - 1));
        X.S.SetGraphStyle(Circles());
        X.Fill(n, [c](int k) { return std::pair{float(k % 400 * c), float(k / 400 * c)}; });
        X.Paint();
        EXPECT_EQ(X.Rec.CallsNamed(QStringLiteral("StampSymbols")).size(), Flushes) << n;
        EXPECT_EQ(X.S.SubStream().Count(), n);
    }
}

TEST(SingleCorr, UpdateDrawsOnlyNewPointsAndCountsWhatWasPainted) {
    Scatter X(tdPrinter, 300);
    X.S.SetGraphStyle(Circles());
    X.Fill(10, [](int k) { return std::pair{float(10 * k), 10.0f}; });
    X.Paint();
    EXPECT_EQ(X.Circles().size(), 10);
    X.Fill(3, [](int k) { return std::pair{float(10 * k), 20.0f}; });
    X.Rec.Calls.clear();
    X.Paint(false);
    EXPECT_EQ(X.Circles(), (QList<QPoint>{{100, 329}, {110, 329}, {120, 329}}));
}

TEST(SingleCorr, LinesSkipPointsWithinACell) {
    Scatter X(tdPrinter, 300); // cells of 5 pixels
    TGraphStyle G;
    G.SetBarStyle(TBarStyles::bsLine);
    G.SetDotStyle(TDotStyles::dsNone);
    X.S.SetGraphStyle(G);
    for (float x : {0.0f, 2.0f, 4.0f, 5.0f, 30.0f})
        X.S.StoreDataXY(x, 0);
    X.Paint();
    QList<QList<int>> Lines;
    for (const TCanvasCall& C : X.Rec.CallsNamed(QStringLiteral("LineTo")))
        Lines << C.Args;
    // 2 and 4 lie within 5 pixels of 0; 5 does not.
    EXPECT_EQ(Lines, (QList<QList<int>>{
                         {100, 349, 100, 349}, {100, 349, 105, 349}, {105, 349, 130, 349}}));
}

TEST(MultiCorr, ClickRadiusAndTiesBetweenPlanes) {
    Scatter X;
    TMultiCorr M(cor2D);
    M.SetPlanes(2);
    M.GetPlane(1)->StoreDataXY(10, 10); // pixel (110, 339)
    M.GetPlane(2)->StoreDataXY(14, 10); // pixel (114, 339)
    struct {
        const char* Name;
        QPoint Click;
        bool Found;
        int Plane, Index;
    } const rows[] = {
        {"equal distance: the higher plane", {112, 339}, true, 2, 1},
        {"closer to plane 1", {111, 339}, true, 1, 1},
        {"exactly the radius away", {119, 339}, false, 0, 0},
        {"just inside the radius", {118, 339}, true, 2, 1},
    };
    for (const auto& r : rows) {
        TMouseClickInfo I;
        I.MinDistPixels = 5;
        I.MousePoint = r.Click;
        EXPECT_EQ(M.FindClosestPoint2D(X.A, I), r.Found) << r.Name;
        EXPECT_EQ(I.Valid, r.Found) << r.Name;
        EXPECT_EQ(I.Plane, r.Plane) << r.Name;
        EXPECT_EQ(I.Index, r.Index) << r.Name;
    }
    TMouseClickInfo I;
    I.MousePoint = {112, 339};
    I.MinDistPixels = 5;
    ASSERT_TRUE(M.FindClosestPoint2D(X.A, I));
    EXPECT_FLOAT_EQ(I.Dist, 2);
    EXPECT_EQ(I.ClosePoint, QPoint(114, 339));
    EXPECT_FLOAT_EQ(I.CloseXUser, 14);
}

TEST(MultiCorr, FindIndexAndAssign) {
    Scatter X;
    TMultiCorr M(cor2D);
    M.SetPlanes(2);
    M.GetPlane(2)->StoreCorrData2D({7, 42, 3, 4});
    TMouseClickInfo I;
    I.Dist = 99;
    EXPECT_FALSE(M.FindIndex2D(0, 8, X.A, I));
    EXPECT_FLOAT_EQ(I.Dist, 99); // unchanged
    EXPECT_EQ(I.Plane, 0);
    ASSERT_TRUE(M.FindIndex2D(0, 7, X.A, I));
    EXPECT_EQ(I.Plane, 2);
    EXPECT_EQ(I.DSetNo, 42);
    EXPECT_EQ(I.ClosePoint, QPoint(103, 345));
    EXPECT_FALSE(M.FindIndex2D(1, 7, X.A, I));

    TMultiCorr Copy(cor3D);
    Copy.Assign(M);
    EXPECT_EQ(Copy.CorrDataType(), cor2D);
    EXPECT_EQ(Copy.Planes(), 2);
    EXPECT_EQ(Copy.GetCount(), 1);
    TMouseClickInfo J;
    EXPECT_TRUE(Copy.FindIndex2D(2, 7, X.A, J));
    M.SetPlanes(1);
    EXPECT_EQ(M.GetCount(), 0);
}

TEST(SingleCorr, PaintsThreeDPointsThroughTheBox) {
    QWidget Host;
    TDiagram D(&Host);
    TAxis3D A(&D);
    A.SetOrigin(QRect(0, 0, 400, 400));
    A.RealizeWorld();
    TSingleCorr S(CorrRecordSize3D);
    S.SetGraphStyle(Circles());
    S.StoreDataXYZ(5, 5, 5);
    S.StoreDataXYZ(0, 0, 0);
    S.OnClipCheck3D = [](const TURDVector3D& V) { return V.User.X > 1; };
    TRecordingCanvas Rec;
    TTargetInfo T(tdPrinter, &Rec, 300);
    S.Paint3D({&T, clWhite, nullptr, &A, true, false});
    const QList<TCanvasCall> E = Rec.CallsNamed(QStringLiteral("Ellipse"));
    ASSERT_EQ(E.size(), 1);
    const QPoint P = A.FastUserToDisplay(5, 5, 5);
    EXPECT_EQ((E[0].Args[0] + E[0].Args[2] - 1) / 2, P.x());
    TMouseClickInfo I;
    I.MinDistPixels = 5;
    I.MousePoint = P + QPoint(1, 0);
    EXPECT_TRUE(S.FindClosestPoint3D(A, I));
    EXPECT_EQ(I.Index, 1);
    EXPECT_FLOAT_EQ(I.CloseZUser, 5);
    TMouseClickInfo K;
    EXPECT_FALSE(S.FindIndex3D(2, A, K)); // refused by the clip check
    EXPECT_TRUE(S.FindIndex3D(1, A, K));
}

TEST(SingleCorr, RendersSymbolsToPng) {
    Scatter X;
    TImageCanvas Img;
    Img.SetSize(600, 400);
    Img.Image().fill(Qt::white);
    TTargetInfo T(tdBitmap, &Img, 96);
    T.SetBkgndColor(bcWhite);
    T.SetIsMonochrome(false);
    TGraphStyle G = Circles();
    G.Symbol()->Color[bcWhite] = {clRed, clYellow, clRed};
    X.S.SetGraphStyle(G);
    X.Fill(2000, [](int k) { return std::pair{float(k % 400), float((k * 37) % 300)}; });
    {
        TCanvasLock Lock(Img);
        X.S.Paint2D({&T, clWhite, &X.A, nullptr, true, false});
    }
    test::SaveTestImage(Img.Image(), QStringLiteral("scatter-symbols"));
    int Red = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 600; ++x)
            Red += Img.Image().pixelColor(x, y) == QColor(Qt::red);
    EXPECT_GT(Red, 2000);
}

} // namespace
} // namespace korvex
