#include "lib/files/share_lock.h"

#include "platform/fileopen/input_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace korvex {

namespace {

// The lock bytes lie at the top of the 63-bit offset range.
constexpr off_t kLockBase = off_t(0x7FFFFFFF00000000LL);
enum TLockByte { lbReads = 0, lbWrites = 1, lbDeniesRead = 2, lbDeniesWrite = 3 };

struct flock LockOn(TLockByte Byte, short Type) {
    struct flock fl = {};
    fl.l_type = Type;
    fl.l_whence = SEEK_SET;
    fl.l_start = kLockBase + Byte;
    fl.l_len = 1;
    fl.l_pid = 0; // required for OFD locks
    return fl;
}

// -1: the file system has no such locks; 0: free; 1: held by another open.
int Held(int fd, TLockByte Byte) {
    struct flock fl = LockOn(Byte, F_WRLCK);
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0)
        return -1;
    return fl.l_type == F_UNLCK ? 0 : 1;
}

bool Hold(int fd, TLockByte Byte) {
    struct flock fl = LockOn(Byte, F_RDLCK);
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// Serialises check-and-record among the openers of one file: a whole-file
// flock, held for a few system calls. It is waited for at most one second, so
// a file system that maps flock onto byte locks cannot block the open.
class TGuard {
public:
    explicit TGuard(int fd) : FHandle(fd) {
        using namespace std::chrono;
        const auto until = steady_clock::now() + seconds(1);
        for (;;) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                FLocked = true;
                return;
            }
            if ((errno != EWOULDBLOCK && errno != EINTR) || steady_clock::now() > until)
                return;
            std::this_thread::sleep_for(milliseconds(1));
        }
    }
    ~TGuard() {
        if (FLocked)
            ::flock(FHandle, LOCK_UN);
    }
    TGuard(const TGuard&) = delete;
    TGuard& operator=(const TGuard&) = delete;

private:
    int FHandle;
    bool FLocked = false;
};

} // namespace

int AcquireShareLock(int Handle, bool ForRead, bool ForWrite, TFileShare Share) {
    const bool othersMayRead = Share == fsRead || Share == fsReadWrite;
    const bool othersMayWrite = Share == fsWrite || Share == fsReadWrite;
    TGuard guard(Handle);

    struct TNeed {
        bool Wanted;
        TLockByte Conflict; // a lock of another open that forbids this
        TLockByte Record;   // the lock that records this
    };
    const TNeed needs[] = {
        {ForRead, lbDeniesRead, lbReads},
        {ForWrite, lbDeniesWrite, lbWrites},
        {!othersMayRead, lbReads, lbDeniesRead},
        {!othersMayWrite, lbWrites, lbDeniesWrite},
    };
    for (const TNeed& need : needs) {
        if (!need.Wanted)
            continue;
        const int held = Held(Handle, need.Conflict);
        if (held < 0)
            return 0; // no advisory locks here: nothing to keep
        if (held > 0)
            return kErrorSharingViolation;
    }
    for (const TNeed& need : needs)
        if (need.Wanted && !Hold(Handle, need.Record))
            return 0; // could not record (no locks on this file system)
    return 0;
}

int OpenShared(const QByteArray& Name, int Flags, bool ForWrite, TFileShare Share, int& Error) {
    return OpenSharedAt(AT_FDCWD, Name, Flags, ForWrite, Share, Error);
}

int OpenSharedAt(int Folder, const QByteArray& Name, int Flags, bool ForWrite, TFileShare Share,
                 int& Error) {
    const int fd = OpenInputAt(Folder, Name, Flags, Error);
    if (fd < 0)
        return -1;
    if (const int refused = AcquireShareLock(fd, true, ForWrite, Share)) {
        ::close(fd);
        Error = refused;
        return -1;
    }
    Error = 0;
    return fd;
}

bool IsHeldByOthers(int Handle) {
    for (TLockByte b : {lbReads, lbWrites, lbDeniesRead, lbDeniesWrite})
        if (Held(Handle, b) > 0)
            return true;
    return false;
}

TShareUse OthersShareUse(int Handle) {
    if (Held(Handle, lbWrites) > 0)
        return suWriting;
    if (Held(Handle, lbReads) > 0)
        return suReading;
    return suUnknown;
}

TShareUse OthersShareUse(const QByteArray& Name) {
    // A plain open takes no lock, so it cannot be refused by one.
    const int fd =
        Name.isEmpty() ? -1 : ::open(Name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return suUnknown;
    const TShareUse use = OthersShareUse(fd);
    ::close(fd);
    return use;
}

} // namespace korvex
