#pragma once

// A read-only stream wrapper that reads the wrapped stream in windows of the
// cache size, aligned down to 1 KiB (or the cache size when smaller), so that
// sequential reading issues one read of the wrapped stream per window.

#include "diagram/store/cached_stream.h"

#include <QString>

#include <memory>

namespace korvex {

class TReadCacheStream : public TCachedStream {
public:
    // Over a stream that the caller keeps alive.
    explicit TReadCacheStream(TStream& AStream, uint32_t AMemorySize = kDefaultCacheSize);
    // Over a stream that the cache owns; AStream may be nullptr (nothing to read).
    explicit TReadCacheStream(std::unique_ptr<TStream> AStream,
                              uint32_t AMemorySize = kDefaultCacheSize);
    // The file opened read-only, others may read and write it; nullptr when
    // the system refuses.
    static std::unique_ptr<TReadCacheStream> Open(const QString& AFileName);

    // Copies from the cache and refills it when used up; fewer bytes at the
    // end of the data or when the wrapped stream cannot be positioned.
    int64_t Read(void* Buffer, int64_t Count) override;
    // Writes nothing.
    int64_t Write(const void* Buffer, int64_t Count) override;
    // A target inside the window only moves the offset; any other restarts the
    // cache there. -1 for a target before the start.
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;

private:
    bool Refill();
};

} // namespace korvex
