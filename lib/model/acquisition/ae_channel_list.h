#pragma once

// The AE channels of a parameter set (records of 512 bytes each).

#include "lib/model/acquisition/ae_channel.h"
#include "lib/model/acquisition/channel_list.h"

namespace korvex {

class TAEChannelList : public TChannelList<TAEChannel> {
public:
    static constexpr int RecordSize = TAEChannel::RecordSize;
    int TotalSize() const { return RecordSize * Count(); }

    // Every channel takes AParAdmin as its parameter set and recomputes its gain
    // correction.
    void UpdateCorrfactors(TBasicParAdmin* AParAdmin) {
        for (const auto& c : *this) {
            c->SetParAdmin(AParAdmin);
            c->UpdateCorrfactor();
        }
    }
};

} // namespace korvex
