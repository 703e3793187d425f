#pragma once

// Flags of the platform's generation, set once at start-up, that other parts
// test: IsNT (the NT family: no 16 MB limit on bitmaps) and IsWin2000OrLater
// (the dialog font "MS Shell Dlg 2"). This platform has the abilities of both.

namespace korvex {

bool IsNT();
bool IsWin2000OrLater();

} // namespace korvex
