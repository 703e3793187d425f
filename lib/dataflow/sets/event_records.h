#pragma once

// The event and location records that the event builder and the PRI event and
// location sets share, and the two orders of location results.

#include <QString>

#include <array>
#include <cstdint>

namespace korvex {

class TDataSetGeneric;

struct TEventHit {
    int32_t Channel = 0;
    long double TimeDifMS = 0; // to the first hit of the event
    TDataSetGeneric* DataSet = nullptr;
};

// One event of up to 255 hits.
struct TEvent {
    static constexpr int MaxHits = 255;
    int32_t Count = 0;
    TDataSetGeneric* EventSet = nullptr; // the event set made from it, nil until then
    std::array<TEventHit, MaxHits> Hits{};
};
using PEvent = TEvent*;

enum TMetricType : uint8_t { mtMM, mtCM, mtM, mtInch, mtFeet };
// "mm", "cm", "m", "in.", "ft."; empty outside the five.
QString MetricTypeText(int AMetric);

enum TLocationFlag : uint8_t { lcInvalid, lcX, lcY, lcZ, lcL, lcB, lcA, lcUA, lcR, lcDist, lcMDR };

// A set of location flags in 16 bits; a flag number above 15 tests false.
class TLocationFlags {
public:
    constexpr TLocationFlags() = default;
    constexpr explicit TLocationFlags(uint16_t ABits) : FBits(ABits) {}
    constexpr bool Contains(int AFlag) const { return AFlag >= 0 && AFlag <= 15 && (FBits >> AFlag) & 1u; }
    constexpr void Include(int AFlag) {
        if (AFlag >= 0 && AFlag <= 15)
            FBits = uint16_t(FBits | (1u << AFlag));
    }
    constexpr void Exclude(int AFlag) {
        if (AFlag >= 0 && AFlag <= 15)
            FBits = uint16_t(FBits & ~(1u << AFlag));
    }
    constexpr uint16_t Bits() const { return FBits; }

private:
    uint16_t FBits = 0;
};

struct TLocResultPos {
    float X = 0, Y = 0, Z = 0, R = 0, L = 0, B = 0;
    int32_t DstCount = 0;
    std::array<float, 7> DstToHitCha{}; // to the 1st..7th hit channel
};

struct TLocationResult {
    bool Valid = false;
    TLocationFlags LocCoords;
    TMetricType Metric = mtMM;
    int32_t SetID = 0;
    TLocResultPos Position;
    TLocResultPos UserPos;
    float Lucy = 0, LucyIntern = 0, MDR = 0;
    int32_t Loops = 0;
    int32_t Flags = 0;
    long double MaxdT = 0;
    int32_t Rank = 0;
    int32_t RankL3D = 0;
    PEvent Event = nullptr;
};
using PLocationResult = TLocationResult*;

inline constexpr int LocationMethodCount = 17;
// The name of location method 0..16; empty outside.
QString LocationMethodText(int AIndex);

// Three-way comparers (<0, 0, >0) of location results.
// By MaxdT ascending, ties by SetID ascending.
int CompareLocByMaxdT(const TLocationResult& A, const TLocationResult& B);
// Results with the lcMDR flag first, those by MDR ascending; ties by SetID ascending.
int CompareLocByMDR(const TLocationResult& A, const TLocationResult& B);

} // namespace korvex
