#pragma once

// Paint tools: the colours, pen and brush of a curve, bar or symbol for the
// black and the white background scheme.

#include "platform/canvas/canvas.h"

#include <array>
#include <cstdint>

namespace korvex {

// The background scheme of a screen target; paper and bitmaps use bcWhite.
enum TBkgndColorType { bcBlack, bcWhite };

struct TPBColor {
    TColor ColFrame = clBlack; // outline of a symbol or bar
    TColor ColFill = clBlack;
    TColor ColPen = clBlack; // line
    bool operator==(const TPBColor&) const = default;
};

// One colour triple per background scheme, indexed by TBkgndColorType.
using TColorInfo = std::array<TPBColor, 2>;

struct TPaintTool {
    TColorInfo Color{};
    TPenStyle PenStyle = TPenStyle::psSolid;
    int16_t PenWidth = 0;       // 1/300 inch
    bool PenBackground = false; // the pen takes the workspace colour
    TBrushStyle BrushStyle = TBrushStyle::bsSolid;
    bool BrushBkgnd = false; // the brush takes the workspace colour
    bool operator==(const TPaintTool&) const = default;
};
using PPaintTool = TPaintTool*;

// The grey of a colour (0.3 red + 0.59 green + 0.11 blue, rounded) in all
// three colour bytes; the top byte is kept.
TColor ColorToGray(TColor AColor);

} // namespace korvex
