#include "lib/model/acquisition/par_admin.h"

#include "lib/files/file.h"
#include "lib/files/saved_size_check.h"
#include "lib/model/acquisition/enum_byte.h"
#include "lib/model/inputdevices/plk_input_devices_list.h"
#include "lib/text/blocks/huge_comment.h"
#include "platform/rtl/binary.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace korvex {

using namespace rtl;

namespace {

const char kBlockText[] = "ParAdmin";
// The identification text of the hardware-settings file, with its terminating zero.
const char kFileText[] = "Korvex Hardware Settings\r\n\x1A";

// Offsets in the 512-byte block.
enum : size_t {
    oVersion = 16,
    oHeaderSize = 18,
    oTotalSize = 20,
    oAERecordSize = 24,
    oPaxRecordSize = 26,
    oAECount = 28,
    oPaxCount = 30,
    oTimeOfStart = 36,
    oMasterSlave = 50,
    oNoAbsoluteTime = 51,
    oFirstAESet = 52,
    oFirstTRSet = 56,
    oBaseClock = 72,
    oTRAcqMode = 128,
    oTRTriggerGroup = 129,
    oTRSamplesPerSet = 132,
    oTRClockRatio = 136,
    oTriggerLevel = 192,
    oTriggerHysteresis = 196,
    oRecordHighLevel = 200,
    oRecordLowLevel = 204,
    oSquaredEnergy = 208,
    oExtendedPCTA = 209,
    oAppSpecFunc = 210,
    oPaxInterval = 212,
    oPaxClock = 216,
    oRecordPaxRef = 220,
    oCalAmplitude = 256,
    oCalPulsePause = 260,
    oCalPulsesPerBurst = 264,
    oCalBurstsPerChannel = 266,
    oCalASTWidth = 268
};

int32_t RoundToInt32(long double AValue) {
    const long double r = std::nearbyint(AValue);
    if (std::isnan(r))
        return 0;
    return int32_t(std::clamp<long double>(r, std::numeric_limits<int32_t>::min(),
                                           std::numeric_limits<int32_t>::max()));
}

} // namespace

TParAdmin::TParAdmin()
    : FComment(std::make_unique<THugeComment>()), FAEFilter(std::make_unique<TOnlineFilter>(this)),
      FTRFilter(std::make_unique<TOnlineFilter>(this)), FTRClock(FBaseClock) {}

TParAdmin::~TParAdmin() = default;

void TParAdmin::Clear() {
    ClearChannelList();
    FAEFilter->Clear();
    FTRFilter->Clear();
    FComment->Clear();
}

void TParAdmin::ClearChannelList() {
    FAEChannels.Clear();
    FPaxChannels.Clear();
}

void TParAdmin::Assign(const TParAdmin* Source) {
    if (Source && Source != this) {
        FComment->Assign(*Source->FComment);
        FAEFilter->Assign(*Source->FAEFilter);
        FTRFilter->Assign(*Source->FTRFilter);
        FBaseClock = Source->FBaseClock;
        FSquaredEnergy = Source->FSquaredEnergy;
        FMasterSlave = Source->FMasterSlave;
        FNoAbsoluteTime = Source->FNoAbsoluteTime;
        FTimeOfStart = Source->FTimeOfStart;
        FFirstAESet = Source->FFirstAESet;
        FFirstTRSet = Source->FFirstTRSet;
        FExtendedPCTA = Source->FExtendedPCTA;
        FAppSpecFunc = Source->FAppSpecFunc;
        FCommonTestMode = Source->FCommonTestMode;
        FPaxInterval = Source->FPaxInterval;
        FPaxClock = Source->FPaxClock;
        FCalAmplitude = Source->FCalAmplitude;
        FCalPulsePause = Source->FCalPulsePause;
        FCalPulsesPerBurst = Source->FCalPulsesPerBurst;
        FCalBurstsPerChannel = Source->FCalBurstsPerChannel;
        SetCalASTWidth(Source->FCalASTWidth);
        FTriggerLevel = Source->FTriggerLevel;
        FTriggerHysteresis = Source->FTriggerHysteresis;
        FRecordHighLevel = Source->FRecordHighLevel;
        FRecordLowLevel = Source->FRecordLowLevel;
        FRecordPaxRef = Source->FRecordPaxRef;
        FTRAcqMode = Source->FTRAcqMode;
        FTriggerGroup = Source->FTriggerGroup;
        FTRSamplesPerSet = Source->FTRSamplesPerSet;
        FTRClock = Source->FTRClock;
        FSystemType = Source->FSystemType;
        FAEChannels.Assign(Source->FAEChannels);
        FPaxChannels.Assign(Source->FPaxChannels);
        BuildIndexList();
    }
    // Also makes the copied channels refer to this set.
    UpdateCorrfactors();
}

void TParAdmin::SetSystemType(TAESystemType ASystemType) {
    FSystemType = ASystemType;
    for (const auto& c : FAEChannels)
        c->ValidateRMSIntegTime();
}

int TParAdmin::CountAEAvailable() const {
    return int(std::count_if(FAEChannels.begin(), FAEChannels.end(),
                             [](const auto& c) { return c->AEAvailable(); }));
}

int TParAdmin::CountAEEnabled() const {
    return int(std::count_if(FAEChannels.begin(), FAEChannels.end(),
                             [](const auto& c) { return c->AEAvailable() && c->AEEnabled(); }));
}

int TParAdmin::CountTRAvailable() const {
    return int(std::count_if(FAEChannels.begin(), FAEChannels.end(),
                             [](const auto& c) { return c->TRAvailable(); }));
}

int TParAdmin::CountPaxAvailable(uint8_t ARadAddress) const {
    return int(std::count_if(FPaxChannels.begin(), FPaxChannels.end(), [&](const auto& c) {
        return c->Available() && (ARadAddress == 0 || (c->HWChannel() >> 8) == ARadAddress);
    }));
}

int TParAdmin::CountPaxMaster() const {
    const TPaxChannel* first = FPaxChannels.Items(0);
    return first ? CountPaxAvailable(uint8_t(first->HWChannel() >> 8)) : 0;
}

uint32_t TParAdmin::CalculatePaxGainBits() const {
    uint32_t bits = 0;
    for (const auto& c : FPaxChannels)
        if (c->Available() && c->HighGain())
            bits |= uint32_t(1) << (c->Channel() % 32);
    return bits;
}

void TParAdmin::ResetChangedFlags() {
    for (const auto& c : FAEChannels) {
        c->SetChanChange(cc_NoChange);
        c->SetError(ce_NoError);
    }
    for (const auto& c : FPaxChannels)
        c->SetChanChange(cc_NoChange);
}

bool TParAdmin::CheckPAXSettings() {
    const float before = FPaxClock;
    SetPaxClock(FPaxClock);
    bool unchanged = FPaxClock == before;
    if (FSystemType <= stKrym5)
        for (const auto& c : FPaxChannels)
            if (c->HighGain()) {
                c->SetHighGain(false);
                unchanged = false;
            }
    return unchanged;
}

void TParAdmin::CheckSquaredEnergy() {
    if (FSquaredEnergy && std::any_of(FAEChannels.begin(), FAEChannels.end(), [](const auto& c) {
            return c->AEEnabled() && !c->HasSquarer();
        }))
        FSquaredEnergy = false;
}

bool TParAdmin::SystemIDUsed() const {
    const TAEChannel* first = FAEChannels.Items(0);
    return first && std::any_of(FAEChannels.begin(), FAEChannels.end(),
                                [&](const auto& c) { return c->SystemID() != first->SystemID(); });
}

bool TParAdmin::Plk2DCUsed() const {
    return std::any_of(FAEChannels.begin(), FAEChannels.end(), [](const auto& c) {
        return c->IsPelk2() && c->PLK2InputMode() != plk2im_Mode2_AC0V100kOhm;
    });
}

void TParAdmin::SetFirstSet(int32_t AFirstAESet, int32_t AFirstTRSet) {
    FFirstAESet = AFirstAESet;
    FFirstTRSet = AFirstTRSet;
}

float TParAdmin::StatusInterval() {
    const TAEChannel* first = FAEChannels.Items(0);
    const float value = first ? first->StatusInterval() : 10000.0f;
    SetStatusInterval(value);
    return value;
}

void TParAdmin::SetStatusInterval(float AValue) {
    for (const auto& c : FAEChannels)
        c->SetStatusInterval(AValue);
}

void TParAdmin::SetPaxClock(float AValue) {
    const bool older = FSystemType <= stKrym5;
    const float step = older ? 0.1f : 0.05f;
    const float low = older ? 0.2f : 0.1f;
    const float rounded = std::nearbyint(AValue / step) * step;
    FPaxClock = std::isnan(rounded) ? low : std::clamp(rounded, low, 10.0f);
}

long double TParAdmin::TRClockRelative() const {
    const long double r = BaseClockRatio(FBaseClock, FTRClock);
    return r == 0 ? 1.0L : r;
}

long double TParAdmin::TRPageLengthus() const {
    if (TRSampleRate() == 0)
        return 0;
    return FTRSamplesPerSet * BaseClockPeriodUS(FTRClock);
}

int32_t TParAdmin::TRClockRatioCode() const {
    const long double r = TRClockRelative();
    return r >= 1 ? RoundToInt32(r) : RoundToInt32(-1.0L / r);
}

void TParAdmin::SetTRClockFromRatioCode(int32_t AValue) {
    const long double factor = AValue < 0 ? -1.0L / AValue : AValue;
    FTRClock = SafeBaseClock(FBaseClock);
    if (factor != 0)
        ScaleBaseClock(FTRClock, FBaseClock, factor);
}

// --- block "ParAdmin" -----------------------------------------------------------

int TParAdmin::TotalSize() const {
    return HeaderSize + FAEChannels.TotalSize() + FPaxChannels.TotalSize() + FComment->TotalSize() +
           FAEFilter->TotalSize() + FTRFilter->TotalSize();
}

void TParAdmin::SaveHeader(uint8_t* h) const {
    std::memset(h, 0, HeaderSize);
    std::memcpy(h, kBlockText, sizeof(kBlockText) - 1);
    PutU16(h + oVersion, Version);
    PutU16(h + oHeaderSize, HeaderSize);
    PutI32(h + oTotalSize, TotalSize());
    PutU16(h + oAERecordSize, TAEChannelList::RecordSize);
    PutU16(h + oPaxRecordSize, TPaxChannelList::RecordSize);
    PutU16(h + oAECount, AECount());
    PutU16(h + oPaxCount, PaxCount());
    const uint16_t times[7] = {FTimeOfStart.Year, FTimeOfStart.Month, FTimeOfStart.Day,
                               FTimeOfStart.Hour, FTimeOfStart.Min,   FTimeOfStart.Sec,
                               FTimeOfStart.MSec};
    for (size_t i = 0; i < 7; ++i)
        PutU16(h + oTimeOfStart + 2 * i, times[i]);
    PutU8(h + oMasterSlave, FMasterSlave);
    PutU8(h + oNoAbsoluteTime, FNoAbsoluteTime);
    PutI32(h + oFirstAESet, FFirstAESet);
    PutI32(h + oFirstTRSet, FFirstTRSet);
    PutU16(h + oBaseClock, FBaseClock.Mantissa);
    PutI16(h + oBaseClock + 2, FBaseClock.Exponent);
    PutU8(h + oTRAcqMode, FTRAcqMode);
    PutU8(h + oTRTriggerGroup, FTriggerGroup);
    PutI32(h + oTRSamplesPerSet, FTRSamplesPerSet);
    PutI32(h + oTRClockRatio, TRClockRatioCode());
    PutF32(h + oTriggerLevel, FTriggerLevel);
    PutF32(h + oTriggerHysteresis, FTriggerHysteresis);
    PutF32(h + oRecordHighLevel, FRecordHighLevel);
    PutF32(h + oRecordLowLevel, FRecordLowLevel);
    PutU8(h + oSquaredEnergy, FSquaredEnergy);
    PutU8(h + oExtendedPCTA, FExtendedPCTA);
    PutU8(h + oAppSpecFunc, FAppSpecFunc);
    PutF32(h + oPaxInterval, FPaxInterval);
    PutF32(h + oPaxClock, FPaxClock);
    PutU8(h + oRecordPaxRef, uint8_t(FRecordPaxRef));
    PutF32(h + oCalAmplitude, FCalAmplitude);
    PutF32(h + oCalPulsePause, FCalPulsePause);
    PutU16(h + oCalPulsesPerBurst, uint16_t(FCalPulsesPerBurst));
    PutU16(h + oCalBurstsPerChannel, uint16_t(FCalBurstsPerChannel));
    PutF32(h + oCalASTWidth, FCalASTWidth);
}

bool TParAdmin::Save(TFile& AFile) const {
    const int64_t start = AFile.FilePos();
    return SavedSizeMatches(AFile, start, TotalSize(), SaveParts(AFile));
}

bool TParAdmin::SaveParts(TFile& AFile) const {
    uint8_t h[HeaderSize];
    SaveHeader(h);
    if (!AFile.Write(h, HeaderSize))
        return false;
    for (const auto& c : FAEChannels)
        if (!c->Save(AFile))
            return false;
    for (const auto& c : FPaxChannels)
        if (!c->Save(AFile))
            return false;
    return FComment->Save(AFile) && FAEFilter->Save(AFile) && FTRFilter->Save(AFile);
}

bool TParAdmin::LoadHeader(const uint8_t* h) {
    TMasterSlave masterSlave = msUndefined;
    TTRAcqMode acqMode = traAEOnly;
    TTRTriggerGroup triggerGroup = tgNormal;
    if (std::memcmp(h, kBlockText, sizeof(kBlockText)) != 0 || GetU16(h + oVersion) != Version ||
        GetU16(h + oHeaderSize) != HeaderSize ||
        GetU16(h + oAERecordSize) != TAEChannelList::RecordSize ||
        GetU16(h + oPaxRecordSize) != TPaxChannelList::RecordSize ||
        !EnumFromByte(GetU8(h + oMasterSlave), msSlave, masterSlave) ||
        !EnumFromByte(GetU8(h + oTRAcqMode), traTROnly, acqMode) ||
        !EnumFromByte(GetU8(h + oTRTriggerGroup), tgExternal, triggerGroup))
        return false;
    uint16_t times[7];
    for (size_t i = 0; i < 7; ++i)
        times[i] = GetU16(h + oTimeOfStart + 2 * i);
    FTimeOfStart =
        TTimeRecord{times[0], times[1], times[2], times[3], times[4], times[5], times[6]};
    FFirstAESet = GetI32(h + oFirstAESet);
    FFirstTRSet = GetI32(h + oFirstTRSet);
    FMasterSlave = masterSlave;
    FNoAbsoluteTime = GetU8(h + oNoAbsoluteTime) != 0;
    // A clock with mantissa 0 (or one whose rate is not finite) would divide by
    // zero in every time computation: it falls back to the default clock.
    FBaseClock = SafeBaseClock(TBaseClock{GetU16(h + oBaseClock), GetI16(h + oBaseClock + 2)});
    FTRAcqMode = acqMode;
    FTriggerGroup = triggerGroup;
    FTRSamplesPerSet = GetI32(h + oTRSamplesPerSet);
    SetTRClockFromRatioCode(GetI32(h + oTRClockRatio));
    FTriggerLevel = GetF32(h + oTriggerLevel);
    FTriggerHysteresis = GetF32(h + oTriggerHysteresis);
    FRecordHighLevel = GetF32(h + oRecordHighLevel);
    FRecordLowLevel = GetF32(h + oRecordLowLevel);
    FSquaredEnergy = GetU8(h + oSquaredEnergy) != 0;
    FExtendedPCTA = GetU8(h + oExtendedPCTA) != 0;
    FAppSpecFunc = GetU8(h + oAppSpecFunc);
    FPaxInterval = GetF32(h + oPaxInterval);
    FPaxClock = GetF32(h + oPaxClock);
    FRecordPaxRef = GetU8(h + oRecordPaxRef);
    FCalAmplitude = GetF32(h + oCalAmplitude);
    FCalPulsePause = GetF32(h + oCalPulsePause);
    FCalPulsesPerBurst = GetU16(h + oCalPulsesPerBurst);
    FCalBurstsPerChannel = GetU16(h + oCalBurstsPerChannel);
    SetCalASTWidth(GetF32(h + oCalASTWidth));
    return true;
}

bool TParAdmin::Load(TFile& AFile, bool DefaultsOnly) {
    ClearChannelList();
    // Every channel of the set takes its device from one list, read once.
    const TPlkInputDevicesList::THold devices;
    uint8_t h[HeaderSize] = {};
    bool ok = AFile.Read(h, HeaderSize) && LoadHeader(h);
    if (ok) {
        const int aeCount = GetU16(h + oAECount);
        for (int i = 0; i < aeCount && ok; ++i) {
            auto channel = std::make_unique<TAEChannel>(this);
            if (DefaultsOnly) {
                TAEChannel scratch(this);
                ok = scratch.Load(AFile);
                if (ok) {
                    channel->SetLogChannel(scratch.Channel());
                    channel->UpdateFromDetect(&scratch);
                }
            } else {
                ok = channel->Load(AFile);
            }
            if (ok)
                FAEChannels.Add(std::move(channel));
        }
        const int paxCount = GetU16(h + oPaxCount);
        for (int i = 0; i < paxCount && ok; ++i) {
            auto channel = std::make_unique<TPaxChannel>(0);
            ok = channel->Load(AFile);
            if (ok)
                FPaxChannels.Add(std::move(channel));
        }
        ok = ok && FComment->Load(AFile) && FAEFilter->Load(AFile) && FTRFilter->Load(AFile);
    }
    if (!ok)
        ClearChannelList();
    BuildIndexList();
    UpdateCorrfactors();
    return ok;
}

bool TParAdmin::SaveToFile(const QString& AFileName) const {
    TFile file(AFileName);
    if (!file.OpenCreate())
        return false;
    uint8_t h[FileHeaderSize] = {};
    std::memcpy(h, kFileText, sizeof(kFileText)); // with its terminating zero
    PutU16(h + 32, FileVersion);
    PutU16(h + 34, FileHeaderSize);
    PutI32(h + 36, FileHeaderSize + TotalSize());
    return file.Write(h, FileHeaderSize) && Save(file);
}

bool TParAdmin::LoadFromFile(const QString& AFileName, bool DefaultsOnly) {
    bool ok = false;
    TFile file(AFileName);
    if (file.OpenRead(fsRead)) {
        uint8_t h[FileHeaderSize] = {};
        ok = file.Read(h, FileHeaderSize) && std::memcmp(h, kFileText, sizeof(kFileText)) == 0 &&
             GetU16(h + 32) == FileVersion && GetU16(h + 34) == FileHeaderSize &&
             Load(file, DefaultsOnly);
    }
    FAEChannels.BuildIndexList();
    return ok;
}

} // namespace korvex
