#include "apps/stimulator/ui/brevik_release.h"

namespace korvex {

QString BrevikTitle() {
    return QStringLiteral("Korvex Brevik");
}

TBuildInfo BrevikRelease() {
    TBuildInfo release;
    release.Date = {2026, 12, 16};
    release.Build = 1;
    return release;
}

} // namespace korvex
