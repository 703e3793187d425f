#pragma once

// The geometry of containers and the info window as pure functions: where a
// container prints each child by its alignment, and where the info bubble
// and its arrow go next to a point.

#include "diagram/controls/basic_control.h"

#include <QRect>
#include <QSize>

#include <functional>
#include <optional>
#include <vector>

namespace korvex {

// The order of controls of one side: top by ascending top edge, bottom by
// descending bottom edge, left by ascending left edge, right by descending
// right edge; any other alignment keeps them equal. Negative when A comes first.
int AlignListCompare(TAlign Align, const QRect& A, const QRect& B);

// One child as the print layout sees it.
struct TAlignItem {
    TAlign Align = TAlign::alNone;
    // Its position on the screen (only the order within one side uses it).
    QRect Bounds;
};

// The children of one side, as indices into the layout's items, in the order
// of AlignListCompare.
using TAlignList = std::vector<std::size_t>;

// The natural size of item Index when the rectangle R is left for it; nullopt
// when it has none (the child is skipped and takes no space).
using TAlignMeasure = std::function<std::optional<QSize>(std::size_t Index, const QRect& R)>;

// Lays the children out in R: first the top side in order, then bottom,
// left, right, each taking its natural height or width from the rest (a
// bottom child at most half of the height left), then every child without
// alignment or with client alignment fills what is left. The rectangle of
// each item, nullopt for the skipped ones (custom alignment or no size).
std::vector<std::optional<QRect>> ContainerPrintLayout(const QRect& R,
                                                       const std::vector<TAlignItem>& Items,
                                                       const TAlignMeasure& Measure);

// Where the info window goes for the point (X, Y) of its parent.
struct THintPlacement {
    int Left = 0;
    int Top = 0;
    int TipX = 0;     // the arrow tip within the window
    bool IsUp = true; // the bubble lies above the point
};
// BoxWidth and BoxHeight: the bubble without the arrow; YOfs: the arrow's
// height; the window is WindowWidth wide. The bubble keeps 2 pixels from the
// parent's edges and goes below the point when there is no room above it.
THintPlacement PlaceHint(int X, int Y, int BoxWidth, int BoxHeight, int YOfs, int WindowWidth,
                         int ParentClientWidth);

} // namespace korvex
