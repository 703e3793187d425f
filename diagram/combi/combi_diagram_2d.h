#pragma once

// The data diagram: a 2-D diagram that paints binned graphs and scatter point
// sets for its left and its right y axis, reports the point under a click and
// guards every painting step. A failed step does not break the window: its
// message is shown after the paint, once for each step until that step
// paints again.

#include "diagram/diagrams/diagram_2d.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <set>

namespace korvex {

class TMultiCorr;
class TMultiGraph;

// Writable texts of the paint failure message.
extern QString sCombiPaintErrorStart; // "An unexpected error occurred while painting ("
extern QString sCombiPaintErrorEnd;   // ")."
extern QString sCombiPaintErrorHint;  // "Maybe system resources extremely low. Please close ..."

// The message of a failed painting step.
QString CombiPaintErrorText(const QString& AContext);

using TDiagram2DEvent = std::function<void(TDiagram2D* Sender)>;
using TFindObjectEvent = std::function<bool(TDiagram2D* Sender, TMouseClickInfo& MouseClickInfo)>;

// The hourglass shows while painting more stored points than this.
constexpr int HourGlassPoints = 5000;

class TCombiDiagram2D : public TDiagram2D {
public:
    explicit TCombiDiagram2D(QWidget* AOwner = nullptr);
    ~TCombiDiagram2D() override;

    // Both axes (without their diagram) and both scatter lists; not the binned graphs.
    void Assign(TCombiDiagram2D& Source);
    bool FlushFileBuffers();
    // Opens the info window at stored point AIndex of the left list.
    void SetHintAtIndex(int APlane, int AIndex);
    bool FindClickedObject(const QPoint& MousePoint, TMouseClickInfo& Info) override;
    void ZoomToUserRect(const TUserRect& ARect) override;
    // Draws the points added since the last paint.
    void PaintUpdate() override;

    TMultiGraph& MultiGraph() const { return *FMultiGraphL; }
    TMultiGraph& MultiGraphR() const { return *FMultiGraphR; }
    TMultiCorr& MultiCorr() const { return *FMultiCorrL; }
    TMultiCorr& MultiCorrR() const { return *FMultiCorrR; }
    int MouseNearPixels = 5;
    TDiagram2DEvent OnPrePaint;
    TDiagram2DEvent OnPostPaint;
    TFindObjectEvent OnFindClickedObject;
    bool Processing = false;
    bool ShowHourGlass = false;

protected:
    virtual void DoPrePaint();
    virtual void DoPostPaint();
    void DoPaint() override;

private:
    // Runs a painting step; a failure queues its message (once per context).
    void Guarded(const QString& AContext, const std::function<void()>& AStep);
    void ShowPaintFailures();
    void PaintGraphs(const char* ASuffix);
    void PaintScatter(bool AllPoints, bool AGuarded);

    std::unique_ptr<TMultiGraph> FMultiGraphL;
    std::unique_ptr<TMultiGraph> FMultiGraphR;
    std::unique_ptr<TMultiCorr> FMultiCorrL;
    std::unique_ptr<TMultiCorr> FMultiCorrR;
    // Steps that failed and have not painted since: their message was queued.
    std::set<QString> FFailedContexts;
    QStringList FPendingMessages;
};

} // namespace korvex
