#pragma once

// Wardex's application title and release constants.

#include "lib/ui/parts/version/version_info.h"

#include <QString>

namespace korvex {

// "Korvex Wardex Converter".
QString WardexTitle();
TBuildInfo WardexRelease();

// The program's settings at start-up: the settings-library root (korvex.ini
// section "WARDEX", key "LibraryRoot", read only; default
// ~/korvex/Glimmon/Library), which is made only when an entry is saved, and
// the processors' settings dialogs.
void InitWardexSettings();

} // namespace korvex
