#pragma once

// The common part of the AE and parametric channel lists: an owning list kept
// sorted by system ID, board address and logical number, an index of 256 entries
// by logical number and a dictionary from hardware channel to channel.

#include "lib/model/channeltypes/channel_types.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace korvex {

template <class TChannel> class TChannelList {
public:
    static constexpr int IndexSize = 256;

    TChannelList() { FIndexedLgChannel.fill(nullptr); }
    TChannelList(const TChannelList&) = delete;
    TChannelList& operator=(const TChannelList&) = delete;

    int Count() const { return int(FItems.size()); }
    // 0-based; nullptr outside 0..Count-1.
    TChannel* Items(int AIndex) const {
        return (AIndex >= 0 && AIndex < Count()) ? FItems[size_t(AIndex)].get() : nullptr;
    }
    // 1-based position; nullptr for 0 or a position above the count.
    TChannel* ByPosition(int APosition) const { return Items(APosition - 1); }

    TChannel* Add(std::unique_ptr<TChannel> AChannel) {
        FItems.push_back(std::move(AChannel));
        return FItems.back().get();
    }
    // Takes the channel out of the list (and of the index and the dictionary) and
    // hands it to the caller; nullptr when it is not in the list.
    std::unique_ptr<TChannel> Extract(const TChannel* AChannel) {
        auto it = std::find_if(FItems.begin(), FItems.end(),
                               [&](const auto& c) { return c.get() == AChannel; });
        if (it == FItems.end())
            return nullptr;
        Unindex(AChannel);
        std::unique_ptr<TChannel> result = std::move(*it);
        FItems.erase(it);
        return result;
    }
    // Removes and frees the channel.
    void Remove(const TChannel* AChannel) { Extract(AChannel); }
    void Delete(int AIndex) { Remove(Items(AIndex)); }
    void Clear() {
        FItems.clear();
        FIndexedLgChannel.fill(nullptr);
        FIndexedHWChannel.clear();
    }
    // Removes and frees every channel for which APredicate holds.
    template <class TPredicate> void RemoveIf(TPredicate APredicate) {
        std::vector<const TChannel*> doomed;
        for (const auto& c : FItems)
            if (APredicate(*c))
                doomed.push_back(c.get());
        for (const TChannel* c : doomed)
            Remove(c);
    }

    // Clears and appends a copy of each channel of Source; then BuildIndexList.
    void Assign(const TChannelList& Source) {
        if (&Source == this)
            return;
        Clear();
        for (const auto& c : Source.FItems)
            FItems.push_back(c->Clone());
        BuildIndexList();
    }

    void ClearQueryFlag() {
        for (const auto& c : FItems)
            c->SetQueried(false);
    }
    // Every channel that was not queried is not available any more; the ones that
    // were available are marked as removed.
    void ClearChannelsNotQueried() {
        for (const auto& c : FItems) {
            if (c->Queried())
                continue;
            if (c->Available())
                c->SetChanChange(cc_ChannelOut);
            c->SetAvailable(false);
        }
    }

    // Sorts, then indexes in sorted order: an available channel replaces an earlier
    // one of the same number, one that is not available only fills a free entry.
    // Logical numbers above 255 (such as 65535, the default number of board channel
    // 0 on the newer board) are left out of the index.
    void BuildIndexList() {
        std::stable_sort(FItems.begin(), FItems.end(), [](const auto& a, const auto& b) {
            if (a->SystemID() != b->SystemID())
                return a->SystemID() < b->SystemID();
            if ((a->HWChannel() >> 8) != (b->HWChannel() >> 8))
                return (a->HWChannel() >> 8) < (b->HWChannel() >> 8);
            return a->Channel() < b->Channel();
        });
        FIndexedLgChannel.fill(nullptr);
        FIndexedHWChannel.clear();
        for (const auto& c : FItems) {
            const bool available = c->Available();
            if (c->Channel() < IndexSize) {
                TChannel*& entry = FIndexedLgChannel[c->Channel()];
                if (available || !entry)
                    entry = c.get();
            }
            auto [it, inserted] = FIndexedHWChannel.try_emplace(c->HWChannel(), c.get());
            if (!inserted && available)
                it->second = c.get();
        }
    }

    // The channel of a logical number from the index (nullptr when none, and for
    // numbers above 255).
    TChannel* ByLogical(uint32_t AChannel) const {
        return AChannel < uint32_t(IndexSize) ? FIndexedLgChannel[AChannel] : nullptr;
    }
    // The channel of a hardware channel from the dictionary; nullptr when none.
    TChannel* ByHW(uint16_t AHWChannel) const {
        auto it = FIndexedHWChannel.find(AHWChannel);
        return it == FIndexedHWChannel.end() ? nullptr : it->second;
    }

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    void Unindex(const TChannel* AChannel) {
        for (TChannel*& entry : FIndexedLgChannel)
            if (entry == AChannel)
                entry = nullptr;
        std::erase_if(FIndexedHWChannel, [&](const auto& kv) { return kv.second == AChannel; });
    }

    std::vector<std::unique_ptr<TChannel>> FItems;
    std::array<TChannel*, IndexSize> FIndexedLgChannel;
    std::map<uint16_t, TChannel*> FIndexedHWChannel;
};

} // namespace korvex
