#include "diagram/styles/curve_colors.h"

#include <array>

namespace korvex {

namespace {

// (frame, fill, pen) for the black and the white scheme.
const std::array<TColorInfo, 10> CurveColors = {{
    {{{clGreen, clLime, clLime}, {clGreen, clLime, clGreen}}},
    {{{clMaroon, clRed, clRed}, {clMaroon, clRed, clRed}}},
    {{{clOlive, clYellow, clYellow}, {clOlive, clYellow, clOlive}}},
    {{{clTeal, clAqua, clAqua}, {clTeal, clAqua, clAqua}}},
    {{{clPurple, clFuchsia, clFuchsia}, {clPurple, clFuchsia, clFuchsia}}},
    {{{clLime, clGreen, clGreen}, {clLime, clGreen, clLime}}},
    {{{clNavy, clBlue, clBlue}, {clNavy, clBlue, clBlue}}},
    {{{clFuchsia, clPurple, clPurple}, {clFuchsia, clPurple, clPurple}}},
    {{{clRed, clMaroon, clMaroon}, {clRed, clMaroon, clMaroon}}},
    {{{clAqua, clTeal, clTeal}, {clAqua, clTeal, clTeal}}},
}};

} // namespace

void GetDefaultCurveColors(int n, TColorInfo& AColorInfo) {
    // Curve numbers start at 1; a smaller one would read before the table.
    if (n < 1)
        n = 1;
    n = (n - 1) % 10 + 1;
    AColorInfo = CurveColors[size_t(n - 1)];
}

} // namespace korvex
