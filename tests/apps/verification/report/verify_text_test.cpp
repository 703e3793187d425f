#include "apps/verification/report/verify_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvex {
namespace {

TEST(VerificationReportTexts, VersionsAndYesNo) {
    EXPECT_EQ(FormatVersionWord(1), "00.01");
    EXPECT_EQ(FormatVersionWord(0x0102), "01.02");
    EXPECT_EQ(StimulatorVersionMessage(1), "");
    EXPECT_EQ(StimulatorVersionMessage(0x0102),
              "\r\nStimulator-Analyzer Version Mismatch.Version expected: 00.01, found on file: "
              "01.02");
    bool value = false;
    EXPECT_TRUE(TryTextToBool("yes", value) && value);
    EXPECT_TRUE(TryTextToBool("N", value) && !value);
    EXPECT_TRUE(TryTextToBool("2", value) && value);
    EXPECT_FALSE(TryTextToBool("maybe", value));
}

// A failed test makes the result "At least 1 test failed"; without one, the
// tests that were not run are named in runs.
TEST(VerificationReportTexts, OverallResultSaysFailedOnlyWhenATestFailed) {
    constexpr TTestResult P = trPassed, F = trFailed, N = trNotTested;
    const struct {
        const char* Case;
        std::vector<TTestResult> Results;
        const char* Text;
    } rows[] = {
        {"all passed", {P, P, P, P, P, P, P}, "All tests passed"},
        {"one failed", {P, P, F, P, P, P, P}, "At least 1 test failed"},
        {"one failed, one not run", {P, P, P, P, F, P, N}, "At least 1 test failed"},
        {"test 7 not run", {P, P, P, P, P, P, N}, "Not all tests were run: test 7 not tested"},
        {"tests 3 to 6 not run",
         {P, P, N, N, N, N, P},
         "Not all tests were run: tests 3 to 6 not tested"},
        {"three runs",
         {N, P, N, N, N, P, N},
         "Not all tests were run: tests 1, 3 to 5 and 7 not tested"},
        {"none run", {N, N, N, N, N}, "Not all tests were run: tests 1 to 5 not tested"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(OverallResultText(row.Results), row.Text) << row.Case;
    EXPECT_EQ(EvaluationGapText(egNone), "");
    EXPECT_EQ(EvaluationGapText(egNoFrequency), "no frequency measured");
}

} // namespace
} // namespace korvex
