#pragma once

// A stream over a buffer that it neither owns nor grows.

#include "lib/files/memory_stream.h"

#include <cstdint>

namespace korvex {

class TMemoryReadStream : public TCustomMemoryStream {
public:
    // ASize bytes at ABuffer; position 0.
    TMemoryReadStream(void* ABuffer, int64_t ASize);

    // Writes in place: nothing (0) for Count <= 0 or a negative position;
    // raises EStreamError "Out of memory while expanding memory stream" when
    // position + Count passes the end; else copies, advances and returns Count.
    int64_t Write(const void* Buffer, int64_t Count) override;
};

} // namespace korvex
