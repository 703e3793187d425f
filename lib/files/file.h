#pragma once

// The file handle on which every binary load and save of the suite works. Its
// operations return a Boolean success instead of raising, so binary readers can
// chain them with "&&".
//
// Share modes: Linux has no mandatory sharing, so the share mode of an open is
// kept among the suite's own processes with advisory open-file-description
// locks (see share_lock.h): an open that the share mode of an earlier open
// forbids fails with kErrorSharingViolation, in this process or another.

#include "lib/files/stream.h"
#include "lib/files/sys_error.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace korvex {

class TOutputFolder;

// What others may do with a file while it is open (none, read, write, both).
enum TFileShare { fsNone, fsRead, fsWrite, fsReadWrite };

// What the system tells about an open file.
struct TFileInfo {
    int64_t Size = 0;
    QDateTime LastAccessTime; // UTC
    QDateTime LastWriteTime;  // UTC
    QDateTime ChangeTime;     // UTC, last status change
    uint64_t Device = 0;
    uint64_t Inode = 0;
    uint64_t NumberOfLinks = 0;
    uint32_t Mode = 0; // st_mode
};

class TFile {
public:
    explicit TFile(const QString& AFileName);
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;
    // Closes the file. A derived class that overrides Close calls its own Close
    // in its destructor (the base destructor cannot reach the override).
    virtual ~TFile();

    // The open operations close first. They fail (False, FError unchanged) when
    // the name is empty, is "<none>" or names no existing regular file (folders,
    // FIFOs and devices are no data files); when the system refuses, FError
    // holds the reason.
    bool OpenRead(TFileShare Share);
    bool OpenWrite(TFileShare Share);
    // OpenRead(fsReadWrite): others may go on writing the file.
    bool OpenReadShareDenyNone();
    // An empty file open for reading and writing, others may read it. An empty
    // name or "<none>" fails with ENOENT. An old file under the name is
    // replaced by a new one that takes its name before anything is written
    // (it keeps the old file's mode, group and ACL; see sibling_file.h); a
    // link is replaced, never followed. Only a file of the user's own with one
    // link that another open of the suite holds (which could not be deleted on
    // a system with mandatory sharing) is emptied in place, through the
    // descriptor that was checked and as its share mode allows; with more
    // links it is refused with kErrorSharingViolation. A file the user may
    // not write (a read-only mark of the user's own, or another user's file)
    // is refused with EACCES and left as it was; another user's file in a
    // sticky folder with the system's EPERM.
    bool OpenCreate();
    // The folder that OpenCreate made the file in, opened once (see
    // output_folder.h), for placing the file under another name there later
    // (output_set.h); nullptr when the file was not made by OpenCreate or is
    // closed.
    const std::shared_ptr<const TOutputFolder>& Folder() const { return FFolder; }
    // Takes over Handle, an open descriptor of a regular file (for example a
    // file made under a temporary name), as if an open operation had opened
    // it; Close then closes the descriptor. Closes first; False for a
    // negative handle.
    bool OpenHandle(int Handle);
    // Back to position 0 when open; else OpenWrite(fsRead).
    bool Reset();

    virtual bool Seek(int64_t Position, TSeekOrigin Origin);
    // Always True.
    virtual bool Close();

    // True only when open and exactly Size bytes were moved. A failed write,
    // seek, truncation or flush, and a read that the system refused (not one
    // that met the end of the file), keep the system's reason in FError, so that
    // GetErrorMessage can tell why (a full disk, a file too large).
    bool Write(const void* Buffer, int64_t Size);
    bool Read(void* Buffer, int64_t Size);
    // Read at byte Position in one system call; the file position is left
    // where it was (a Position below 0: Read at the file position).
    bool ReadAt(int64_t Position, void* Buffer, int64_t Size);
    // The UTF-16 code units of S, 2 bytes each in little-endian, no terminator.
    bool WriteString(const QString& S);
    // The bytes of S.
    bool WriteString(const QByteArray& S);
    bool WriteBytes(const std::vector<uint8_t>& B);

    // End the file at the current position; False when not open.
    bool TruncateFile();
    bool SetEndOfFile();

    QString GetErrorMessage() const;

    int64_t Size() const;    // 0 when closed
    int64_t FilePos() const; // 0 when closed
    // Last write time as a DOS date-time (date in the high word, time in the low
    // word, local time); 0 when closed, -1 when it cannot be read or represented.
    int32_t Date() const;
    bool SetDate(int32_t Value);

    bool FlushFileBuffers();
    bool GetFileInfo(TFileInfo& FileInfo) const;

    // Copies Count bytes of Source into the file at its position (Count 0: all
    // of Source from its beginning); returns the bytes copied, 0 when closed or
    // on a stream error.
    int64_t StreamToFile(TStream& Source, int64_t Count);
    // The same from the file into Target.
    int64_t FileToStream(TStream& Target, int64_t Count);

    bool IsOpen() const { return FStream != nullptr; }
    const QString& FileName() const { return FFileName; }
    // The system error of the last failed open or data operation (0 after an
    // open that succeeded).
    int Error() const { return FError; }
    // The stream of the open file; nullptr when closed.
    THandleStream* Stream() const { return FStream.get(); }

protected:
    std::unique_ptr<THandleStream> FStream;
    std::shared_ptr<const TOutputFolder> FFolder;
    int FError = 0;
    QString FFileName;

private:
    bool OpenExisting(bool ForWrite, TFileShare Share);
    // FError := errno, or AFallback when the system gave none; False.
    bool KeepSystemError(int AFallback);
};

} // namespace korvex
