#pragma once

// The gate in front of every instrument of the stimulator: open while the
// program runs, closed for good once it ends. Every line to the function
// generator and the calibrator, every reply wait, every byte to the marker
// adapter and every wait of the instruments and the test signals passes it, so
// that nothing can play once the window has closed, whatever runs then:
// - the function generator takes no command;
// - the calibrator takes only what leaves it at rest: its output set to zero and
//   read back, its range unlocked, each reply waited for briefly;
// - the marker adapter takes only the byte that ends recording;
// - a reply wait under way ends at once;
// - every wait ends at once, and no device is searched for.

#include <atomic>

namespace korvex {

class TInstrumentGate {
public:
    void Close() { FClosed = true; }
    bool Closed() const { return FClosed.load(); }

private:
    // Read by the waits of every instrument, which may run on other threads.
    std::atomic<bool> FClosed{false};
};

} // namespace korvex
