#pragma once

// The parametric channels of a parameter set (records of 256 bytes each).

#include "lib/model/acquisition/channel_list.h"
#include "lib/model/acquisition/pax_channel.h"

namespace korvex {

class TPaxChannelList : public TChannelList<TPaxChannel> {
public:
    static constexpr int RecordSize = TPaxChannel::RecordSize;
    int TotalSize() const { return RecordSize * Count(); }
};

} // namespace korvex
