#include "lib/ui/core/tick_clock.h"

#include <chrono>

namespace korvex {

namespace {

class TSteadyTickClock final : public ITickClock {
public:
    uint32_t TickCount() const override {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        // Only the low 32 bits are kept: users compare ticks by wrapping subtraction.
        return static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    }
};

} // namespace

ITickClock& SystemTickClock() {
    static TSteadyTickClock clock;
    return clock;
}

int64_t PerformanceFrequency() {
    using TPeriod = std::chrono::steady_clock::period;
    const int64_t frequency = TPeriod::den / TPeriod::num;
    return frequency > 0 ? frequency : 1;
}

} // namespace korvex
