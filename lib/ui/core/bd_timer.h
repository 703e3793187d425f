#pragma once

#include "lib/ui/core/tick_clock.h"

#include <cstdint>
#include <functional>

namespace korvex {

// A handler without arguments, called while a time-out test waits.
using TOnWaitingProcedure = std::function<void()>;

// A millisecond stopwatch on the tick count. It has no thread or system timer behind
// it: every question reads the clock once, so a loop over many data sets can ask after
// each set. A new timer has timed out already (period 0) and is disabled.
class TBdTimer {
public:
    // Clock is not owned and must outlive the timer; nullptr means the system clock.
    explicit TBdTimer(const ITickClock* Clock = nullptr);

    // Starts the period InitMS from now and enables the timer.
    void SetTime(int InitMS);
    // Sets the period and disables the timer; the start tick is kept.
    void SetTimeDisabled(int InitMS);
    // Starts the same period again from now.
    void Restart();
    // Makes the timer time out at once (period 0 from now).
    void ForceTimeOut();

    // True when the period has passed (or the counter went backwards or is more than
    // 2^31 ms away). Otherwise, with ReleaseTimeSlice, lets waiting work run first:
    // OnWaiting when set, else the pending events of the application.
    bool TimeOut(bool ReleaseTimeSlice);

    // Milliseconds since the start, as a signed 32-bit difference of the ticks.
    int GetTimeDif() const;
    // Milliseconds until the period ends; 0 once it has ended, never negative.
    int GetTimeLeft() const;
    // Share of the period that has passed, 0 to 1; 0 for a period of 0.
    float GetPosition() const;

    const TOnWaitingProcedure& OnWaiting() const { return FOnWaiting; }
    void SetOnWaiting(TOnWaitingProcedure Value) { FOnWaiting = std::move(Value); }

    // A flag for the owner; the timer's own questions do not look at it.
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }

private:
    const ITickClock* FClock;
    uint32_t FTickCount = 0;
    int FMS = 0;
    TOnWaitingProcedure FOnWaiting;
    bool FEnabled = false;
};

} // namespace korvex
