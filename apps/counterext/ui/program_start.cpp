#include "apps/counterext/ui/program_start.h"

namespace korvex {

QString ZuntelTitle() {
    return QStringLiteral("Zuntel (Zuntel)");
}

TBuildInfo ZuntelRelease() {
    TBuildInfo release;
    release.Date = {2026, 12, 16};
    release.Build = 4;
    return release;
}

} // namespace korvex
