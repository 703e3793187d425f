#include "lib/model/acquisition/pax_converter.h"

#include "lib/files/file.h"
#include "lib/model/acquisition/par_admin.h"
#include "lib/model/attributes/attribute_texts.h"
#include "platform/rtl/binary.h"

#include <cstring>
#include <vector>

namespace korvex {

using namespace rtl;

namespace {

const char kBlockText[] = "ParamConvert";
constexpr float kMilliVoltsPerCount = 0.3125f;
constexpr size_t kRecordsAt = 44;

// Offsets in a channel record.
enum : size_t {
    oShort = 0,
    oLong = 8,
    oDescription = 40,
    oUnit = 168,
    oOffset = 184,
    oFactor = 188
};

template <typename T> void WriteText(const TUTF8LimitedString<T>& AText, uint8_t* ADest) {
    StringToUTF8Buf(ADest, TUTF8LimitedString<T>::FieldSize - 1, AText.Text());
}

template <typename T> void ReadText(TUTF8LimitedString<T>& AText, const uint8_t* ASource) {
    AText = UTF8FieldToString(ASource, TUTF8LimitedString<T>::FieldSize - 1);
}

} // namespace

void TPaxConverter::SetDefaults() {
    for (int i = 0; i < ChannelCount; ++i) {
        const auto attr = TAttributeID(A_PaxEu0 + i);
        TPaxConvChannel& c = FPaxConvChannel[size_t(i)];
        c.ShortName = GetAttrStr(attr);
        c.LongName = GetAttrLongStr(attr);
        c.Description = GetAttrDescription(attr);
        c.UnitText = GetAttrUnit(attr);
        c.Offset = 0.0f;
        c.Factor = 1.0f;
        c.mvFactor = kMilliVoltsPerCount;
    }
}

void TPaxConverter::Assign(const TPaxConverter* Source) {
    SetDefaults();
    if (Source)
        FPaxConvChannel = Source->FPaxConvChannel;
}

TPaxConvChannel* TPaxConverter::GetChannel(int AIndex) {
    return (AIndex >= 0 && AIndex < ChannelCount) ? &FPaxConvChannel[size_t(AIndex)] : nullptr;
}

const TPaxConvChannel* TPaxConverter::GetChannel(int AIndex) const {
    return (AIndex >= 0 && AIndex < ChannelCount) ? &FPaxConvChannel[size_t(AIndex)] : nullptr;
}

TPaxConvChannel* TPaxConverter::GetChannelOfAttr(TAttributeID AAttr) {
    return GetChannel(int(AAttr) - A_PaxEu0);
}

void TPaxConverter::InitPAXRange(const TParAdmin& AParAdmin) {
    for (const auto& p : AParAdmin.PaxList())
        if (TPaxConvChannel* c = GetChannel(p->Channel()))
            c->mvFactor = p->HighGain() ? kMilliVoltsPerCount / 10 : kMilliVoltsPerCount;
}

void TPaxConverter::GetFromParAdmin(const TParAdmin& AParAdmin) {
    for (const auto& p : AParAdmin.PaxList()) {
        TPaxConvChannel* c = GetChannel(p->Channel());
        if (!c)
            continue;
        c->ShortName = p->Name();
        c->LongName = p->LongName();
        c->Description = p->Description();
        c->UnitText = p->UnitText();
        c->Offset = p->Offset();
        c->Factor = p->Factor();
    }
    InitPAXRange(AParAdmin);
}

void TPaxConverter::SetToParAdmin(TParAdmin& AParAdmin) const {
    for (int i = 0; i < ChannelCount; ++i) {
        TPaxChannel* p = AParAdmin.FindLogPaxChannel(uint32_t(i));
        if (!p)
            continue;
        const TPaxConvChannel& c = FPaxConvChannel[size_t(i)];
        p->SetName(c.ShortName);
        p->SetLongName(c.LongName);
        p->SetDescription(c.Description);
        p->SetUnitText(c.UnitText);
        p->SetOffset(c.Offset);
        p->SetFactor(c.Factor);
    }
}

bool TPaxConverter::Save(TFile& AFile) const {
    std::vector<uint8_t> b(BlockSize, 0);
    std::memcpy(b.data(), kBlockText, sizeof(kBlockText) - 1);
    PutU16(&b[16], Version);
    PutU16(&b[18], BlockSize);
    PutI32(&b[20], BlockSize);
    PutU16(&b[24], ChannelCount);
    for (size_t i = 0; i < FPaxConvChannel.size(); ++i) {
        uint8_t* r = &b[kRecordsAt + RecordSize * i];
        const TPaxConvChannel& c = FPaxConvChannel[i];
        WriteText(c.ShortName, r + oShort);
        WriteText(c.LongName, r + oLong);
        WriteText(c.Description, r + oDescription);
        WriteText(c.UnitText, r + oUnit);
        PutF32(r + oOffset, c.Offset);
        PutF32(r + oFactor, c.Factor);
    }
    return AFile.Write(b.data(), BlockSize);
}

bool TPaxConverter::Load(TFile& AFile) {
    SetDefaults();
    std::vector<uint8_t> b(BlockSize, 0);
    if (!AFile.Read(b.data(), BlockSize) ||
        std::memcmp(b.data(), kBlockText, sizeof(kBlockText)) != 0 || GetU16(&b[16]) != Version ||
        GetU16(&b[18]) != BlockSize)
        return false;
    for (size_t i = 0; i < FPaxConvChannel.size(); ++i) {
        const uint8_t* r = &b[kRecordsAt + RecordSize * i];
        TPaxConvChannel& c = FPaxConvChannel[i];
        ReadText(c.ShortName, r + oShort);
        ReadText(c.LongName, r + oLong);
        ReadText(c.Description, r + oDescription);
        ReadText(c.UnitText, r + oUnit);
        c.Offset = GetF32(r + oOffset);
        c.Factor = GetF32(r + oFactor);
    }
    return true;
}

} // namespace korvex
