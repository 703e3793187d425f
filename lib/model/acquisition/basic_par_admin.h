#pragma once

// The channel-holding base of an acquisition parameter set: the AE and parametric
// channel lists, the time base and the energy coding. The hit decoders and the
// channels refer to it.

#include "lib/model/acquisition/ae_channel_list.h"
#include "lib/model/acquisition/base_clock.h"
#include "lib/model/acquisition/pax_channel_list.h"

#include <array>
#include <cstdint>

namespace korvex {

class TBasicParAdmin {
public:
    TBasicParAdmin() = default;
    virtual ~TBasicParAdmin();
    TBasicParAdmin(const TBasicParAdmin&) = delete;
    TBasicParAdmin& operator=(const TBasicParAdmin&) = delete;

    uint16_t AECount() const { return uint16_t(FAEChannels.Count()); }
    uint16_t PaxCount() const { return uint16_t(FPaxChannels.Count()); }
    TAEChannelList& AEList() { return FAEChannels; }
    const TAEChannelList& AEList() const { return FAEChannels; }
    TPaxChannelList& PaxList() { return FPaxChannels; }
    const TPaxChannelList& PaxList() const { return FPaxChannels; }
    // 1-based position; nullptr for 0 or above the count.
    TAEChannel* GetAEChannel(int APosition) const { return FAEChannels.ByPosition(APosition); }
    TPaxChannel* GetPaxChannel(int APosition) const { return FPaxChannels.ByPosition(APosition); }

    // By logical number from the index (nullptr for none and above 255); by
    // hardware channel from the dictionary.
    TAEChannel* FindLogAEChannel(uint32_t AChannel) const {
        return FAEChannels.ByLogical(AChannel);
    }
    TPaxChannel* FindLogPaxChannel(uint32_t AChannel) const {
        return FPaxChannels.ByLogical(AChannel);
    }
    TAEChannel* FindHwAEChannel(uint16_t AHWChannel) const { return FAEChannels.ByHW(AHWChannel); }
    TPaxChannel* FindHWPaxChannel(uint16_t AHWChannel) const {
        return FPaxChannels.ByHW(AHWChannel);
    }

    // Rebuilds both indexes and recounts the AE channels of each board generation.
    void BuildIndexList();
    int ChTypeCount(THWChannelCode ACode) const;
    void ClearQueryFlag();
    void ClearAEChannels() { FAEChannels.Clear(); }
    void ClearPaxChannels() { FPaxChannels.Clear(); }

    // A new channel of the older board on that hardware channel, appended; its
    // list's index is rebuilt. Each rebuild sorts and indexes the whole list: a
    // caller that adds a whole set of channels passes AIndex False and calls
    // BuildIndexList once after the last one.
    TAEChannel* NewAEChannel(uint16_t AHWChannel, bool AIndex = true);
    TPaxChannel* NewPaxChannel(uint16_t AHWChannel, bool AIndex = true);

    void EnableAEChannels();
    int EnabledTRChannels() const;
    void SetSystemID(uint16_t AValue);
    // An invalid clock (mantissa 0, non-finite rate) is replaced by the default.
    void SetTRBaseClock(const TBaseClock& AValue) { FBaseClock = SafeBaseClock(AValue); }
    void RestoreDefaultMapping();

    const TBaseClock& BaseClock() const { return FBaseClock; }
    long double BaseClockUS() const { return BaseClockPeriodUS(FBaseClock); }
    long double BaseClockMS() const { return BaseClockPeriodMS(FBaseClock); }

    bool SquaredEnergy() const { return FSquaredEnergy; }
    void SetSquaredEnergy(bool AValue) { FSquaredEnergy = AValue; }
    // Where the flag lives while the parameter set does: a hit decoder reads it
    // there at each use.
    const bool* SquaredEnergyFlag() const { return &FSquaredEnergy; }

    bool ChangesExist() const;

    // Copies of Source's available channels are appended; the copies belong to
    // this parameter set.
    void AddAvailChannelsFrom(const TBasicParAdmin& Source, bool IncludePax);
    void AddSystemChannelsFrom(uint16_t ASystemID, const TBasicParAdmin& Source);

    bool ChannelsExplicit() const;
    void DeleteNotAvailable(bool AE, bool PAX);
    void DeleteNotEnabled();
    void CheckDuplicatedChannels();
    // Merges this (recorded) set with the detected or default hardware.
    void UpdateFromDefaults(const TBasicParAdmin& DefaultAdmin);

protected:
    // Appends a copy of AChannel that belongs to this parameter set.
    TAEChannel* AddAECopy(const TAEChannel& AChannel);
    TPaxChannel* AddPaxCopy(const TPaxChannel& AChannel);

    std::array<int32_t, HWChannelCodeCount> FChTypeCount{};
    TAEChannelList FAEChannels;
    TPaxChannelList FPaxChannels;
    TBaseClock FBaseClock;
    bool FSquaredEnergy = false;
};

} // namespace korvex
