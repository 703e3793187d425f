#pragma once

// Writer of transient feature files (.trf) for tests, made straight from the byte
// layout with explicit little-endian field writes; it shares no code with
// lib/pri/feature/feature_file, so a reader test compares two independent views.
//
// Layout: header of 512 bytes (identification text in 128 bytes, Version u16 at 128,
// SetSize u16 at 130, NoOfFeatures u8 at 132, IsComplete u8 at 133, 16 feature
// identifiers at 134, LastTRIndex i32 at 150, SetsOnFile i32 at 154); set n (n >= 1)
// in the 82-byte slot at 512 + 82 * n: Channel u8 at 0, Time i64 at 2, TRIndex i32
// at 10, 16 Single feature values at 18; SetSize bytes of each slot are written.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace korvex::test {

struct TTrfFixtureSet {
    uint8_t Channel = 1;
    int64_t Time = 0;
    int32_t TRIndex = 0;
    std::vector<float> Features; // at most 16 values
};

struct TTrfFixture {
    QByteArray FileText = QByteArray("Korvex Transient Recorder Feature File\r\n\x1a");
    uint16_t Version = 256;
    uint16_t SetSize = 46;
    uint8_t NoOfFeatures = 7;
    uint8_t IsComplete = 1;
    std::array<uint8_t, 16> Features{};
    // Default: the last set's TR index and the number of sets.
    std::optional<int32_t> LastTRIndex;
    std::optional<int32_t> SetsOnFile;
    std::vector<TTrfFixtureSet> Sets;
    // Default: the file ends behind the slot of the last set.
    std::optional<int64_t> FileSize;
};

// File offset of the 82-byte slot of set n.
constexpr int64_t TrfSetOffset(int64_t n) {
    return 512 + 82 * n;
}

std::vector<uint8_t> TrfFixtureBytes(const TTrfFixture& fixture);
bool WriteTrfFixture(const QString& path, const TTrfFixture& fixture);

// A sequence of sets with the given TR indices on channel 1 + (index mod 4),
// times 1000 * index and features 0.5 * index + k.
std::vector<TTrfFixtureSet> TrfSetsWithIndices(const std::vector<int32_t>& trIndices);

} // namespace korvex::test
