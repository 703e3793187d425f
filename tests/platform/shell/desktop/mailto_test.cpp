#include "platform/shell/desktop/mailto.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

TEST(MailtoLink, EncodesEveryPartFully) {
    EXPECT_EQ(MailtoLink("support@korvex.example", "Wardex R2010.0201.3, Thread: 0000ABCD",
                         "50% & more\r\nline #2 ?=+ \u00E9"),
              "mailto:support@korvex.example"
              "?subject=Wardex%20R2010.0201.3%2C%20Thread%3A%200000ABCD"
              "&body=50%25%20%26%20more%0D%0Aline%20%232%20%3F%3D%2B%20%C3%A9");
}

TEST(MailtoLink, LoneLineFeedsBecomeCrLf) {
    EXPECT_EQ(MailtoLink("a@b", "", "x\ny"), "mailto:a@b?subject=&body=x%0D%0Ay");
}

} // namespace
} // namespace korvex
