#pragma once

// A tick clock that moves only when told: waits of the code under test advance
// it instead of sleeping.

#include "lib/ui/core/tick_clock.h"

#include <atomic>

namespace korvex::test {

class TVirtualClock : public ITickClock {
public:
    uint32_t TickCount() const override { return FNow.load(); }
    // Moves the time on by MS (at least 1 ms, so that a wait of 0 ms still passes).
    void Sleep(int MS) { FNow += uint32_t(MS < 1 ? 1 : MS); }
    void Advance(int MS) { FNow += uint32_t(MS); }
    // Milliseconds since the clock was made.
    uint32_t Elapsed() const { return FNow.load() - Start; }

    static constexpr uint32_t Start = 1000000;

private:
    std::atomic<uint32_t> FNow{Start};
};

} // namespace korvex::test
