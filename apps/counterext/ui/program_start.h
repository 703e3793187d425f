#pragma once

// Zuntel's application title and release constants; the start-up of the
// program is that of every program of the suite.

#include "lib/ui/parts/version/version_info.h"
#include "lib/ui/parts/widgets/program_start.h"

#include <QString>

namespace korvex {

// Zuntel's application title, "Zuntel (Zuntel)".
QString ZuntelTitle();
// Zuntel's release constants (date, build number, flags), shown in its window
// caption and its About box.
TBuildInfo ZuntelRelease();

} // namespace korvex
