#include "lib/files/memory_stream.h"

#include "lib/files/memory_read_stream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace korvex {

namespace {

const QString& OutOfMemoryText() {
    static const QString text = QStringLiteral("Out of memory while expanding memory stream");
    return text;
}

// Blocks grow in steps of 8 KiB, so that many small writes do not each
// reallocate.
constexpr int64_t kMemoryDelta = 8192;

} // namespace

// --- TCustomMemoryStream --------------------------------------------------

int64_t TCustomMemoryStream::Read(void* Buffer, int64_t Count) {
    if (FPosition < 0 || Count <= 0 || FPosition >= FSize)
        return 0;
    const int64_t n = std::min(Count, FSize - FPosition);
    std::memcpy(Buffer, static_cast<const char*>(FMemory) + FPosition, size_t(n));
    FPosition += n;
    return n;
}

int64_t TCustomMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    const int64_t base = Origin == soBeginning ? 0 : Origin == soCurrent ? FPosition : FSize;
    if ((Offset > 0 && base > std::numeric_limits<int64_t>::max() - Offset) || base + Offset < 0)
        return -1;
    FPosition = base + Offset;
    return FPosition;
}

void TCustomMemoryStream::SaveToStream(TStream& Stream) {
    if (FSize > 0)
        Stream.WriteBuffer(FMemory, FSize);
}

void TCustomMemoryStream::SetPointer(void* Ptr, int64_t Size) {
    FMemory = Ptr;
    FSize = Size;
}

// --- TMemoryStream --------------------------------------------------------

TMemoryStream::~TMemoryStream() {
    // A derived class frees its own storage in its destructor; this frees the
    // malloc block of a plain memory stream.
    if (FCapacity > 0)
        std::free(Memory());
}

void* TMemoryStream::Realloc(int64_t& NewCapacity) {
    // Growth is geometric, so that a stream written in many pieces is not
    // copied again for every piece.
    if (NewCapacity > FCapacity && FCapacity < std::numeric_limits<int64_t>::max() / 2)
        NewCapacity = std::max(NewCapacity, FCapacity + FCapacity / 2);
    if (NewCapacity > 0 && NewCapacity != Size() && NewCapacity < std::numeric_limits<int64_t>::max() - kMemoryDelta)
        NewCapacity = (NewCapacity + (kMemoryDelta - 1)) & ~(kMemoryDelta - 1);
    if (NewCapacity == FCapacity)
        return Memory();
    if (NewCapacity == 0) {
        std::free(Memory());
        return nullptr;
    }
    if (uint64_t(NewCapacity) > std::numeric_limits<size_t>::max() / 2)
        return nullptr;
    return std::realloc(Memory(), size_t(NewCapacity));
}

void TMemoryStream::SetCapacity(int64_t NewCapacity) {
    void* block = Realloc(NewCapacity);
    if (!block && NewCapacity != 0)
        throw EStreamError(OutOfMemoryText());
    SetPointer(block, std::min(Size(), NewCapacity));
    FCapacity = NewCapacity;
}

void TMemoryStream::SetSize(int64_t NewSize) {
    if (NewSize < 0)
        throw EStreamError(OutOfMemoryText());
    const int64_t old = Size();
    SetCapacity(NewSize);
    // Grown bytes read as zeros, never as left-overs of the heap.
    if (NewSize > old)
        std::memset(static_cast<char*>(Memory()) + old, 0, size_t(NewSize - old));
    SetPointer(Memory(), NewSize);
}

int64_t TMemoryStream::Write(const void* Buffer, int64_t Count) {
    if (FPosition < 0 || Count <= 0)
        return 0;
    if (FPosition > std::numeric_limits<int64_t>::max() - Count)
        throw EStreamError(OutOfMemoryText());
    const int64_t end = FPosition + Count;
    if (end > Size()) {
        if (end > FCapacity)
            SetCapacity(end);
        // A gap between the old end and the position is zero-filled.
        if (FPosition > Size())
            std::memset(static_cast<char*>(Memory()) + Size(), 0, size_t(FPosition - Size()));
        SetPointer(Memory(), end);
    }
    std::memcpy(static_cast<char*>(Memory()) + FPosition, Buffer, size_t(Count));
    FPosition = end;
    return Count;
}

void TMemoryStream::Clear() {
    SetCapacity(0);
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& Stream) {
    Stream.SetPosition(0);
    const int64_t count = Stream.Size();
    if (count < 0)
        throw EStreamError(QStringLiteral("Stream read error"));
    SetSize(count);
    if (count > 0)
        Stream.ReadBuffer(Memory(), count);
    FPosition = 0;
}

// --- TRawByteStringStream -------------------------------------------------

TRawByteStringStream::TRawByteStringStream(const QByteArray& AString) : FDataString(AString) {
    if (!FDataString.isEmpty()) {
        SetCapacity(FDataString.size());
        SetPointer(FDataString.data(), FDataString.size());
    }
}

TRawByteStringStream::~TRawByteStringStream() {
    // The string frees itself; the base destructor must not free it.
    SetCapacity(0);
}

void* TRawByteStringStream::Realloc(int64_t& NewCapacity) {
    if (NewCapacity < 0 || NewCapacity > int64_t(std::numeric_limits<qsizetype>::max() / 2))
        return nullptr;
    if (NewCapacity > FDataString.capacity())
        FDataString.reserve(std::max(qsizetype(NewCapacity), FDataString.capacity() + FDataString.capacity() / 2));
    FDataString.resize(qsizetype(NewCapacity));
    return NewCapacity == 0 ? nullptr : FDataString.data();
}

// --- TMemoryReadStream ----------------------------------------------------

TMemoryReadStream::TMemoryReadStream(void* ABuffer, int64_t ASize) { SetPointer(ABuffer, ASize < 0 ? 0 : ASize); }

int64_t TMemoryReadStream::Write(const void* Buffer, int64_t Count) {
    if (FPosition < 0 || Count <= 0)
        return 0;
    if (FPosition > Size() - Count)
        throw EStreamError(OutOfMemoryText());
    std::memcpy(static_cast<char*>(Memory()) + FPosition, Buffer, size_t(Count));
    FPosition += Count;
    return Count;
}

} // namespace korvex
