#include "lib/model/acquisition/hit_set_condition.h"

#include "lib/files/file.h"
#include "lib/model/acquisition/basic_par_admin.h"
#include "lib/model/attributes/attribute_format.h"
#include "lib/model/attributes/attribute_texts.h"
#include "lib/model/hitdecoder/hit_decoder_q4.h"
#include "platform/rtl/binary.h"

#include <algorithm>
#include <cmath>

namespace korvex {

using namespace rtl;

namespace {

// Offsets in the raw 32-byte hit set.
enum : size_t {
    hsChannel = 0,
    hsKind = 1,
    hsAmplitude = 9,
    hsDuration = 12,
    hsEnergy = 18,
    hsCounts = 22
};
constexpr uint8_t kHitKind = 4;

using TRawGetter = uint16_t (*)(TRawDataSet);
// The raw value of each filter attribute, indexed by TFilterAttribute.
const std::array<TRawGetter, 5> kGetters = {
    [](TRawDataSet) -> uint16_t { return 0; },
    [](TRawDataSet s) -> uint16_t { return s[hsAmplitude]; },
    [](TRawDataSet s) -> uint16_t { return GetU16(s.data() + hsEnergy); },
    [](TRawDataSet s) -> uint16_t { return GetU16(s.data() + hsDuration); },
    [](TRawDataSet s) -> uint16_t { return GetU16(s.data() + hsCounts); },
};

// A count limit as a 16-bit code: rounded and limited to the code range (a limit
// of 1e6 would otherwise wrap to 16960 and reject real hits).
uint16_t CountCode(float AValue) {
    const float r = std::nearbyint(AValue);
    if (std::isnan(r))
        return 0;
    return uint16_t(std::clamp(r, 0.0f, 65535.0f));
}

const TAttributeFormat& Format() {
    static const TAttributeFormat format;
    return format;
}

} // namespace

void THitSetCondition::SetCondition(TAttributeID AAttribute, float ALoUseValue, float AHiUseValue) {
    TFilterAttribute filterAttribute;
    switch (AAttribute) {
    case A_AmpdB:
        filterAttribute = tocAmplitude;
        break;
    case A_Energy:
        filterAttribute = tocEnergy;
        break;
    case A_Dur:
        filterAttribute = tocDuration;
        break;
    case A_Counts:
        filterAttribute = tocCounts;
        break;
    default:
        FAttribute = A_none;
        FValid = false;
        return;
    }
    FAttribute = AAttribute;
    FFilterAttribute = filterAttribute;
    FLoUseValue = ALoUseValue;
    FHiUseValue = AHiUseValue;
}

void THitSetCondition::Assign(const THitSetCondition& Source) {
    FAttribute = Source.FAttribute;
    FFilterAttribute = Source.FFilterAttribute;
    FLoUseValue = Source.FLoUseValue;
    FHiUseValue = Source.FHiUseValue;
    FValid = false;
}

bool THitSetCondition::Pass(TRawDataSet ADataSet) const {
    if (ADataSet[hsKind] != kHitKind)
        return true;
    const uint16_t raw = kGetters[FFilterAttribute](ADataSet);
    const auto& range = FChannelIdxCmpValue[ADataSet[hsChannel]];
    return raw >= range[0] && raw <= range[1];
}

std::array<uint16_t, 2> THitSetCondition::CompareValues(int AChannel) const {
    if (AChannel < 1 || AChannel > 255)
        return {0, 0};
    return FChannelIdxCmpValue[size_t(AChannel)];
}

void THitSetCondition::UpdateCompareValues() {
    FChannelIdxCmpValue.fill({0, 0});
    FValid = false;
    if (!FParAdmin)
        return;
    const THitDecoderQ4 decoder(FParAdmin);
    for (const auto& c : FParAdmin->AEList()) {
        const uint16_t channel = c->Channel();
        if (channel < 1 || channel > 255)
            continue;
        auto& range = FChannelIdxCmpValue[channel];
        switch (FAttribute) {
        case A_Counts:
            range = {CountCode(FLoUseValue), CountCode(FHiUseValue)};
            break;
        case A_AmpdB: {
            const float a = c->CalcGaindB() - 34.0f;
            decoder.GetADCFilterCompareIndices(FLoUseValue + a, FHiUseValue + a, range[0],
                                               range[1]);
            break;
        }
        case A_Energy:
            range = {decoder.PackEnergy(FLoUseValue / c->GainCorrFactor()),
                     decoder.PackEnergy(FHiUseValue / c->GainCorrFactor())};
            break;
        case A_Dur:
            range = {THitDecoderT3::PackTime(FLoUseValue), THitDecoderT3::PackTime(FHiUseValue)};
            break;
        default:
            continue;
        }
        FValid = true;
    }
}

bool THitSetCondition::Save(TFile& AFile) const {
    uint8_t r[RecordSize] = {};
    PutU16(r + 0, FAttribute);
    PutF32(r + 4, FLoUseValue);
    PutF32(r + 8, FHiUseValue);
    return AFile.Write(r, RecordSize);
}

bool THitSetCondition::Load(TFile& AFile) {
    uint8_t r[RecordSize] = {};
    if (!AFile.Read(r, RecordSize))
        return false;
    SetCondition(TAttributeID(r[0]), GetF32(r + 4), GetF32(r + 8));
    return true;
}

QString THitSetCondition::LoUseString() const {
    return Format().AttrToString(FAttribute, FLoUseValue, true).trimmed();
}

QString THitSetCondition::HiUseString() const {
    return Format().AttrToString(FAttribute, FHiUseValue, true).trimmed();
}

QString THitSetCondition::AttrString() const {
    QString text = GetAttrStr(FAttribute).trimmed();
    const QString unit = GetAttrUnit(FAttribute).trimmed();
    if (!unit.isEmpty())
        text += QLatin1Char(' ') + unit;
    return text;
}

} // namespace korvex
