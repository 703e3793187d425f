#include "apps/verification/report/report_files.h"

#include "lib/files/file_utils.h"
#include "lib/files/open_refusal.h"
#include "platform/rtl/ansi.h"

#include <QFile>

#include <cerrno>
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

// Result and summary files grow over runs: they stay the user's own (no link,
// no file of another user under the name).
std::unique_ptr<QFile> OpenForAppend(const QString& AFileName, QString* AWhy) {
    int error = 0;
    const int fd = OpenAppendOwnFile(AFileName, error);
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
        *AWhy = OpenRefusalText(AFileName, error);
    return nullptr;
}

} // namespace korvex
