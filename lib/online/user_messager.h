#pragma once

// A messager that connects to the acquisition program's message scheduler.

#include "lib/online/messager.h"
#include "lib/online/window_entry.h"

#include <memory>

namespace korvex {

class TUserMessager : public TMessager {
public:
    // The longest wait of the window thread for the scheduler's reply: a
    // scheduler that hangs must not freeze the program.
    static constexpr int SchedulerSendTimeoutMS = 1000;

    TUserMessager();
    ~TUserMessager() override;

    // Finds the scheduler, checks its messaging version and registers; an
    // incompatible version is reported in an error box.
    bool Connect();
    // Unregisters from a known scheduler: true when it acknowledged. With
    // Permanently, "connect now" messages are refused from then on. Nothing
    // is sent to a scheduler that is unreachable.
    virtual bool Disconnect(bool Permanently);
    bool Connected() const { return FConnected; }
    bool CanConnect() const { return FCanConnect; }
    // The scheduler's entry; nullptr when none is known.
    const TWindowEntry* Scheduler() const { return FScheduler.get(); }
    // A send to the scheduler was not answered in time (or not taken); no
    // message goes to it until it speaks again.
    bool SchedulerUnreachable() const { return FUnreachable; }

protected:
    // Sends Msg with the own identity as wParam; true when the reply is 1026. A
    // failed send ends the connection.
    bool SendToScheduler(uint32_t Msg, int64_t LParam);
    // True when the message came from the scheduler this messager registered
    // with (its handle, its process and the own user id).
    bool FromScheduler(const ipc::TMessage& Message) const;
    // A message of the scheduler arrived: it is reachable again.
    void SchedulerSpoke() { FUnreachable = false; }
    int64_t HandleMessage(const ipc::TMessage& Message) override;

private:
    std::unique_ptr<TWindowEntry> FScheduler;
    bool FConnected = false;
    bool FCanConnect = false;
    bool FUnreachable = false;
};

// The text of the error box for a scheduler of another messaging version.
QString IncompatibleSchedulerText(int64_t SchedulerVersion);

} // namespace korvex
