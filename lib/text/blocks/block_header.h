#pragma once

// The common start of the suite's binary blocks: an ASCII identifier zero-padded
// to 16 bytes, a 16-bit version, a 16-bit header size and a 32-bit total size.

#include "platform/rtl/binary.h"

#include <cstdint>
#include <cstring>

namespace korvex {

inline constexpr int kBlockIdentSize = 16;

inline void WriteBlockHeader(rtl::TByteWriter& W, const char* AIdent, uint16_t AVersion,
                             uint16_t AHeaderSize, int32_t ATotalSize) {
    W.Field(AIdent, kBlockIdentSize);
    W.U16(AVersion);
    W.U16(AHeaderSize);
    W.I32(ATotalSize);
}

// Reads the 24 bytes; True when identifier (up to its zero), version and header
// size are the expected ones. The total size is not checked.
inline bool ReadBlockHeader(rtl::TByteReader& R, const char* AIdent, uint16_t AVersion,
                            uint16_t AHeaderSize) {
    char ident[kBlockIdentSize + 1] = {};
    R.Bytes(ident, kBlockIdentSize);
    const uint16_t version = R.U16();
    const uint16_t headerSize = R.U16();
    R.I32();
    return !R.Failed() && std::strcmp(ident, AIdent) == 0 && version == AVersion &&
           headerSize == AHeaderSize;
}

} // namespace korvex
