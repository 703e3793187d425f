#pragma once

// How the file layer puts a new file in the place of an old one, the one
// place where the suite replaces a file. The new file is made under a
// temporary name in the same folder and renamed over the old name, so that
// the name is never free for somebody else to take, a link under it is
// replaced rather than followed (a rename does not follow links), and
// another user's file in a sticky folder is refused by the system. Every step
// works relative to the folder that was opened once (see output_folder.h),
// and all writing goes through the descriptor that was made or checked,
// never through a second open of a name.
//
// What the new file is given:
// - It replaces the user's own old file: it is made with mode 0600 (as the
//   default ACL of the folder allows, masked so that nobody else can read
//   it), and just before it takes the name it gets the old file's group,
//   its access ACL (or none, when the old file had none) and its mode. A
//   private old file is so never readable by others through its
//   replacement, not even while the replacement is written. When the group
//   cannot be passed on (the user is no longer a member of it), the new
//   file keeps the group the folder gave it and its group has no rights;
//   the users and groups named in the old file's ACL keep theirs (the
//   ACL's mask is made anew from them).
// - There is no old file, or another user's (whose mode and group say
//   nothing of what the user wants): the new file is made with mode 0666 by
//   one open(O_CREAT | O_EXCL) in the folder and never changed afterwards,
//   so it gets what a plain create there gives: the umask's mode, or the
//   folder's default ACL, and the folder's group in a setgid folder. It holds
//   nothing before it is complete that the finished file does not show.
// A program that is killed while it writes can leave the temporary file
// behind: "<name>.XXXXXX.tmp" beside the output (the name's first 60
// characters, six random characters), which nothing of the suite reads.

#include "lib/files/output_folder.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <sys/stat.h>

namespace korvex {

class TSiblingFile {
public:
    explicit TSiblingFile(const QString& FileName);
    // A temporary file that has not taken the name is removed.
    ~TSiblingFile();
    TSiblingFile(const TSiblingFile&) = delete;
    TSiblingFile& operator=(const TSiblingFile&) = delete;

    // Opens the folder and looks at what lies under the name. 0 when there
    // is no regular file to keep (no file, a link, a FIFO or another special
    // file: those are replaced, never opened through), or when a regular
    // file is there that the user may write (then OldHandle is open for
    // reading and writing, O_NOFOLLOW, and OldStat filled). Otherwise an errno
    // value: the folder's reason, EISDIR for a folder, EACCES for a file the
    // user may not write, which includes the user's own file without its
    // owner's write bit (even for root, as a read-only mark protects a file on
    // the system the suite comes from).
    int Probe();
    int OldHandle() const { return FOld; }
    const struct stat& OldStat() const { return FOldStat; }
    // The old file is the user's own.
    bool OldIsOwn() const;
    // Hands the old file's descriptor over to the caller (-1 when none).
    int TakeOld();

    // Makes the new, empty file under a temporary name, open for reading and
    // writing (close-on-exec). 0, or the errno value of the failure.
    int Create();
    int Handle() const { return FHandle; }
    // The temporary file's name, in the folder's path as the caller gave it.
    QString TempName() const;

    // Gives the new file what it takes over from the old one (see above) and
    // renames it over the name. Before and after the rename the names are
    // checked to hold the very file of Handle: a name swapped by somebody
    // else is never renamed into place, and a rename that landed something
    // else is reported (EEXIST). 0, or the errno value of the failure.
    int Commit();
    // Removes the temporary file (when it still holds the new file: a name
    // that somebody else has taken over is left to them) and closes it.
    void Discard();
    // Hands the new file's descriptor over after Commit.
    int TakeHandle();

    // The folder, for a later reopen of the output (nullptr before Probe or
    // when it could not be opened).
    const std::shared_ptr<const TOutputFolder>& Folder() const { return FFolder; }

private:
    QString FFileName;
    std::shared_ptr<const TOutputFolder> FFolder;
    int FOld = -1;
    struct stat FOldStat {};
    int FHandle = -1;
    QByteArray FTemp; // the temporary file's name in the folder
    bool FPlaced = false;
};

// The file of an output that is written as it grows: the new file takes the
// name before anything is written (see TFile::OpenCreate), open for reading
// and writing with a share lock that lets others read it. The user's own
// file with one link that another open of the suite holds is emptied in
// place instead, as its share mode allows; another user's held file is
// refused with EACCES, the user's own with more than one link (the other
// names would see it emptied) with kErrorSharingViolation. The descriptor,
// or -1 with Error set; Folder receives the output's folder.
int CreateOutputFile(const QString& FileName, int& Error,
                     std::shared_ptr<const TOutputFolder>* Folder = nullptr);

// The errno value (or kErrorSharingViolation) with which CreateOutputFile
// would refuse FileName before it makes anything, or with which a file
// written beside it could not take the name (EPERM for another user's file
// or link in a sticky folder); 0 when it would go ahead. Nothing under the
// name is changed: a run that writes its output beside an earlier one first
// learns whether it could take the name.
int OutputFileRefusal(const QString& FileName);

// EPERM when the folder Folder is sticky and Entry, what lies under a name in
// it, is another user's, which only the folder's owner (and root) may
// replace; the errno value when the folder cannot be looked at; else 0.
int StickyFolderRefusal(int Folder, const struct stat& Entry);

// A new temporary name beside the name AName of a folder:
// "<name>.XXXXXX.tmp" (the name's first 60 characters, six random ones).
QByteArray SiblingTempName(const QByteArray& AName);

// Creates Folder/Prefix + six random characters + ".tmp" (O_EXCL, mode 0600,
// close-on-exec); the descriptor, or -1 with errno set. An empty Folder is the
// system's temporary folder.
int MakeTempFile(const QString& Folder, const QString& Prefix, QString& FileName);

} // namespace korvex
