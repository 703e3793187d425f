#include "apps/verification/report/verify_text.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace korvex
