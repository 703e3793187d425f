#include "diagram/store/read_cache_stream.h"

#include "lib/files/file_utils.h"

#include <algorithm>
#include <cstring>

namespace korvex {

TReadCacheStream::TReadCacheStream(TStream& AStream, uint32_t AMemorySize)
    : TCachedStream(&AStream, nullptr, AMemorySize, false) {
    Reset();
}

TReadCacheStream::TReadCacheStream(std::unique_ptr<TStream> AStream, uint32_t AMemorySize)
    : TCachedStream(nullptr, std::move(AStream), AMemorySize, false) {
    Reset();
}

std::unique_ptr<TReadCacheStream> TReadCacheStream::Open(const QString& AFileName) {
    std::unique_ptr<THandleStream> stream = OpenFileStreamShared(AFileName, true);
    if (!stream)
        return nullptr;
    return std::make_unique<TReadCacheStream>(std::move(stream));
}

bool TReadCacheStream::Refill() {
    // The new window begins at the current position, aligned down.
    const int64_t position = CurrentPosition();
    FCachePosition = uint32_t(position % FRoundSize);
    FStrmPosStart = position - FCachePosition;
    FStrmPosEnd = FStrmPosStart;
    FDataLeft = 0;
    if (!FStream || FStream->Seek(FStrmPosStart, soBeginning) != FStrmPosStart)
        return false;
    const int64_t got = std::max<int64_t>(FStream->Read(FCache.data(), FCacheSize), 0);
    FStrmPosEnd = FStrmPosStart + got;
    // Fewer bytes than the offset: the position lies behind the end of the
    // data, and nothing is readable there.
    FDataLeft = std::max<int64_t>(got - FCachePosition, 0);
    return true;
}

int64_t TReadCacheStream::Read(void* Buffer, int64_t Count) {
    auto* out = static_cast<uint8_t*>(Buffer);
    int64_t done = 0;
    while (done < Count) {
        if (FDataLeft <= 0 && (!Refill() || FDataLeft <= 0))
            break;
        const int64_t n = std::min(Count - done, FDataLeft);
        std::memcpy(out + done, FCache.data() + FCachePosition, size_t(n));
        FCachePosition += uint32_t(n);
        FDataLeft -= n;
        done += n;
    }
    return done;
}

int64_t TReadCacheStream::Write(const void*, int64_t) {
    return 0;
}

int64_t TReadCacheStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    if (Origin == soCurrent && Offset == 0)
        return CurrentPosition();
    const int64_t p = SeekTarget(Offset, Origin);
    if (p < 0)
        return -1;
    if (p >= FStrmPosStart && p <= FStrmPosEnd) {
        FCachePosition = uint32_t(p - FStrmPosStart);
        FDataLeft = FStrmPosEnd - p;
    } else {
        RestartAt(p);
    }
    return p;
}

} // namespace korvex
