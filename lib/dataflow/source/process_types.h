#pragma once

// The result of a processing step of a data source and the step criteria.

#include <cstdint>

namespace korvex {

enum TProcessResult : uint8_t {
    prUndefined,
    prMoreData,
    prWaitOnline,
    prEndOfData,
    prTermCriterion,
    prUserBreak,
    prErrorBreak,
};

enum TProcessMode : uint8_t {
    pmRun,
    pmNextLabel,
    pmNextLocation,
    pmNextEvent,
    pmNextHit,
    pmNext1e1Hits,
    pmNext1e2Hits,
    pmNext1e3Hits,
    pmNext1e4Hits,
    pmNext1e5Hits,
    pmNext1e6Hits,
};

// The number of hits after which a step of AMode ends: 1, 10, ... 1,000,000 for
// pmNextHit..pmNext1e6Hits; 0 for the modes that do not count hits.
int64_t HitsPerStep(TProcessMode AMode);

} // namespace korvex
