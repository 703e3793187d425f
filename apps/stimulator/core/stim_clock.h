#pragma once

// The time base of every wait of the stimulator: a tick clock, a way to sleep
// and a way to let the window process its messages. The system one sleeps for
// real; tests pass a virtual clock whose sleep moves the time on.

#include <functional>

namespace korvex {

class ITickClock;

class TStimClock {
public:
    using TSleep = std::function<void(int MS)>;
    using TPump = std::function<void()>;

    // Clock is not owned and must outlive this object.
    TStimClock(const ITickClock& Clock, TSleep Sleep, TPump Pump);

    // The steady system clock, a real sleep and the application's pending events.
    static TStimClock& System();

    const ITickClock& Clock() const { return *FClock; }
    // Lets the window process its pending messages.
    void Pump() const;
    // Waits MS milliseconds: the first pass sleeps 0 ms, every later one half the
    // time waited so far, at most 100 ms; with DoPump the window's messages are
    // processed between the passes.
    void DelayMS(int MS, bool DoPump = true) const;
    // The same wait, ended early once Until holds (asked at every pass).
    void DelayMS(int MS, bool DoPump, const std::function<bool()>& Until) const;

private:
    const ITickClock* FClock;
    TSleep FSleep;
    TPump FPump;
};

} // namespace korvex
