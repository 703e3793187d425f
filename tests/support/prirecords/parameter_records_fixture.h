#pragma once

// Writer of the three hardware records of a PRI file's parameter area for tests,
// made straight from the byte layouts (independent of lib/pri/gain/gain_records):
//   gain record, 512 bytes at 512: chgain 32 x Single at 0, chflg 32 x u8 at 128,
//     chgcod at 160, chthr at 192, TrTrigSel at 224, chcrst 32 x i16 at 256,
//     chfact 64 bytes at 320, iapar 124 bytes at 384, xdb Single at 508;
//   timing record, 147 bytes at 1024: HWREARMTIME i16 at 4, SWREARMTIME i16 at 6,
//     SpecMode u8 at 9, StatusIv i16 at 10, DurDiscr i16 at 12, ParIv i16 at 40,
//     RecCtlLow i16 at 44, RecCtlHigh i16 at 46, Triggerlev i16 at 50, Hysteres
//     i16 at 52, AMC_ControlFlags u16 at 54 (the fields the suite interprets);
//   conversion record, 80 bytes at 6144: Offset 8 x i16 at 0, Factor 8 x Single at
//     16, PUnit 8 x 4 ANSI characters at 48.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace korvex::test {

struct TGainFixtureChannel {
    float Gain = 34.0f;     // chgain
    uint8_t Flag = 0;       // chflg
    uint8_t GainCode = 0;   // chgcod
    uint8_t Threshold = 0;  // chthr
    uint8_t TrigSel = 4;    // TrTrigSel
    int16_t NoiseRatio = 0; // chcrst
};

struct TParameterRecordsFixture {
    std::array<TGainFixtureChannel, 32> Channels{};
    int16_t HwRearm = 0;
    int16_t SwRearm = 0;
    uint8_t SpecMode = 0;
    int16_t StatusIv = 0;
    int16_t DurDiscr = 0;
    int16_t ParIv = 0;
    int16_t RecCtlLow = 0;
    int16_t RecCtlHigh = 0;
    int16_t TriggerLev = 0;
    int16_t Hysteres = 0;
    uint16_t ControlFlags = 0;
    std::array<int16_t, 8> PaxOffset{};
    std::array<float, 8> PaxFactor{1, 1, 1, 1, 1, 1, 1, 1};
    std::array<QByteArray, 8> PaxUnit{"  mV", "  mV", "  mV", "  mV",
                                      "  mV", "  mV", "  mV", "  mV"};
    // Bytes the suite does not interpret get a pattern instead of zeros, so that a
    // test sees whether they are kept.
    bool PatternFill = false;
};

inline constexpr int64_t FixtureGainRecPos = 512;
inline constexpr int64_t FixtureTimeParRecPos = 1024;
inline constexpr int64_t FixtureParCvuPos = 6144;
// Size of the parameter area in front of the first page.
inline constexpr int64_t FixtureParameterAreaSize = 20480;

std::vector<uint8_t> GainRecordBytes(const TParameterRecordsFixture& f);
std::vector<uint8_t> TimeParRecordBytes(const TParameterRecordsFixture& f);
std::vector<uint8_t> ParCvuRecordBytes(const TParameterRecordsFixture& f);

// Writes the three records into the file at their places; a missing file is
// created as a zeroed parameter area of 20480 bytes first.
bool WriteParameterRecords(const QString& path, const TParameterRecordsFixture& f);

} // namespace korvex::test
