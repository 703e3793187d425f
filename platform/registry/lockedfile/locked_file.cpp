#include "platform/registry/lockedfile/locked_file.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#include <mutex>

namespace korvex {

namespace {

std::mutex gUnreadableMutex;
QString gUnreadable;

bool MadeUnreadable(const QString& FileName) {
    std::scoped_lock lock(gUnreadableMutex);
    return !gUnreadable.isEmpty() && QFileInfo(FileName).absoluteFilePath() == gUnreadable;
}

} // namespace

void SetUnreadableSettingsFile(const QString& FileName) {
    std::scoped_lock lock(gUnreadableMutex);
    gUnreadable = FileName.isEmpty() ? QString() : QFileInfo(FileName).absoluteFilePath();
}

bool ReadSettingsFile(const QString& FileName, TLockedFileContent& Content) {
    Content = {};
    const QFileInfo info(FileName);
    // A link that leads nowhere is there all the same: it is not written over.
    if (!info.exists() && !info.isSymLink())
        return true;
    Content.Exists = true;
    QFile file(FileName);
    // Unbuffered: the whole file is read at once into bytes of its size, not
    // through a read buffer of its own (16 KB for a settings file of a few lines).
    if (!info.isFile() || MadeUnreadable(FileName) ||
        !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    Content.Bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

TLockedUpdateResult UpdateLockedFile(const QString& FileName, const QString& LockName,
                                     const TLockedFileEdit& Edit, int TimeoutMs) {
    QLockFile lock(LockName);
    if (!lock.tryLock(TimeoutMs))
        // A lock that cannot even be made (no folder, no right) is a failed write.
        return lock.error() == QLockFile::LockFailedError ? TLockedUpdateResult::NoLock
                                                          : TLockedUpdateResult::WriteFailed;
    TLockedFileContent content;
    if (!ReadSettingsFile(FileName, content))
        return TLockedUpdateResult::ReadFailed;
    QByteArray bytes;
    if (!Edit(content, bytes))
        return TLockedUpdateResult::Unchanged;
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return TLockedUpdateResult::WriteFailed;
    return TLockedUpdateResult::Written;
}

} // namespace korvex
