#include "apps/verification/analysis/verify_math.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace korvex {
namespace {

const float NaN = InvalidPoint;

TEST(VerifyMath, ExcessOverToleranceAndDeviations) {
    EXPECT_EQ(ExcessOverTolerance(1, 3), 2);
    EXPECT_EQ(ExcessOverTolerance(1, -3), -2);
    EXPECT_EQ(ExcessOverTolerance(1, 0.5f), 0);
    // Percent: 100 x excess / expected; the largest magnitude keeps its sign;
    // invalid points are skipped and get NaN.
    const std::array<float, 4> measured{631, 100, 80, NaN};
    const std::array<float, 4> expected{600, 100, 100, 5};
    std::array<float, 4> dev{};
    EXPECT_EQ(CalcDeviationsFixedTol(measured, expected, 1, TDeviationMode::Percent, dev), -19);
    EXPECT_EQ(dev[0], 5);
    EXPECT_EQ(dev[1], 0);
    EXPECT_TRUE(std::isnan(dev[3]));
    // dB: 40 dB against 20 dB is 100 linear units against 10; with a tolerance of
    // 1 the excess is 89, and 20 x log10(89 + 10) - 20 = 19.91 dB. Against an
    // expected 0 dB the deviation is the excess itself.
    const std::array<float, 2> m{40, 20}, x{20, 0};
    std::array<float, 2> d{};
    EXPECT_NEAR(CalcDeviationsFixedTol(m, x, 1, TDeviationMode::dB, d), 19.9127f, 1e-3);
    EXPECT_FLOAT_EQ(d[1], 8);
}

// The sweep runs from the highest frequency down; the level is the -3 dB level.
struct TEdgeRow {
    const char* name;
    std::vector<float> amp;
    float level;
    float low, high;
};

TEST(VerifyMath, MinusThreeDecibelEdges) {
    const std::vector<float> freq{1000, 900, 800, 700, 600, 500};
    const TEdgeRow rows[] = {
        // 74 at 900 and 78 at 800 meet 77 at 825; 78 at 600 and 74 at 500 at 575.
        {"both interpolated", {70, 74, 78, 80, 78, 74}, 77, 575, 825},
        // The first valid point is already above the level: its frequency.
        // 80 at 700 and 76 at 600 meet 77 at 625.
        {"no point below first", {NaN, 80, 79, 80, 76, 70}, 77, 625, 900},
        // A point exactly at the level is taken as it is.
        {"level met exactly", {70, 77, 80, 80, 80, 80}, 77, 500, 900},
        // Nothing falls below the level after the upper edge: the last point.
        // 70 at 1000 and 80 at 900 meet 77 at 930.
        {"none falls below", {70, 80, 80, 80, 80, NaN}, 77, 600, 930},
        {"no point reaches the level", {70, 71, 72, 73, 74, 75}, 77, 0, 0},
    };
    for (const TEdgeRow& r : rows) {
        float low = -1, high = -1;
        FindEdges(r.amp, freq, r.level, low, high);
        EXPECT_FLOAT_EQ(high, r.high) << r.name;
        EXPECT_FLOAT_EQ(low, r.low) << r.name;
    }
}

} // namespace
} // namespace korvex
