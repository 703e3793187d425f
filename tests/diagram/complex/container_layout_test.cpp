#include "diagram/complex/container_layout.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

// One child of a layout row: alignment, screen position, natural size
// (nullopt: the child has none).
struct TChild {
    TAlign Align;
    QRect Bounds;
    std::optional<QSize> Natural;
};

struct TLayoutRow {
    const char* Name;
    QRect Area;
    std::vector<TChild> Children;
    std::vector<std::optional<QRect>> Expected;
};

std::vector<std::optional<QRect>> Layout(const TLayoutRow& Row) {
    std::vector<TAlignItem> items;
    for (const TChild& child : Row.Children)
        items.push_back({child.Align, child.Bounds});
    return ContainerPrintLayout(Row.Area, items, [&](std::size_t Index, const QRect&) {
        return Row.Children[Index].Natural;
    });
}

using A = TAlign;

const TLayoutRow LayoutRows[] = {
    {"top child then client fills the rest",
     QRect(0, 0, 200, 100),
     {{A::alTop, QRect(0, 0, 200, 30), QSize(50, 30)}, {A::alClient, QRect(), QSize(1, 1)}},
     {QRect(0, 0, 200, 30), QRect(0, 30, 200, 70)}},
    // Sides come in the order top, bottom, left, right whatever the child
    // order; within a side the screen position orders (two tops: y 40 before y 50).
    {"mixed alignments",
     QRect(10, 10, 300, 200),
     {{A::alRight, QRect(), QSize(40, 5)},
      {A::alTop, QRect(0, 50, 1, 1), QSize(5, 20)},
      {A::alLeft, QRect(), QSize(30, 5)},
      {A::alBottom, QRect(), QSize(5, 25)},
      {A::alTop, QRect(0, 40, 1, 1), QSize(5, 10)},
      {A::alNone, QRect(), QSize(1, 1)}},
     {QRect(270, 40, 40, 145), QRect(10, 20, 300, 20), QRect(10, 40, 30, 145),
      QRect(10, 185, 300, 25), QRect(10, 10, 300, 10), QRect(40, 40, 230, 145)}},
    {"bottom children: descending bottom edge, at most half of what is left",
     QRect(0, 0, 100, 100),
     {{A::alBottom, QRect(0, 10, 1, 10), QSize(1, 80)},
      {A::alBottom, QRect(0, 80, 1, 10), QSize(1, 80)}},
     // The lower one (bottom edge 90) goes first and is cut to 50, the next to 25.
     {QRect(0, 25, 100, 25), QRect(0, 50, 100, 50)}},
    {"a child of unknown size is skipped and takes no space",
     QRect(0, 0, 100, 100),
     {{A::alTop, QRect(), std::nullopt},
      {A::alLeft, QRect(), QSize(20, 1)},
      {A::alClient, QRect(), std::nullopt}},
     {std::nullopt, QRect(0, 0, 20, 100), QRect(20, 0, 80, 100)}},
    {"custom alignment is left out",
     QRect(0, 0, 100, 100),
     {{A::alCustom, QRect(), QSize(5, 5)}, {A::alClient, QRect(), QSize(5, 5)}},
     {std::nullopt, QRect(0, 0, 100, 100)}},
};

TEST(ContainerPrintLayout, PlacesChildrenByAlignment) {
    for (const TLayoutRow& row : LayoutRows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(Layout(row), row.Expected);
    }
}

TEST(ContainerPrintLayout, MeasuresEachChildWithTheRectangleLeftForIt) {
    std::vector<QRect> seen;
    const std::vector<TAlignItem> items = {{A::alTop, QRect()}, {A::alLeft, QRect()}};
    ContainerPrintLayout(QRect(0, 0, 100, 80), items, [&](std::size_t, const QRect& R) {
        seen.push_back(R);
        return std::optional<QSize>(QSize(10, 10));
    });
    EXPECT_EQ(seen, (std::vector<QRect>{QRect(0, 0, 100, 80), QRect(0, 10, 100, 70)}));
}

struct THintRow {
    const char* Name;
    int X, Y;
    THintPlacement Expected;
};

// A bubble of 60 x 20 with an arrow of 8 in a window 60 wide, parent 300 wide.
const THintRow HintRows[] = {
    {"room all round: centred above the point", 150, 100, {120, 72, 30, true}},
    {"near the top edge: below the point, arrow up", 150, 20, {120, 20, 30, false}},
    // right = 310: the window moves to 300 - 2 - 60 = 238 and the tip by
    // 310 + 2 - 300 = 12 to stay over the point (238 + 42 = 280).
    {"near the right edge: shifted left, arrow over the point", 280, 100, {238, 72, 42, true}},
    {"near the left edge: shifted right", 10, 100, {2, 72, 8, true}},
};

TEST(HintPlacement, KeepsTheBubbleInsideItsParent) {
    for (const THintRow& row : HintRows) {
        SCOPED_TRACE(row.Name);
        const THintPlacement p = PlaceHint(row.X, row.Y, 60, 20, 8, 60, 300);
        EXPECT_EQ(p.Left, row.Expected.Left);
        EXPECT_EQ(p.Top, row.Expected.Top);
        EXPECT_EQ(p.TipX, row.Expected.TipX);
        EXPECT_EQ(p.IsUp, row.Expected.IsUp);
    }
}

} // namespace
} // namespace korvex
