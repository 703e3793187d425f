#pragma once

// Listrum's release constants (date, build number, flags), shown in its About
// box.

#include "lib/ui/parts/version/version_info.h"

namespace korvex {

TBuildInfo ListrumRelease();

} // namespace korvex
