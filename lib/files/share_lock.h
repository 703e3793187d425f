#pragma once

// Share modes among the suite's own processes. Linux does not refuse an open
// because of another open, so every open of the file layer records what it
// does and what it forbids as shared open-file-description locks on four bytes
// far behind any real data (byte-range locks are advisory and need no data
// there): "reads", "writes", "denies reading", "denies writing". An open whose
// access or share mode collides with a lock held by another open description,
// in this process or another, is refused. The locks go with the descriptor.

#include "lib/files/file.h"

namespace korvex {

// Checks and records the share mode for an open descriptor (opened for reading
// at least). 0 when granted (also when the file system has no locks),
// kErrorSharingViolation when another open forbids it.
int AcquireShareLock(int Handle, bool ForRead, bool ForWrite, TFileShare Share);

// Opens an existing or new file (open(2) Flags, which must allow reading) and
// acquires its share lock; -1 with Error set (errno or kErrorSharingViolation)
// when refused. The open is that of every input (platform/fileopen): it does
// not block, and only regular files are taken: folders are refused with
// EISDIR, FIFOs, devices and sockets with kErrorNotRegularFile.
int OpenShared(const QByteArray& Name, int Flags, bool ForWrite, TFileShare Share, int& Error);
// The same for Name in the folder open as Folder (openat(2); AT_FDCWD for
// the current folder).
int OpenSharedAt(int Folder, const QByteArray& Name, int Flags, bool ForWrite, TFileShare Share,
                 int& Error);

// Whether another open description of the file holds it open in the suite's
// sense (any of the four locks).
bool IsHeldByOthers(int Handle);

// What the other opens of the suite do with a file, as their locks tell:
// writing when any of them writes, else reading when any reads; suUnknown when
// none holds it, or when the file cannot be looked at.
enum TShareUse { suUnknown, suReading, suWriting };
TShareUse OthersShareUse(int Handle);
TShareUse OthersShareUse(const QByteArray& Name);

} // namespace korvex
