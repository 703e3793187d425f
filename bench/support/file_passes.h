#pragma once

// The plain passes over a file that the benchmarks of in-place rewrites and
// file walks measure themselves against: reading every byte in large blocks,
// and rewriting every byte in place as `dd conv=notrunc,fsync` does.

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QString>

#include <cstdint>
#include <vector>

namespace korvex::bench {

// The block size of both passes, as a dd with bs=1M reads and writes.
inline constexpr int64_t PlainPassBlock = int64_t(1) << 20;

// Reads the file from start to end with read() in PlainPassBlock blocks and
// returns how many bytes it read; -1 when it cannot be opened or a read fails.
inline int64_t ReadFileInBlocks(const QString& APath) {
    const int fd = ::open(QFile::encodeName(APath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    std::vector<char> block(static_cast<size_t>(PlainPassBlock));
    int64_t total = 0;
    for (;;) {
        const ssize_t n = ::read(fd, block.data(), block.size());
        if (n < 0) {
            total = -1;
            break;
        }
        if (n == 0)
            break;
        total += n;
    }
    ::close(fd);
    return total;
}

// Rewrites every byte of the file in place with its own bytes: pread and
// pwrite of PlainPassBlock blocks at the same offsets, the file neither cut
// nor grown, and one fsync at the end. Returns how many bytes it rewrote; -1
// when the file cannot be opened or a read, write or the fsync fails.
inline int64_t RewriteFileInPlace(const QString& APath) {
    const int fd = ::open(QFile::encodeName(APath).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return -1;
    std::vector<char> block(static_cast<size_t>(PlainPassBlock));
    int64_t offset = 0;
    bool ok = true;
    for (;;) {
        const ssize_t n = ::pread(fd, block.data(), block.size(), off_t(offset));
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (::pwrite(fd, block.data(), size_t(n), off_t(offset)) != n) {
            ok = false;
            break;
        }
        offset += n;
    }
    ok = ::fsync(fd) == 0 && ok;
    ::close(fd);
    return ok ? offset : -1;
}

} // namespace korvex::bench
