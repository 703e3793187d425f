#include "lib/files/stream.h"

#include "lib/files/sibling_file.h"

#include "lib/files/sys_error.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvex {

namespace {

// One system call moves at most this much, so that counts stay in ssize_t.
constexpr int64_t kMaxChunk = int64_t(1) << 30;

} // namespace

EStreamError::EStreamError(const QString& Message) : std::runtime_error(Message.toStdString()) {}

int64_t TStream::Size() {
    const int64_t pos = Seek(0, soCurrent);
    if (pos < 0)
        return -1;
    const int64_t size = Seek(0, soEnd);
    Seek(pos, soBeginning);
    return size;
}

void TStream::SetSize(int64_t) { throw EStreamError(QStringLiteral("Stream size cannot be changed")); }

void TStream::SetPosition(int64_t Pos) {
    if (Seek(Pos, soBeginning) != Pos)
        throw EStreamError(QStringLiteral("Stream seek error"));
}

void TStream::ReadBuffer(void* Buffer, int64_t Count) {
    if (Count > 0 && Read(Buffer, Count) != Count)
        throw EStreamError(QStringLiteral("Stream read error"));
}

void TStream::WriteBuffer(const void* Buffer, int64_t Count) {
    if (Count > 0 && Write(Buffer, Count) != Count)
        throw EStreamError(QStringLiteral("Stream write error"));
}

// --- THandleStream --------------------------------------------------------

THandleStream::THandleStream(int AHandle, bool AOwnsHandle) : FHandle(AHandle), FOwnsHandle(AOwnsHandle) {}

THandleStream::~THandleStream() {
    if (FOwnsHandle && FHandle >= 0)
        ::close(FHandle);
}

namespace {

// Moves Count bytes in chunks of at most kMaxChunk through AMove(done, chunk)
// (a read or write call that returns the bytes moved or -1), again after an
// interruption, until the call moves nothing or fails; the bytes moved.
template <typename TMove> int64_t MoveInChunks(int64_t Count, TMove AMove) {
    int64_t done = 0;
    while (done < Count) {
        const ssize_t n = AMove(done, size_t(std::min(Count - done, kMaxChunk)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

} // namespace

int64_t THandleStream::Read(void* Buffer, int64_t Count) {
    auto* p = static_cast<char*>(Buffer);
    return MoveInChunks(Count,
                        [&](int64_t done, size_t n) { return ::read(FHandle, p + done, n); });
}

int64_t THandleStream::ReadAt(int64_t Position, void* Buffer, int64_t Count) {
    auto* p = static_cast<char*>(Buffer);
    return MoveInChunks(Count, [&](int64_t done, size_t n) {
        return ::pread(FHandle, p + done, n, off_t(Position + done));
    });
}

int64_t THandleStream::Write(const void* Buffer, int64_t Count) {
    const auto* p = static_cast<const char*>(Buffer);
    return MoveInChunks(Count,
                        [&](int64_t done, size_t n) { return ::write(FHandle, p + done, n); });
}

int64_t THandleStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    const int whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
    const off_t pos = ::lseek(FHandle, off_t(Offset), whence);
    return pos < 0 ? -1 : int64_t(pos);
}

int64_t THandleStream::Size() {
    struct stat st;
    if (::fstat(FHandle, &st) != 0)
        return -1;
    return int64_t(st.st_size);
}

void THandleStream::SetSize(int64_t NewSize) {
    if (NewSize < 0)
        throw EStreamError(QStringLiteral("Invalid stream size"));
    int rc;
    do
        rc = ::ftruncate(FHandle, off_t(NewSize));
    while (rc != 0 && errno == EINTR);
    if (rc != 0)
        throw EStreamError(SysErrorMessage(errno));
}

// --- TFileStream ----------------------------------------------------------

TFileStream::TFileStream(int AHandle, const QString& AFileName)
    : THandleStream(AHandle, true), FFileName(AFileName) {}

std::unique_ptr<TFileStream> TFileStream::Open(const QString& AFileName, TFileMode Mode, int* Error) {
    int flags = O_CLOEXEC;
    switch (Mode) {
    case fmOpenRead:
        flags |= O_RDONLY;
        break;
    case fmOpenReadWrite:
        flags |= O_RDWR;
        break;
    case fmCreate: {
        // A new file in place of the old one, as every output is made.
        int error = 0;
        const int fd = CreateOutputFile(AFileName, error);
        if (Error)
            *Error = error;
        return fd < 0 ? nullptr : std::make_unique<TFileStream>(fd, AFileName);
    }
    }
    const QByteArray name = QFile::encodeName(AFileName);
    const int fd = name.isEmpty() ? -1 : ::open(name.constData(), flags, 0666);
    if (fd < 0) {
        if (Error)
            *Error = name.isEmpty() ? ENOENT : errno;
        return nullptr;
    }
    if (Error)
        *Error = 0;
    return std::make_unique<TFileStream>(fd, AFileName);
}

} // namespace korvex
