#pragma once

#include "lib/online/receiver_messager.h"

namespace korvex {

// The receiver of the TRA file being written (INI key "TRAFile", running
// message 1041).
class TTRAReceiver : public TReceiverMessager {
public:
    TTRAReceiver();

protected:
    uint32_t RunningMessage() const override { return msg::TRARunning; }
};

} // namespace korvex
