#include "apps/classifier/ui/sortex_release.h"

namespace korvex {

TBuildInfo SortexRelease() {
    TBuildInfo release;
    release.Date = {2026, 12, 16};
    release.Build = 1;
    return release;
}

} // namespace korvex
