#pragma once

// One AE sensor channel of an acquisition parameter set: its logical number, its
// hardware identity (board address and channel on the board, system ID, board
// generation) and its settings, with the 512-byte record "AEChan".

#include "lib/model/acquisition/acquisition_types.h"
#include "lib/model/channeltypes/channel_types.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

namespace korvex {

class TBasicParAdmin;
class TFile;

class TAEChannel {
public:
    static constexpr int RecordSize = 512;
    static constexpr uint16_t RecordVersion = 257;

    // The defaults of a new channel, then Setup(0, hwccPelkP) and
    // ValidateRMSIntegTime. AParAdmin is the owning parameter set (not owned).
    explicit TAEChannel(TBasicParAdmin* AParAdmin);
    TAEChannel(const TAEChannel&) = delete;
    TAEChannel& operator=(const TAEChannel&) = delete;

    // A new channel of the same parameter set with the settings of this one.
    std::unique_ptr<TAEChannel> Clone() const;

    void Setup(uint16_t AHWChannel, THWChannelCode AHWChannelCode);
    void SetDefaultLogChannelNumber();
    void SetLogChannel(uint16_t AValue) { FChannel = AValue; }
    // Copies the settings; not the queried flag, the error and the board info.
    void Assign(const TAEChannel& Source);

    bool IsPelk2() const { return FHWChannelCode == hwccPelk2; }
    void ValidateRMSIntegTime();

    // --- availability -----------------------------------------------------
    bool AEAvailable() const { return FAEAvailable; }
    void SetAEAvailable(bool AValue);
    bool AEEnabled() const { return FAEEnabled; }
    void SetAEEnabled(bool AValue);
    bool TRAvailable() const { return FTRAvailable && FAEAvailable; }
    void SetTRAvailable(bool AValue);
    bool TREnabled() const { return FAEEnabled && FTREnabled; }
    void SetTREnabled(bool AValue);
    // The channel lists treat a channel as available when its AE part is.
    bool Available() const { return AEAvailable(); }
    void SetAvailable(bool AValue) { SetAEAvailable(AValue); }

    // --- threshold and gain -----------------------------------------------
    float Threshold() const { return FThreshold; }
    void SetThreshold(float AValue);
    float CalcGaindB() const { return FCalcGaindB; }
    void SetCalcGaindB(float AValue);
    float GainCorrFactor() const { return FGainCorrFactor; }
    void UpdateCorrfactor();
    // The threshold in ADC steps (computed from the threshold in dB when marked).
    int32_t ADCValue() const;
    // Limited to 0..MaxAbsADCVal; the threshold in dB follows.
    void SetADCValue(int32_t AValue);
    int32_t MaxAbsADCVal() const { return 65535 >> (1 - FADCExtraBit); }
    int32_t dBtoADC(float AdBValue) const;
    float ADCtodB(int32_t AADCSteps) const;

    // --- input device and input stage -------------------------------------
    void SetInputDeviceID(uint8_t ADevID);
    void PLK2SetInputMode(TPLK2_InputMode AInputMode, float APreampPowerV);
    void SetPLK2AudioStatus(bool AAudioEnabled) { FPLK2AudioStatus = AAudioEnabled ? asON : asOFF; }
    QString PLK2InpDevText() const;
    uint32_t PLK2TRMemOffsetMB() const { return uint32_t(FPLK2ChOnBoard) * FPLK2TRMemSizeMB; }
    bool HasCalBypassCP() const { return FPulsingMode == plk2pm_PulseThru; }
    bool HasCalBypassAny() const {
        return FPulsingMode == plk2pm_PulseThru || FPulsingMode == plk2pm_ASTPulse;
    }
    int32_t MinTRPreTrig() const { return FHWChannelCode == hwccPelk2 ? 0 : 16; }

    // Board description shared by the sub-channels of one board; the last holder
    // releases it.
    const std::shared_ptr<void>& PLK2BoardInfo() const { return FPLK2BoardInfo; }
    void SetPLK2BoardInfo(std::shared_ptr<void> AValue) { FPLK2BoardInfo = std::move(AValue); }

    // --- texts ----------------------------------------------------------------
    QString FilterDescription(int AIndex) const; // 1 or 2; empty otherwise
    void SetFilterDescription(int AIndex, const QString& AValue);
    QString HWChannelText() const;
    QString BoardAddr() const;
    QString ChannelTextFull() const;
    QString RevText() const;
    QString ChanChangeString() const { return AEChanChangeText(FChanChange); }

    // Takes the identity of the detected hardware channel; nullptr: not available.
    void UpdateFromDetect(const TAEChannel* AChannel);

    // The 512-byte record. Load rejects a record whose text, version or size is
    // wrong or whose enumeration bytes lie outside their enumerations.
    bool Load(TFile& AFile);
    bool Save(TFile& AFile) const;
    // The same on a record buffer of RecordSize bytes.
    bool LoadRecord(const uint8_t* ARecord);
    void SaveRecord(uint8_t* ARecord) const;

    // --- plain fields ---------------------------------------------------------
    uint16_t Channel() const { return FChannel; }
    uint16_t HWChannel() const { return FHWChannel; }
    THWChannelCode HWChannelCode() const { return FHWChannelCode; }
    uint16_t Revision() const { return FRevision; }
    void SetRevision(uint16_t AValue) { FRevision = AValue; }
    uint16_t SystemID() const { return FSystemID; }
    void SetSystemID(uint16_t AValue) { FSystemID = AValue; }
    bool Queried() const { return FQueried; }
    void SetQueried(bool AValue) { FQueried = AValue; }
    TAEChanError Error() const { return FError; }
    void SetError(TAEChanError AValue) { FError = AValue; }
    TChanChange ChanChange() const { return FChanChange; }
    void SetChanChange(TChanChange AValue) { FChanChange = AValue; }
    TPreampType PreampType() const { return FPreampType; }
    void SetPreampType(TPreampType AValue) { FPreampType = AValue; }
    TPLK2_PulsingMode PulsingMode() const { return FPulsingMode; }
    void SetPulsingMode(TPLK2_PulsingMode AValue) { FPulsingMode = AValue; }
    bool DC28V() const { return FDC28V; }
    uint8_t ProgGainIdx() const { return FProgGainIdx; }
    void SetProgGainIdx(uint8_t AValue) { FProgGainIdx = AValue; }
    bool HasProgGain() const { return FHasProgGain; }
    void SetHasProgGain(bool AValue) { FHasProgGain = AValue; }
    bool HasSquarer() const { return FHasSquarer; }
    void SetHasSquarer(bool AValue) { FHasSquarer = AValue; }
    float DurDisTime() const { return FDurDisTime; }
    void SetDurDisTime(float AValue) { FDurDisTime = AValue; }
    float PeakDisTime() const { return FPeakDisTime; }
    void SetPeakDisTime(float AValue) { FPeakDisTime = AValue; }
    float RearmTime() const { return FRearmTime; }
    void SetRearmTime(float AValue) { FRearmTime = AValue; }
    float RMSIntegTime() const { return FRMSIntegTime; }
    void SetRMSIntegTime(float AValue) { FRMSIntegTime = AValue; }
    float StatusInterval() const { return FStatusInterval; }
    void SetStatusInterval(float AValue) { FStatusInterval = AValue; }
    uint8_t RMSIntegPoles() const { return FRMSIntegPoles; }
    void SetRMSIntegPoles(uint8_t AValue) { FRMSIntegPoles = AValue; }
    float ThrToNoiseRatio() const { return FThrToNoiseRatio; }
    void SetThrToNoiseRatio(float AValue) { FThrToNoiseRatio = AValue; }
    uint16_t PLK1FilterNo() const { return FPLK1FilterNo; }
    void SetPLK1FilterNo(uint16_t AValue) { FPLK1FilterNo = AValue; }
    TTrigger TRTrigger() const { return FTRTrigger; }
    void SetTRTrigger(TTrigger AValue) { FTRTrigger = AValue; }
    int32_t TRPreTrigger() const { return FTRPreTrigger; }
    void SetTRPreTrigger(int32_t AValue) { FTRPreTrigger = AValue; }
    int32_t ADCOffset() const { return FADCOffset; }
    void SetADCOffset(int32_t AValue) { FADCOffset = AValue; }
    uint16_t ADCExtraBit() const { return FADCExtraBit; }
    QString PreAmpDescription() const { return FPreAmpDescription; }
    void SetPreAmpDescription(const QString& AValue);
    QString SensorDescription() const { return FSensorDescription; }
    void SetSensorDescription(const QString& AValue);
    uint32_t PLK2TRMemSizeMB() const { return FPLK2TRMemSizeMB; }
    void SetPLK2TRMemSizeMB(uint32_t AValue) { FPLK2TRMemSizeMB = AValue; }
    float PLK2PreampPowerV() const { return FPLK2PreampPowerV; }
    double PLK2PreampFactor() const { return FPLK2PreampFactor; }
    void SetPLK2PreampFactor(double AValue) { FPLK2PreampFactor = AValue; }
    double PLK2PreampOffset() const { return FPLK2PreampOffset; }
    void SetPLK2PreampOffset(double AValue) { FPLK2PreampOffset = AValue; }
    uint16_t PLK2ChOnBoard() const { return FPLK2ChOnBoard; }
    uint8_t PLK2InpDevID() const { return FPLK2InpDevID; }
    TPLK2_InputMode PLK2InputMode() const { return FPLK2InputMode; }
    TPLK2_DataSelect PLK2AEDataSelect() const { return FPLK2AEDataSelect; }
    void SetPLK2AEDataSelect(TPLK2_DataSelect AValue) { FPLK2AEDataSelect = AValue; }
    TPLK2_DataSelect PLK2TRDataSelect() const { return FPLK2TRDataSelect; }
    void SetPLK2TRDataSelect(TPLK2_DataSelect AValue) { FPLK2TRDataSelect = AValue; }
    TPLK2_FBGain PLK2FBGain() const { return FPLK2FBGain; }
    void SetPLK2FBGain(TPLK2_FBGain AValue) { FPLK2FBGain = AValue; }
    int32_t PLK2DigFltID() const { return FPLK2DigFltID; }
    void SetPLK2DigFltID(int32_t AValue) { FPLK2DigFltID = AValue; }
    uint16_t PLK2FBHPIdx() const { return FPLK2FBHPIdx; }
    void SetPLK2FBHPIdx(uint16_t AValue) { FPLK2FBHPIdx = AValue; }
    TPLK2_AudioStatus PLK2AudioStatus() const { return FPLK2AudioStatus; }
    bool PLK2TRLSB() const { return FPLK2TRLSB; }
    void SetPLK2TRLSB(bool AValue) { FPLK2TRLSB = AValue; }
    int32_t PLK2NotchStageCnt() const { return FPLK2NotchStageCnt; }
    const TPLK2_NotchFrequencies& PLK2NotchStageFreq() const { return FPLK2NotchStageFreq; }
    // The count is limited to the four stages of the board.
    void SetPLK2Notch(int32_t ACount, const TPLK2_NotchFrequencies& AFrequencies);
    bool ForceOffsetMode() const { return FForceOffsetMode; }
    bool ForceLowGain() const { return FForceLowGain; }
    bool ForceHighGain() const { return FForceHighGain; }
    bool FreezeOffset() const { return FFreezeOffset; }
    bool IsPulsing() const { return FIsPulsing; }
    void SetForceFlags(bool AOffsetMode, bool ALowGain, bool AHighGain, bool AFreezeOffset,
                       bool AIsPulsing);

    TBasicParAdmin* ParAdmin() const { return FParAdmin; }
    void SetParAdmin(TBasicParAdmin* AValue) { FParAdmin = AValue; }

private:
    uint16_t FChannel = 0;
    uint16_t FHWChannel = 0;
    THWChannelCode FHWChannelCode = hwccPelkP;
    uint16_t FRevision = 0;
    uint16_t FSystemID = 0;
    bool FQueried = false;
    TAEChanError FError = ce_NoError;
    TChanChange FChanChange = cc_NoChange;
    bool FAEAvailable = false;
    bool FAEEnabled = true;
    bool FTRAvailable = false;
    bool FTREnabled = false;
    TPreampType FPreampType = pt_Ombix3;
    TPLK2_PulsingMode FPulsingMode = plk2pm_None;
    bool FDC28V = true;
    uint8_t FProgGainIdx = 0;
    bool FHasProgGain = true;
    bool FHasSquarer = false;
    float FDurDisTime = 250.0f;
    float FPeakDisTime = 0.0f;
    float FRearmTime = 2.0f;
    float FRMSIntegTime = 1000.0f;
    float FStatusInterval = 10000.0f;
    uint8_t FRMSIntegPoles = 0;
    float FThreshold = 40.041f;
    float FCalcGaindB = 34.0f;
    float FGainCorrFactor = 1.0f;
    float FThrToNoiseRatio = 0.0f;
    uint16_t FPLK1FilterNo = 1;
    TTrigger FTRTrigger = tmNormal;
    int32_t FTRPreTrigger = 100;
    int32_t FADCOffset = -1;
    bool FForceOffsetMode = false;
    bool FForceLowGain = false;
    bool FForceHighGain = false;
    bool FFreezeOffset = false;
    bool FIsPulsing = false;
    int32_t FADCValue = -1; // -1: to be computed from the threshold in dB
    uint16_t FADCExtraBit = 0;
    QString FPreAmpDescription;                // at most 31 UTF-8 bytes
    QString FSensorDescription;                // at most 31 UTF-8 bytes
    std::array<QString, 2> FFilterDescription; // at most 15 UTF-8 bytes each
    uint32_t FPLK2TRMemSizeMB = 0;
    float FPLK2PreampPowerV = 28.0f;
    double FPLK2PreampFactor = 0.001832;
    double FPLK2PreampOffset = 0.0;
    uint16_t FPLK2ChOnBoard = 0;
    uint8_t FPLK2InpDevID = 0;
    TPLK2_InputMode FPLK2InputMode = plk2im_Mode1_DC28V50Ohm;
    TPLK2_DataSelect FPLK2AEDataSelect = fs_IIR5;
    TPLK2_DataSelect FPLK2TRDataSelect = fs_IIR5;
    TPLK2_FBGain FPLK2FBGain = fgX1;
    int32_t FPLK2DigFltID = 2;
    uint16_t FPLK2FBHPIdx = 0;
    std::array<float, 3> FPLK2FBGainFactor{};
    TPLK2_AudioStatus FPLK2AudioStatus = asNA;
    bool FPLK2TRLSB = false;
    std::shared_ptr<void> FPLK2BoardInfo;
    int32_t FPLK2NotchStageCnt = 0;
    TPLK2_NotchFrequencies FPLK2NotchStageFreq{};
    TBasicParAdmin* FParAdmin; // not owned
};

} // namespace korvex
