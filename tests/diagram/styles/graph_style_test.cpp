#include "diagram/styles/curve_colors.h"
#include "diagram/styles/graph_style.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

TEST(CurveColors, NumbersWrapByTen) {
    struct {
        int Curve;
        int Row; // the table row the curve shows
    } const rows[] = {
        {1, 1},
        {10, 10},
        {11, 1},
        {20, 10},
        {23, 3},
        {101, 1},
        // Numbers below 1 are outside the table: curve 1's colours.
        {0, 1},
        {-7, 1},
    };
    for (const auto& row : rows) {
        TColorInfo colors;
        TColorInfo expected;
        GetDefaultCurveColors(row.Curve, colors);
        GetDefaultCurveColors(row.Row, expected);
        EXPECT_EQ(colors, expected) << row.Curve;
    }
    TColorInfo first;
    GetDefaultCurveColors(1, first);
    EXPECT_EQ(first[bcBlack].ColFrame, clGreen);
    EXPECT_EQ(first[bcBlack].ColPen, clLime);
    EXPECT_EQ(first[bcWhite].ColPen, clGreen); // lime is too light on white
    TColorInfo seventh;
    GetDefaultCurveColors(7, seventh);
    EXPECT_EQ(seventh[bcWhite].ColFill, clBlue);
}

TEST(GraphStyle, StartsAsALineWithoutSymbolsAndCopies) {
    TGraphStyle style;
    EXPECT_EQ(style.DotStyle(), TDotStyles::dsNone);
    EXPECT_EQ(style.BarStyle(), TBarStyles::bsLine);
    EXPECT_EQ(*style.Line(), TPaintTool{});
    style.SetDotStyle(TDotStyles::dsCircle);
    style.Symbol()->PenWidth = 4;
    style.SetSections(5);
    style.SetSecScale(0.5f);
    TGraphStyle copy;
    copy.Assign(&style);
    copy.Assign(nullptr);
    EXPECT_EQ(copy.DotStyle(), TDotStyles::dsCircle);
    EXPECT_EQ(copy.Symbol()->PenWidth, 4);
    EXPECT_EQ(copy.Sections(), 5);
    EXPECT_EQ(copy.SecScale(), 0.5f);
}

TEST(GraphStyleList, NumberedAccessGrowsTheList) {
    TGraphStyleList list;
    EXPECT_EQ(list.Style(0), nullptr);
    TGraphStyle* third = list.Style(3);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(third->BarStyle(), TBarStyles::bsLine);
    TGraphStyle bars;
    bars.SetBarStyle(TBarStyles::bsBars);
    list.SetStyle(5, bars);
    EXPECT_EQ(list.Count(), 5);
    EXPECT_EQ(list.Style(5)->BarStyle(), TBarStyles::bsBars);
    TGraphStyleList other;
    other.SetCount(9);
    other.CopyFrom(list);
    EXPECT_EQ(other.Count(), 5);
    EXPECT_EQ(other.Style(5)->BarStyle(), TBarStyles::bsBars);
    list.SetCount(1);
    EXPECT_EQ(list.Count(), 1);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

} // namespace
} // namespace korvex
