#pragma once

// A messager that connects to the acquisition program's message scheduler.

#include "lib/online/messager.h"
#include "lib/online/window_entry.h"

#include <memory>

namespace korvex {

class TUserMessager : public TMessager {
public:
    TUserMessager();
    ~TUserMessager() override;

    // Finds the scheduler, checks its messaging version and registers; an
    // incompatible version is reported in an error box.
    bool Connect();
    // Unregisters from a known scheduler: true when it acknowledged. With
    // Permanently, "connect now" messages are refused from then on.
    virtual bool Disconnect(bool Permanently);
    bool Connected() const { return FConnected; }
    bool CanConnect() const { return FCanConnect; }
    // The scheduler's entry; nullptr when none is known.
    const TWindowEntry* Scheduler() const { return FScheduler.get(); }

protected:
    // Sends Msg with the own identity as wParam; true when the reply is 1026. A
    // failed send ends the connection.
    bool SendToScheduler(uint32_t Msg, int64_t LParam);
    // True when the message came from the scheduler this messager registered
    // with (its handle, its process and the own user id).
    bool FromScheduler(const ipc::TMessage& Message) const;
    int64_t HandleMessage(const ipc::TMessage& Message) override;

private:
    std::unique_ptr<TWindowEntry> FScheduler;
    bool FConnected = false;
    bool FCanConnect = false;
};

// The text of the error box for a scheduler of another messaging version.
QString IncompatibleSchedulerText(int64_t SchedulerVersion);

} // namespace korvex
