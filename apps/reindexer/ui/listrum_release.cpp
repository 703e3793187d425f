#include "apps/reindexer/ui/listrum_release.h"

namespace korvex {

TBuildInfo ListrumRelease() {
    TBuildInfo release;
    release.Date = {2026, 12, 16};
    release.Build = 1;
    return release;
}

} // namespace korvex
