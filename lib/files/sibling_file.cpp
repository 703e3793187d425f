#include "lib/files/sibling_file.h"

#include "lib/files/file_utils.h"
#include "lib/files/share_lock.h"
#include "lib/files/sys_error.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace korvex {

namespace {

// The access ACL of a file, as the system keeps it.
constexpr const char* kAccessAcl = "system.posix_acl_access";
// More than any ACL the system lets a file have.
constexpr ssize_t kMaxAclBytes = 64 * 1024;

// The access ACL of Old into Acl (empty when it has none, or the file system
// has no ACLs). 0, or the errno value of the failure.
int ReadAcl(int Old, std::vector<char>& Acl) {
    Acl.clear();
    ssize_t size = ::fgetxattr(Old, kAccessAcl, nullptr, 0);
    if (size > kMaxAclBytes)
        return E2BIG;
    if (size > 0) {
        Acl.resize(size_t(size));
        size = ::fgetxattr(Old, kAccessAcl, Acl.data(), Acl.size());
    }
    if (size < 0) {
        Acl.clear();
        return errno == ENODATA || errno == ENOTSUP ? 0 : errno;
    }
    Acl.resize(size_t(size));
    return 0;
}

// Gives Handle the access ACL Acl, or none when it is empty (the folder's
// default ACL may have given the new file one of its own).
int SetAcl(int Handle, const std::vector<char>& Acl) {
    if (!Acl.empty())
        return ::fsetxattr(Handle, kAccessAcl, Acl.data(), Acl.size(), 0) == 0 ? 0 : errno;
    if (::fremovexattr(Handle, kAccessAcl) != 0 && errno != ENODATA && errno != ENOTSUP)
        return errno;
    return 0;
}

// The entries of an access ACL as the system keeps it: a 4-byte version,
// then 8 bytes an entry (16-bit tag, 16-bit rights, 32-bit id), little-endian.
constexpr uint16_t kAclGroupObj = 0x04, kAclUser = 0x02, kAclGroup = 0x08, kAclMask = 0x10;
constexpr size_t kAclHeader = 4, kAclEntry = 8;

uint16_t AclU16(const char* P) {
    return uint16_t(uint8_t(P[0]) | uint8_t(P[1]) << 8);
}

void PutAclU16(char* P, uint16_t Value) {
    P[0] = char(Value & 0xFF);
    P[1] = char(Value >> 8);
}

// Acl without the rights of the owning group, which the new file does not
// have: the named users and groups keep theirs, the owning group's entry gets
// none and the mask is made anew from the entries it limits; Mode receives
// the group bits that the ACL then means (the mask's rights). An ACL without
// named entries is dropped: the group bits say all, and they give nothing.
void WithoutOwningGroup(std::vector<char>& Acl, mode_t& Mode) {
    Mode &= ~mode_t(S_IRWXG | S_ISGID);
    if (Acl.size() < kAclHeader || (Acl.size() - kAclHeader) % kAclEntry != 0) {
        Acl.clear();
        return;
    }
    bool named = false;
    uint16_t mask = 0;
    char* maskEntry = nullptr;
    for (size_t at = kAclHeader; at < Acl.size(); at += kAclEntry) {
        char* entry = Acl.data() + at;
        const uint16_t tag = AclU16(entry);
        if (tag == kAclGroupObj) {
            PutAclU16(entry + 2, 0);
        } else if (tag == kAclUser || tag == kAclGroup) {
            named = true;
            mask |= AclU16(entry + 2) & 7;
        } else if (tag == kAclMask) {
            maskEntry = entry;
        }
    }
    if (!named || !maskEntry) {
        Acl.clear();
        return;
    }
    PutAclU16(maskEntry + 2, mask);
    Mode |= mode_t(mask) << 3;
}

// Gives Handle the group, access ACL and mode of the user's own old file.
int PassOnAttributes(int Handle, int Old, const struct stat& OldStat) {
    struct stat own {};
    if (::fstat(Handle, &own) != 0)
        return errno;
    mode_t mode = OldStat.st_mode & 07777;
    bool sameGroup = own.st_gid == OldStat.st_gid;
    if (!sameGroup) {
        if (::fchown(Handle, uid_t(-1), OldStat.st_gid) == 0)
            sameGroup = true;
        else if (errno != EPERM)
            return errno;
    }
    std::vector<char> acl;
    if (const int failure = ReadAcl(Old, acl))
        return failure;
    // Another group than the old file's gets none of the old group's rights.
    if (!sameGroup)
        WithoutOwningGroup(acl, mode);
    if (const int failure = SetAcl(Handle, acl))
        return failure;
    return ::fchmod(Handle, mode) == 0 ? 0 : errno;
}

// Six characters of a temporary name.
QByteArray RandomPart() {
    static constexpr char kChars[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray part(6, '0');
    for (char& c : part)
        c = kChars[QRandomGenerator::system()->bounded(int(sizeof kChars - 1))];
    return part;
}

} // namespace

QByteArray SiblingTempName(const QByteArray& AName) {
    // The name's start keeps the temporary name recognisable and, at 60
    // characters, within the system's 255 bytes for a name.
    return QFile::encodeName(QFile::decodeName(AName).left(60)) + '.' + RandomPart() + ".tmp";
}

TSiblingFile::TSiblingFile(const QString& FileName) : FFileName(FileName) {}

TSiblingFile::~TSiblingFile() {
    Discard();
    if (FOld >= 0)
        ::close(FOld);
}

int TSiblingFile::Probe() {
    int error = 0;
    FFolder = TOutputFolder::Open(FFileName, error);
    if (!FFolder)
        return error;
    OutputStep(TOutputStep::Probe, FFileName);
    const int dir = FFolder->Handle();
    const QByteArray& name = FFolder->Name();
    struct stat st {};
    if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : errno;
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    if (!S_ISREG(st.st_mode))
        return 0;
    // O_NONBLOCK: a FIFO swapped in since the look must not block the open.
    const int fd = ::openat(dir, name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A name that has become a link, or gone, since the look holds no file
        // to keep; any other refusal (EACCES for a file the user may not
        // write) keeps the old file.
        return errno == ELOOP || errno == ENOENT ? 0 : errno;
    }
    int refusal = 0;
    if (::fstat(fd, &FOldStat) != 0)
        refusal = errno;
    else if (S_ISDIR(FOldStat.st_mode))
        refusal = EISDIR;
    else if (S_ISREG(FOldStat.st_mode) && FOldStat.st_uid == ::geteuid() &&
             (FOldStat.st_mode & S_IWUSR) == 0)
        refusal = EACCES; // the user's read-only mark, which root's open ignores
    if (refusal != 0 || !S_ISREG(FOldStat.st_mode)) {
        ::close(fd);
        return refusal;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FOld = fd;
    return 0;
}

bool TSiblingFile::OldIsOwn() const {
    return FOld >= 0 && FOldStat.st_uid == ::geteuid();
}

int TSiblingFile::TakeOld() {
    return std::exchange(FOld, -1);
}

int TSiblingFile::Create() {
    if (!FFolder)
        return EBADF;
    OutputStep(TOutputStep::CreateTemporary, FFileName);
    const mode_t mode = OldIsOwn() ? 0600 : 0666;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray temp = SiblingTempName(FFolder->Name());
        const int fd = ::openat(FFolder->Handle(), temp.constData(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            FHandle = fd;
            FTemp = temp;
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

QString TSiblingFile::TempName() const {
    const QString path = QFileInfo(FFileName).path();
    return (path == QLatin1String("/") ? path : path + u'/') + QFile::decodeName(FTemp);
}

int TSiblingFile::Commit() {
    if (FHandle < 0)
        return EBADF;
    if (OldIsOwn())
        if (const int failure = PassOnAttributes(FHandle, FOld, FOldStat))
            return failure;
    OutputStep(TOutputStep::Rename, FFileName);
    struct stat own {};
    if (::fstat(FHandle, &own) != 0)
        return errno;
    const int dir = FFolder->Handle();
    if (!FolderHolds(dir, FTemp, own))
        return EEXIST;
    if (::renameat(dir, FTemp.constData(), dir, FFolder->Name().constData()) != 0)
        return errno;
    FPlaced = true;
    if (FOld >= 0)
        ::close(std::exchange(FOld, -1));
    return FolderHolds(dir, FFolder->Name(), own) ? 0 : EEXIST;
}

void TSiblingFile::Discard() {
    if (FHandle < 0)
        return;
    struct stat own {};
    if (!FPlaced && ::fstat(FHandle, &own) == 0 && FolderHolds(FFolder->Handle(), FTemp, own))
        ::unlinkat(FFolder->Handle(), FTemp.constData(), 0);
    ::close(std::exchange(FHandle, -1));
}

int TSiblingFile::TakeHandle() {
    return FPlaced ? std::exchange(FHandle, -1) : -1;
}

namespace {

// The refusal of an output over the old file that Out has probed and that
// another open of the suite holds: such a file cannot be deleted (as on a
// system with mandatory sharing), so it may only be emptied in place. That is
// for the user's own file only (any user who may read a file can hold a lock
// on it), and only for a file with one name: a second link (a backup made
// with hard links) would be emptied with it.
int HeldOldFileRefusal(const TSiblingFile& Out) {
    if (!Out.OldIsOwn())
        return EACCES;
    if (Out.OldStat().st_nlink != 1)
        return kErrorSharingViolation;
    return 0;
}

} // namespace

int StickyFolderRefusal(int Folder, const struct stat& Entry) {
    struct stat folder {};
    if (::fstat(Folder, &folder) != 0)
        return errno;
    const uid_t user = ::geteuid();
    return (folder.st_mode & S_ISVTX) && Entry.st_uid != user && folder.st_uid != user &&
                   user != 0
               ? EPERM
               : 0;
}

int OutputFileRefusal(const QString& FileName) {
    TSiblingFile out(FileName);
    if (const int error = out.Probe(); error != 0)
        return error;
    const int old = out.OldHandle();
    if (old >= 0 && IsHeldByOthers(old))
        return HeldOldFileRefusal(out);
    struct stat entry {};
    const TOutputFolder& folder = *out.Folder();
    if (::fstatat(folder.Handle(), folder.Name().constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : errno;
    return StickyFolderRefusal(folder.Handle(), entry);
}

int CreateOutputFile(const QString& FileName, int& Error,
                     std::shared_ptr<const TOutputFolder>* Folder) {
    TSiblingFile out(FileName);
    if ((Error = out.Probe()) != 0)
        return -1;
    const int old = out.OldHandle();
    // A held file is emptied in place, as its share mode allows.
    if (old >= 0 && IsHeldByOthers(old)) {
        if ((Error = HeldOldFileRefusal(out)) != 0)
            return -1;
        if ((Error = AcquireShareLock(old, true, true, fsReadWrite)) != 0)
            return -1;
        if (::ftruncate(old, 0) != 0 || ::lseek(old, 0, SEEK_SET) != 0) {
            Error = errno;
            return -1;
        }
        if (Folder)
            *Folder = out.Folder();
        return out.TakeOld();
    }
    // The new file takes the name before anything is written, so that a
    // growing output can be read under its name, and the name is never free.
    if ((Error = out.Create()) != 0 ||
        (Error = AcquireShareLock(out.Handle(), true, true, fsRead)) != 0 ||
        (Error = out.Commit()) != 0)
        return -1;
    if (Folder)
        *Folder = out.Folder();
    return out.TakeHandle();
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

} // namespace korvex
