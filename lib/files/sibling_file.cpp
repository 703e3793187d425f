#include "lib/files/sibling_file.h"

#include "lib/files/file_utils.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace korvex {

namespace {

// The process's file-mode creation mask, read without changing it (umask(2)
// would set it for every thread for a moment).
mode_t CurrentUmask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (QByteArray line = status.readLine(4096); !line.isEmpty(); line = status.readLine(4096))
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask & 0777);
            }
    return 022;
}

// Whether Name, not followed when it is a link, is the file Own describes.
bool Holds(const QByteArray& Name, const struct stat& Own) {
    struct stat st {};
    return ::lstat(Name.constData(), &st) == 0 && st.st_dev == Own.st_dev &&
           st.st_ino == Own.st_ino;
}

} // namespace

int ProbeOldFile(const QByteArray& Name, int& Handle, struct stat& Stat) {
    Handle = -1;
    struct stat st {};
    if (::lstat(Name.constData(), &st) != 0)
        return errno == ENOENT ? 0 : errno;
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    if (!S_ISREG(st.st_mode))
        return 0;
    // O_NONBLOCK: a FIFO swapped in since the look must not block the open.
    const int fd = ::open(Name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A name that has become a link, or gone, since the look holds no file
        // to keep; any other refusal (EACCES for a file the user may not
        // write) keeps the old file.
        return errno == ELOOP || errno == ENOENT ? 0 : errno;
    }
    int refusal = 0;
    if (::fstat(fd, &Stat) != 0)
        refusal = errno;
    else if (S_ISDIR(Stat.st_mode))
        refusal = EISDIR;
    else if (S_ISREG(Stat.st_mode) && Stat.st_uid == ::geteuid() && (Stat.st_mode & S_IWUSR) == 0)
        refusal = EACCES; // the user's read-only mark, which root's open ignores
    if (refusal != 0 || !S_ISREG(Stat.st_mode)) {
        ::close(fd);
        return refusal;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    Handle = fd;
    return 0;
}

int MakeTempFile(const QString& Folder, const QString& Prefix, QString& FileName) {
    QString folder = Folder.isEmpty() ? GetTempFolder() : Folder;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    QByteArray pattern = QFile::encodeName(folder + Prefix) + "XXXXXX.tmp";
    const int fd = ::mkostemps(pattern.data(), 4, O_CLOEXEC);
    if (fd < 0)
        return -1;
    FileName = QFile::decodeName(pattern);
    return fd;
}

mode_t NewFileMode() {
    return 0666 & ~CurrentUmask();
}

mode_t ReplacementMode(int Handle, const struct stat& Stat) {
    return Handle >= 0 && Stat.st_uid == ::geteuid() ? Stat.st_mode & 07777 : NewFileMode();
}

int CreateSiblingFile(const QString& FileName, QString& TempName) {
    const QFileInfo target(FileName);
    // The name's start keeps the temporary name recognisable and, at 60
    // characters, within the system's 255 bytes for a name.
    return MakeTempFile(target.absolutePath(), target.fileName().left(60) + QStringLiteral("."),
                        TempName);
}

int RenameOver(int Handle, const QString& TempName, const QString& FileName) {
    struct stat own {};
    if (::fstat(Handle, &own) != 0)
        return errno;
    const QByteArray temp = QFile::encodeName(TempName);
    const QByteArray name = QFile::encodeName(FileName);
    if (!Holds(temp, own))
        return EEXIST;
    if (::rename(temp.constData(), name.constData()) != 0)
        return errno;
    return Holds(name, own) ? 0 : EEXIST;
}

void RemoveSiblingFile(int Handle, const QString& TempName) {
    struct stat own {};
    const QByteArray temp = QFile::encodeName(TempName);
    if (::fstat(Handle, &own) == 0 && Holds(temp, own))
        ::unlink(temp.constData());
}

} // namespace korvex
