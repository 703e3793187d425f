#pragma once

#include "lib/online/receiver_messager.h"

namespace korvex {

// The receiver of the PRI file being written (INI key "PRIFile", running
// message 1040).
class TPRIReceiver : public TReceiverMessager {
public:
    TPRIReceiver();

    // Online also when the file being read is not the one being written.
    bool ForceOnline() const { return ForceOnlineValue(); }
    void SetForceOnline(bool Value) { SetForceOnlineValue(Value); }

protected:
    uint32_t RunningMessage() const override { return msg::PRIRunning; }
};

} // namespace korvex
