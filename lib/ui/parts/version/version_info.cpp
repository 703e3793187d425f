#include "lib/ui/parts/version/version_info.h"
#include "lib/ui/parts/version/version_flags.h"

#include "lib/files/read_file.h"

#include "platform/rtl/format.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QThread>

#include <sys/utsname.h>

#include <cmath>
#include <mutex>

namespace korvex {

namespace {

std::mutex gBuildMutex;
TBuildInfo gBuild;

// The system's text files read here (/etc/os-release, /proc/meminfo) are a
// few kilobytes.
constexpr int64_t kMaxTextFileBytes = 1024 * 1024;

QString ReadTextFile(const QString& Path) {
    QByteArray bytes;
    if (!ReadWholeFile(Path, kMaxTextFileBytes, bytes))
        return {};
    return QString::fromUtf8(bytes);
}

} // namespace

bool IsNT() {
    return true;
}

bool IsWin2000OrLater() {
    return true;
}

TBuildInfo BuildInfo() {
    std::scoped_lock lock(gBuildMutex);
    return gBuild;
}

void SetBuildInfo(const TBuildInfo& Info) {
    std::scoped_lock lock(gBuildMutex);
    gBuild = Info;
}

QString ReleaseNumberOf(const TBuildInfo& Info) {
    return rtl::Format(QStringLiteral("%4.4d.%2.2d%2.2d"),
                       {int(Info.Date.Year), int(Info.Date.Month), int(Info.Date.Day)}) +
           rtl::Format(QStringLiteral(".%d"), {Info.Build});
}

QString ReleaseNumber() {
    return ReleaseNumberOf(BuildInfo());
}

QString ReleaseText() {
    return QStringLiteral("R") + ReleaseNumber();
}

QString TitleWithRelease(const QString& Text) {
    return Text + QLatin1Char(' ') + ReleaseText();
}

QString ShortReleaseNumber() {
    return ReleaseNumber().mid(2);
}

QString VersionText(bool WithBuild) {
    const QString version = BuildInfo().VersionString;
    if (version.isEmpty())
        return ReleaseText();
    if (WithBuild)
        return rtl::Format(QStringLiteral("V%s (Build: %s)"), {version, ShortReleaseNumber()});
    return rtl::Format(QStringLiteral("V%s"), {version});
}

QString OSVersionTextOf(const TOSVersionInfo& Info) {
    QString name = QStringLiteral("Windows");
    uint32_t build = Info.Build;
    switch (Info.Platform) {
    case TOSVersionInfo::Win9x:
        name = QStringLiteral("Windows 95/98");
        if (Info.Major == 4 && Info.Minor == 0)
            name = QStringLiteral("Windows 95");
        else if (Info.Major == 4 && Info.Minor == 10)
            name = QStringLiteral("Windows 98");
        build &= 0xFFFF;
        break;
    case TOSVersionInfo::WinNT:
        name = QStringLiteral("Windows NT");
        if (Info.Major == 5)
            name = Info.Minor == 0 ? QStringLiteral("Windows 2000") : QStringLiteral("Windows XP");
        else if (Info.Major > 5)
            name = Info.Minor == 0 ? QStringLiteral("Windows Vista") : QStringLiteral("Windows 7");
        break;
    default:
        build = 0;
        return rtl::Format(QStringLiteral("%s %d.%d"), {name, Info.Major, Info.Minor});
    }
    const bool hasServicePack =
        !Info.ServicePack.isEmpty() && Info.ServicePack != QLatin1String(" ");
    if (hasServicePack)
        return rtl::Format(QStringLiteral("%s (Version %d.%d Build %d %s)"),
                           {name, Info.Major, Info.Minor, int64_t(build), Info.ServicePack});
    return rtl::Format(QStringLiteral("%s (Version %d.%d Build %d)"),
                       {name, Info.Major, Info.Minor, int64_t(build)});
}

QString LinuxVersionTextOf(const QString& OsRelease, const QString& KernelRelease) {
    QString name;
    for (const QString& line : OsRelease.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("PRETTY_NAME=")))
            continue;
        name = line.mid(12).trimmed();
        if (name.size() >= 2 && (name.front() == u'"' || name.front() == u'\'') &&
            name.back() == name.front())
            name = name.mid(1, name.size() - 2);
    }
    if (name.isEmpty())
        name = QStringLiteral("Linux");
    if (KernelRelease.isEmpty())
        return name;
    return name + QStringLiteral(" (Kernel ") + KernelRelease + QLatin1Char(')');
}

QString OSVersionText() {
    QString osRelease = ReadTextFile(QStringLiteral("/etc/os-release"));
    if (osRelease.isEmpty())
        osRelease = ReadTextFile(QStringLiteral("/usr/lib/os-release"));
    utsname uts{};
    const QString kernel = uname(&uts) == 0 ? QString::fromLocal8Bit(uts.release) : QString();
    return LinuxVersionTextOf(osRelease, kernel);
}

TMemoryStatus MemoryStatusFromMeminfo(const QString& Meminfo) {
    TMemoryStatus status;
    static const QRegularExpression row(QStringLiteral("^(\\w+):\\s+(\\d+)\\s*kB"),
                                        QRegularExpression::MultilineOption);
    bool haveAvailable = false;
    uint64_t memFree = 0;
    for (auto it = row.globalMatch(Meminfo); it.hasNext();) {
        const auto m = it.next();
        bool ok = false;
        const uint64_t kb = m.captured(2).toULongLong(&ok);
        if (!ok || kb > (UINT64_MAX >> 10))
            continue;
        if (m.captured(1) == QLatin1String("MemTotal"))
            status.TotalPhys = kb * 1024;
        else if (m.captured(1) == QLatin1String("MemAvailable")) {
            status.AvailPhys = kb * 1024;
            haveAvailable = true;
        } else if (m.captured(1) == QLatin1String("MemFree"))
            memFree = kb * 1024;
    }
    if (!haveAvailable)
        status.AvailPhys = memFree;
    if (status.AvailPhys > status.TotalPhys)
        status.AvailPhys = status.TotalPhys;
    status.MemoryLoad =
        status.TotalPhys == 0
            ? 0
            : int(std::nearbyint((1.0 - double(status.AvailPhys) / double(status.TotalPhys)) *
                                 100.0));
    return status;
}

QString MemoryStatusTextOf(const TMemoryStatus& Status) {
    if (Status.TotalPhys > 0) {
        const double total = double(Status.TotalPhys);
        const int inUse = int(std::nearbyint((1.0 - double(Status.AvailPhys) / total) * 100.0));
        return rtl::Format(QStringLiteral("%0.1n MB, %d%% in use."), {total / 1048576.0, inUse});
    }
    return rtl::Format(QStringLiteral("%0.0n MB, %d%% in use."), {0.0, Status.MemoryLoad});
}

QString MemoryStatusText() {
    return MemoryStatusTextOf(
        MemoryStatusFromMeminfo(ReadTextFile(QStringLiteral("/proc/meminfo"))));
}

int ProcessorCount() {
    return QThread::idealThreadCount();
}

QString SystemReportTextOf(const QString& OSText, const QString& MemoryText, int Cores,
                           const QString& SystemLanguage, const QString& SystemAbbrev,
                           const QString& UserLanguage, const QString& UserAbbrev) {
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("OS: ") + OSText + crlf +
           QStringLiteral("Memory available to Windows: ") + MemoryText + crlf +
           QStringLiteral("CPU-Cores detected: ") + rtl::IntToStr(Cores) + crlf +
           rtl::Format(QStringLiteral("System/User locale: %s [%s] / %s [%s]"),
                       {SystemLanguage, SystemAbbrev, UserLanguage, UserAbbrev});
}

namespace {

// The system-wide locale of the machine (LANG of /etc/default/locale or
// /etc/locale.conf); the C locale when none is configured.
QLocale SystemLocale() {
    for (const char* path : {"/etc/default/locale", "/etc/locale.conf"}) {
        const QString text = ReadTextFile(QString::fromLatin1(path));
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            if (!line.startsWith(QLatin1String("LANG=")))
                continue;
            QString value = line.mid(5).trimmed();
            value.remove(QLatin1Char('"'));
            return QLocale(value.section(QLatin1Char('.'), 0, 0));
        }
    }
    return QLocale::c();
}

QString LanguageName(const QLocale& Locale) {
    return QLocale::languageToString(Locale.language());
}

// Three letters, as ISO 639-2 gives them ("ENG", "DEU").
QString LanguageAbbrev(const QLocale& Locale) {
    return QLocale::languageToCode(Locale.language(), QLocale::ISO639Part2).toUpper();
}

} // namespace

QString SystemReportText() {
    const QLocale system = SystemLocale();
    const QLocale user = QLocale::system();
    return SystemReportTextOf(OSVersionText(), MemoryStatusText(), ProcessorCount(),
                              LanguageName(system), LanguageAbbrev(system), LanguageName(user),
                              LanguageAbbrev(user));
}

} // namespace korvex
