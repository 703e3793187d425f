#pragma once

// The one way the suite opens a file to read it. The open never blocks (a
// FIFO or a device under the name would stop the reader for good), the
// descriptor is looked at with fstat, and anything but a regular file is
// refused at once: a folder with EISDIR, a FIFO, device or socket with
// kErrorNotRegularFile. What is read has a bound: a file beyond it is refused
// with EFBIG rather than read in part. lib/files opens every input through
// it; the layers below lib/files (the settings, the word processor) use it
// directly. A descriptor opened so is held by a TDescriptor, which closes it.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <unistd.h>
#include <utility>

namespace korvex {

// Error codes of the file layer beside the errno values (outside their range).
constexpr int kErrorNotRegularFile = 0x10021; // a FIFO, device or socket under the name
constexpr int kErrorForeignLink = 0x10022;    // a link made by another user (trusted_path.h)
constexpr int kErrorForeignFile = 0x10023;    // a file of another user where the user's own must be

// A descriptor that closes itself.
class TDescriptor {
public:
    explicit TDescriptor(int AHandle = -1) : FHandle(AHandle) {}
    ~TDescriptor() { Reset(); }
    TDescriptor(TDescriptor&& Other) noexcept : FHandle(std::exchange(Other.FHandle, -1)) {}
    TDescriptor& operator=(TDescriptor&& Other) noexcept {
        Reset(std::exchange(Other.FHandle, -1));
        return *this;
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    int Get() const { return FHandle; }
    bool Valid() const { return FHandle >= 0; }
    void Reset(int AHandle = -1) {
        if (FHandle >= 0)
            ::close(FHandle);
        FHandle = AHandle;
    }

private:
    int FHandle;
};

// Opens Name in the folder Folder (openat(2); AT_FDCWD for a path) with
// Flags (the access mode, O_NOFOLLOW, ...; close-on-exec is added, and a file
// that O_CREAT makes gets mode 0666 before the umask) and checks that it is a
// regular file; the descriptor blocks again when it is returned. -1 with
// Error set (the system's reason, EISDIR or kErrorNotRegularFile) when
// refused.
int OpenInputAt(int Folder, const QByteArray& Name, int Flags, int& Error);

// Reads what is left of the open file Handle from its position to its end
// (also a file whose size the system does not tell, as those of /proc), at
// most MaxBytes: 0, EFBIG when there is more, or the system's reason.
int ReadInputBytes(int Handle, int64_t MaxBytes, QByteArray& Bytes);

// The whole of the regular file FileName, at most MaxBytes, by the two
// above: 0 or the reason (ENOENT for an empty name).
int ReadInputFile(const QString& FileName, int64_t MaxBytes, QByteArray& Bytes);

// The text of an error code: the system's text of an errno value, or that of
// one of the codes above.
QString InputErrorText(int Error);

// What the user is told of an input that was refused: "<name> is not a
// regular file.", or the name, ": ", the reason and a full stop; empty for 0.
QString InputRefusalText(const QString& FileName, int Error);

} // namespace korvex
