#include "lib/model/acquisition/ae_channel.h"

#include "lib/files/file.h"
#include "lib/model/acquisition/basic_par_admin.h"
#include "lib/model/acquisition/enum_byte.h"
#include "lib/model/acquisition/par_admin.h"
#include "lib/model/hitdecoder/hit_decoder.h"
#include "lib/model/inputdevices/plk_input_devices_list.h"
#include "lib/text/unicodes/unicodes.h"
#include "platform/rtl/binary.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace korvex {

using namespace rtl;

namespace {

// The input device of an ID from the program-wide list (the record of ID 0 for an
// unknown ID); the record stays valid while it is held, whatever loads meanwhile.
std::shared_ptr<const TPLK2_InputDeviceRec> DeviceOf(uint8_t ADevID) {
    return TPlkInputDevicesList::Device(ADevID);
}

// 20 log10(2^extra bit): the extra ADC bit of the newer board doubles the steps.
float ExtraBitdB(uint16_t AExtraBit) {
    return FactorTodB(float(1u << AExtraBit));
}

QString Cut(const QString& AText, int AMaxBytes) {
    return UTF8StrToString(StringToUTF8Limited(AText, AMaxBytes));
}

} // namespace

TAEChannel::TAEChannel(TBasicParAdmin* AParAdmin) : FParAdmin(AParAdmin) {
    Setup(0, hwccPelkP);
    ValidateRMSIntegTime();
}

std::unique_ptr<TAEChannel> TAEChannel::Clone() const {
    auto copy = std::make_unique<TAEChannel>(FParAdmin);
    copy->Assign(*this);
    return copy;
}

void TAEChannel::Setup(uint16_t AHWChannel, THWChannelCode AHWChannelCode) {
    FHWChannel = AHWChannel;
    FHWChannelCode = AHWChannelCode;
    if (!DeviceOf(FPLK2InpDevID)->ValidFor().Contains(AHWChannelCode))
        SetInputDeviceID(0);
    if (IsPelk2()) {
        FPLK2ChOnBoard = (AHWChannel >> 6) & 3;
        FADCExtraBit = 1;
    } else {
        FPLK2ChOnBoard = 0;
        FADCExtraBit = 0;
    }
    FADCValue = -1;
    if (FChannel == 0)
        SetDefaultLogChannelNumber();
}

void TAEChannel::SetDefaultLogChannelNumber() {
    // Channel 0 of sub-channel 0 on the newer board gives -1, kept as 65535: the
    // channel lists index only the numbers 0 to 255.
    if (IsPelk2())
        FChannel = uint16_t((FHWChannel & 63) * 2 - 1 + FPLK2ChOnBoard);
    else
        FChannel = FHWChannel & 255;
}

void TAEChannel::Assign(const TAEChannel& Source) {
    if (&Source == this)
        return;
    FParAdmin = Source.FParAdmin;
    FChannel = Source.FChannel;
    Setup(Source.FHWChannel, Source.FHWChannelCode);
    FRevision = Source.FRevision;
    FSystemID = Source.FSystemID;
    FChanChange = Source.FChanChange;
    FHasSquarer = Source.FHasSquarer;
    FAEAvailable = Source.FAEAvailable;
    FAEEnabled = Source.FAEEnabled;
    FTRAvailable = Source.FTRAvailable;
    FTREnabled = Source.FTREnabled;
    FPreampType = Source.FPreampType;
    FPulsingMode = Source.FPulsingMode;
    FDC28V = Source.FDC28V;
    FProgGainIdx = Source.FProgGainIdx;
    FHasProgGain = Source.FHasProgGain;
    FDurDisTime = Source.FDurDisTime;
    FPeakDisTime = Source.FPeakDisTime;
    FRearmTime = Source.FRearmTime;
    FRMSIntegTime = Source.FRMSIntegTime;
    FStatusInterval = Source.FStatusInterval;
    FRMSIntegPoles = Source.FRMSIntegPoles;
    FThreshold = Source.FThreshold;
    FCalcGaindB = Source.FCalcGaindB;
    FGainCorrFactor = Source.FGainCorrFactor;
    FThrToNoiseRatio = Source.FThrToNoiseRatio;
    FPLK1FilterNo = Source.FPLK1FilterNo;
    FTRTrigger = Source.FTRTrigger;
    FTRPreTrigger = Source.FTRPreTrigger;
    FADCOffset = Source.FADCOffset;
    FForceOffsetMode = Source.FForceOffsetMode;
    FForceLowGain = Source.FForceLowGain;
    FForceHighGain = Source.FForceHighGain;
    FFreezeOffset = Source.FFreezeOffset;
    FIsPulsing = Source.FIsPulsing;
    FADCValue = Source.FADCValue;
    FPreAmpDescription = Source.FPreAmpDescription;
    FSensorDescription = Source.FSensorDescription;
    FFilterDescription = Source.FFilterDescription;
    FPLK2PreampPowerV = Source.FPLK2PreampPowerV;
    FPLK2AEDataSelect = Source.FPLK2AEDataSelect;
    FPLK2TRDataSelect = Source.FPLK2TRDataSelect;
    FPLK2FBGain = Source.FPLK2FBGain;
    FPLK2DigFltID = Source.FPLK2DigFltID;
    FPLK2AudioStatus = Source.FPLK2AudioStatus;
    FPLK2TRLSB = Source.FPLK2TRLSB;
    FPLK2TRMemSizeMB = Source.FPLK2TRMemSizeMB;
    FPLK2FBHPIdx = Source.FPLK2FBHPIdx;
    FPLK2PreampFactor = Source.FPLK2PreampFactor;
    FPLK2PreampOffset = Source.FPLK2PreampOffset;
    FPLK2InpDevID = Source.FPLK2InpDevID;
    FPLK2InputMode = Source.FPLK2InputMode;
    FPLK2NotchStageCnt = Source.FPLK2NotchStageCnt;
    FPLK2NotchStageFreq = Source.FPLK2NotchStageFreq;
}

void TAEChannel::ValidateRMSIntegTime() {
    const auto* parAdmin = dynamic_cast<const TParAdmin*>(FParAdmin);
    if (!parAdmin)
        return;
    const TAESystemType type = parAdmin->SystemType();
    if (type >= stKrym5) {
        if (FRMSIntegPoles == 0) {
            FRMSIntegTime = 40.0f;
            FRMSIntegPoles = 1;
        }
    } else if (type == stKrym4) {
        if (FRMSIntegPoles == 0 || FRMSIntegTime != 40.0f)
            FRMSIntegTime = 1250.0f;
        FRMSIntegPoles = 1;
    }
}

void TAEChannel::SetAEAvailable(bool AValue) {
    FAEAvailable = AValue;
    if (!AValue) {
        FAEEnabled = false;
        FTRAvailable = false;
        FTREnabled = false;
    }
}

void TAEChannel::SetAEEnabled(bool AValue) {
    FAEEnabled = AValue && FAEAvailable;
    if (!FAEEnabled)
        FTREnabled = false;
}

void TAEChannel::SetTRAvailable(bool AValue) {
    FTRAvailable = AValue;
    FTREnabled = FTREnabled && FAEAvailable && FTRAvailable;
}

void TAEChannel::SetTREnabled(bool AValue) {
    if (TRAvailable() && FAEEnabled)
        FTREnabled = AValue;
}

void TAEChannel::SetThreshold(float AValue) {
    FThreshold = AValue;
    FADCValue = -1;
}

void TAEChannel::SetCalcGaindB(float AValue) {
    FCalcGaindB = AValue;
    FADCValue = -1;
}

void TAEChannel::UpdateCorrfactor() {
    FGainCorrFactor = dBtoFactor(34.0f - FCalcGaindB);
    if (FParAdmin && FParAdmin->SquaredEnergy())
        FGainCorrFactor *= FGainCorrFactor;
}

int32_t TAEChannel::ADCValue() const {
    return FADCValue < 0 ? dBtoADC(FThreshold) : FADCValue;
}

void TAEChannel::SetADCValue(int32_t AValue) {
    FADCValue = std::clamp(AValue, 0, MaxAbsADCVal());
    FThreshold = ADCtodB(FADCValue);
}

int32_t TAEChannel::dBtoADC(float AdBValue) const {
    const float a = FCalcGaindB + AdBValue;
    if (a < 133.85f)
        return std::clamp(dBtoADCSteps(a + ExtraBitdB(FADCExtraBit)), 0, MaxAbsADCVal());
    return MaxAbsADCVal();
}

float TAEChannel::ADCtodB(int32_t AADCSteps) const {
    const int32_t steps = std::min(AADCSteps, MaxAbsADCVal());
    return ADCStepsTodB(steps) - FCalcGaindB - ExtraBitdB(FADCExtraBit);
}

void TAEChannel::SetInputDeviceID(uint8_t ADevID) {
    FPLK2InpDevID = ADevID;
    const std::shared_ptr<const TPLK2_InputDeviceRec> held = DeviceOf(ADevID);
    const TPLK2_InputDeviceRec& device = *held;
    PLK2SetInputMode(device.InpMode(), device.DC());
    const int32_t keptSteps = ADCValue();
    SetCalcGaindB(device.PreampGaindB());
    FHasProgGain = device.ProgGain();
    // Gain steps of 3 dB above 34 dB. A device below 34 dB would give a negative
    // index, which the byte cannot hold: it is limited to 0 (stored files may still
    // carry the wrapped byte, which Load keeps as it is).
    const float index = std::nearbyint((device.PreampGaindB() - 34.0f) / 3.0f);
    FProgGainIdx = std::isfinite(index) ? uint8_t(std::clamp(index, 0.0f, 255.0f)) : 0;
    FPulsingMode = device.PulsingMode();
    SetADCValue(keptSteps);
}

void TAEChannel::PLK2SetInputMode(TPLK2_InputMode AInputMode, float APreampPowerV) {
    FPLK2InputMode = AInputMode;
    switch (AInputMode) {
    case plk2im_Mode1_DC28V50Ohm:
        FPLK2PreampPowerV = (IsPelk2() || APreampPowerV != 0) ? 28.0f : 0.0f;
        break;
    case plk2im_Mode2_AC0V100kOhm:
        FPLK2PreampPowerV = 0.0f;
        break;
    case plk2im_Mode3_DCxV200Ohm:
    case plk2im_Mode4_DCxV50Ohm:
        FPLK2PreampPowerV =
            std::isnan(APreampPowerV) ? 8.0f : std::clamp(APreampPowerV, 8.0f, 28.0f);
        break;
    default:
        break;
    }
    FDC28V = FPLK2PreampPowerV > 0;
}

QString TAEChannel::PLK2InpDevText() const {
    return DeviceOf(FPLK2InpDevID)->Name();
}

void TAEChannel::SetPLK2Notch(int32_t ACount, const TPLK2_NotchFrequencies& AFrequencies) {
    FPLK2NotchStageCnt = std::clamp(ACount, 0, int32_t(AFrequencies.size()));
    FPLK2NotchStageFreq = AFrequencies;
}

void TAEChannel::SetForceFlags(bool AOffsetMode, bool ALowGain, bool AHighGain, bool AFreezeOffset,
                               bool AIsPulsing) {
    FForceOffsetMode = AOffsetMode;
    FForceLowGain = ALowGain;
    FForceHighGain = AHighGain;
    FFreezeOffset = AFreezeOffset;
    FIsPulsing = AIsPulsing;
}

void TAEChannel::SetPreAmpDescription(const QString& AValue) {
    FPreAmpDescription = Cut(AValue, 31);
}
void TAEChannel::SetSensorDescription(const QString& AValue) {
    FSensorDescription = Cut(AValue, 31);
}

QString TAEChannel::FilterDescription(int AIndex) const {
    return (AIndex == 1 || AIndex == 2) ? FFilterDescription[size_t(AIndex - 1)] : QString();
}

void TAEChannel::SetFilterDescription(int AIndex, const QString& AValue) {
    if (AIndex == 1 || AIndex == 2)
        FFilterDescription[size_t(AIndex - 1)] = Cut(AValue, 15);
}

QString TAEChannel::HWChannelText() const {
    return FormatHWChannelText(FHWChannel, IsPelk2());
}

QString TAEChannel::BoardAddr() const {
    return FormatHWChannelText(FHWChannel & ~0xC0, false);
}

QString TAEChannel::ChannelTextFull() const {
    return QString::number(FChannel) + QStringLiteral(" (HW: ") + HWChannelText() +
           QLatin1Char(')');
}

QString TAEChannel::RevText() const {
    return IsPelk2() ? FormatBoardRevision(FRevision) : QString::number(FRevision);
}

void TAEChannel::UpdateFromDetect(const TAEChannel* AChannel) {
    if (!AChannel) {
        SetAEAvailable(false);
        return;
    }
    Setup(AChannel->FHWChannel, AChannel->FHWChannelCode);
    FSystemID = AChannel->FSystemID;
    SetAEAvailable(AChannel->AEAvailable());
    SetTRAvailable(AChannel->TRAvailable());
    FHasSquarer = AChannel->FHasSquarer;
    FRevision = AChannel->FRevision;
    FPLK2AudioStatus = AChannel->FPLK2AudioStatus;
    FChanChange = AChannel->FChanChange;
    if (AChannel->FPLK2InpDevID != 0) {
        if (AChannel->FPLK2InpDevID != FPLK2InpDevID)
            SetInputDeviceID(AChannel->FPLK2InpDevID);
        FPLK2InputMode = AChannel->FPLK2InputMode;
        FPLK2PreampPowerV = AChannel->FPLK2PreampPowerV;
        FDC28V = AChannel->FDC28V;
        FPulsingMode = AChannel->FPulsingMode;
        FSensorDescription = AChannel->FSensorDescription;
        FPreAmpDescription = AChannel->FPreAmpDescription;
        FFilterDescription = AChannel->FFilterDescription;
    }
}

// --- record "AEChan" ----------------------------------------------------------

namespace {

// Offsets in the 512-byte record.
enum : size_t {
    oText = 0,
    oVersion = 8,
    oSize = 10,
    oChannel = 12,
    oHWChannel = 14,
    oRevision = 16,
    oSystemID = 18,
    oAEAvailable = 20,
    oAEEnabled = 21,
    oTRAvailable = 22,
    oTREnabled = 23,
    oHWCode = 24,
    oAudio = 25,
    oChange = 26,
    oSquarer = 27,
    oDurDis = 28,
    oPeakDis = 32,
    oRearm = 36,
    oRMSInteg = 40,
    oStatusIv = 44,
    oThreshold = 48,
    oThrToNoise = 52,
    oPreamp = 56,
    oPulsing = 57,
    oGainIdx = 58,
    oDC28V = 59,
    oHasProgGain = 60,
    oPoles = 61,
    oGain = 64,
    oFilterNo = 68,
    oTrigger = 70,
    oPreTrigger = 72,
    oSensor = 76,
    oPreampText = 108,
    oFilter1 = 140,
    oFilter2 = 156,
    oDigFlt = 172,
    oInpDev = 176,
    oFBGain = 177,
    oTRSelect = 178,
    oPower = 179,
    oNotchPresent = 183,
    oNotchCount = 184,
    oNotchFreq = 187,
    oFBHPIdx = 203
};

const char kRecordText[] = "AEChan";

} // namespace

void TAEChannel::SaveRecord(uint8_t* r) const {
    std::memset(r, 0, RecordSize);
    std::memcpy(r + oText, kRecordText, sizeof(kRecordText) - 1);
    PutU16(r + oVersion, RecordVersion);
    PutU16(r + oSize, RecordSize);
    PutU16(r + oChannel, FChannel);
    PutU16(r + oHWChannel, FHWChannel);
    PutU16(r + oRevision, FRevision);
    PutU16(r + oSystemID, FSystemID);
    PutU8(r + oAEAvailable, FAEAvailable);
    PutU8(r + oAEEnabled, FAEEnabled);
    PutU8(r + oTRAvailable, FTRAvailable);
    PutU8(r + oTREnabled, FTREnabled);
    PutU8(r + oHWCode, FHWChannelCode);
    PutU8(r + oAudio, FPLK2AudioStatus);
    PutU8(r + oChange, FChanChange);
    PutU8(r + oSquarer, FHasSquarer);
    PutF32(r + oDurDis, FDurDisTime);
    PutF32(r + oPeakDis, FPeakDisTime);
    PutF32(r + oRearm, FRearmTime);
    PutF32(r + oRMSInteg, FRMSIntegTime);
    PutF32(r + oStatusIv, FStatusInterval);
    PutF32(r + oThreshold, FThreshold);
    PutF32(r + oThrToNoise, FThrToNoiseRatio);
    PutU8(r + oPreamp, FPreampType);
    PutU8(r + oPulsing, FPulsingMode);
    PutU8(r + oGainIdx, FProgGainIdx);
    PutU8(r + oDC28V, FDC28V);
    PutU8(r + oHasProgGain, FHasProgGain);
    PutU8(r + oPoles, FRMSIntegPoles);
    PutF32(r + oGain, FCalcGaindB);
    PutU16(r + oFilterNo, FPLK1FilterNo);
    PutU16(r + oTrigger, FTRTrigger);
    PutI32(r + oPreTrigger, FTRPreTrigger);
    StringToUTF8Buf(r + oSensor, 31, FSensorDescription);
    StringToUTF8Buf(r + oPreampText, 31, FPreAmpDescription);
    StringToUTF8Buf(r + oFilter1, 15, FFilterDescription[0]);
    StringToUTF8Buf(r + oFilter2, 15, FFilterDescription[1]);
    PutI32(r + oDigFlt, FPLK2DigFltID);
    PutU8(r + oInpDev, FPLK2InpDevID);
    PutU8(r + oFBGain, FPLK2FBGain);
    PutU8(r + oTRSelect, FPLK2TRDataSelect);
    PutF32(r + oPower, FPLK2PreampPowerV);
    PutU8(r + oNotchPresent, 1);
    PutU8(r + oNotchCount, uint8_t(FPLK2NotchStageCnt));
    for (size_t i = 0; i < FPLK2NotchStageFreq.size(); ++i)
        PutF32(r + oNotchFreq + 4 * i, FPLK2NotchStageFreq[i]);
    PutU8(r + oFBHPIdx, uint8_t(FPLK2FBHPIdx));
}

bool TAEChannel::Save(TFile& AFile) const {
    uint8_t r[RecordSize];
    SaveRecord(r);
    return AFile.Write(r, RecordSize);
}

bool TAEChannel::LoadRecord(const uint8_t* r) {
    THWChannelCode code = hwccUnknown;
    TPLK2_PulsingMode pulsing = plk2pm_None;
    TTrigger trigger = tmNormal;
    TPLK2_FBGain fbGain = fgX1;
    TPLK2_DataSelect trSelect = fs_IIR5;
    const bool notchPresent = GetU8(r + oNotchPresent) == 1;
    // Bytes that index a table must lie inside it. The change mark, the audio
    // status and the preamplifier type index none: a later writer's value is kept
    // as stored (and saved again) and its text is the unknown one.
    const auto change = TChanChange(GetU8(r + oChange));
    const auto audio = TPLK2_AudioStatus(GetU8(r + oAudio));
    const auto preamp = TPreampType(GetU8(r + oPreamp));
    const bool valid = std::memcmp(r + oText, kRecordText, sizeof(kRecordText)) == 0 &&
                       GetU16(r + oSize) == RecordSize && GetU16(r + oVersion) == RecordVersion &&
                       EnumFromByte(GetU8(r + oHWCode), hwccPelk2, code) &&
                       EnumFromByte(GetU8(r + oPulsing), plk2pm_ASTPulse, pulsing) &&
                       EnumFromByte(GetU8(r + oTrigger), tmUnused, trigger) &&
                       EnumFromByte(GetU8(r + oFBGain), fgX4, fbGain) &&
                       EnumFromByte(GetU8(r + oTRSelect), fs_ADC, trSelect) &&
                       (!notchPresent || GetU8(r + oNotchCount) <= FPLK2NotchStageFreq.size());
    if (valid) {
        Setup(GetU16(r + oHWChannel), code);
        SetInputDeviceID(GetU8(r + oInpDev));
        FChannel = GetU16(r + oChannel);
        FSystemID = GetU16(r + oSystemID);
        FRevision = GetU16(r + oRevision);
        FAEAvailable = GetU8(r + oAEAvailable) != 0;
        FAEEnabled = GetU8(r + oAEEnabled) != 0;
        FTRAvailable = GetU8(r + oTRAvailable) != 0;
        FTREnabled = GetU8(r + oTREnabled) != 0;
        FChanChange = change;
        FHasSquarer = GetU8(r + oSquarer) != 0;
        FDurDisTime = GetF32(r + oDurDis);
        FPeakDisTime = GetF32(r + oPeakDis);
        FRearmTime = GetF32(r + oRearm);
        FRMSIntegTime = GetF32(r + oRMSInteg);
        FStatusInterval = GetF32(r + oStatusIv);
        FThreshold = GetF32(r + oThreshold);
        FCalcGaindB = GetF32(r + oGain);
        FPreampType = preamp;
        FPulsingMode = pulsing;
        FDC28V = GetU8(r + oDC28V) != 0;
        // Kept as stored: files of devices below 34 dB may carry a wrapped index.
        FProgGainIdx = GetU8(r + oGainIdx);
        FHasProgGain = GetU8(r + oHasProgGain) != 0;
        FRMSIntegPoles = GetU8(r + oPoles);
        FThrToNoiseRatio = GetF32(r + oThrToNoise);
        FPLK1FilterNo = GetU16(r + oFilterNo);
        FTRTrigger = trigger;
        FTRPreTrigger = GetI32(r + oPreTrigger);
        FSensorDescription = UTF8FieldToString(r + oSensor, 31);
        FPreAmpDescription = UTF8FieldToString(r + oPreampText, 31);
        FFilterDescription[0] = UTF8FieldToString(r + oFilter1, 15);
        FFilterDescription[1] = UTF8FieldToString(r + oFilter2, 15);
        FPLK2DigFltID = GetI32(r + oDigFlt);
        if (FPLK2DigFltID == 0)
            FPLK2DigFltID = 2;
        FPLK2AudioStatus = audio;
        FPLK2FBHPIdx = GetU8(r + oFBHPIdx);
        FPLK2FBGain = fbGain;
        FPLK2TRDataSelect = trSelect;
        const float power = GetF32(r + oPower);
        if (power != 0)
            FPLK2PreampPowerV = power;
        if (notchPresent) {
            FPLK2NotchStageCnt = GetU8(r + oNotchCount);
            for (size_t i = 0; i < FPLK2NotchStageFreq.size(); ++i)
                FPLK2NotchStageFreq[i] = GetF32(r + oNotchFreq + 4 * i);
        }
        ValidateRMSIntegTime();
    }
    FADCValue = -1;
    UpdateCorrfactor();
    return valid;
}

bool TAEChannel::Load(TFile& AFile) {
    uint8_t r[RecordSize] = {};
    const bool read = AFile.Read(r, RecordSize);
    if (!read)
        std::memset(r, 0, RecordSize); // a short read takes over nothing
    const bool valid = LoadRecord(r);
    return read && valid;
}

} // namespace korvex
