#include "apps/stimulator/core/stim_clock.h"

#include "lib/ui/core/bd_timer.h"
#include "lib/ui/core/tick_clock.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

namespace korvex {

TStimClock::TStimClock(const ITickClock& Clock, TSleep Sleep, TPump Pump)
    : FClock(&Clock), FSleep(std::move(Sleep)), FPump(std::move(Pump)) {}

TStimClock& TStimClock::System() {
    static TStimClock clock(
        SystemTickClock(), [](int MS) { QThread::msleep(unsigned(std::max(MS, 0))); },
        [] {
            if (QCoreApplication::instance())
                QCoreApplication::processEvents();
        });
    return clock;
}

void TStimClock::Pump() const {
    if (FPump)
        FPump();
}

void TStimClock::DelayMS(int MS, bool DoPump) const {
    DelayMS(MS, DoPump, {});
}

void TStimClock::DelayMS(int MS, bool DoPump, const std::function<bool()>& Until) const {
    TBdTimer timer(FClock);
    timer.SetOnWaiting([this] { Pump(); });
    timer.SetTime(MS);
    while (!(Until && Until()) && !timer.TimeOut(DoPump))
        FSleep(std::min(100, timer.GetTimeDif() / 2));
}

} // namespace korvex
