#pragma once

// The common base of the read cache and the write cache: a stream wrapper that
// keeps a window of the wrapped stream in a block of memory.
//
// The window starts at stream position FStrmPosStart (cache byte 0) and ends at
// FStrmPosEnd: after the bytes read (read cache) or after the free space (write
// cache). FCachePosition is the current offset in the cache and FDataLeft the
// bytes left from there: readable bytes, or free space.

#include "lib/files/stream.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace korvex {

class TCachedStream : public TStream {
public:
    // The cache size used when none is given.
    static constexpr uint32_t kDefaultCacheSize = 131072;

    ~TCachedStream() override;

    // The wrapped stream's size; -1 without a stream.
    int64_t Size() override;

    // A write cache empties the wrapped stream (size 0); both restart at
    // position 0. False when the stream refuses.
    bool Reset();

    TStream* Stream() const { return FStream; }
    uint32_t CacheSize() const { return FCacheSize; }

protected:
    // The wrapped stream is AOwned when given (owned), else AStream; it may
    // be missing: then nothing can be read or written out.
    // AMemorySize 0 gives kDefaultCacheSize.
    TCachedStream(TStream* AStream, std::unique_ptr<TStream> AOwned, uint32_t AMemorySize,
                  bool IsWrite);

    int64_t CurrentPosition() const { return FStrmPosStart + FCachePosition; }
    // The target of Seek(Offset, Origin) from the start; -1 for an unknown
    // origin or a target before the start.
    int64_t SeekTarget(int64_t Offset, TSeekOrigin Origin);
    // Write cache: empty window at P. Read cache: nothing buffered, the window
    // aligned down to FRoundSize. The wrapped stream is moved to the window's
    // start; True when it got there.
    bool RestartAt(int64_t P);

    const bool FIsWrite;
    TStream* FStream;                // the wrapped stream
    std::unique_ptr<TStream> FOwned; // set when the cache owns FStream
    const uint32_t FRoundSize;       // alignment of read windows
    int64_t FStrmPosStart = 0;
    int64_t FStrmPosEnd = 0;
    std::vector<uint8_t> FCache;
    const uint32_t FCacheSize;
    uint32_t FCachePosition = 0;
    int64_t FDataLeft = 0;
    // Write cache: bytes of the cache that hold written data or zeros since
    // the window started; a forward seek inside the window zeroes the gap
    // behind them.
    uint32_t FCacheFilled = 0;
};

} // namespace korvex
