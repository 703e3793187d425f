#pragma once

// Single 32-byte PRI data sets for tests, built from the byte layout (independent
// of the views in lib/pri/file/pri_sets.h): byte 0 Channel, byte 1 Kennung, then
//   hit (Kennung 4): time low 32 bits at 2, EventStatus u16 at 6, Threshold u8 at 8,
//     Amplitude u8 at 9, RiseTime 10, Duration 12, XdBRiseTime 14, XdBDuration 16,
//     Energy 18, RMS 20, Counts 22, TRIndexLo 24, CascadedCounts 26,
//     CascadedEnergy 28, CascadedHits 30 (u16 each);
//   status (Kennung 3): time low 32 bits at 2, EventStatus 6, Threshold u8 at 8,
//     RMS 20, ENYS 22, TRSIndexLo 24;
//   parametric (Kennung 2): 48-bit time at 2, Status 8, PCTD 10, PCTA 12, MarkBCD 14,
//     8 x i16 readings at 16;
//   label (Channel 1, Kennung 0): LabelNo u16 at 2, text at 4 (27 bytes, zero-ended);
//   date-time (Channel 3, Kennung 0): Year u16 at 8, Month 10, Day 11, Hour 12,
//     Min 13, Sec 14 (u8 each).

#include "tests/support/pri/pri_fixture_writer.h"

#include <QByteArray>

#include <array>
#include <cstdint>

namespace korvex::test {

using TSetRecord = std::array<uint8_t, 32>;

TSetRecord HitRecord(uint8_t channel, uint32_t timeLow, const TPriHitFields& fields,
                     uint16_t trIndexLo = 0);

struct TStatusFields {
    uint16_t EventStatus = 0;
    uint8_t Threshold = 0;
    uint16_t RMS = 0;
    uint16_t ENYS = 0;
    uint16_t TRSIndexLo = 0;
};
TSetRecord StatusRecord(uint8_t channel, uint32_t timeLow, const TStatusFields& fields);

TSetRecord ParametricRecord(int64_t time, uint16_t status, uint16_t pctd, uint16_t pcta,
                            const std::array<int16_t, 8>& readings = {});
TSetRecord LabelRecord(uint16_t labelNo, const QByteArray& text);
TSetRecord DateTimeRecord(const TPriDate& date);

} // namespace korvex::test
