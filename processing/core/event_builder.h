#pragma once

// Groups the hits of several AE channels that belong to one source burst into an
// event. Every channel has a function (Unused, Normal, Guard, Combined); three time
// criteria in milliseconds, converted to ticks of the source's base clock by Reset,
// decide when a hit opens an event (FHCDT: quiet time before it), joins the open
// event (DT1X-Max to the first hit, DTNX-Max to the previous one) and when the event
// is closed. A closed event (1 to 255 hits) is handed out through OnEvent; the
// handler reads Event while it still holds the hits.
//
// Settings block "TEventBuilder" (little-endian):
//   0  16  "TEventBuilder", zero-padded
//  16   2  version 256
//  18   2  header size 128
//  20   4  total size: 128 + 8 x entries
//  24   2  entry size 8
//  26   2  number of entries
//  28   4  DT1XMax, 32 DTNXMax, 36 FHCDT (single, ms)
//  40   1  AllowDuplicates (0 or 1)
//  41  87  zero
// then per channel in use, ascending: channel u16, function u8, five zero bytes.

#include "processing/core/ev_chan_list.h"

#include <array>
#include <cstdint>
#include <functional>

namespace korvex {

class TDataSetGeneric;
class TFile;

// The open event. Sets[0 .. Count-1] are the hits in the order they joined; the
// builder does not own them.
struct TEventSets {
    static constexpr int MaxHits = 255;
    int32_t Count = 0;
    int64_t FirstTime = 0;
    std::array<TDataSetGeneric*, MaxHits> Sets{};
    std::array<bool, 256> ChanInUse{};
};

using TChanFunctions = std::array<TEvChanFunc, 256>;

class TEventBuilder {
public:
    static constexpr uint16_t Version = 256;
    static constexpr uint16_t HeaderSize = 128;
    static constexpr uint16_t EntrySize = 8;

    TEventBuilder();

    // Times 2.0 ms, tick values 0, no handler, every channel Unused, then Reset(0).
    // AllowDuplicates is kept.
    void Clear();
    // Times, duplicate flag and channel table; nothing for nullptr.
    void Assign(const TEventBuilder* Source);
    // Throws the open event away (without OnEvent) and, for a clock other than 0,
    // converts the criteria to ticks (rounded, ties to even).
    void Reset(long double BaseClockMS);
    // Empties the open event; the last times are kept.
    void ClearEvent();
    // Offers one hit in time order; True when it opened or joined an event.
    bool AddHitSet(TDataSetGeneric* Hit);
    // Offers the time of a set that is not a hit: the open event is closed when the
    // set lies more than DTNX-Max after the last hit of a used channel.
    void CheckEventComplete(const TDataSetGeneric* DataSet);
    // Emits the open event (when it holds a hit and a handler is set), then empties it.
    void CloseEvent();

    // Channel 0..255; Unused outside, and a write outside changes nothing.
    TEvChanFunc GetChanFunction(int Channel) const;
    void SetChanFunction(int Channel, TEvChanFunc Function);
    // One entry per channel 1..255 in use, ascending.
    void GetEvChanList(TEvChanList& List) const;
    // Every channel Unused, then the entries of List (nullptr: none).
    void SetEvChanList(const TEvChanList* List);
    // Channels 1..255 in use.
    int Count() const;

    int32_t TotalSize() const { return HeaderSize + EntrySize * Count(); }
    bool Save(TFile& AFile) const;
    // False on a short read or an invalid header (channels then all Unused, times
    // and flag kept), and for an entry whose channel is above 255 or whose function
    // is above 3: such a block is rejected as a whole like an invalid header.
    bool Load(TFile& AFile);

    float DT1XMax() const { return FDT1XMax; }
    void SetDT1XMax(float AValue) { FDT1XMax = AValue; }
    float DTNXMax() const { return FDTNXMax; }
    void SetDTNXMax(float AValue) { FDTNXMax = AValue; }
    float FHCDT() const { return FFHCDT; }
    void SetFHCDT(float AValue) { FFHCDT = AValue; }
    bool AllowDuplicates() const { return FAllowDuplicates; }
    void SetAllowDuplicates(bool AValue) { FAllowDuplicates = AValue; }
    const TEventSets& Event() const { return FEvent; }
    const std::function<void()>& OnEvent() const { return FOnEvent; }
    void SetOnEvent(std::function<void()> AValue) { FOnEvent = std::move(AValue); }

    int64_t DT1XMaxSet() const { return FDT1XMaxSet; }
    int64_t DTNXMaxSet() const { return FDTNXMaxSet; }
    int64_t FHCDTSet() const { return FFHCDTSet; }
    int64_t LastTime() const { return FLastTime; }
    int64_t LastEventTime() const { return FLastEventTime; }

private:
    void AddHit(TDataSetGeneric* Hit, int Channel, int64_t Time);

    float FDT1XMax = 2.0f;
    float FDTNXMax = 2.0f;
    float FFHCDT = 2.0f;
    int64_t FDT1XMaxSet = 0;
    int64_t FDTNXMaxSet = 0;
    int64_t FFHCDTSet = 0;
    int64_t FLastTime = 0;
    int64_t FLastEventTime = 0;
    bool FAllowDuplicates = false;
    TChanFunctions FChanFunction{};
    TEventSets FEvent;
    std::function<void()> FOnEvent;
};

} // namespace korvex
