#include "platform/shell/folders/special_folders.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

QString Env(const char* name) {
    return QString::fromLocal8Bit(qgetenv(name));
}

TEST(SpecialFolders, IndexTableMapsToShellFolderNumbers) {
    const int expected[SpecialFolderCount] = {0x26, 0x02, 0x1A, 0x05, 0x06, 0x07, 0x09, 0x0B,
                                              0x00, 0x0B, 0x17, 0x23, 0x18, 0x19, 0x1F};
    for (int i = 0; i < SpecialFolderCount; ++i)
        EXPECT_EQ(SpecialFolderCSIDL(i), expected[i]) << i;
    EXPECT_EQ(SpecialFolderCSIDL(-1), -1);
    EXPECT_EQ(SpecialFolderCSIDL(SpecialFolderCount), -1);
    EXPECT_EQ(GetSpecialFolder(SpecialFolderCount), "");
}

TEST(SpecialFolders, UserFoldersAreTheXdgFolders) {
    EXPECT_EQ(GetSpecialFolderByCSIDL(CSIDL_APPDATA), Env("XDG_CONFIG_HOME"));
    EXPECT_EQ(GetSpecialFolder(2), Env("XDG_CONFIG_HOME"));
    EXPECT_EQ(GetSpecialFolderByCSIDL(CSIDL_PROGRAMS), Env("XDG_DATA_HOME") + "/applications");
    EXPECT_EQ(GetSpecialFolderByCSIDL(CSIDL_STARTUP), Env("XDG_CONFIG_HOME") + "/autostart");
    EXPECT_EQ(GetSpecialFolder(7), GetSpecialFolder(9));
    // Folders without a counterpart report the shell's error: an empty path.
    EXPECT_EQ(GetSpecialFolderByCSIDL(CSIDL_FAVORITES), "");
    EXPECT_EQ(GetSpecialFolderByCSIDL(0x7777), "");
}

} // namespace
} // namespace korvex
