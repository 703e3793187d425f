#pragma once

// Writer of TRA test files of both hardware generations, made straight from
// the byte layout with explicit little-endian field writes. It shares no code
// with the readers in tra/files, so that a reader test compares two
// independent views of the format.
//
// Older generation: 256-byte file header, sets of a 32-byte header and the
// samples, set n at 256 + (n - 1) x (32 + SetSize), times in ticks of 5 MHz.
// Current generation: 1024-byte file header with the identification text, a
// parameter area, sets of a 128-byte header and the samples, set n at
// 1024 + ParameterSize + (n - 1) x (BytesPerSet + 128).

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace korvex::test {

enum class TTraGeneration { Tov3, Krym4 };

// The samples of a set when none are given: zeros, a sine with Bin whole
// periods per set, or a burst (a sine at Bin starting at the pre-trigger
// sample and decaying by 1/e every Decay samples).
enum class TTraWave { Zeros, Sine, Burst };

struct TTraWaveform {
    TTraWave Kind = TTraWave::Zeros;
    double Bin = 8;
    double Amplitude = 1000;
    double Decay = 64;
};

struct TTraFixtureSet {
    uint16_t Channel = 1;
    int32_t TRIndex = 0;
    int64_t Time = 0; // ticks of the file's time base
    int32_t PreTrigger = 0;
    uint8_t GainStep = 0; // older generation: high nibble of GainTrig
    float GainDB = 0;     // current generation
    uint16_t Threshold = 0;
    uint16_t Threshold17 = 0; // current generation
    bool InternTriggered = false;
    TTraWaveform Wave;
    std::vector<int16_t> Samples; // taken as they are when not empty
};

// Faulty variants of a file.
enum class TTraFault {
    None,
    Version257,       // current: Version 257
    SampleRateZero,   // older: code 0; current: rate 0
    SampleSize4,      // current: 4 bytes per sample
    TooManySamples,   // current: SamplesPerSet above BytesPerSet / 2
    NegativeSetCount, // older: LastSet -1
    OddSetSize,       // older: SetSize odd
    SetHeaderSize128, // older: SetHSize 128
    ShortHeader,      // the file ends inside the file header
};

struct TTraFixture {
    TTraGeneration Generation = TTraGeneration::Krym4;
    int32_t SamplesPerSet = 256;
    int32_t BytesPerSet = 0;         // 0: 2 x SamplesPerSet
    uint8_t SampleRateCode = 2;      // older: 5,000,000 div code
    int32_t SampleRate = 10000000;   // current
    int32_t TimeBase = 10000000;     // current
    uint16_t ParameterSize = 0x9000; // current
    int32_t MaxSetsOnFile = 0;       // current
    uint32_t FileTag = 0x4B525846;   // current
    // current: Year, Month, Day, Hour, Min, Sec, MSec of the recording's start
    std::array<uint16_t, 7> TimeOfStart{2026, 12, 16, 4, 30, 0, 0};
    QByteArray Comment = "fixture"; // current
    std::vector<TTraFixtureSet> Sets;
    // A header set count other than the sets written (for sparse files).
    std::optional<int32_t> HeaderSetCount;
    TTraFault Fault = TTraFault::None;
};

// The bytes of a set's samples (at most BytesPerSet of them).
QByteArray TraSamplesBytes(const TTraFixture& Fixture, const TTraFixtureSet& Set);
std::vector<int16_t> TraWaveSamples(const TTraWaveform& Wave, int32_t PreTrigger, int32_t Count);

int32_t TraBytesPerSet(const TTraFixture& Fixture);
int32_t TraSetHeaderSize(TTraGeneration Generation);
int64_t TraSetPosition(const TTraFixture& Fixture, int64_t SetNo);
// Byte offset of the TR index in a set header (12 or 16).
int TraIndexOffset(TTraGeneration Generation);

// Writes the file: header and every set. False on a write failure.
bool WriteTraFixture(const QString& Path, const TTraFixture& Fixture);
// Writes one set at its place (a file grows sparse when SetNo lies far behind
// its end); the header is left as it is.
bool WriteTraSetAt(const QString& Path, const TTraFixture& Fixture, int64_t SetNo,
                   const TTraFixtureSet& Set);
// Writes a file of Count sets in large writes (for benchmarks of millions of
// sets): set n is Fixture.Sets[(n - 1) % Fixture.Sets.size()] with TR index n
// and time 1000 x n, its set area filled with zeros behind the samples. False
// when Fixture.Sets is empty, Count is no 32-bit set count, or on a write
// failure.
bool WriteLargeTraFixture(const QString& Path, const TTraFixture& Fixture, int64_t Count);
// Appends Sets behind the sets counted in the file's header and raises the
// count, as a recorder growing the file does. Layout gives the set sizes.
bool AppendTraSets(const QString& Path, const TTraFixture& Layout,
                   const std::vector<TTraFixtureSet>& Sets);

// Sets 1 .. Count on Channel cycling 1 .. 4, TR index FirstIndex + n - 1,
// times 1000 ticks apart, sine waves at rising bins.
std::vector<TTraFixtureSet> TraSampleSets(int Count, int32_t FirstIndex = 1);

QByteArray ReadFileBytes(const QString& Path);

} // namespace korvex::test
