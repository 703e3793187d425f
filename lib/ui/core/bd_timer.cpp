#include "lib/ui/core/bd_timer.h"

#include <QCoreApplication>

#include <algorithm>

namespace korvex {

TBdTimer::TBdTimer(const ITickClock* Clock) : FClock(Clock ? Clock : &SystemTickClock()) {
    SetTime(0);
    FEnabled = false;
}

void TBdTimer::SetTime(int InitMS) {
    FTickCount = FClock->TickCount();
    FMS = InitMS;
    FEnabled = true;
}

void TBdTimer::SetTimeDisabled(int InitMS) {
    FEnabled = false;
    FMS = InitMS;
}

void TBdTimer::Restart() {
    SetTime(FMS);
}

void TBdTimer::ForceTimeOut() {
    SetTime(0);
}

bool TBdTimer::TimeOut(bool ReleaseTimeSlice) {
    const int elapsed = GetTimeDif();
    if (elapsed >= FMS || elapsed < 0)
        return true;
    if (ReleaseTimeSlice) {
        if (FOnWaiting)
            FOnWaiting();
        else if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    }
    return false;
}

int TBdTimer::GetTimeDif() const {
    // Unsigned subtraction wraps correctly across the 2^32 boundary; the result is
    // then read as a signed 32-bit difference (two's complement, defined in C++20).
    return static_cast<int32_t>(FClock->TickCount() - FTickCount);
}

// A negative difference means that more than 2^31 ms have passed (or the counter went
// backwards); TimeOut reports that as timed out, and so do the two below.

int TBdTimer::GetTimeLeft() const {
    const int elapsed = GetTimeDif();
    if (elapsed < 0)
        return 0;
    // 64 bits: the period minus the elapsed time must not overflow.
    const int64_t left = int64_t(FMS) - elapsed;
    return static_cast<int>(std::max<int64_t>(left, 0));
}

float TBdTimer::GetPosition() const {
    if (FMS == 0)
        return 0.0f;
    const int elapsed = GetTimeDif();
    if (elapsed < 0)
        return 1.0f;
    const double position = double(elapsed) / double(FMS);
    return static_cast<float>(std::clamp(position, 0.0, 1.0));
}

} // namespace korvex
