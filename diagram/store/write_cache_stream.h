#pragma once

// A write-only stream wrapper that collects written bytes in a cache and
// writes them to the wrapped stream in one piece when the cache is full, when
// asked (Flush), when the position leaves the window and when it is destroyed.

#include "diagram/store/cached_stream.h"

#include <QString>

#include <functional>
#include <memory>

namespace korvex {

class TWriteCacheStream;

// Before a flush writes the cache; clearing Process skips OnAfterFlush.
using THandleFlushEvent = std::function<void(TWriteCacheStream& Sender, bool& Process)>;
// After a flush has written the whole cache.
using TFlushNotifyEvent = std::function<void(TWriteCacheStream& Sender)>;

class TWriteCacheStream : public TCachedStream {
public:
    // Over a stream that the caller keeps alive / that the cache owns (which
    // may be nullptr: nothing can be written out). AMemorySize 0 gives
    // kDefaultCacheSize. The cache starts at the stream's current position.
    explicit TWriteCacheStream(TStream& AStream, uint32_t AMemorySize = 0);
    explicit TWriteCacheStream(std::unique_ptr<TStream> AStream, uint32_t AMemorySize = 0);
    // The file opened or created for reading and writing, others may read it;
    // nullptr when the system refuses.
    static std::unique_ptr<TWriteCacheStream> Open(const QString& AFileName,
                                                   uint32_t AMemorySize = 0);
    // Writes out what the cache holds.
    ~TWriteCacheStream() override;

    // Copies into the cache, flushing when it is full; fewer bytes when a
    // flush fails.
    int64_t Write(const void* Buffer, int64_t Count) override;
    // Reads nothing.
    int64_t Read(void* Buffer, int64_t Count) override;
    // A target inside the window only moves the offset: back, so that a later
    // flush writes only the bytes before it; forward, over zeros where nothing
    // was written. Any other target flushes and restarts the cache there. -1
    // for a target before the start.
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;

    // Writes the cache (offset 0 up to the current offset) at the window's
    // start. True when all of it was written or it was empty. When the wrapped
    // stream cannot be positioned, nothing is written and the cache is kept.
    bool Flush();
    // The cache holds bytes not yet written out.
    bool IsData() const { return FCachePosition > 0; }

    THandleFlushEvent OnBeforeFlush;
    TFlushNotifyEvent OnAfterFlush;

private:
    void StartAtStreamPosition();
};

} // namespace korvex
