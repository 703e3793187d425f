#pragma once

// How the file layer puts a new file in the place of an old one: the new file
// is made under a temporary name in the same folder and renamed over the old
// name, so that the name is never free for somebody else to take, a link under
// it is replaced rather than followed (a rename does not follow links), and
// another user's file in a sticky folder is refused by the system. All writing
// goes through the descriptor that was made or checked, never through a
// second open of a name.

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

namespace korvex {

// What lies under Name and may be replaced or written. 0 with Handle -1 when
// there is no regular file to keep (no file, a link, a FIFO or another special
// file: those are replaced, never opened through); 0 with Handle open for
// reading and writing (O_NOFOLLOW, close-on-exec) and Stat filled when a
// regular file is there that the user may write; otherwise an errno value:
// EISDIR for a folder, EACCES for a file the user may not write, which
// includes the user's own file without its owner's write bit (even for root,
// as a read-only mark protects a file on the system the suite comes from), or
// the system's reason.
int ProbeOldFile(const QByteArray& Name, int& Handle, struct stat& Stat);

// Creates Folder/Prefix + six random characters + ".tmp" (O_EXCL, mode 0600,
// close-on-exec); the descriptor, or -1 with errno set. An empty Folder is the
// system's temporary folder.
int MakeTempFile(const QString& Folder, const QString& Prefix, QString& FileName);

// The mode a new file gets from the process's umask (0666 less the mask).
mode_t NewFileMode();

// The mode of the file that replaces the old one ProbeOldFile found (Handle
// and Stat as it gave them): the old file's own mode when it was the user's
// file, else (no old file, or another user's, whose mode says nothing of what
// the user wants) NewFileMode.
mode_t ReplacementMode(int Handle, const struct stat& Stat);

// A new, empty file open for reading and writing beside FileName, with mode
// 0600 until it is given its own; TempName receives its name. -1 with errno
// set when it cannot be made.
int CreateSiblingFile(const QString& FileName, QString& TempName);

// Renames TempName, the file open as Handle, over FileName. Before and after
// the rename the names are checked to hold the very file of Handle: a name
// swapped by somebody else is never renamed into place, and a rename that
// landed something else is reported. 0, or the errno value of the failure.
int RenameOver(int Handle, const QString& TempName, const QString& FileName);

// Removes TempName when it still holds the file of Handle (a name that
// somebody else has taken over is left to them).
void RemoveSiblingFile(int Handle, const QString& TempName);

} // namespace korvex
