#pragma once

// zlib deflate and inflate as streams: a write-only compressing stream over a
// target stream (zlib header, RFC 1950, or gzip header, RFC 1952) and a
// read-only inflating stream over a source stream that recognises both headers.

#include "lib/files/stream.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <vector>

namespace korvex {

// Inflated data of untrusted input larger than this is refused unless a caller
// gives another limit.
constexpr int64_t kDefaultMaxInflatedSize = int64_t(256) << 20;

struct TGZipHeader {
    QByteArray Name;    // file name field (bytes, no zero); empty for none
    uint32_t MTime = 0; // Unix seconds, 0 for none
};

class TCompressionStream : public TStream {
public:
    // Level: zlib level 0..9 (-1 default). With Header a gzip stream is written.
    TCompressionStream(TStream& ADest, int Level, const TGZipHeader* Header = nullptr);
    ~TCompressionStream() override;

    // Compresses Count bytes; returns Count (raises EStreamError on a failure).
    int64_t Write(const void* Buffer, int64_t Count) override;
    // Raises: the stream is write-only.
    int64_t Read(void* Buffer, int64_t Count) override;
    // Only the position (Seek(0, soCurrent): the uncompressed bytes taken).
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    int64_t Size() override { return -1; }

    // Ends the compressed stream; further writes raise. Called by the destructor
    // when not done before (errors are then swallowed).
    void Finish();
    // Uncompressed bytes taken so far, for progress reports.
    int64_t BytesIn() const { return FBytesIn; }

private:
    void Deflate(int Flush);
    struct TState;
    std::unique_ptr<TState> FState;
    TStream& FDest;
    int64_t FBytesIn = 0;
    bool FFinished = false;
};

class TDecompressionStream : public TStream {
public:
    // Reads compressed bytes from ASource at its position. More than MaxSize
    // inflated bytes raise EStreamError.
    explicit TDecompressionStream(TStream& ASource, int64_t MaxSize = kDefaultMaxInflatedSize);
    ~TDecompressionStream() override;

    // Inflated bytes; fewer than Count only at the end of the compressed
    // stream. Corrupt or truncated data and the size limit raise EStreamError.
    int64_t Read(void* Buffer, int64_t Count) override;
    // Raises: the stream is read-only.
    int64_t Write(const void* Buffer, int64_t Count) override;
    // The position, and forward moves by reading; anything else gives -1.
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    int64_t Size() override { return -1; }

    // True once the end of the compressed stream was reached.
    bool AtEnd() const { return FEnded; }

private:
    struct TState;
    std::unique_ptr<TState> FState;
    TStream& FSource;
    int64_t FMaxSize;
    int64_t FPosition = 0;
    bool FEnded = false;
};

} // namespace korvex
