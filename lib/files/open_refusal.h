#pragma once

// The texts of a file that could not be opened: one that another program of
// the suite holds with its share mode is "in use", with what that program does
// with it where its locks tell; any other refusal names the system's reason.
// Both are told apart from a file whose content a reader rejects.

#include "lib/files/file.h"

#include <QString>

namespace korvex {

// "another program is writing it", "another program is reading it", or
// "another program holds it open" when the holder's use is not known.
QString FileInUseReason(const QString& FileName);

// The reason of an open refused with Error (kErrorSharingViolation or an errno
// value): the in-use reason above, or the system's text; empty for 0.
QString OpenRefusalReason(const QString& FileName, int Error);

// FileName followed by " is in use: " and the in-use reason, " is not a
// regular file." (kErrorNotRegularFile), "<link> is a link made by another
// user; it is not rewritten." (kErrorForeignLink, naming the link on the way
// and FileName when they differ), or ": " and the system's reason and a full
// stop; empty for 0.
QString OpenRefusalText(const QString& FileName, int Error);

// Tries to open FileName as a reader (or writer) with Share would and gives the
// refusal text of that open; empty when it opens, or when there is no such
// regular file (then "not found" or the reader's own verdict on the content
// applies).
QString ProbeOpenRefusal(const QString& FileName, bool ForWrite, TFileShare Share);

} // namespace korvex
