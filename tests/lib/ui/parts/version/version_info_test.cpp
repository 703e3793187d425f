#include "lib/ui/parts/version/version_info.h"

#include "platform/rtl/format_settings.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

class ReleaseTexts : public ::testing::Test {
protected:
    void SetUp() override { FSaved = BuildInfo(); }
    void TearDown() override { SetBuildInfo(FSaved); }
    static void Set(uint16_t year, uint8_t month, uint8_t day, int build,
                    const QString& version = {}) {
        TBuildInfo info;
        info.Date = {year, month, day};
        info.Build = build;
        info.VersionString = version;
        SetBuildInfo(info);
    }
    TBuildInfo FSaved;
};

TEST_F(ReleaseTexts, FromTheBuildConstants) {
    Set(2010, 2, 1, 3);
    EXPECT_EQ(ReleaseNumber(), "2010.0201.3");
    EXPECT_EQ(ReleaseText(), "R2010.0201.3");
    EXPECT_EQ(ShortReleaseNumber(), "10.0201.3");
    EXPECT_EQ(TitleWithRelease("Wardex"), "Wardex R2010.0201.3");
    EXPECT_EQ(VersionText(true), "R2010.0201.3");
    EXPECT_EQ(VersionText(false), "R2010.0201.3");
    Set(2013, 11, 28, 142, "2.5");
    EXPECT_EQ(VersionText(true), "V2.5 (Build: 13.1128.142)");
    EXPECT_EQ(VersionText(false), "V2.5");
}

TEST(OSVersionText, WindowsTable) {
    using P = TOSVersionInfo;
    const struct {
        TOSVersionInfo info;
        const char* text;
    } rows[] = {
        {{P::Win9x, 4, 0, 0x040003B6, ""}, "Windows 95 (Version 4.0 Build 950)"},
        {{P::Win9x, 4, 10, 0x040A08AE, " A "}, "Windows 98 (Version 4.10 Build 2222  A )"},
        {{P::Win9x, 4, 90, 3000, " "}, "Windows 95/98 (Version 4.90 Build 3000)"},
        {{P::WinNT, 4, 0, 1381, "Service Pack 6"},
         "Windows NT (Version 4.0 Build 1381 Service Pack 6)"},
        {{P::WinNT, 5, 0, 2195, ""}, "Windows 2000 (Version 5.0 Build 2195)"},
        {{P::WinNT, 5, 1, 2600, "Service Pack 3"},
         "Windows XP (Version 5.1 Build 2600 Service Pack 3)"},
        {{P::WinNT, 6, 0, 6002, "Service Pack 2"},
         "Windows Vista (Version 6.0 Build 6002 Service Pack 2)"},
        {{P::WinNT, 6, 1, 7601, "Service Pack 1"},
         "Windows 7 (Version 6.1 Build 7601 Service Pack 1)"},
        {{P::Win32s, 3, 11, 7, "x"}, "Windows 3.11"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(OSVersionTextOf(row.info), row.text);
}

TEST(OSVersionText, LinuxNamesDistributionAndKernel) {
    EXPECT_EQ(LinuxVersionTextOf(
                  "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
                  "6.1.0-18-amd64"),
              "Debian GNU/Linux 12 (bookworm) (Kernel 6.1.0-18-amd64)");
    EXPECT_EQ(LinuxVersionTextOf("", "6.1.0"), "Linux (Kernel 6.1.0)");
    EXPECT_TRUE(OSVersionText().contains("(Kernel "));
}

TEST(MemoryStatusText, KnownAndUnknownTotal) {
    rtl::TScopedUserFormatSettings invariant(rtl::InvariantFormatSettings());
    TMemoryStatus known;
    known.TotalPhys = uint64_t(8192) * 1048576;
    known.AvailPhys = uint64_t(2048) * 1048576;
    EXPECT_EQ(MemoryStatusTextOf(known), "8,192.0 MB, 75% in use.");
    TMemoryStatus unknown;
    unknown.MemoryLoad = 37;
    EXPECT_EQ(MemoryStatusTextOf(unknown), "0 MB, 37% in use.");
}

TEST(MemoryStatusText, FromMeminfo) {
    const TMemoryStatus s = MemoryStatusFromMeminfo(
        "MemTotal:       16000000 kB\nMemFree:         1000000 kB\nMemAvailable:    4000000 kB\n");
    EXPECT_EQ(s.TotalPhys, uint64_t(16000000) * 1024);
    EXPECT_EQ(s.AvailPhys, uint64_t(4000000) * 1024);
    EXPECT_EQ(s.MemoryLoad, 75);
    const TMemoryStatus none = MemoryStatusFromMeminfo("garbage");
    EXPECT_EQ(none.TotalPhys, 0u);
    EXPECT_TRUE(MemoryStatusText().endsWith("% in use."));
}

TEST(SystemReportText, FourLines) {
    EXPECT_EQ(SystemReportTextOf("Linux (Kernel 6.1)", "1.0 MB, 5% in use.", 4, "English", "ENG",
                                 "German", "DEU"),
              "OS: Linux (Kernel 6.1)\r\n"
              "Memory available to Windows: 1.0 MB, 5% in use.\r\n"
              "CPU-Cores detected: 4\r\n"
              "System/User locale: English [ENG] / German [DEU]");
    EXPECT_EQ(SystemReportText().count("\r\n"), 3);
    EXPECT_GE(ProcessorCount(), 1);
}

} // namespace
} // namespace korvex
