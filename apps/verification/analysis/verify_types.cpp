#include "apps/verification/analysis/verify_types.h"

#include "apps/stimulator/marker_table.h"

#include <algorithm>
#include <cmath>

namespace korvex {

int RoundMarker(double AValue) {
    // Far out of range values (and NaN) mark nothing.
    if (!(std::fabs(AValue) < 1e9))
        return markers::NoMarker;
    return int(std::nearbyint(AValue));
}

void StoreStimulatorVersion(int AInicode, int AMarker, uint16_t& AVersion) {
    if (!markers::IsStepValue(AMarker))
        return;
    const uint16_t byte = uint16_t(markers::VersionByte(AMarker) & 0xFF);
    if (AInicode == markers::VersionHigh)
        AVersion = uint16_t((byte << 8) | (AVersion & 0xFF));
    else if (AInicode == markers::VersionLow)
        AVersion = uint16_t((AVersion & 0xFF00) | byte);
}

} // namespace korvex
