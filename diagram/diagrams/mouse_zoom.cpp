#include "diagram/diagrams/mouse_zoom.h"

#include <cstdlib>

namespace korvex {

void TZoomHistory::Push(const TUserRect& View) {
    if (FItems.size() >= MaxEntries)
        FItems.erase(FItems.begin() + 1);
    FItems.push_back(View);
}

TUserRect TZoomHistory::Pop() {
    const TUserRect View = FItems.back();
    FItems.pop_back();
    return View;
}

void TZoomDrag::Start(QPoint P) {
    FStartPt = P;
    FMovePt = P;
    FMoving = true;
    FFirstMove = true;
    FResizeDetected = false;
}

bool TZoomDrag::Move(QPoint P) {
    if (!FMoving)
        return false;
    if (FFirstMove) {
        if (FResizeDetected) {
            Start(P);
            return false;
        }
        if (std::abs(P.x() - FStartPt.x()) <= DeadZone &&
            std::abs(P.y() - FStartPt.y()) <= DeadZone)
            return false;
    } else if (P == FMovePt) {
        return false;
    }
    FFirstMove = false;
    FMovePt = P;
    return true;
}

std::optional<std::pair<QPoint, QPoint>> TZoomDrag::Release() {
    std::optional<std::pair<QPoint, QPoint>> Result;
    if (FMoving && !FFirstMove)
        Result = std::make_pair(FStartPt, FMovePt);
    FMoving = false;
    FFirstMove = true;
    return Result;
}

void TZoomDrag::Resized() {
    if (FMoving && FFirstMove)
        FResizeDetected = true;
}

} // namespace korvex
