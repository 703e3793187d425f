#include "apps/verification/report/report_files.h"

#include "lib/files/file.h"
#include "lib/files/file_utils.h"
#include "lib/files/in_place.h"
#include "lib/files/open_refusal.h"
#include "platform/rtl/ansi.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <cerrno>
#include <pwd.h>
#include <unistd.h>

namespace korvex {

bool WriteAnsiLine(QFile& AFile, const QString& AText) {
    const QByteArray bytes = rtl::StringToAnsi(AText) + "\r\n";
    return AFile.write(bytes) == bytes.size();
}

// The row that stands for the step rows of a test that was not run: "n/a" in
// each of the file's AColumns columns, aligned as the measured rows.
QString NotRunRow(int AColumns) {
    QString row = QStringLiteral("%1").arg(QStringLiteral("n/a"), 4);
    for (int i = 1; i < AColumns; ++i)
        row += QStringLiteral("\t%1").arg(QStringLiteral("n/a"), 10);
    return row;
}

QString SingleFieldText(const QString& AText) {
    QString text = AText;
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || u == 0x85 || u == 0x2028 || u == 0x2029)
            c = u' ';
    }
    return text;
}

bool ReadFirstLine(const QString& AFileName, QString& ALine, QString* AWhy) {
    // A header is a few hundred bytes; a longer first line differs from any.
    constexpr int64_t Limit = 64 * 1024;
    ALine.clear();
    TFile file(AFileName);
    if (!file.OpenReadShareDenyNone()) {
        if (AWhy)
            *AWhy = OpenRefusalText(AFileName, file.Error() ? file.Error() : ENOENT);
        return false;
    }
    QByteArray bytes(qsizetype(std::min(file.Size(), Limit)), '\0');
    if (!bytes.isEmpty() && !file.ReadAt(0, bytes.data(), bytes.size())) {
        if (AWhy)
            *AWhy = OpenRefusalText(AFileName, file.Error() ? file.Error() : EIO);
        return false;
    }
    if (const qsizetype end = bytes.indexOf('\n'); end >= 0)
        bytes.truncate(end);
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    ALine = rtl::AnsiToString(bytes);
    return true;
}

QString SummaryFileBeside(const QString& AFileName, int ANumber) {
    const QFileInfo info(AFileName);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? AFileName : AFileName.chopped(suffix.size() + 1);
    return QStringLiteral("%1-%2").arg(base).arg(ANumber) +
           (suffix.isEmpty() ? QString() : u'.' + suffix);
}

namespace {

// The account name of AUid, or "user id <number>" for an id without one.
QString UserNameOf(uid_t AUid) {
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(AUid, &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name &&
        *found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return QStringLiteral("user id %1").arg(AUid);
}

// Why AFileName cannot be appended to, in the words of an append.
QString AppendRefusalText(const QString& AFileName, int AError, uid_t AOwner) {
    if (AError == kErrorForeignFile)
        return QStringLiteral("%1 belongs to another user (%2).")
            .arg(AFileName, UserNameOf(AOwner));
    if (AError == kErrorForeignLink) {
        const QString link = ForeignLinkOf(AFileName);
        return (link.isEmpty() ? AFileName : link) +
               QStringLiteral(" is a link made by another user.");
    }
    return OpenRefusalText(AFileName, AError);
}

} // namespace

std::unique_ptr<QFile> OpenForAppend(const QString& AFileName, QString* AWhy, bool* AForeign) {
    int error = 0;
    uid_t owner = 0;
    const int fd = OpenAppendOwnFile(AFileName, error, &owner);
    if (fd >= 0) {
        auto file = std::make_unique<QFile>(AFileName);
        // Unbuffered: a line that cannot be written (a full disk) fails at
        // its write, not unseen when the file is closed.
        if (file->open(fd, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered,
                       QFileDevice::AutoCloseHandle))
            return file;
        error = EBADF;
        ::close(fd);
    }
    if (AWhy)
        *AWhy = AppendRefusalText(AFileName, error, owner);
    if (AForeign)
        *AForeign = error == kErrorForeignFile;
    return nullptr;
}

} // namespace korvex
