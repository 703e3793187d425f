#pragma once

// The acquisition parameters of one measurement system: the channels of the base,
// the timing, transient-recorder, trigger and calibration-pulse settings, the
// comment and the two online filters, stored as the block "ParAdmin" (512 bytes,
// then the channel records, the comment and the two filter blocks). A single set
// can also be kept as a hardware-settings file.

#include "lib/model/acquisition/acquisition_types.h"
#include "lib/model/acquisition/basic_par_admin.h"
#include "lib/model/acquisition/online_filter.h"
#include "lib/model/acquisition/set_time.h"
#include "lib/settings/ae_system_type.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace korvex {

class TFile;
class THugeComment;

class TParAdmin : public TBasicParAdmin {
public:
    static constexpr int HeaderSize = 512;
    static constexpr uint16_t Version = 257;
    // The hardware-settings file: a 256-byte header, then the block.
    static constexpr int FileHeaderSize = 256;
    static constexpr uint16_t FileVersion = 257;

    TParAdmin();
    ~TParAdmin() override;

    // Empties both channel lists, resets both filters and empties the comment.
    void Clear();
    void ClearChannelList();
    void ClearAEChannelsNotQueried() { FAEChannels.ClearChannelsNotQueried(); }
    void ClearPAXChannelsNotQueried() { FPaxChannels.ClearChannelsNotQueried(); }
    // Copies everything but the date-time pairing and the PCTD start value; the
    // copied channels belong to this set. nullptr copies nothing.
    void Assign(const TParAdmin* Source);

    TAESystemType SystemType() const { return FSystemType; }
    void SetSystemType(TAESystemType ASystemType);

    int TotalSize() const;
    // False also when the bytes written differ from TotalSize; shows nothing, as
    // it may run on any thread.
    bool Save(TFile& AFile) const;
    bool Load(TFile& AFile, bool DefaultsOnly);
    bool SaveToFile(const QString& AFileName) const;
    bool LoadFromFile(const QString& AFileName, bool DefaultsOnly);

    int CountAEAvailable() const;
    int CountAEEnabled() const;
    int CountTRAvailable() const;
    int CountPaxAvailable(uint8_t ARadAddress) const;
    int CountPaxMaster() const;
    uint32_t CalculatePaxGainBits() const;
    bool HardwareChanged() const { return ChangesExist(); }
    void ResetChangedFlags();
    bool CheckPAXSettings();
    void CheckSquaredEnergy();
    void UpdateCorrfactors() { FAEChannels.UpdateCorrfactors(this); }
    bool TRUsed() const { return FTRAcqMode == traAETR || FTRAcqMode == traTROnly; }
    bool SystemIDUsed() const;
    bool Plk2DCUsed() const;
    void SetFirstSet(int32_t AFirstAESet, int32_t AFirstTRSet);
    // The pairing of a PRI time with a calendar time, taken from the last dated
    // label of the recording; Assign does not copy it.
    const TPRITimeSync& DateTimeSync() const { return FDateTimeSync; }
    void SetDateTimeSync(const TPRITimeSync& ADateTimeSync) { FDateTimeSync = ADateTimeSync; }
    void InitStartParam(TStartParameterQ5& AStartParam) const { AStartParam.PCTD = FPCTDStart; }

    // Reading gives the first AE channel's interval (10000 without channels) and
    // makes every AE channel hold it; writing sets it in every AE channel.
    float StatusInterval();
    void SetStatusInterval(float AValue);

    float PaxClock() const { return FPaxClock; }
    // Rounded to the step and limited: up to stKrym5 steps of 0.1 in 0.2..10,
    // later steps of 0.05 in 0.1..10.
    void SetPaxClock(float AValue);
    float CalASTWidth() const { return FCalASTWidth; }
    // 0 becomes 5.2.
    void SetCalASTWidth(float AValue) { FCalASTWidth = AValue == 0 ? 5.2f : AValue; }

    int64_t TRSampleRate() const { return BaseClockRateHz(FTRClock); }
    int64_t TimeBaseRate() const { return BaseClockRateHz(FBaseClock); }
    // TR clock period / base period (1 when that ratio is 0).
    long double TRClockRelative() const;
    long double TRPageLengthus() const;
    // The value stored for the transient clock: round(r) for r >= 1, else round(-1/r).
    int32_t TRClockRatioCode() const;
    // The transient clock from a stored ratio value (0: the base clock).
    void SetTRClockFromRatioCode(int32_t AValue);

    // --- plain fields ---------------------------------------------------------
    THugeComment& Comment() { return *FComment; }
    const THugeComment& Comment() const { return *FComment; }
    TOnlineFilter& AEFilter() { return *FAEFilter; }
    const TOnlineFilter& AEFilter() const { return *FAEFilter; }
    TOnlineFilter& TRFilter() { return *FTRFilter; }
    const TOnlineFilter& TRFilter() const { return *FTRFilter; }
    const TTimeRecord& TimeOfStart() const { return FTimeOfStart; }
    void SetTimeOfStart(const TTimeRecord& AValue) { FTimeOfStart = AValue; }
    int32_t FirstAESet() const { return FFirstAESet; }
    int32_t FirstTRSet() const { return FFirstTRSet; }
    bool ExtendedPCTA() const { return FExtendedPCTA; }
    void SetExtendedPCTA(bool AValue) { FExtendedPCTA = AValue; }
    bool CommonTestMode() const { return FCommonTestMode; }
    void SetCommonTestMode(bool AValue) { FCommonTestMode = AValue; }
    uint8_t AppSpecFuncV() const { return FAppSpecFunc; }
    void SetAppSpecFuncV(uint8_t AValue) { FAppSpecFunc = AValue; }
    bool AppPA1ThrCtrl() const { return FAppSpecFunc & 1; }
    bool AppContMode() const { return FAppSpecFunc & 2; }
    bool AppPulseLowFreq() const { return FAppSpecFunc & 4; }
    float PaxInterval() const { return FPaxInterval; }
    void SetPaxInterval(float AValue) { FPaxInterval = AValue; }
    float CalAmplitude() const { return FCalAmplitude; }
    void SetCalAmplitude(float AValue) { FCalAmplitude = AValue; }
    float CalPulsePause() const { return FCalPulsePause; }
    void SetCalPulsePause(float AValue) { FCalPulsePause = AValue; }
    int32_t CalPulsesPerBurst() const { return FCalPulsesPerBurst; }
    void SetCalPulsesPerBurst(int32_t AValue) { FCalPulsesPerBurst = AValue; }
    int32_t CalBurstsPerChannel() const { return FCalBurstsPerChannel; }
    void SetCalBurstsPerChannel(int32_t AValue) { FCalBurstsPerChannel = AValue; }
    float TriggerLevel() const { return FTriggerLevel; }
    void SetTriggerLevel(float AValue) { FTriggerLevel = AValue; }
    float TriggerHysteresis() const { return FTriggerHysteresis; }
    void SetTriggerHysteresis(float AValue) { FTriggerHysteresis = AValue; }
    float RecordHighLevel() const { return FRecordHighLevel; }
    void SetRecordHighLevel(float AValue) { FRecordHighLevel = AValue; }
    float RecordLowLevel() const { return FRecordLowLevel; }
    void SetRecordLowLevel(float AValue) { FRecordLowLevel = AValue; }
    int32_t RecordPaxRef() const { return FRecordPaxRef; }
    void SetRecordPaxRef(int32_t AValue) { FRecordPaxRef = AValue; }
    TTRAcqMode TRAcqMode() const { return FTRAcqMode; }
    void SetTRAcqMode(TTRAcqMode AValue) { FTRAcqMode = AValue; }
    TTRTriggerGroup TRTriggerGroup() const { return FTriggerGroup; }
    void SetTRTriggerGroup(TTRTriggerGroup AValue) { FTriggerGroup = AValue; }
    int32_t TRSamplesPerSet() const { return FTRSamplesPerSet; }
    void SetTRSamplesPerSet(int32_t AValue) { FTRSamplesPerSet = AValue; }
    TMasterSlave MasterSlave() const { return FMasterSlave; }
    void SetMasterSlave(TMasterSlave AValue) { FMasterSlave = AValue; }
    bool NoAbsoluteTime() const { return FNoAbsoluteTime; }
    void SetNoAbsoluteTime(bool AValue) { FNoAbsoluteTime = AValue; }
    const TBaseClock& TRClock() const { return FTRClock; }
    void SetTRClock(const TBaseClock& AValue) { FTRClock = AValue; }
    uint16_t PCTDStart() const { return FPCTDStart; }
    void SetPCTDStart(uint16_t AValue) { FPCTDStart = AValue; }

private:
    void SaveHeader(uint8_t* AHeader) const;
    bool SaveParts(TFile& AFile) const;
    // Takes over the header values; false for a wrong text, version or size or an
    // enumeration byte out of range (then nothing is taken over).
    bool LoadHeader(const uint8_t* AHeader);

    std::unique_ptr<THugeComment> FComment;
    std::unique_ptr<TOnlineFilter> FAEFilter;
    std::unique_ptr<TOnlineFilter> FTRFilter;
    TTimeRecord FTimeOfStart;
    TPRITimeSync FDateTimeSync;
    int32_t FFirstAESet = 0;
    int32_t FFirstTRSet = 0;
    bool FExtendedPCTA = false;
    bool FCommonTestMode = false;
    uint8_t FAppSpecFunc = 0;
    float FPaxInterval = 1000.0f;
    float FPaxClock = 10.0f;
    float FCalAmplitude = 200.0f;
    float FCalPulsePause = 1000.0f;
    int32_t FCalPulsesPerBurst = 1;
    int32_t FCalBurstsPerChannel = 6;
    float FCalASTWidth = 5.2f;
    float FTriggerLevel = 2000.0f;
    float FTriggerHysteresis = -1000.0f;
    float FRecordHighLevel = 10239.7f;
    float FRecordLowLevel = -10240.0f;
    int32_t FRecordPaxRef = 0;
    TTRAcqMode FTRAcqMode = traAEOnly;
    TTRTriggerGroup FTriggerGroup = tgNormal;
    int32_t FTRSamplesPerSet = 2048;
    TMasterSlave FMasterSlave = msUndefined;
    bool FNoAbsoluteTime = false;
    TAESystemType FSystemType = stUnknown;
    TBaseClock FTRClock;
    uint16_t FPCTDStart = 0;
};

} // namespace korvex
