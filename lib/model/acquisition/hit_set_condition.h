#pragma once

// One range condition of an online filter: limits in physical units (dB, µs,
// energy units, counts), turned into raw hit-set codes per logical channel so that
// a raw PRI hit set can be tested without decoding.

#include "lib/model/attributes/attribute_id.h"

#include <QString>

#include <array>
#include <cstdint>
#include <span>

namespace korvex {

class TBasicParAdmin;
class TFile;

// Which field of the raw hit set a condition reads.
enum TFilterAttribute : uint8_t { tocNone, tocAmplitude, tocEnergy, tocDuration, tocCounts };

// A raw set of the primary data file: 32 bytes, channel at 0, kind at 1 (4 = hit).
using TRawDataSet = std::span<const uint8_t, 32>;

class THitSetCondition {
public:
    static constexpr int RecordSize = 32;

    explicit THitSetCondition(TBasicParAdmin* AParAdmin) : FParAdmin(AParAdmin) {
        FChannelIdxCmpValue.fill({0, 0});
    }
    THitSetCondition(const THitSetCondition&) = delete;
    THitSetCondition& operator=(const THitSetCondition&) = delete;

    // A_AmpdB, A_Energy, A_Dur and A_Counts make a condition on their hit-set
    // field; any other attribute makes it invalid (A_none) and keeps the limits.
    void SetCondition(TAttributeID AAttribute, float ALoUseValue, float AHiUseValue);
    // Attribute, filter attribute and limits; the copy is not valid until its codes
    // are computed.
    void Assign(const THitSetCondition& Source);

    // Sets other than hit sets pass; a hit set passes when its raw value lies
    // within the code range of its channel, both limits included.
    bool Pass(TRawDataSet ADataSet) const;
    // The code limits of every AE channel of the parameter set; valid when the set
    // has at least one AE channel (channels numbered 0 or above 255 are skipped).
    void UpdateCompareValues();

    bool Load(TFile& AFile);
    bool Save(TFile& AFile) const;

    QString LoUseString() const;
    QString HiUseString() const;
    QString AttrString() const;

    TAttributeID Attribute() const { return FAttribute; }
    TFilterAttribute FilterAttribute() const { return FFilterAttribute; }
    float LoUseValue() const { return FLoUseValue; }
    float HiUseValue() const { return FHiUseValue; }
    bool Valid() const { return FValid; }
    // The code range of a logical channel (0 to 0 outside 1..255).
    std::array<uint16_t, 2> CompareValues(int AChannel) const;

    void SetParAdmin(TBasicParAdmin* AValue) { FParAdmin = AValue; }

private:
    TBasicParAdmin* FParAdmin; // not owned
    TAttributeID FAttribute = A_none;
    TFilterAttribute FFilterAttribute = tocNone;
    // Low and high code per logical channel; entry 0 is never set.
    std::array<std::array<uint16_t, 2>, 256> FChannelIdxCmpValue;
    float FLoUseValue = 0.0f;
    float FHiUseValue = 0.0f;
    bool FValid = false;
};

} // namespace korvex
