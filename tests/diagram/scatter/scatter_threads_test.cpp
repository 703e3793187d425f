#include "diagram/diagrams/axis_2d.h"
#include "diagram/scatter/single_corr.h"
#include "platform/canvas/recording_canvas.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace korvex {
namespace {

// A worker appends while the window thread paints the increments: every
// point is painted exactly once, and the painted count never runs ahead of
// the stored one.
TEST(SingleCorrThreads, WorkerAppendsWhileThePainterDrawsIncrements) {
    TAxis2D A(nullptr);
    A.SetAxisFrame(0);
    A.SetOrigin(QRect(100, 50, 400, 300));
    A.XUsHi = 399;
    A.YUsHi = 299;
    A.RealizeWorld();
    TRecordingCanvas Rec;
    TTargetInfo T(tdPrinter, &Rec, 300);
    TSingleCorr S(CorrRecordSize2D);
    TGraphStyle G;
    G.SetBarStyle(TBarStyles::bsNone);
    G.SetDotStyle(TDotStyles::dsCircle);
    S.SetGraphStyle(G);
    const TCorrPaintInfo Update{&T, clWhite, &A, nullptr, false, false};
    constexpr int n = 20000;
    std::atomic<bool> Done{false};
    std::thread Worker([&] {
        for (int k = 0; k < n; ++k)
            S.StoreDataXY(float(k % 400), float(k % 300));
        Done = true;
    });
    while (!Done) {
        S.Paint2D(Update);
        EXPECT_LE(S.SubStreamInfo().LastIndex, S.StreamRecIdx());
    }
    Worker.join();
    S.Paint2D(Update);
    EXPECT_EQ(S.SubStreamInfo().LastIndex, n);
    EXPECT_EQ(Rec.CallsNamed(QStringLiteral("Ellipse")).size(), n);
}

} // namespace
} // namespace korvex
