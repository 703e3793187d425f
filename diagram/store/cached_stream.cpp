#include "diagram/store/cached_stream.h"

#include <algorithm>

namespace korvex {

namespace {

uint32_t CacheSizeOf(uint32_t AMemorySize) {
    return AMemorySize == 0 ? TCachedStream::kDefaultCacheSize : AMemorySize;
}

} // namespace

TCachedStream::TCachedStream(TStream* AStream, std::unique_ptr<TStream> AOwned,
                             uint32_t AMemorySize, bool IsWrite)
    : FIsWrite(IsWrite), FStream(AOwned ? AOwned.get() : AStream), FOwned(std::move(AOwned)),
      FRoundSize(std::min<uint32_t>(CacheSizeOf(AMemorySize), 1024)),
      FCache(CacheSizeOf(AMemorySize)), FCacheSize(CacheSizeOf(AMemorySize)) {}

TCachedStream::~TCachedStream() = default;

int64_t TCachedStream::Size() {
    return FStream ? FStream->Size() : -1;
}

bool TCachedStream::Reset() {
    bool ok = true;
    if (FIsWrite && FStream) {
        try {
            FStream->SetSize(0);
        } catch (const EStreamError&) {
            ok = false;
        }
    }
    return RestartAt(0) && ok;
}

int64_t TCachedStream::SeekTarget(int64_t Offset, TSeekOrigin Origin) {
    int64_t base = 0;
    switch (Origin) {
    case soBeginning:
        break;
    case soCurrent:
        base = CurrentPosition();
        break;
    case soEnd:
        base = Size();
        if (base < 0)
            return -1;
        break;
    default:
        return -1;
    }
    const int64_t p = base + Offset;
    return p < 0 ? -1 : p;
}

bool TCachedStream::RestartAt(int64_t P) {
    if (FIsWrite) {
        FCachePosition = 0;
        FDataLeft = FCacheSize;
    } else {
        FCachePosition = uint32_t(P % FRoundSize);
        FDataLeft = 0;
    }
    FCacheFilled = 0;
    FStrmPosStart = P - FCachePosition;
    FStrmPosEnd = FStrmPosStart + FDataLeft;
    return FStream && FStream->Seek(FStrmPosStart, soBeginning) == FStrmPosStart;
}

} // namespace korvex
