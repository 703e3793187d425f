#include "platform/fileopen/input_file.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvex {

int OpenInputAt(int Folder, const QByteArray& Name, int Flags, int& Error) {
    if (Name.isEmpty()) {
        Error = ENOENT;
        return -1;
    }
    // O_NONBLOCK: a FIFO under the name must not block the open; it is then
    // refused like every other file that is no regular file.
    const int fd = ::openat(Folder, Name.constData(), Flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
        Error = errno;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        Error = S_ISDIR(st.st_mode) ? EISDIR : kErrorNotRegularFile;
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    Error = 0;
    return fd;
}

int ReadInputBytes(int Handle, int64_t MaxBytes, QByteArray& Bytes) {
    Bytes.clear();
    struct stat st {};
    // The size the system tells is only a first guess: a file of /proc tells
    // 0, and a file may grow while it is read.
    if (::fstat(Handle, &st) == 0 && st.st_size > 0)
        Bytes.reserve(qsizetype(std::min<int64_t>(st.st_size, MaxBytes) + 1));
    char block[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(Handle, block, sizeof block);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            Bytes.clear();
            return error;
        }
        if (n == 0)
            return 0;
        if (int64_t(Bytes.size()) + n > MaxBytes) {
            Bytes.clear();
            return EFBIG;
        }
        Bytes.append(block, qsizetype(n));
    }
}

int ReadInputFile(const QString& FileName, int64_t MaxBytes, QByteArray& Bytes) {
    Bytes.clear();
    int error = 0;
    const int fd = OpenInputAt(AT_FDCWD, QFile::encodeName(FileName), O_RDONLY, error);
    if (fd < 0)
        return error;
    error = ReadInputBytes(fd, MaxBytes, Bytes);
    ::close(fd);
    return error;
}

QString InputErrorText(int Error) {
    switch (Error) {
    case kErrorNotRegularFile:
        return QStringLiteral("Not a regular file");
    case kErrorForeignLink:
        return QStringLiteral("A link made by another user");
    case kErrorForeignFile:
        return QStringLiteral("A file of another user");
    default:
        break;
    }
    char buffer[256];
    // GNU strerror_r returns the text, which need not lie in buffer.
    return QString::fromLocal8Bit(strerror_r(Error, buffer, sizeof buffer));
}

QString InputRefusalText(const QString& FileName, int Error) {
    if (Error == 0)
        return QString();
    if (Error == kErrorNotRegularFile)
        return FileName + QStringLiteral(" is not a regular file.");
    return FileName + QStringLiteral(": ") + InputErrorText(Error) + QLatin1Char('.');
}

} // namespace korvex
