#pragma once

// One read-modify-write of a settings file under a lock file: the file is read,
// handed to an edit, and the edited bytes replace it atomically, all while the
// lock is held, so that two programs writing the same file at once keep each
// other's changes. Used by the registry store and the INI files.
//
// The settings files are read as every input is (platform/fileopen: an open
// that never blocks, a regular file only, a bound on the size) and written
// by the file layer's one writer, which the layer above hands in (this layer
// lies below lib/files and writes no file by itself): a link under the name
// is replaced, never written through. An update does not read through a
// link that another user made either: it counts as no file, so that the
// settings are written anew in its place and never carry the content of the
// file it points to.

#include <QByteArray>
#include <QString>

#include <functional>

namespace korvex {

// The file as it was before the edit. A missing file is empty and not Exists.
struct TLockedFileContent {
    bool Exists = false;
    QByteArray Bytes;
    // Read as the user's own settings (TSettingsLinks::OwnOnly), the file
    // under the name belongs to another user: it counts as no file, and an
    // update leaves it as it is.
    bool Foreign = false;
};

enum class TLockedUpdateResult {
    Written,     // the edited bytes replaced the file
    Unchanged,   // the edit declined; the file was left as it was
    NoLock,      // another program held the lock for the whole wait
    ReadFailed,  // the file exists but cannot be read; it was left as it was
    WriteFailed, // the lock or the new content could not be made; the file is as it was
    Foreign,     // the file belongs to another user; it was left as it was
};

// How settings files reach the disk, handed in by the file layer.
struct TSettingsFileWriter {
    // Replaces FileName with a new file holding Bytes, or leaves it as it
    // was: 0, or the errno value of the failure.
    std::function<int(const QString& FileName, const QByteArray& Bytes)> Replace;
    // Makes Folder and the missing folders above it: 0, or the errno value.
    std::function<int(const QString& Folder)> MakeFolders;
};

// The writer of every settings file of the program. Until one is set,
// nothing is written: every update fails as WriteFailed.
void SetSettingsFileWriter(TSettingsFileWriter Writer);

// Makes the settings folder Folder (and those above it) through the writer;
// False without one, or when it cannot be made.
bool MakeSettingsFolder(const QString& Folder);

// Edit gets the current content and fills the replacement; False declines.
using TLockedFileEdit = std::function<bool(const TLockedFileContent&, QByteArray&)>;

// Which links a read of a settings file goes through.
enum class TSettingsLinks {
    Any,     // every link (an INI file that comes with a recording is an input)
    OwnOnly, // the user's own and root's; behind another user's there is no file
    // As OwnOnly, and the file itself is the user's own or root's: another
    // user's (planted in a folder that others may write) counts as no file
    // and is not replaced (the user's own settings: the registry store and
    // korvex.ini); the user is told so once (on the standard error).
    OwnFileOnly,
};

// Reads FileName (a file that exists but cannot be read fails, never counts as
// empty) through the user's own links (OwnOnly, or OwnFileOnly: then another
// user's file is left as it is, Foreign), applies Edit and replaces the file
// atomically, under the lock file LockName. The lock is waited for up to
// TimeoutMs; a lock left by a program that died is taken over.
TLockedUpdateResult UpdateLockedFile(const QString& FileName, const QString& LockName,
                                     const TLockedFileEdit& Edit, TSettingsLinks Links,
                                     int TimeoutMs = 5000);

// The content of FileName; False when it exists but cannot be read (a
// folder, a FIFO or another file that is no regular file, a file larger
// than settings ever are). The file is opened once: what is checked (that
// it is a regular file, and with OwnFileOnly whose it is) and what is read
// come from the same descriptor, never from the name a second time.
bool ReadSettingsFile(const QString& FileName, TLockedFileContent& Content,
                      TSettingsLinks Links = TSettingsLinks::Any);

// For tests (which run as root, whom no permission stops from reading): the
// reads of FileName fail as those of an unreadable file do. Empty: none.
void SetUnreadableSettingsFile(const QString& FileName);

// For tests: Hook is called with the file's name at every read of a settings
// file that exists, once the file has been opened and checked and before its
// bytes are read from the descriptor (a test swaps the file under the name
// there, or counts the reads). Empty: none.
void SetSettingsReadHook(std::function<void(const QString& FileName)> Hook);

} // namespace korvex
