#include "lib/settings/ae_system_type.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

TEST(AESystemType, DisplayNames) {
    const struct {
        int value;
        const char* name;
    } rows[] = {{stUnknown, "Unknown"}, {stTov3, "Tov3"}, {stKrym4, "Krym4"}, {stKrym5, "Krym-5"},
                {stKrym6, "Krym-6"},    {9, "Unknown"},   {-1, "Unknown"}};
    for (const auto& row : rows)
        EXPECT_EQ(AESystemTypeName(row.value), row.name) << row.value;
}

} // namespace
} // namespace korvex
