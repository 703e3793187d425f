#pragma once

// One read-modify-write of a settings file under a lock file: the file is read,
// handed to an edit, and the edited bytes replace it atomically, all while the
// lock is held, so that two programs writing the same file at once keep each
// other's changes. Used by the registry store and the INI files.

#include <QByteArray>
#include <QString>

#include <functional>

namespace korvex {

// The file as it was before the edit. A missing file is empty and not Exists.
struct TLockedFileContent {
    bool Exists = false;
    QByteArray Bytes;
};

enum class TLockedUpdateResult {
    Written,     // the edited bytes replaced the file
    Unchanged,   // the edit declined; the file was left as it was
    NoLock,      // another program held the lock for the whole wait
    ReadFailed,  // the file exists but cannot be read; it was left as it was
    WriteFailed, // the lock or the new content could not be made; the file is as it was
};

// Edit gets the current content and fills the replacement; False declines.
using TLockedFileEdit = std::function<bool(const TLockedFileContent&, QByteArray&)>;

// Reads FileName (a file that exists but cannot be read fails, never counts as
// empty), applies Edit and replaces the file atomically, under the lock file
// LockName. The lock is waited for up to TimeoutMs; a lock left by a program
// that died is taken over.
TLockedUpdateResult UpdateLockedFile(const QString& FileName, const QString& LockName,
                                     const TLockedFileEdit& Edit, int TimeoutMs = 5000);

// The content of FileName; False when it exists but cannot be read.
bool ReadSettingsFile(const QString& FileName, TLockedFileContent& Content);

// For tests (which run as root, whom no permission stops from reading): the
// reads of FileName fail as those of an unreadable file do. Empty: none.
void SetUnreadableSettingsFile(const QString& FileName);

} // namespace korvex
