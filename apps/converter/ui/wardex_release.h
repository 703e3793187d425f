#pragma once

// Wardex's application title and its settings at start-up.

#include <QString>

namespace korvex {

// "Korvex Wardex Converter".
QString WardexTitle();

// The program's settings at start-up: the settings-library root (korvex.ini
// section "WARDEX", key "LibraryRoot", read only; default
// ~/korvex/Glimmon/Library), which is made only when an entry is saved, and
// the processors' settings dialogs.
void InitWardexSettings();

} // namespace korvex
