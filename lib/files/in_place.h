#pragma once

// Rewrites in place: an existing file opened to be changed where it lies
// (Zuntel's counters, Listrum's indices, a gain record, a feature file
// completed). Its name is followed link by link under the rule of
// platform/fileopen/trusted_path.h: the user's own links and root's are
// followed, a link that another user made is not, in the file's own name as
// in the folders above it, so that whoever may write a shared folder cannot
// point the rewrite at another of the user's files.

#include "lib/files/file.h"
#include "platform/fileopen/input_file.h"

#include <QString>

namespace korvex {

// Opens the existing regular file FileName for reading and writing with the
// share mode Share (share_lock.h). -1 with Error set when refused:
// kErrorForeignLink for a link of another user on the way, ENOENT for a
// missing file, kErrorNotRegularFile, EISDIR, or the system's reason.
int OpenInPlace(const QString& FileName, TFileShare Share, int& Error);

// The name to show in a box that asks before FileName is rewritten in place:
// FileName itself, or, when the name is a link that a rewrite follows,
// "<the file it leads to> (the file that <FileName> links to)", so that the
// user knows which file to back up.
QString InPlaceName(const QString& FileName);

// The link of another user that keeps a rewrite in place of FileName from
// following it; empty when there is none.
QString ForeignLinkOf(const QString& FileName);

} // namespace korvex
