#pragma once

// The timings of the calibration (pulsing) detection that a data source hands to its
// analysis info together with the acquisition parameters.

#include <cstdint>

namespace korvex {

struct TCalTimings {
    int32_t HitTrackTimeMSec = 15;
    int32_t TimeOutSec = 10;
};

} // namespace korvex
