#pragma once

// Start-up of a program's windows: the Windows font names resolve to the
// installed Liberation families, every window takes the dialog font, and the
// program gets its icon; message boxes go to the QMessageBox backend.

#include <QString>

namespace korvex {

void InitProgramWindowParts();

// The drawing font of the custom-drawn parts: "Tahoma", or "Arial" when Tahoma
// is not installed.
QString DefaultDrawingFontName();

} // namespace korvex
