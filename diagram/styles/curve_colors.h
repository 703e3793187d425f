#pragma once

// The default colours of curves 1 to 10; higher numbers repeat them.

#include "diagram/controls/paint_tool.h"

namespace korvex {

// Row n of the table (n reduced by 10 until it is at most 10). A number of 0
// or less gives the colours of curve 1.
void GetDefaultCurveColors(int n, TColorInfo& AColorInfo);

} // namespace korvex
