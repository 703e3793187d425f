#include "platform/registry/lockedfile/locked_file.h"

#include "platform/fileopen/input_file.h"
#include "platform/fileopen/trusted_path.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>

#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace korvex {

namespace {

// Settings files hold a few kilobytes; no file of the suite's settings comes
// near this.
constexpr int64_t kMaxSettingsBytes = 16 * 1024 * 1024;

std::mutex gUnreadableMutex;
QString gUnreadable;

std::mutex gReadHookMutex; // protects gReadHook
std::function<void(const QString&)> gReadHook;

void CallReadHook(const QString& FileName) {
    std::function<void(const QString&)> hook;
    {
        std::scoped_lock lock(gReadHookMutex);
        hook = gReadHook;
    }
    if (hook)
        hook(FileName);
}

// Tells once for each file that another user's settings file is not used.
void TellForeignOnce(const QString& FileName) {
    static std::mutex toldMutex;
    static QStringList told;
    {
        std::scoped_lock lock(toldMutex);
        if (told.contains(FileName))
            return;
        told << FileName;
    }
    qWarning("The settings file %s belongs to another user: it is neither read nor written, "
             "and the settings have their defaults.",
             qUtf8Printable(FileName));
}

// Whether the file Name in the folder Folder, which could not be opened,
// belongs to another user than this one and root: a file the user may not
// even open is then told as another user's, not as an unreadable one of his.
bool OfAnotherUser(int Folder, const QByteArray& Name) {
    struct stat st {};
    if (::fstatat(Folder, Name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
        return false;
    return !IsTrustedLinkOwner(st.st_uid);
}

bool MadeUnreadable(const QString& FileName) {
    std::scoped_lock lock(gUnreadableMutex);
    return !gUnreadable.isEmpty() && QFileInfo(FileName).absoluteFilePath() == gUnreadable;
}

// The writer handed in, which a program may hand in before main runs.
struct THandedWriter {
    std::mutex Lock; // protects Writer
    TSettingsFileWriter Writer;
};

THandedWriter& HandedWriter() {
    static THandedWriter writer;
    return writer;
}

TSettingsFileWriter Writer() {
    THandedWriter& handed = HandedWriter();
    std::scoped_lock lock(handed.Lock);
    return handed.Writer;
}

// Takes Lock within TimeoutMs. QLockFile's own wait doubles its sleep after
// every try (100 ms, 200 ms, 400 ms ...), so a program that waits while
// another writes a run of values looks six times in five seconds and may find
// the lock taken each time; looking every 10 ms finds it between two of the
// other program's updates.
bool TakeLock(QLockFile& Lock, int TimeoutMs) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (Lock.tryLock(0))
            return true;
        if (Lock.error() != QLockFile::LockFailedError || waited.hasExpired(TimeoutMs))
            return false;
        QThread::msleep(10);
    }
}

} // namespace

void SetSettingsFileWriter(TSettingsFileWriter Writer) {
    THandedWriter& handed = HandedWriter();
    std::scoped_lock lock(handed.Lock);
    handed.Writer = std::move(Writer);
}

bool MakeSettingsFolder(const QString& Folder) {
    const TSettingsFileWriter writer = Writer();
    return writer.MakeFolders && writer.MakeFolders(Folder) == 0;
}

void SetUnreadableSettingsFile(const QString& FileName) {
    std::scoped_lock lock(gUnreadableMutex);
    gUnreadable = FileName.isEmpty() ? QString() : QFileInfo(FileName).absoluteFilePath();
}

void SetSettingsReadHook(std::function<void(const QString& FileName)> Hook) {
    std::scoped_lock lock(gReadHookMutex);
    gReadHook = std::move(Hook);
}

bool ReadSettingsFile(const QString& FileName, TLockedFileContent& Content, TSettingsLinks Links) {
    Content = {};
    // The file is opened once, and its owner, its type and its bytes all come
    // from that descriptor: a file put under the name after the check is
    // never the one read.
    TDescriptor file;
    int error = 0;
    if (Links == TSettingsLinks::Any) {
        file.Reset(OpenInputAt(AT_FDCWD, QFile::encodeName(FileName), O_RDONLY, error));
    } else {
        // The folders are walked through the user's own links and root's;
        // behind a link that another user put on the way lies no settings
        // file of the user's. The file itself is opened without following a
        // link: the walk has followed the trusted ones, and one that appears
        // under the name since is not the file that was looked at.
        TTrustedPath path;
        error = path.Resolve(QFile::encodeName(FileName));
        if (error == kErrorForeignLink)
            return true;
        if (error == 0)
            file.Reset(OpenInputAt(path.Folder(), path.Name(), O_RDONLY | O_NOFOLLOW, error));
        if (error == 0 && Links == TSettingsLinks::OwnFileOnly) {
            struct stat st {};
            if (::fstat(file.Get(), &st) != 0) {
                Content.Exists = true;
                return false;
            }
            if (!IsTrustedLinkOwner(st.st_uid)) {
                Content.Foreign = true;
                TellForeignOnce(FileName);
                return true;
            }
        } else if (error != 0 && Links == TSettingsLinks::OwnFileOnly && error != ENOENT &&
                   error != ENOTDIR && path.Folder() >= 0 &&
                   OfAnotherUser(path.Folder(), path.Name())) {
            Content.Foreign = true;
            TellForeignOnce(FileName);
            return true;
        }
    }
    // No file, or a link that leads nowhere: the writer puts a file in its
    // place (a link under the name is replaced, never written through).
    if (error == ENOENT || error == ENOTDIR)
        return true;
    Content.Exists = true;
    if (error != 0)
        return false;
    CallReadHook(FileName);
    if (MadeUnreadable(FileName))
        return false;
    return ReadInputBytes(file.Get(), kMaxSettingsBytes, Content.Bytes) == 0;
}

TLockedUpdateResult UpdateLockedFile(const QString& FileName, const QString& LockName,
                                     const TLockedFileEdit& Edit, TSettingsLinks Links,
                                     int TimeoutMs) {
    const TSettingsFileWriter writer = Writer();
    if (!writer.Replace)
        return TLockedUpdateResult::WriteFailed;
    QLockFile lock(LockName);
    if (!TakeLock(lock, TimeoutMs))
        // A lock that cannot even be made (no folder, no right) is a failed write.
        return lock.error() == QLockFile::LockFailedError ? TLockedUpdateResult::NoLock
                                                          : TLockedUpdateResult::WriteFailed;
    // A link that another user put under the name is replaced by the new
    // settings alone: its target's content never comes into them.
    TLockedFileContent content;
    if (!ReadSettingsFile(FileName, content,
                          Links == TSettingsLinks::Any ? TSettingsLinks::OwnOnly : Links))
        return TLockedUpdateResult::ReadFailed;
    if (content.Foreign)
        return TLockedUpdateResult::Foreign;
    QByteArray bytes;
    if (!Edit(content, bytes))
        return TLockedUpdateResult::Unchanged;
    return writer.Replace(FileName, bytes) == 0 ? TLockedUpdateResult::Written
                                                : TLockedUpdateResult::WriteFailed;
}

} // namespace korvex
