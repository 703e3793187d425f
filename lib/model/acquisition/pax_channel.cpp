#include "lib/model/acquisition/pax_channel.h"

#include "lib/files/file.h"
#include "lib/text/unicodes/unicodes.h"
#include "platform/rtl/binary.h"

#include <cstring>

namespace korvex {

using namespace rtl;

namespace {

QString Cut(const QString& AText, int AMaxBytes) {
    return UTF8StrToString(StringToUTF8Limited(AText, AMaxBytes));
}

enum : size_t {
    oText = 0,
    oVersion = 8,
    oSize = 10,
    oChannel = 12,
    oChannelAgain = 14,
    oRevision = 16,
    oSystemID = 18,
    oAvailable = 20,
    oChange = 21,
    oHighGain = 22,
    oName = 24,
    oLongName = 32,
    oUnit = 192,
    oOffset = 208,
    oFactor = 212,
    oHWChannel = 216
};

const char kRecordText[] = "PaxChan";

} // namespace

TPaxChannel::TPaxChannel(uint16_t AHWChannel) : FHWChannel(AHWChannel) {
    SetChannel(AHWChannel & 255);
    FLongName = QStringLiteral("Param. Inp.");
    FDescription = QStringLiteral("Parametric Input");
    FUnitText = QStringLiteral("[mV]");
}

std::unique_ptr<TPaxChannel> TPaxChannel::Clone() const {
    auto copy = std::make_unique<TPaxChannel>(FHWChannel);
    copy->Assign(*this);
    return copy;
}

void TPaxChannel::Assign(const TPaxChannel& Source) {
    FChannel = Source.FChannel;
    FHWChannel = Source.FHWChannel;
    FRevision = Source.FRevision;
    FSystemID = Source.FSystemID;
    FAvailable = Source.FAvailable;
    FChanChange = Source.FChanChange;
    FName = Source.FName;
    FLongName = Source.FLongName;
    FDescription = Source.FDescription;
    FUnitText = Source.FUnitText;
    FOffset = Source.FOffset;
    FFactor = Source.FFactor;
    FHighGain = Source.FHighGain;
}

void TPaxChannel::SetChannel(uint16_t AValue) {
    FChannel = AValue;
    SetName(QStringLiteral("PA") + QString::number(AValue));
}

void TPaxChannel::SetName(const QString& AValue) {
    FName = Cut(AValue, 7);
}
void TPaxChannel::SetLongName(const QString& AValue) {
    FLongName = Cut(AValue, 31);
}
void TPaxChannel::SetDescription(const QString& AValue) {
    FDescription = Cut(AValue, 127);
}
void TPaxChannel::SetUnitText(const QString& AValue) {
    FUnitText = Cut(AValue, 15);
}

void TPaxChannel::UpdateFromDefault(const TPaxChannel* AChannel) {
    if (AChannel && AChannel->FAvailable) {
        FHWChannel = AChannel->FHWChannel;
        FSystemID = AChannel->FSystemID;
        FAvailable = AChannel->FAvailable;
        FRevision = AChannel->FRevision;
    } else {
        FAvailable = false;
    }
}

void TPaxChannel::SaveRecord(uint8_t* r) const {
    std::memset(r, 0, RecordSize);
    std::memcpy(r + oText, kRecordText, sizeof(kRecordText) - 1);
    PutU16(r + oVersion, RecordVersion);
    PutU16(r + oSize, RecordSize);
    PutU16(r + oChannel, FChannel);
    PutU16(r + oChannelAgain, FChannel);
    PutU16(r + oRevision, FRevision);
    PutU16(r + oSystemID, FSystemID);
    PutU8(r + oAvailable, FAvailable);
    PutU8(r + oChange, FChanChange);
    PutU8(r + oHighGain, FHighGain);
    StringToUTF8Buf(r + oName, 7, FName);
    StringToUTF8Buf(r + oLongName, 31, FLongName);
    StringToUTF8Buf(r + oUnit, 15, FUnitText);
    PutF32(r + oOffset, FOffset);
    PutF32(r + oFactor, FFactor);
    PutU16(r + oHWChannel, FHWChannel);
}

bool TPaxChannel::Save(TFile& AFile) const {
    uint8_t r[RecordSize];
    SaveRecord(r);
    return AFile.Write(r, RecordSize);
}

bool TPaxChannel::LoadRecord(const uint8_t* r) {
    if (std::memcmp(r + oText, kRecordText, sizeof(kRecordText)) != 0 ||
        GetU16(r + oSize) != RecordSize || GetU16(r + oVersion) != RecordVersion)
        return false;
    // The change mark indexes no table: a later writer's value is kept as stored
    // and its text is "Unknown change.".
    const auto change = TChanChange(GetU8(r + oChange));
    FChannel = GetU16(r + oChannel);
    FRevision = GetU16(r + oRevision);
    FSystemID = GetU16(r + oSystemID);
    FAvailable = GetU8(r + oAvailable) != 0;
    FChanChange = change;
    FHighGain = GetU8(r + oHighGain) != 0;
    FName = UTF8FieldToString(r + oName, 7);
    FLongName = UTF8FieldToString(r + oLongName, 31);
    FUnitText = UTF8FieldToString(r + oUnit, 15);
    FOffset = GetF32(r + oOffset);
    FFactor = GetF32(r + oFactor);
    FHWChannel = GetU16(r + oHWChannel);
    return true;
}

bool TPaxChannel::Load(TFile& AFile) {
    uint8_t r[RecordSize] = {};
    return AFile.Read(r, RecordSize) && LoadRecord(r);
}

} // namespace korvex
