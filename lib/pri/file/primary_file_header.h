#pragma once

// The header of a PRI file (74 bytes at byte 0).
//
// File layout: header at 0 inside a parameter area of ParameterOffset × 512 =
// 20480 bytes, then pages of 8192 bytes (256 sets of 32 bytes) from byte 20480;
// page n starts at 20480 + 8192 × n. Everything is little-endian.

#include "lib/model/acquisition/set_time.h"

#include <cstdint>

namespace korvex {

// The 74-byte header, fields in file order (offsets in the comments).
struct TPrimaryFileHeader {
    static constexpr int Size = 74;

    uint16_t DataPages16 = 0;      // 0: 16-bit copy of DataPages, saturated at 65535
    uint16_t Format = 0;           // 2: always 3
    uint16_t ParameterOffset = 0;  // 4: start of the data area in 512-byte units, 40
    uint16_t LastPage16 = 0;       // 6: 16-bit copy of LastPage, saturated
    uint16_t LastSetWordIndex = 0; // 8: (k − 1) × 16 + 1 for the k-th set of the last page
    uint16_t IDIR1 = 0;            // 10: reserved, carried
    TSetTime SetTime;              // 12: most recent time written
    uint16_t LastLabel = 0;        // 18: number of the last label (0: none)
    uint16_t LastLabelPage16 = 0;  // 20: 16-bit copy of LastLabelPage, saturated
    uint16_t LastPCTD = 0;         // 22: digital parametric counter
    uint16_t LastPCTA = 0;         // 24: analogue parametric counter
    int32_t LastTRIndex = 0;       // 26: last transient-record index
    uint16_t ParUpdNo = 0;         // 30: number of the current parameter update
    uint16_t IDir12 = 0;           // 32..41: reserved, carried
    uint16_t IDir13 = 0;
    uint16_t IDir14 = 0;
    uint16_t IDir15 = 0;
    uint16_t IDir16 = 0;
    uint8_t Hardware = 0;       // 42: 1 for the newer hardware generation
    uint8_t DummyByte = 0;      // 43
    uint32_t FileTag = 0;       // 44: tag of the recording, named by companion files
    uint32_t LastPage = 0;      // 48: index of the last used page
    uint32_t DataPages = 0;     // 52: pages reserved in the file
    uint32_t LastLabelPage = 0; // 56: page of the label LastLabel
    uint8_t Dummy[14] = {};     // 60: reserved

    static TPrimaryFileHeader Read(const uint8_t* P);
    void Write(uint8_t* P) const;
};

// The saturated 16-bit copy of a 32-bit page counter.
inline uint16_t Saturated16(uint32_t Value) {
    return Value >= 65536 ? 65535 : uint16_t(Value);
}

} // namespace korvex
