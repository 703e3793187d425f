#include "apps/verification/report/result_diagram.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace korvex {
namespace {

TEST(TestDiagramSteps, NotComparedStepsHaveNoPointAndTheRangesFollowTheLimit) {
    const std::array<float, 4> pctd{61, 62, 63, 64}, x{10, 20, 30, 40}, measured{1, 2, 3, 4};
    const std::array<float, 4> y{-1, std::nanf(""), 2, 0.5f};
    QStringList lines;
    const TResultDiagram d =
        MakeResultDiagram(55, 20, false, 4, {pctd, x, {}, measured, y, {}}, 0.7, 4, lines);
    EXPECT_EQ(d.Plane1.size(), 3u);
    EXPECT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "  61\t     10.00\t     10.00\t      1.00");
    EXPECT_DOUBLE_EQ(d.YLow, -6);
    EXPECT_DOUBLE_EQ(d.YHigh, 6);
    EXPECT_DOUBLE_EQ(d.XLow, 10);
    EXPECT_DOUBLE_EQ(d.XHigh, 40);
    // A limit of 0: the smallest deviation sets it; a log range inside one
    // decade widens to the nearer decade line.
    const std::array<float, 2> xl{20, 60}, yl{-2, 1};
    const TResultDiagram l =
        MakeResultDiagram(55, 20, true, 2, {pctd, xl, {}, measured, yl, {}}, 0.7, 0, lines);
    EXPECT_DOUBLE_EQ(l.YLow, -3);
    EXPECT_DOUBLE_EQ(l.YHigh, 3);
    EXPECT_DOUBLE_EQ(l.XLow, 17);
    EXPECT_NEAR(l.XHigh, 105, 1e-9);
    // Infinite values and a NaN second plane count into no range.
    const float inf = std::numeric_limits<float>::infinity();
    const std::array<float, 4> xi{10, inf, 30, 40}, yi{-1, 2, -inf, 0.5f},
        y2{std::nanf(""), 3, inf, 1};
    const TResultDiagram i =
        MakeResultDiagram(55, 20, false, 4, {pctd, xi, {}, measured, yi, y2}, 0.7, 1, lines);
    EXPECT_EQ(i.Plane1.size(), 4u);
    EXPECT_DOUBLE_EQ(i.XLow, 10);
    EXPECT_DOUBLE_EQ(i.XHigh, 40);
    EXPECT_DOUBLE_EQ(i.YLow, -1.5);
    EXPECT_DOUBLE_EQ(i.YHigh, 3);
}

} // namespace
} // namespace korvex
