#pragma once

// The parametric converter of a data source: turns the raw ADC counts of the
// eight parametric inputs into millivolts and user units and carries the names and
// unit texts of the converted attributes A_PaxEu0..A_PaxEu7. Stored as the block
// "ParamConvert" (3072 bytes: a 44-byte header and eight 256-byte channel records).

#include "lib/model/attributes/attribute_id.h"
#include "lib/text/unicodes/unicodes.h"

#include <array>
#include <cstdint>

namespace korvex {

class TFile;
class TParAdmin;

struct TPaxConvChannel {
    TUTF8LimitedString<TShortString8> ShortName;
    TUTF8LimitedString<TShortString32> LongName;
    TUTF8LimitedString<TShortString128> Description;
    TUTF8LimitedString<TShortString16> UnitText;
    float Offset = 0.0f;
    float Factor = 1.0f;
    float mvFactor = 0.3125f; // millivolts per raw count; not stored

    // Millivolts of a raw signed reading, and the same in user units.
    float MilliVolts(int16_t ARaw) const { return float(ARaw) * mvFactor; }
    float UserUnits(int16_t ARaw) const { return (MilliVolts(ARaw) - Offset) * Factor; }
};

class TPaxConverter {
public:
    static constexpr int ChannelCount = 8;
    static constexpr int BlockSize = 3072;
    static constexpr uint16_t Version = 256;
    static constexpr int RecordSize = 256;

    TPaxConverter() { SetDefaults(); }

    // Channel i: the texts of attribute A_PaxEu0 + i, offset 0, factor 1, 0.3125 mV
    // per count.
    void SetDefaults();
    // SetDefaults, then a copy of Source's channels (mvFactor included) when given.
    void Assign(const TPaxConverter* Source);

    // 0..7; nullptr otherwise.
    TPaxConvChannel* GetChannel(int AIndex);
    const TPaxConvChannel* GetChannel(int AIndex) const;
    // A_PaxEu0..A_PaxEu7; nullptr otherwise.
    TPaxConvChannel* GetChannelOfAttr(TAttributeID AAttr);

    // The parametric channels 0..7 of AParAdmin set the range: a tenth of the
    // millivolts per count with high gain. Channels with other numbers are ignored
    // here and by the two transfers below.
    void InitPAXRange(const TParAdmin& AParAdmin);
    void GetFromParAdmin(const TParAdmin& AParAdmin);
    void SetToParAdmin(TParAdmin& AParAdmin) const;

    int TotalSize() const { return BlockSize; }
    bool Save(TFile& AFile) const;
    // SetDefaults first; a block with a wrong text, version or size is rejected.
    bool Load(TFile& AFile);

private:
    std::array<TPaxConvChannel, ChannelCount> FPaxConvChannel;
};

} // namespace korvex
