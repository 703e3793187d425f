#pragma once

// The report diagram of Quorrel's window: a combined 2-D diagram in a diagram
// container on the window's diagram area. A report's diagram is filled into it
// and rendered at 300 dpi, without frame, headers, legend or comment, in one
// call on the window thread. Every rendering starts from the same margins, so
// that a diagram of a size is drawn in the same frame whatever was drawn
// before it; only a diagram whose labels do not fit them (a deviation of a
// thousand or more) is drawn in margins that its labels widen. A report
// takes each diagram's drawing here and draws the picture on the thread that
// encodes it.

#include "apps/verification/report/result_diagram.h"

#include <QImage>

class QWidget;

namespace korvex {

class TCombiDiagram2D;
class TDiagramContainer;

class TReportDiagram {
public:
    // The container fills AArea.
    explicit TReportDiagram(QWidget* AArea);

    // The picture of ADiagram; a null image when it cannot be made.
    QImage Render(const TResultDiagram& ADiagram);
    // ADiagram filled in and its drawing taken from the window's diagram, to
    // be drawn into a picture of its own on any thread, pixel for pixel the
    // picture of Render; a drawing that cannot be taken so is rendered here.
    TDiagramDrawing Draw(const TResultDiagram& ADiagram);

    TDiagramContainer* Container() const { return FContainer; }
    TCombiDiagram2D* Diagram() const { return FDiagram; }

private:
    void Fill(const TResultDiagram& ADiagram);

    TDiagramContainer* FContainer; // owned by the area
    TCombiDiagram2D* FDiagram;     // owned by the container
};

} // namespace korvex
