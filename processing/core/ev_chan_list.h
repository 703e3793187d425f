#pragma once

// The channel table of an event builder as a list of (channel, function) entries,
// through which dialogs and texts read and write it. Entries are accessed 1-based.

#include "processing/core/owned_list.h"

#include <QString>

#include <cstdint>

namespace korvex {

// The function of an AE channel in event building, one byte in files.
enum TEvChanFunc : uint8_t { ecoUnused, ecoNorm, ecoGuard, ecoCombined };
inline constexpr int EvChanFuncCount = 4;

// "Unused", "Normal", "Guard", "Combined"; empty outside the four.
QString EvChanFuncText(int AFunc);

struct TEvChanEntry {
    int32_t Channel = 0;
    TEvChanFunc Function = ecoUnused;
};

class TEvChanList {
public:
    int Count() const { return FItems.Count(); }
    void Clear() { FItems.Clear(); }
    // Appends an entry. When the channel is taken, the entry gets the lowest free
    // channel above it (up to 255), else the lowest free one from 1 below it, else
    // it keeps the given channel.
    void AddEntry(int32_t Channel, TEvChanFunc Function);
    // Removes the entry at the 1-based index; nothing outside 1..Count.
    void DeleteEntry(int Index) { FItems.Delete(Index); }
    // 1-based index of the first entry with that channel, 0 when none.
    int FindChannel(int32_t Channel) const;
    void SortByChannel();
    // The entry at the 1-based index; nullptr outside 1..Count.
    TEvChanEntry* GetEntry(int Index) const { return FItems.Get(Index); }

private:
    TOwnedList<TEvChanEntry> FItems;
};

} // namespace korvex
