#include "lib/files/file.h"

#include "lib/files/in_place.h"
#include "lib/files/output_folder.h"
#include "lib/files/share_lock.h"
#include "lib/files/sibling_file.h"
#include "lib/files/stream_utils.h"
#include "platform/rtl/binary.h"

#include <QFile>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvex {

namespace {

bool IsNoFileName(const QString& name) {
    return name.isEmpty() || name == QLatin1String("<none>");
}

QDateTime UtcTime(const struct timespec& t) {
    return QDateTime::fromMSecsSinceEpoch(int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000, Qt::UTC);
}

} // namespace

TFile::TFile(const QString& AFileName) : FFileName(AFileName) {}

TFile::~TFile() {
    TFile::Close();
}

bool TFile::OpenExisting(bool ForWrite, TFileShare Share) {
    Close();
    if (IsNoFileName(FFileName))
        return false;
    // A missing file leaves FError as it was: callers tell "not found" apart.
    const int before = FError;
    const int fd = ForWrite
                       ? OpenInPlace(FFileName, Share, FError)
                       : OpenShared(QFile::encodeName(FFileName), O_RDONLY, false, Share, FError);
    if (fd < 0) {
        if (FError == ENOENT)
            FError = before;
        return false;
    }
    FStream = std::make_unique<TFileStream>(fd, FFileName);
    return true;
}

bool TFile::OpenRead(TFileShare Share) {
    return OpenExisting(false, Share);
}

bool TFile::OpenWrite(TFileShare Share) {
    return OpenExisting(true, Share);
}

bool TFile::OpenReadShareDenyNone() {
    return OpenRead(fsReadWrite);
}

bool TFile::OpenCreate() {
    Close();
    // "<none>" stands for a missing file: it is never created under that name.
    if (IsNoFileName(FFileName)) {
        FError = ENOENT;
        return false;
    }
    const int fd = CreateOutputFile(FFileName, FError, &FFolder);
    if (fd < 0) {
        FFolder.reset();
        return false;
    }
    FStream = std::make_unique<TFileStream>(fd, FFileName);
    FError = 0;
    return true;
}

bool TFile::OpenHandle(int Handle) {
    Close();
    if (Handle < 0)
        return false;
    FStream = std::make_unique<TFileStream>(Handle, FFileName);
    FError = 0;
    return true;
}

bool TFile::Reset() {
    if (IsOpen())
        return Seek(0, soBeginning);
    return OpenWrite(fsRead);
}

bool TFile::Seek(int64_t Position, TSeekOrigin Origin) {
    if (!FStream)
        return false;
    errno = 0;
    return FStream->Seek(Position, Origin) >= 0 || KeepSystemError(EINVAL);
}

bool TFile::KeepSystemError(int AFallback) {
    // An interrupted call was repeated by the stream: it is not the reason.
    FError = errno != 0 && errno != EINTR ? errno : AFallback;
    return false;
}

bool TFile::Close() {
    FStream.reset();
    FFolder.reset();
    return true;
}

bool TFile::Write(const void* Buffer, int64_t Size) {
    if (!FStream || Size < 0)
        return false;
    errno = 0;
    // A write that stops short without a system error still lost bytes.
    return Size == 0 || FStream->Write(Buffer, Size) == Size || KeepSystemError(EIO);
}

bool TFile::Read(void* Buffer, int64_t Size) {
    return ReadAt(-1, Buffer, Size);
}

bool TFile::ReadAt(int64_t Position, void* Buffer, int64_t Size) {
    if (!FStream || Size < 0)
        return false;
    errno = 0;
    // A position below 0: at the file position.
    if (Size == 0 || (Position < 0 ? FStream->Read(Buffer, Size)
                                   : FStream->ReadAt(Position, Buffer, Size)) == Size)
        return true;
    // The end of the file is no system error.
    if (errno != 0 && errno != EINTR)
        FError = errno;
    return false;
}

bool TFile::WriteString(const QString& S) {
    QByteArray bytes(S.size() * 2, Qt::Uninitialized);
    auto* p = reinterpret_cast<uint8_t*>(bytes.data());
    for (qsizetype i = 0; i < S.size(); ++i)
        rtl::PutU16(p + 2 * i, S[i].unicode());
    return Write(bytes.constData(), bytes.size());
}

bool TFile::WriteString(const QByteArray& S) {
    return Write(S.constData(), S.size());
}

bool TFile::WriteBytes(const std::vector<uint8_t>& B) {
    return Write(B.data(), int64_t(B.size()));
}

bool TFile::TruncateFile() {
    if (!FStream)
        return false;
    errno = 0;
    const int64_t pos = FStream->Seek(0, soCurrent);
    return (pos >= 0 && ::ftruncate(FStream->Handle(), off_t(pos)) == 0) || KeepSystemError(EIO);
}

bool TFile::SetEndOfFile() {
    return TruncateFile();
}

QString TFile::GetErrorMessage() const {
    return SysErrorMessage(FError);
}

int64_t TFile::Size() const {
    if (!FStream)
        return 0;
    const int64_t size = FStream->Size();
    return size < 0 ? 0 : size;
}

int64_t TFile::FilePos() const {
    if (!FStream)
        return 0;
    const int64_t pos = FStream->Seek(0, soCurrent);
    return pos < 0 ? 0 : pos;
}

// DOS date-time: bits 25..31 year - 1980, 21..24 month, 16..20 day,
// 11..15 hour, 5..10 minute, 0..4 seconds / 2; local time.
int32_t TFile::Date() const {
    if (!FStream)
        return 0;
    struct stat st;
    if (::fstat(FStream->Handle(), &st) != 0)
        return -1;
    struct tm t;
    const time_t mtime = st.st_mtim.tv_sec;
    if (!::localtime_r(&mtime, &t))
        return -1;
    const int year = t.tm_year + 1900;
    if (year < 1980 || year > 2107)
        return -1;
    const uint32_t date = uint32_t((year - 1980) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
    const uint32_t time = uint32_t(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2);
    return int32_t(date << 16 | time);
}

bool TFile::SetDate(int32_t Value) {
    if (!FStream)
        return false;
    const uint32_t v = uint32_t(Value);
    struct tm t = {};
    t.tm_sec = int(v & 31) * 2;
    t.tm_min = int(v >> 5 & 63);
    t.tm_hour = int(v >> 11 & 31);
    t.tm_mday = int(v >> 16 & 31);
    t.tm_mon = int(v >> 21 & 15) - 1;
    t.tm_year = int(v >> 25 & 127) + 80;
    t.tm_isdst = -1;
    static constexpr int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (t.tm_sec > 59 || t.tm_min > 59 || t.tm_hour > 23 || t.tm_mon < 0 || t.tm_mon > 11 ||
        t.tm_mday < 1 || t.tm_mday > kDays[t.tm_mon])
        return false;
    const int year = t.tm_year + 1900;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (t.tm_mon == 1 && t.tm_mday == 29 && !leap)
        return false;
    const time_t when = ::mktime(&t);
    if (when == time_t(-1))
        return false;
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT; // last access stays
    times[1].tv_sec = when;
    times[1].tv_nsec = 0;
    return ::futimens(FStream->Handle(), times) == 0;
}

bool TFile::FlushFileBuffers() {
    if (!FStream)
        return false;
    errno = 0;
    return ::fsync(FStream->Handle()) == 0 || KeepSystemError(EIO);
}

bool TFile::GetFileInfo(TFileInfo& FileInfo) const {
    if (!FStream)
        return false;
    struct stat st;
    if (::fstat(FStream->Handle(), &st) != 0)
        return false;
    FileInfo.Size = int64_t(st.st_size);
    FileInfo.LastAccessTime = UtcTime(st.st_atim);
    FileInfo.LastWriteTime = UtcTime(st.st_mtim);
    FileInfo.ChangeTime = UtcTime(st.st_ctim);
    FileInfo.Device = uint64_t(st.st_dev);
    FileInfo.Inode = uint64_t(st.st_ino);
    FileInfo.NumberOfLinks = uint64_t(st.st_nlink);
    FileInfo.Mode = uint32_t(st.st_mode);
    return true;
}

int64_t TFile::StreamToFile(TStream& Source, int64_t Count) {
    if (!FStream)
        return 0;
    try {
        return CopyStreamData(Source, *FStream, Count);
    } catch (const EStreamError&) {
        return 0;
    }
}

int64_t TFile::FileToStream(TStream& Target, int64_t Count) {
    if (!FStream)
        return 0;
    try {
        return CopyStreamData(*FStream, Target, Count);
    } catch (const EStreamError&) {
        return 0;
    }
}

} // namespace korvex
