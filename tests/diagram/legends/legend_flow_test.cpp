#include "diagram/legends/legend_flow.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

// Entries 0-2 on the left, 3-4 on the right, each text 40 wide: an entry
// needs 30 + 5 + 40 = 75 pixels, 20 between entries.
const std::vector<TLegendFlowEntry> ThreeLeftTwoRight = {
    {false, 40}, {false, 40}, {false, 40}, {true, 40}, {true, 40}};

TLegendFlowMetrics Metrics(int XRight, int MathWidth = 0) {
    return {10, XRight, 30, 5, MathWidth, 20};
}

TEST(LegendFlow, ShortTextsFillOneRowFromBothEnds) {
    const TLegendFlow flow = FlowLegendRows(ThreeLeftTwoRight, Metrics(490));
    EXPECT_EQ(flow.Rows, 1);
    // left 1, right 1, left 2, right 2, left 3
    EXPECT_EQ(flow.Sequence, (std::vector<int>{0, 3, 1, 4, 2}));
    struct TExpected {
        int SymbolX, TextX;
    };
    // Left: sample at the cursor, text after sample and distance; the cursor
    // moves by 75 + 20. Right: text first, the sample in the last 30 pixels.
    const TExpected expected[] = {{10, 45}, {105, 140}, {200, 235}, {460, 415}, {365, 320}};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(flow.Places[i].Row, 0);
        EXPECT_EQ(flow.Places[i].SymbolX, expected[i].SymbolX);
        EXPECT_EQ(flow.Places[i].TextX, expected[i].TextX);
    }
}

TEST(LegendFlow, TooNarrowGivesEveryEntryItsOwnRowLeftSideFirst) {
    const TLegendFlow flow = FlowLegendRows(ThreeLeftTwoRight, Metrics(100));
    EXPECT_EQ(flow.Rows, 5);
    EXPECT_EQ(flow.Sequence, (std::vector<int>{0, 1, 2, 3, 4}));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(flow.Places[std::size_t(i)].Row, i);
}

TEST(LegendFlow, MathSymbolStandsBeforeEveryText) {
    const TLegendFlow flow = FlowLegendRows({{false, 40}, {true, 40}}, Metrics(490, 8));
    EXPECT_EQ(flow.Places[0].MathX, 45);
    EXPECT_EQ(flow.Places[0].TextX, 53);
    // The right entry needs 83: its math symbol starts at 490 - 83.
    EXPECT_EQ(flow.Places[1].MathX, 407);
    EXPECT_EQ(flow.Places[1].TextX, 415);
    EXPECT_EQ(flow.Places[1].SymbolX, 460);
}

TEST(LegendFlow, RightEntriesAloneStartARowEach) {
    const TLegendFlow flow = FlowLegendRows({{true, 40}, {true, 40}}, Metrics(490));
    EXPECT_EQ(flow.Rows, 1);
    EXPECT_EQ(flow.Places[1].SymbolX, 365);
    EXPECT_EQ(FlowLegendRows({}, Metrics(490)).Rows, 0);
}

} // namespace
} // namespace korvex
