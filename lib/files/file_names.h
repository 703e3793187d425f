#pragma once

// The names of files and folders, changed the way the file layer writes: each
// operation opens the folder of a name once and works inside it, never
// following a link under the name it changes. Folders are made, items given
// a new name without replacing another, files and whole trees removed. A move
// into the Trash is in trash.h. The names of several files in the sentence of
// a message are listed by NameList.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace korvex {

// Makes Folder and every missing folder above it (links on the way are
// followed, as a path is), each with the rights Mode leaves after the umask
// or the default ACL, as a plain mkdir gives. 0 when Folder then is a folder,
// else the errno value (EEXIST when something else has the name).
int MakeFolders(const QString& Folder, mode_t Mode = 0777);

// Gives the item (file, link or folder) From the name To, on the same file
// system, never in place of something that already has the name To (EEXIST
// then, also when it came a moment before). 0, or the errno value (EXDEV
// across file systems).
int RenameNoReplace(const QString& From, const QString& To);

// The same for Name in the open folder From and NewName in the open folder To.
int RenameNoReplaceAt(int From, const QByteArray& Name, int To, const QByteArray& NewName);

// Removes the file or link Name (a link itself, not what it leads to). 0, or
// the errno value (EISDIR for a folder).
int RemoveFile(const QString& Name);

// Removes Name and, when it is a folder, everything in it; a link inside is
// removed itself and never followed. 0, or the errno value of the first
// failure (what could be removed until then is gone).
int RemoveTree(const QString& Name);

// Names as a list in a sentence, the last two joined by "and": "A", "A and
// B", "A, B and C".
QString NameList(const QStringList& Names);

} // namespace korvex
