#pragma once

// Release texts of the programs and the short system report (operating
// system, memory, processor cores, locales) of the About box and support mails.

#include <QString>

#include <cstdint>

namespace korvex {

struct TVersionDate {
    uint16_t Year = 2026;
    uint8_t Month = 12;
    uint8_t Day = 15;
};

// The build constants of a program, set at its start (SetBuildInfo).
struct TBuildInfo {
    TVersionDate Date;
    int Build = 1;
    QString VersionString; // empty for the programs of the suite
    bool Freeware = false;
    bool Trademark = false;
};

TBuildInfo BuildInfo();
void SetBuildInfo(const TBuildInfo& Info);

// "2010.0201.3" for 1 February 2010, build 3.
QString ReleaseNumber();
QString ReleaseNumberOf(const TBuildInfo& Info);
// "R" + ReleaseNumber.
QString ReleaseText();
// Text + " " + ReleaseText (window captions, report headers).
QString TitleWithRelease(const QString& Text);
// ReleaseNumber without its first two characters ("10.0201.3").
QString ShortReleaseNumber();
// ReleaseText without a version string; else "V<version> (Build: <short>)"
// with WithBuild, "V<version>" without.
QString VersionText(bool WithBuild);

// The version information of a Windows system, for OSVersionTextOf.
struct TOSVersionInfo {
    enum TPlatform { Win32s = 0, Win9x = 1, WinNT = 2, Other = 3 };
    int Platform = Other;
    int Major = 0;
    int Minor = 0;
    uint32_t Build = 0;
    QString ServicePack;
};

// The name and version of a Windows system, such as
// "Windows 7 (Version 6.1 Build 7601 Service Pack 1)".
QString OSVersionTextOf(const TOSVersionInfo& Info);
// The Linux text from the contents of os-release and the kernel release:
// "<PRETTY_NAME> (Kernel <release>)".
QString LinuxVersionTextOf(const QString& OsRelease, const QString& KernelRelease);
// The text of the running system.
QString OSVersionText();

struct TMemoryStatus {
    uint64_t TotalPhys = 0; // bytes, 0 when unknown
    uint64_t AvailPhys = 0; // bytes
    int MemoryLoad = 0;     // percent in use as the system reports it
};

// The status from the contents of /proc/meminfo (MemTotal, MemAvailable).
TMemoryStatus MemoryStatusFromMeminfo(const QString& Meminfo);
// "7,812.5 MB, 43% in use." (thousands separator of the user's settings).
QString MemoryStatusTextOf(const TMemoryStatus& Status);
QString MemoryStatusText();

int ProcessorCount();

// The four report lines, CR LF between them.
QString SystemReportTextOf(const QString& OSText, const QString& MemoryText, int Cores,
                           const QString& SystemLanguage, const QString& SystemAbbrev,
                           const QString& UserLanguage, const QString& UserAbbrev);
QString SystemReportText();

} // namespace korvex
