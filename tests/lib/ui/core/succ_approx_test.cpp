#include "lib/ui/core/succ_approx.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace korvex {
namespace {

struct TStep {
    TSuccDir Dir;
    int Index;
    bool Result;
};

struct TApproxRow {
    const char* Name;
    int Start, End;
    int FirstIndex;
    bool FirstResult;
    std::vector<TStep> Steps;
};

const std::vector<TApproxRow> kApproxRows = {
    {"1..10: up, then down",
     1,
     10,
     5,
     true,
     {{TSuccDir::scdUp, 8, true}, {TSuccDir::scdDown, 6, true}}},
    {"empty range 3..2", 3, 2, 2, false, {{TSuccDir::scdUp, 2, false}}},
    {"one element: the next call ends the search, the index stays",
     4,
     4,
     4,
     true,
     {{TSuccDir::scdUp, 4, true}, {TSuccDir::scdUp, 4, false}}},
    {"negative sum truncates toward zero", -3, 0, -1, true, {{TSuccDir::scdDown, -2, true}}},
    {"ends of the int range: the midpoint does not overflow",
     INT_MAX - 2,
     INT_MAX,
     INT_MAX - 1,
     true,
     {{TSuccDir::scdUp, INT_MAX, true},
      {TSuccDir::scdUp, INT_MAX, true},
      {TSuccDir::scdUp, INT_MAX, false}}},
    {"whole int range", INT_MIN, INT_MAX, 0, true, {{TSuccDir::scdUp, 1073741824, true}}},
};

TEST(SuccApprox, Table) {
    for (const TApproxRow& row : kApproxRows) {
        SCOPED_TRACE(row.Name);
        TSuccApprox approx(row.Start, row.End);
        int index = -12345;
        EXPECT_EQ(approx.GetFirstIndex(index), row.FirstResult);
        EXPECT_EQ(index, row.FirstIndex);
        for (const TStep& step : row.Steps) {
            EXPECT_EQ(approx.GetNextIndex(step.Dir, index), step.Result);
            EXPECT_EQ(index, step.Index);
        }
    }
}

TEST(SuccApprox, StepSizeIsNotRounded) {
    EXPECT_FLOAT_EQ(TSuccApprox(1, 10).StepSize(), 4.5f);
    EXPECT_FLOAT_EQ(TSuccApprox(3, 2).StepSize(), -0.5f);
    EXPECT_FLOAT_EQ(TSuccApprox(INT_MIN, INT_MAX).StepSize(), 2147483647.5f);
}

TEST(SuccApprox, FindsEveryValueOfASortedTable) {
    const std::vector<int> sorted = {2, 3, 5, 7, 11, 13, 17, 19, 23};
    for (size_t want = 0; want < sorted.size(); ++want) {
        TSuccApprox approx(0, int(sorted.size()) - 1);
        int index = 0;
        bool more = approx.GetFirstIndex(index);
        while (more && sorted[size_t(index)] != sorted[want])
            more = approx.GetNextIndex(
                sorted[size_t(index)] < sorted[want] ? TSuccDir::scdUp : TSuccDir::scdDown, index);
        EXPECT_EQ(index, int(want));
    }
}

} // namespace
} // namespace korvex
