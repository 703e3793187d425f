#pragma once

#include <cstdint>

namespace korvex {

// Source of the millisecond tick count that the stopwatch reads. The count is 32 bits
// wide and wraps after about 49.7 days; readers subtract in unsigned 32-bit arithmetic.
// Tests inject a clock they step by hand.
class ITickClock {
public:
    virtual ~ITickClock() = default;
    // Milliseconds since an arbitrary fixed start, modulo 2^32.
    virtual uint32_t TickCount() const = 0;
};

// The steady (monotonic) clock of the system: milliseconds since system start.
ITickClock& SystemTickClock();

// Ticks per second of the high-resolution counter (the steady clock); at least 1.
int64_t PerformanceFrequency();

} // namespace korvex
