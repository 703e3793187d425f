#pragma once

// Memory streams: a stream over a block of memory, a memory stream that owns
// and grows its block, and a memory stream whose block is a byte string.

#include "lib/files/stream.h"

#include <QByteArray>

#include <cstdint>

namespace korvex {

// Reads and seeks over Memory()[0, Size()); how the block is owned and whether
// it may be written is the business of the derived class.
class TCustomMemoryStream : public TStream {
public:
    int64_t Read(void* Buffer, int64_t Count) override;
    // The new position, which may lie behind the end; -1 for a negative one.
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    int64_t Size() override { return FSize; }

    void* Memory() const { return FMemory; }
    // Size() without the stream interface.
    int64_t MemorySize() const { return FSize; }
    void SaveToStream(TStream& Stream);

protected:
    void SetPointer(void* Ptr, int64_t Size);
    int64_t FPosition = 0;

private:
    void* FMemory = nullptr;
    int64_t FSize = 0;
};

// A memory stream that owns its block and grows it as it is written.
class TMemoryStream : public TCustomMemoryStream {
public:
    TMemoryStream() = default;
    ~TMemoryStream() override;

    int64_t Write(const void* Buffer, int64_t Count) override;
    // Raises EStreamError "Out of memory while expanding memory stream" when
    // the block cannot grow. The position is kept (it may then lie behind the end).
    void SetSize(int64_t NewSize) override;

    void Clear();
    // Replaces the content by all of Stream (from its beginning); position 0.
    void LoadFromStream(TStream& Stream);
    int64_t Capacity() const { return FCapacity; }

protected:
    // Gives a block of at least NewCapacity bytes holding the old content, or
    // nullptr when it cannot. NewCapacity 0 frees the block. Derived classes
    // change where the bytes live.
    virtual void* Realloc(int64_t& NewCapacity);
    void SetCapacity(int64_t NewCapacity);

private:
    int64_t FCapacity = 0;
};

// A memory stream whose storage is a byte string.
class TRawByteStringStream : public TMemoryStream {
public:
    explicit TRawByteStringStream(const QByteArray& AString = {});
    ~TRawByteStringStream() override;

    // The content of the stream (Size() bytes), as a string of its own: later
    // writes into the stream do not change it.
    QByteArray DataString() const { return QByteArray(FDataString.constData(), qsizetype(MemorySize())); }

protected:
    void* Realloc(int64_t& NewCapacity) override;

private:
    QByteArray FDataString;
};

} // namespace korvex
