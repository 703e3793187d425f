#pragma once

// Framework-wide display defaults, read when targets and controls are made,
// and the drawing fonts of the custom-drawn controls.

#include "diagram/controls/paint_tool.h"

#include <QString>

namespace korvex {

struct TGraphDefaults {
    TBkgndColorType BkgndColor = bcBlack; // scheme of screen targets and new controls
    int DotSize = 3;                      // symbol size in 1/120 inch
    bool PreferTahoma = false;
    bool PreferCourierNew = false;
};

// Writable by the programs before they make their windows.
extern TGraphDefaults GraphDefaults;

// The drawing font ("Arial" until InitControlFonts) and the fixed-pitch font.
extern QString ControlFontName;
extern QString FixedFontName;
constexpr int ControlFontSize = 8; // points

// Chooses ControlFontName and FixedFontName from the installed fonts (needs
// the application object); runs once, the first control calls it.
void InitControlFonts();

} // namespace korvex
