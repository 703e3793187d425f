#include "lib/files/file_utils.h"

#include "lib/files/output_folder.h"
#include "lib/files/share_lock.h"
#include "lib/files/sibling_file.h"
#include "lib/files/sys_error.h"
#include "platform/fileopen/input_file.h"
#include "platform/fileopen/trusted_path.h"
#include "platform/rtl/format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace korvex {

namespace {

const QString kNone = QStringLiteral("<none>");
const QString kUp = QStringLiteral("..");

// The program-wide list of temporary files; what is left in it is deleted when
// the program ends.
struct TTempFileList {
    std::mutex Lock; // protects Names
    QStringList Names;
    ~TTempFileList() { DeleteTempFiles(); }
};

TTempFileList& TempFileList() {
    static TTempFileList list;
    return list;
}

std::unique_ptr<THandleStream> MakeStream(int fd, const QString& FileName, bool AsFileStream) {
    if (fd < 0)
        return nullptr;
    if (AsFileStream)
        return std::make_unique<TFileStream>(fd, FileName);
    return std::make_unique<THandleStream>(fd, true);
}

// The canonical form of as much of Path as exists, the rest appended.
QString Resolve(const QString& Path) {
    const QFileInfo info(Path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString parent = info.path();
    if (parent == Path || info.fileName().isEmpty())
        return Path;
    QString folder = Resolve(parent);
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + info.fileName();
}

} // namespace

QString ChangeFileExt(const QString& FileName, const QString& Ext) {
    const qsizetype slash = FileName.lastIndexOf(u'/');
    const qsizetype dot = FileName.lastIndexOf(u'.');
    return (dot > slash ? FileName.left(dot) : FileName) + Ext;
}

QString ShortenPath(const QString& FileName, int MaxLen) {
    if (FileName == kNone)
        return FileName;
    const QString full = QDir::cleanPath(QFileInfo(FileName).absoluteFilePath());
    if (full.size() <= MaxLen)
        return full;
    const qsizetype slash = full.lastIndexOf(u'/');
    QString folder = full.left(slash + 1);
    const QString name = full.mid(slash + 1);

    // Innermost folders first: each folder name becomes "..". The root "/"
    // itself stays.
    for (qsizetype p = folder.size() - 2; p >= 0 && folder.size() + name.size() > MaxLen; --p) {
        if (folder[p] != u'/' || (p > 0 && folder[p - 1] == u'/'))
            continue;
        const qsizetype next = folder.indexOf(u'/', p + 1);
        if (next > p + 1)
            folder.replace(p + 1, next - p - 1, kUp);
    }
    if (folder.size() + name.size() <= MaxLen)
        return folder + name;

    // Still too long: the ".." folders collapse into one "...", placed where
    // the first of them was. (A path expanded above holds no ".." of its own.)
    QStringList parts = folder.split(u'/'); // "" first (root) and last (trailing "/")
    qsizetype first = -1;
    for (qsizetype i = parts.size() - 1; i >= 0; --i) {
        if (parts[i] == kUp) {
            parts.removeAt(i);
            first = i;
        }
    }
    if (first >= 0)
        parts.insert(first, QStringLiteral("..."));
    return parts.join(u'/') + name;
}

QString GetTempFolder() {
    QString folder = QDir::tempPath();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QString GetTempFileNameIn(const QString& Folder, const QString& Prefix) {
    QString name;
    const int fd = MakeTempFile(Folder, Prefix, name);
    if (fd < 0)
        return {};
    ::close(fd);
    return name;
}

int CreateTempFile(const QString& Folder, const QString& Prefix, QString& FileName) {
    const int fd = MakeTempFile(Folder, Prefix, FileName);
    if (fd >= 0)
        ::unlink(QFile::encodeName(FileName).constData());
    return fd;
}

std::unique_ptr<THandleStream> OpenFileStreamReadWrite(const QString& FileName, bool AsFileStream) {
    int error = 0;
    const std::shared_ptr<const TOutputFolder> folder = TOutputFolder::Open(FileName, error);
    if (!folder)
        return nullptr;
    int fd =
        OpenSharedAt(folder->Handle(), folder->Name(), O_RDWR | O_NOFOLLOW, true, fsRead, error);
    if (fd < 0 && error == ENOENT)
        fd = OpenSharedAt(folder->Handle(), folder->Name(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW,
                          true, fsRead, error);
    return MakeStream(fd, FileName, AsFileStream);
}

std::unique_ptr<THandleStream> OpenFileStreamShared(const QString& FileName, bool AsFileStream) {
    int error = 0;
    const int fd = OpenShared(QFile::encodeName(FileName), O_RDONLY, false, fsReadWrite, error);
    return MakeStream(fd, FileName, AsFileStream);
}

TFileReplacement::TFileReplacement(const QString& FileName) : FFileName(FileName) {}

TFileReplacement::~TFileReplacement() {
    Discard();
}

int TFileReplacement::Begin() {
    Discard();
    auto sibling = std::make_unique<TSiblingFile>(FFileName);
    int error = sibling->Probe();
    FHadFile = error == 0 && sibling->OldHandle() >= 0;
    FHadForeignFile = FHadFile && !sibling->OldIsOwn();
    if (error == 0)
        error = sibling->Create();
    // The writer writes through the descriptor that was made, which nobody
    // else of the suite may open meanwhile; the name takes it only when all
    // is on the disk.
    if (error == 0)
        error = AcquireShareLock(sibling->Handle(), true, true, fsNone);
    const int fd = error == 0 ? ::fcntl(sibling->Handle(), F_DUPFD_CLOEXEC, 0) : -1;
    if (error == 0 && fd < 0)
        error = errno;
    if (error != 0) {
        sibling->Discard();
        return error;
    }
    FFile = std::make_unique<TFile>(sibling->TempName());
    FFile->OpenHandle(fd);
    FSibling = std::move(sibling);
    return 0;
}

int TFileReplacement::Commit() {
    if (!FSibling)
        return EBADF;
    int error = 0;
    if (!FFile->FlushFileBuffers())
        error = FFile->Error() != 0 ? FFile->Error() : EIO;
    if (error == 0)
        error = FSibling->Commit();
    if (error != 0)
        Discard();
    FFile.reset();
    FSibling.reset();
    return error;
}

void TFileReplacement::Discard() {
    FFile.reset();
    if (FSibling)
        FSibling->Discard();
    FSibling.reset();
}

bool ReplaceFileWith(const QString& FileName, const std::function<bool(TFile&)>& Writer,
                     int* Error) {
    TFileReplacement out(FileName);
    int error = out.Begin();
    if (error == 0) {
        bool ok = false;
        try {
            ok = Writer(out.File());
        } catch (...) {
            out.Discard();
            throw;
        }
        if (!ok)
            error = out.File().Error() != 0 ? out.File().Error() : EIO;
    }
    if (error == 0)
        error = out.Commit();
    if (Error)
        *Error = error;
    return error == 0;
}

bool ReplaceFileThroughDevice(const QString& FileName,
                              const std::function<bool(QIODevice& Out)>& Writer, QString& Error) {
    QString deviceError;
    int error = 0;
    const bool ok = ReplaceFileWith(
        FileName,
        [&](TFile& Out) {
            QFile device;
            if (!device.open(Out.Stream()->Handle(), QIODevice::WriteOnly,
                             QFileDevice::DontCloseHandle))
                return false;
            const bool written = Writer(device) && device.flush();
            if (!written && device.error() != QFileDevice::NoError)
                deviceError = device.errorString();
            return written;
        },
        &error);
    Error = ok ? QString() : !deviceError.isEmpty() ? deviceError : SysErrorMessage(error);
    return ok;
}

bool WriteWholeFile(const QString& FileName, const QByteArray& Bytes, int* Error) {
    return ReplaceFileWith(
        FileName, [&](TFile& Out) { return Out.WriteString(Bytes); }, Error);
}

bool CopyFileTo(const QString& Source, const QString& Target, int* Error) {
    TFile source(Source);
    struct stat st {};
    if (!source.OpenReadShareDenyNone() || ::fstat(source.Stream()->Handle(), &st) != 0) {
        if (Error)
            *Error = source.Error() != 0 ? source.Error() : ENOENT;
        return false;
    }
    return ReplaceFileWith(
        Target,
        [&](TFile& Out) {
            if (::fchmod(Out.Stream()->Handle(), st.st_mode & 0777) != 0)
                return false;
            return Out.StreamToFile(*source.Stream(), 0) == source.Size();
        },
        Error);
}

int OpenAppendOwnFile(const QString& FileName, int& Error, uid_t* Owner) {
    const QByteArray name = QFile::encodeName(FileName);
    // A name that becomes a link between the walk and the open is walked
    // again, this often at most.
    constexpr int Attempts = 3;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        TTrustedPath path;
        if ((Error = path.Resolve(name)) != 0)
            return -1;
        // Opened as every input is: a FIFO under the name neither blocks nor
        // is taken. O_NOFOLLOW: what the walk found to be no link is opened as
        // it is.
        const int fd = OpenInputAt(path.Folder(), path.Name(),
                                   O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW, Error);
        struct stat st {};
        if (fd < 0) {
            if (Error == ELOOP)
                continue;
            // Another user's file that the system does not let the user
            // write is named as theirs too: that is what the user can act on.
            if ((Error == EACCES || Error == EPERM) &&
                ::fstatat(path.Folder(), path.Name().constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISREG(st.st_mode) && st.st_uid != ::geteuid()) {
                Error = kErrorForeignFile;
                if (Owner)
                    *Owner = st.st_uid;
            }
            return -1;
        }
        if (::fstat(fd, &st) != 0) {
            Error = errno;
        } else if (st.st_uid != ::geteuid()) {
            Error = kErrorForeignFile;
            if (Owner)
                *Owner = st.st_uid;
        } else {
            return fd;
        }
        ::close(fd);
        return -1;
    }
    Error = ELOOP;
    return -1;
}

QString NormalizedPath(const QString& FileName) {
    const QString full = QDir::cleanPath(QFileInfo(FileName).absoluteFilePath());
    const qsizetype slash = full.lastIndexOf(u'/');
    const QString name = full.mid(slash + 1);
    if (name.contains(u'*') || name.contains(u'?')) {
        QString folder = Resolve(full.left(slash > 0 ? slash : 1));
        if (!folder.endsWith(u'/'))
            folder += u'/';
        return folder + name;
    }
    return Resolve(full);
}

bool SamePath(const QString& A, const QString& B) {
    return NormalizedPath(A) == NormalizedPath(B);
}

bool SameFile(const QString& A, const QString& B) {
    if (A.isEmpty() || B.isEmpty())
        return false;
    if (SamePath(A, B))
        return true;
    struct stat a {
    }, b{};
    if (::stat(QFile::encodeName(A).constData(), &a) != 0 ||
        ::stat(QFile::encodeName(B).constData(), &b) != 0)
        return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

QString ByteSizeUnit(int64_t Size, int64_t& Divisor) {
    constexpr int64_t KB = 1024, MB = KB * 1024, GB = MB * 1024, TB = GB * 1024;
    if (Size < KB) {
        Divisor = 1;
        return QStringLiteral("B");
    }
    if (Size < 1000 * KB) {
        Divisor = KB;
        return QStringLiteral("KB");
    }
    if (Size < 1000 * MB) {
        Divisor = MB;
        return QStringLiteral("MB");
    }
    if (Size < 1000 * GB) {
        Divisor = GB;
        return QStringLiteral("GB");
    }
    Divisor = TB;
    return QStringLiteral("TB");
}

QString FormatByteSize(int64_t Size) {
    int64_t divisor = 1;
    const QString unit = ByteSizeUnit(Size, divisor);
    const long double value = static_cast<long double>(Size) / static_cast<long double>(divisor);
    const char* pattern = divisor <= 1024          ? "%0.0n %s"
                          : divisor == 1024 * 1024 ? "%0.1n %s"
                                                   : "%0.2n %s";
    return rtl::Format(QString::fromLatin1(pattern), {value, unit});
}

void AddTempFile(const QString& FileName) {
    TTempFileList& list = TempFileList();
    std::scoped_lock lock(list.Lock);
    list.Names.append(FileName);
}

QStringList TempFiles() {
    TTempFileList& list = TempFileList();
    std::scoped_lock lock(list.Lock);
    return list.Names;
}

void DeleteTempFiles() {
    TTempFileList& list = TempFileList();
    for (;;) {
        QString name;
        {
            std::scoped_lock lock(list.Lock);
            if (list.Names.isEmpty())
                return;
            name = list.Names.takeFirst();
        }
        const QByteArray path = QFile::encodeName(name);
        if (!path.isEmpty())
            ::unlink(path.constData()); // failures are ignored
    }
}

} // namespace korvex
