#pragma once

// The mouse zoom of a 2-D diagram as plain values: the drag (press, moves,
// release, cancel) and the history of the views before each zoom.

#include "diagram/axes/diagram_types.h"

#include <QPoint>

#include <optional>
#include <vector>

namespace korvex {

// The views before each zoom, oldest first, at most six: when full, the
// second entry goes, so the view before the first zoom always stays.
class TZoomHistory {
public:
    static constexpr std::size_t MaxEntries = 6;

    void Push(const TUserRect& View);
    bool CanUndo() const { return !FItems.empty(); }
    // The newest entry, taken off; only when CanUndo.
    TUserRect Pop();
    void Clear() { FItems.clear(); }
    std::size_t Count() const { return FItems.size(); }
    const TUserRect& At(std::size_t Index) const { return FItems.at(Index); }

private:
    std::vector<TUserRect> FItems;
};

// One zoom drag in pixels. The rubber band shows from the first move that
// leaves the 10-pixel square around the start; a release before that zooms
// nothing.
class TZoomDrag {
public:
    static constexpr int DeadZone = 10;

    void Start(QPoint P);
    // True when the band changed (it is to be shown from Start to P).
    bool Move(QPoint P);
    // The dragged pixel rectangle's corners when a band was shown; the drag ends.
    std::optional<std::pair<QPoint, QPoint>> Release();
    // A lost grab, Esc, focus loss or deactivation: the band goes, and the drag
    // goes on as if newly started at its old start point.
    void Cancel() { FFirstMove = true; }
    // The control was resized before the first band: the next move restarts.
    void Resized();

    bool Moving() const { return FMoving; }
    bool FirstMove() const { return FFirstMove; }
    bool BandShown() const { return FMoving && !FFirstMove; }
    QPoint StartPt() const { return FStartPt; }
    QPoint MovePt() const { return FMovePt; }

private:
    QPoint FStartPt;
    QPoint FMovePt;
    bool FMoving = false;
    bool FFirstMove = true;
    bool FResizeDetected = false;
};

} // namespace korvex
