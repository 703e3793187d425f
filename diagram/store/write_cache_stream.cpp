#include "diagram/store/write_cache_stream.h"

#include "lib/files/file_utils.h"

#include <algorithm>
#include <cstring>

namespace korvex {

TWriteCacheStream::TWriteCacheStream(TStream& AStream, uint32_t AMemorySize)
    : TCachedStream(&AStream, nullptr, AMemorySize, true) {
    StartAtStreamPosition();
}

TWriteCacheStream::TWriteCacheStream(std::unique_ptr<TStream> AStream, uint32_t AMemorySize)
    : TCachedStream(nullptr, std::move(AStream), AMemorySize, true) {
    StartAtStreamPosition();
}

std::unique_ptr<TWriteCacheStream> TWriteCacheStream::Open(const QString& AFileName,
                                                           uint32_t AMemorySize) {
    std::unique_ptr<THandleStream> stream = OpenFileStreamReadWrite(AFileName, true);
    if (!stream)
        return nullptr;
    return std::make_unique<TWriteCacheStream>(std::move(stream), AMemorySize);
}

TWriteCacheStream::~TWriteCacheStream() {
    if (IsData())
        Flush();
}

void TWriteCacheStream::StartAtStreamPosition() {
    const int64_t position = FStream ? FStream->Seek(0, soCurrent) : 0;
    FStrmPosStart = std::max<int64_t>(position, 0);
    FCachePosition = 0;
    FDataLeft = FCacheSize;
    FStrmPosEnd = FStrmPosStart + FCacheSize;
}

int64_t TWriteCacheStream::Write(const void* Buffer, int64_t Count) {
    const auto* in = static_cast<const uint8_t*>(Buffer);
    int64_t done = 0;
    while (done < Count) {
        if (FDataLeft <= 0 && (!Flush() || FDataLeft <= 0))
            break;
        const int64_t n = std::min(Count - done, FDataLeft);
        std::memcpy(FCache.data() + FCachePosition, in + done, size_t(n));
        FCachePosition += uint32_t(n);
        FCacheFilled = std::max(FCacheFilled, FCachePosition);
        FDataLeft -= n;
        done += n;
    }
    return done;
}

int64_t TWriteCacheStream::Read(void*, int64_t) {
    return 0;
}

int64_t TWriteCacheStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    if (Origin == soCurrent && Offset == 0)
        return CurrentPosition();
    const int64_t p = SeekTarget(Offset, Origin);
    if (p < 0)
        return -1;
    if (p >= FStrmPosStart && p < FStrmPosEnd) {
        FCachePosition = uint32_t(p - FStrmPosStart);
        FDataLeft = FStrmPosEnd - p;
        // The bytes skipped by a forward seek are written with the cache:
        // zeros, not what the block happened to hold.
        if (FCachePosition > FCacheFilled) {
            std::memset(FCache.data() + FCacheFilled, 0, FCachePosition - FCacheFilled);
            FCacheFilled = FCachePosition;
        }
    } else {
        Flush();
        RestartAt(p);
    }
    return p;
}

bool TWriteCacheStream::Flush() {
    if (!FStream || FStream->Seek(FStrmPosStart, soBeginning) != FStrmPosStart)
        return false;
    bool ok = true;
    if (IsData()) {
        bool process = true;
        if (OnBeforeFlush)
            OnBeforeFlush(*this, process);
        const int64_t written = std::max<int64_t>(FStream->Write(FCache.data(), FCachePosition), 0);
        ok = written == FCachePosition;
        FStrmPosStart += written;
        FStrmPosEnd = FStrmPosStart + FCacheSize;
        FCachePosition = 0;
        FCacheFilled = 0;
        // Only a complete write is announced: listeners take it as "all that
        // was written before is in the stream".
        if (ok && process && OnAfterFlush)
            OnAfterFlush(*this);
    }
    FDataLeft = FCacheSize;
    return ok;
}

} // namespace korvex
