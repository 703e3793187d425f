// Painting 1,000,000 stored scatter points on a screen target: the first paint
// of a view (reading the record store and thinning to one point per cell) and
// the repaint of the same view (reading only the thinned set), each as the
// ratio of its time to drawing the same points with plain QPainter ellipse
// calls on the same image. "--sets=N" paints N points instead.

#include "bench/support/bench_util.h"
#include "diagram/diagrams/axis_2d.h"
#include "diagram/scatter/single_corr.h"
#include "platform/canvas/painter_canvas.h"

#include <QGuiApplication>
#include <QPainter>

#include <memory>
#include <vector>

using namespace korvex;

namespace {

constexpr int Width = 1000;
constexpr int Height = 800;

int64_t gPoints = 1000000;
std::vector<QPointF> gUser;
double gPlainSecondsPerPass = 0;

void MakePoints() {
    gUser.resize(std::size_t(gPoints));
    uint32_t s = 12345;
    const auto Next = [&s] {
        s = s * 1664525u + 1013904223u;
        return double(s >> 8) / double(1u << 24);
    };
    for (QPointF& P : gUser)
        P = QPointF(Next() * (Width - 1), Next() * (Height - 1));
}

void BM_PlainQPainterEllipses(benchmark::State& state) {
    QImage Image(Width, Height, QImage::Format_RGB32);
    int64_t passes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        Image.fill(Qt::white);
        QPainter P(&Image);
        P.setPen(QPen(Qt::black, 1));
        P.setBrush(Qt::red);
        for (const QPointF& U : gUser)
            P.drawEllipse(QRect(int(U.x()) - 2, Height - 1 - int(U.y()) - 2, 5, 5));
        ++passes;
    }
    gPlainSecondsPerPass = bench::SecondsSince(start) / double(passes);
    state.counters["points_per_second"] =
        benchmark::Counter(double(gPoints), benchmark::Counter::kIsIterationInvariantRate);
}

struct TStoredScatter {
    TStoredScatter() : Target(tdScreen, &Canvas, 96) {
        Canvas.SetSize(Width, Height);
        Axis.SetAxisFrame(0);
        Axis.SetOrigin(QRect(0, 0, Width, Height));
        View(0);
        TGraphStyle G = Set.GraphStyle();
        G.SetDotStyle(TDotStyles::dsCircle);
        G.Symbol()->Color[bcBlack] = {clBlack, clRed, clBlack};
        Set.SetGraphStyle(G);
        for (const QPointF& U : gUser)
            Set.StoreDataXY(float(U.x()), float(U.y()));
        Set.FlushFileBuffers();
    }
    void View(float Shift) {
        Axis.XUsLo = Shift;
        Axis.XUsHi = Shift + Width - 1;
        Axis.YUsLo = 0;
        Axis.YUsHi = Height - 1;
        Axis.RealizeWorld();
    }
    void Paint() {
        Canvas.Image().fill(Qt::white);
        TCanvasLock Lock(Canvas);
        Set.Paint2D({&Target, clWhite, &Axis, nullptr, true, false});
    }
    TImageCanvas Canvas;
    TTargetInfo Target;
    TAxis2D Axis{nullptr};
    TSingleCorr Set{CorrRecordSize2D};
};

void Report(benchmark::State& state, double Seconds) {
    state.counters["points_per_second"] =
        benchmark::Counter(double(gPoints), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["time_vs_plain_qpainter"] =
        gPlainSecondsPerPass > 0 ? Seconds / gPlainSecondsPerPass : 0;
}

void BM_StoredPointsFirstPaint(benchmark::State& state) {
    TStoredScatter S;
    int64_t passes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // A pan leaves the thinned set of the view before: every pass thins afresh.
        S.View(float(passes % 2));
        S.Paint();
        ++passes;
    }
    Report(state, bench::SecondsSince(start) / double(passes));
}

void BM_StoredPointsRepaint(benchmark::State& state) {
    TStoredScatter S;
    S.Paint();
    int64_t passes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        S.Paint();
        ++passes;
    }
    if (!S.Set.SubStreamInfo().Valid)
        state.SkipWithError("the thinned set was not kept");
    Report(state, bench::SecondsSince(start) / double(passes));
}

} // namespace

// The baseline runs first: benchmarks run in the order they are registered.
BENCHMARK(BM_PlainQPainterEllipses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoredPointsFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoredPointsRepaint)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    gPoints = bench::TakeSetsArgument(argc, argv, gPoints);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int QtArgc = 1;
    QGuiApplication App(QtArgc, argv);
    MakePoints();
    return bench::RunBenchmarks(argc, argv);
}
