#pragma once

// Brevik's application title and release constants (date, build number,
// flags), shown in its window caption and its About box.

#include "lib/ui/parts/version/version_info.h"

#include <QString>

namespace korvex {

// "Korvex Brevik".
QString BrevikTitle();
TBuildInfo BrevikRelease();

} // namespace korvex
