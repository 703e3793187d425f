#pragma once

// One parametric input channel of an acquisition parameter set, with the 256-byte
// record "PaxChan".

#include "lib/model/channeltypes/channel_types.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace korvex {

class TFile;

class TPaxChannel {
public:
    static constexpr int RecordSize = 256;
    static constexpr uint16_t RecordVersion = 257;

    // A channel for hardware channel h: logical number h and 255, name "PA<n>",
    // long name "Param. Inp.", description "Parametric Input", unit "[mV]",
    // offset 0, factor 1, not available.
    explicit TPaxChannel(uint16_t AHWChannel);
    TPaxChannel(const TPaxChannel&) = delete;
    TPaxChannel& operator=(const TPaxChannel&) = delete;

    std::unique_ptr<TPaxChannel> Clone() const;
    // Every field but the queried flag.
    void Assign(const TPaxChannel& Source);

    uint16_t Channel() const { return FChannel; }
    // Also renames the channel to "PA" and the number.
    void SetChannel(uint16_t AValue);
    uint16_t HWChannel() const { return FHWChannel; }
    void SetHWChannel(uint16_t AValue) { FHWChannel = AValue; }
    uint16_t Revision() const { return FRevision; }
    void SetRevision(uint16_t AValue) { FRevision = AValue; }
    uint16_t SystemID() const { return FSystemID; }
    void SetSystemID(uint16_t AValue) { FSystemID = AValue; }
    bool Queried() const { return FQueried; }
    void SetQueried(bool AValue) { FQueried = AValue; }
    bool Available() const { return FAvailable; }
    void SetAvailable(bool AValue) { FAvailable = AValue; }
    TChanChange ChanChange() const { return FChanChange; }
    void SetChanChange(TChanChange AValue) { FChanChange = AValue; }
    // Texts are cut to their record fields: 7, 31, 127 and 15 UTF-8 bytes.
    QString Name() const { return FName; }
    void SetName(const QString& AValue);
    QString LongName() const { return FLongName; }
    void SetLongName(const QString& AValue);
    QString Description() const { return FDescription; }
    void SetDescription(const QString& AValue);
    QString UnitText() const { return FUnitText; }
    void SetUnitText(const QString& AValue);
    float Offset() const { return FOffset; }
    void SetOffset(float AValue) { FOffset = AValue; }
    float Factor() const { return FFactor; }
    void SetFactor(float AValue) { FFactor = AValue; }
    bool HighGain() const { return FHighGain; }
    void SetHighGain(bool AValue) { FHighGain = AValue; }

    QString HWChannelText() const { return FormatHWChannelText(FHWChannel, false); }
    QString ChanChangeString() const { return PaxChanChangeText(FChanChange); }

    // When AChannel exists and is available: its hardware channel, system ID,
    // availability and revision; otherwise the channel becomes not available.
    void UpdateFromDefault(const TPaxChannel* AChannel);

    // The record (the description is not stored). Load rejects a wrong text,
    // version or size and a change mark outside its enumeration.
    bool Load(TFile& AFile);
    bool Save(TFile& AFile) const;
    bool LoadRecord(const uint8_t* ARecord);
    void SaveRecord(uint8_t* ARecord) const;

private:
    uint16_t FChannel = 0;
    uint16_t FHWChannel = 0;
    uint16_t FRevision = 0;
    uint16_t FSystemID = 0;
    bool FQueried = false;
    bool FAvailable = false;
    TChanChange FChanChange = cc_NoChange;
    QString FName;
    QString FLongName;
    QString FDescription;
    QString FUnitText;
    float FOffset = 0.0f;
    float FFactor = 1.0f;
    bool FHighGain = false;
};

} // namespace korvex
