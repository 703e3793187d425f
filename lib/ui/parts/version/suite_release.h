#pragma once

// The one release of the suite and the application titles of its six
// programs, from cmake/KorvexRelease.cmake, which gives the titles to the
// programs' desktop entries as well.

#include "lib/ui/parts/version/version_info.h"

#include <QString>

namespace korvex {

enum class TSuiteProgram { Wardex, Quorrel, Zuntel, Brevik, Sortex, Listrum };

// The release date and build number that every program of the suite shows.
TBuildInfo SuiteRelease();

// The program's application title ("Korvex Quorrel").
QString ProgramTitle(TSuiteProgram Program);

} // namespace korvex
