#pragma once

#include "lib/ui/core/notify_event.h"
#include "lib/ui/core/thread.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

class QObject;

namespace korvex {

using TStatusEvent = std::function<void(const QString& AStatus)>;
using TProgressEvent = std::function<void(float AProgress, const QString& AStatus)>;
using TProgressCancelEvent =
    std::function<void(float AProgress, const QString& AStatus, bool& AUserBreak)>;

// Worker-thread base with a guarded sleep and class operations that run an event on
// the main thread and wait for it. The Sync operations are called from workers; on the
// main thread they call the event directly.
class TThreadEx : public TThread {
public:
    TThreadEx() = default;
    ~TThreadEx() override { TerminateAndWait(); }

    // True while SleepNow sleeps (read from any thread).
    bool Sleeping() const { return FSleeping.load(); }

    // Unless already sleeping: marks the thread as sleeping, calls OnSleep(this) when
    // set, sleeps the calling thread TimeToSleep milliseconds and clears the mark again,
    // also when OnSleep throws. A nested call (from OnSleep) returns at once.
    void SleepNow(uint32_t TimeToSleep, const TNotifyEvent& OnSleep);

    // Each runs AEvent with the arguments on the main thread and waits, when AEvent is
    // set; otherwise nothing happens.
    static void SyncNotify(const TNotifyEvent& AEvent, QObject* AObj);
    static void SyncStatus(const TStatusEvent& AEvent, const QString& AStatus);
    static void SyncProgress(const TProgressEvent& AEvent, float AProgress, const QString& AStatus);
    // The event receives the caller's AUserBreak and may set it; without an event the
    // caller's flag keeps its value.
    static void SyncProgressCancel(const TProgressCancelEvent& AEvent, float AProgress,
                                   const QString& AStatus, bool& AUserBreak);

private:
    std::atomic<bool> FSleeping{false};
};

// Gives the calling thread the name AName for debuggers and system tools. Linux keeps
// at most 15 bytes: the UTF-8 form is cut there on a character boundary.
void SetThreadName(const QString& AName);

} // namespace korvex
