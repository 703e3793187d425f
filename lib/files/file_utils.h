#pragma once

// Path and file operations of the file layer: shortened paths for display,
// path comparison, temporary files, shared file streams, byte-size texts and
// the program-wide list of temporary files deleted at shutdown.

#include "lib/files/file.h"
#include "lib/files/stream.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

#include <sys/types.h>

class QIODevice;

namespace korvex {

// Fits a path into MaxLen characters for display: innermost folders become
// "..", and when that is not enough all of them become one "...". The result
// need not fit. "<none>" is returned as it is.
QString ShortenPath(const QString& FileName, int MaxLen);

// FileName with the extension of its last path part (from its last '.')
// replaced by Ext, which includes the dot; Ext is appended to a name without one.
QString ChangeFileExt(const QString& FileName, const QString& Ext);

// The system's folder for temporary files, with a trailing "/".
QString GetTempFolder();

// A new unique file, created empty, in Folder (the temporary folder when
// empty) whose name begins with Prefix; empty when it cannot be created.
QString GetTempFileNameIn(const QString& Folder, const QString& Prefix);

// A new temporary file as above, open for reading and writing, which
// disappears when the descriptor is closed (it is unlinked at once). FileName
// receives the name it was created under. -1 on failure.
int CreateTempFile(const QString& Folder, const QString& Prefix, QString& FileName);

// Opens the existing file for reading and writing, or creates it (as a plain
// create in its folder would) when missing; others may read it. A link under
// the name is refused, never followed; nullptr when refused. AsFileStream: a
// TFileStream (which knows its name). Either way the stream closes the
// descriptor.
std::unique_ptr<THandleStream> OpenFileStreamReadWrite(const QString& FileName, bool AsFileStream);

// Opens the existing file for reading only, others may read and write it;
// nullptr when refused.
std::unique_ptr<THandleStream> OpenFileStreamShared(const QString& FileName, bool AsFileStream);

class TSiblingFile;

// A file written over several steps that takes the place of FileName only
// when it is whole (Commit), as ReplaceFileWith's file does; until then, and
// when it is discarded, the old file under the name stays as it was.
class TFileReplacement {
public:
    explicit TFileReplacement(const QString& FileName);
    // Discards the new file unless it took the name.
    ~TFileReplacement();
    TFileReplacement(const TFileReplacement&) = delete;
    TFileReplacement& operator=(const TFileReplacement&) = delete;

    // Makes the new, empty file beside the name (open for reading and
    // writing, no one else of the suite may open it). 0, or the errno value
    // with which it was refused: EISDIR for a folder under the name, EACCES
    // for a file the user may not write.
    int Begin();
    // The new file, after a Begin that succeeded.
    TFile& File() { return *FFile; }
    // A regular file lay under the name when Begin looked.
    bool HadFile() const { return FHadFile; }
    // That file was another user's.
    bool HadForeignFile() const { return FHadForeignFile; }
    // Puts what was written on the disk and gives the new file the name. 0,
    // or the errno value of the failure (the new file is discarded then).
    int Commit();
    // Removes the new file; the name keeps what it holds.
    void Discard();

private:
    QString FFileName;
    std::unique_ptr<TSiblingFile> FSibling;
    std::unique_ptr<TFile> FFile;
    bool FHadFile = false;
    bool FHadForeignFile = false;
};

// The one writer of whole files. Replaces FileName with what Writer writes,
// or leaves it as it was: Writer gets a new, empty file beside it (open for
// writing, no one else of the suite may open it), which takes the name only
// when Writer returned True and the data is on the disk. The folder is opened
// once, a link under the name is replaced, never followed, and the new file
// gets the old file's mode, group and ACL, or what a plain create in the
// folder gives (see sibling_file.h). False when anything failed, with the
// system's reason in Error (EIO for a Writer that failed without one). A
// Writer that throws has its exception passed on. No temporary file is left
// behind either way.
bool ReplaceFileWith(const QString& FileName, const std::function<bool(TFile&)>& Writer,
                     int* Error = nullptr);
// The same for a Writer that writes into a QIODevice (for Qt's writers, and
// for layers below this one that are handed a writer of files); Error
// receives the system's text of the failure.
bool ReplaceFileThroughDevice(const QString& FileName,
                              const std::function<bool(QIODevice& Out)>& Writer, QString& Error);
// Bytes as the whole file FileName, by ReplaceFileWith.
bool WriteWholeFile(const QString& FileName, const QByteArray& Bytes, int* Error = nullptr);

// A copy of the regular file Source as the whole file Target, by
// ReplaceFileWith; a new Target gets Source's permission bits. False with the
// system's reason in Error when Source cannot be read or Target not written.
bool CopyFileTo(const QString& Source, const QString& Target, int* Error = nullptr);

// Opens FileName for appending at its end, creating it (as a plain create in
// its folder would) when missing. The name is followed as a rewrite in place
// follows it (in_place.h): the user's own links and root's lead on (a summary
// file kept in a shared folder through a link of the user's), a link of
// another user on the way is refused with kErrorForeignLink. A file owned by
// another user is refused with kErrorForeignFile, Owner (when given) set to
// its owner, whether the system would let the user write it or not, and
// anything that is no regular file is refused too: a file that keeps growing
// over runs must stay the user's own even in a shared folder. Returns the
// descriptor, or -1 with the reason in Error.
int OpenAppendOwnFile(const QString& FileName, int& Error, uid_t* Owner = nullptr);

// The canonical absolute form of a path (symbolic links and "." / ".."
// resolved as far as the path exists). When the file-name part holds "*" or
// "?", only the folder part is resolved. File names on Linux are
// case-sensitive, so the case is kept.
QString NormalizedPath(const QString& FileName);
bool SamePath(const QString& A, const QString& B);

// True when A and B name one file: the same canonical path, or, where both
// exist, the same device and inode (a hard link, or a name reached another
// way). Programs compare every output name they derive from an input with
// that input (and its companions) before anything is created.
bool SameFile(const QString& A, const QString& B);

// "B", "KB", "MB", "GB" or "TB" by thresholds on Size, with its divisor.
QString ByteSizeUnit(int64_t Size, int64_t& Divisor);
// Size in its unit, with the user's thousands separator: "1,023 B", "2 KB",
// "5.0 MB", "1.50 GB".
QString FormatByteSize(int64_t Size);

// The program-wide list of temporary files. Thread-safe.
void AddTempFile(const QString& FileName);
QStringList TempFiles();
// Deletes every listed file that still exists (failures are ignored) and
// empties the list. Programs call it at shutdown; it also runs at exit.
void DeleteTempFiles();

} // namespace korvex
