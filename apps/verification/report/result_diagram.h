#pragma once

// The data of one result diagram of a verification report: the points of one
// or two planes, the axis ranges and the picture size. The report fills it
// from a test's steps, writing a result line per step; the window draws it.

#include <QImage>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <span>
#include <vector>

namespace korvex {

struct TResultDiagram {
    int Number = 0;     // inline picture of the report
    double WidthMm = 0; // picture size
    double HeightMm = 0;
    double FontScale = 0.7;
    bool LogX = false;
    bool HasPlane2 = false;
    std::vector<QPointF> Plane1; // circles, curve colour 1
    std::vector<QPointF> Plane2; // squares, curve colour 2
    // User ranges; valid when a point was added. The linear X range and the Y
    // range keep a border of XBorder / YBorder on each side.
    double XLow = 0, XHigh = 0, XBorder = 0;
    double YLow = 0, YHigh = 0, YBorder = 0;

    bool Empty() const { return Plane1.empty(); }
};

// The steps of a diagram: APCTD markers, X values, an optional third column
// (X when empty), the measured values, the Y values (NaN: a step that is not
// compared) and optional Y2 values. Each compared step adds a point and a
// result line "PCTD\tX\tthird\tmeasured" to ALines. ALimit 0: the smallest Y,
// negated, sets the Y range.
struct TDiagramSteps {
    std::span<const float> PCTD, X, Third, Measured, Y, Y2;
};
TResultDiagram MakeResultDiagram(double AWidthMm, double AHeightMm, bool ALogX, int ACount,
                                 const TDiagramSteps& ASteps, double AFontScale, double ALimit,
                                 QStringList& ALines);

// The steps of a test's data, kept in fixed-size arrays.
template <size_t N> std::span<const float> Span(const std::array<float, N>& A) {
    return {A.data(), A.size()};
}

// Draws a diagram into a picture at 300 dpi, on the window thread; a null
// image or an exception when it cannot.
using TDiagramRenderer = std::function<QImage(const TResultDiagram&)>;

// A diagram's picture in two steps: taken from the window's diagram on the
// window thread, drawn on the thread that encodes it.
struct TDiagramDrawing {
    QImage Image; // the picture drawn already (null: it could not be drawn)
    // When set, draws the picture instead, on any thread (a null image when it
    // cannot); it holds copies of everything it draws, nothing of the window.
    std::function<QImage()> Draw;
};
// Called on the window thread; an exception when the diagram cannot be drawn.
using TDiagramDrawer = std::function<TDiagramDrawing(const TResultDiagram&)>;
// A drawer that draws every picture with ARenderer on the window thread
// (none without a renderer).
TDiagramDrawer DrawnOnWindowThread(TDiagramRenderer ARenderer);

// The picture that stands for a diagram that could not be drawn: white, a thin
// frame and "n/a" in its middle, at 300 dpi.
QImage NotAvailablePicture(double AWidthMm, double AHeightMm);

// Pixels of a length at 300 dpi.
int PixelsAt300Dpi(double AMillimetres);

} // namespace korvex
