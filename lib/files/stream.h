#pragma once

// A small stream family for the byte plumbing of the suite: an abstract stream
// with counted reads and writes, and a stream over a POSIX file descriptor.
// Memory streams: lib/files/memory_stream.h; compression: compression_stream.h.

#include <QString>

#include <cstdint>
#include <memory>
#include <stdexcept>

namespace korvex {

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

// Raised by stream operations that cannot report failure through a count.
class EStreamError : public std::runtime_error {
public:
    explicit EStreamError(const QString& Message);
    QString Message() const { return QString::fromUtf8(what()); }
};

class TStream {
public:
    TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;
    virtual ~TStream() = default;

    // Up to Count bytes; returns the bytes read (0 at the end or for Count <= 0).
    virtual int64_t Read(void* Buffer, int64_t Count) = 0;
    // Up to Count bytes; returns the bytes written.
    virtual int64_t Write(const void* Buffer, int64_t Count) = 0;
    // Moves the position; returns the new position, or -1 when the stream
    // refuses the move.
    virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;

    // Size in bytes; -1 when the stream cannot tell.
    virtual int64_t Size();
    // Raises EStreamError when the size cannot be changed.
    virtual void SetSize(int64_t NewSize);

    int64_t Position() { return Seek(0, soCurrent); }
    // Raises EStreamError when the stream refuses the position.
    void SetPosition(int64_t Pos);

    // Exactly Count bytes or EStreamError ("Stream read error" / "Stream write error").
    void ReadBuffer(void* Buffer, int64_t Count);
    void WriteBuffer(const void* Buffer, int64_t Count);
};

// A stream over an open file descriptor. With OwnsHandle the descriptor is
// closed with the stream.
class THandleStream : public TStream {
public:
    explicit THandleStream(int AHandle, bool AOwnsHandle = false);
    ~THandleStream() override;

    int64_t Read(void* Buffer, int64_t Count) override;
    // Count bytes from byte Position (pread): one system call instead of a
    // seek and a read; the position is left where it was.
    int64_t ReadAt(int64_t Position, void* Buffer, int64_t Count);
    int64_t Write(const void* Buffer, int64_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    int64_t Size() override;
    // Ends the file at NewSize (ftruncate); raises EStreamError with the
    // system's reason when refused. The position is left where it was.
    void SetSize(int64_t NewSize) override;

    int Handle() const { return FHandle; }

private:
    int FHandle;
    bool FOwnsHandle;
};

enum TFileMode {
    fmOpenRead,      // existing file, read only
    fmOpenReadWrite, // existing file, read and write
    fmCreate         // a new file in place of the old one (TFile::OpenCreate), read and write
};

// A handle stream that owns its descriptor.
class TFileStream : public THandleStream {
public:
    // Takes over an open descriptor.
    TFileStream(int AHandle, const QString& AFileName);

    // Opens a file; nullptr when the system refuses (Error then holds errno).
    static std::unique_ptr<TFileStream> Open(const QString& AFileName, TFileMode Mode, int* Error = nullptr);

    const QString& FileName() const { return FFileName; }

private:
    QString FFileName;
};

} // namespace korvex
