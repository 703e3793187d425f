#pragma once

// The recursive folder scan: the full names of all files matching a mask in a
// folder and in its subfolders at any depth.

#include <QString>
#include <QStringList>

#include <functional>

namespace korvex {

// Called with the folder (with its trailing "/") and the number of files
// collected so far, before the folder is read.
using TScanFolderCallback = std::function<void(const QString& Folder, int Count)>;

// Matches Name against Mask with the rules of Windows file masks: "*" any run,
// "?" one character, letter case ignored; a mask ending in ".*" or "." also
// matches names without a dot ("*.*" matches "README").
bool MatchesFileMask(const QString& Name, const QString& Mask);

// Mask is a folder and a file mask ("/home/u/lib/*.*"). Files come before the
// contents of subfolders (pre-order, depth first). Hidden entries are listed;
// folders whose name begins with "." are not entered; symbolic links to
// folders are neither entered nor listed, so a link loop ends the descent. The
// descent follows only subfolders whose names match the mask. A folder that
// cannot be read yields nothing.
void ScanFolderFiles(const QString& Mask, QStringList& List);
void ScanFolderFiles(const QString& Mask, QStringList& List, const TScanFolderCallback& OnFolder);

} // namespace korvex
