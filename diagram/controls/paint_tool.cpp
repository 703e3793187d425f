#include "diagram/controls/paint_tool.h"

#include <cmath>

namespace korvex {

TColor ColorToGray(TColor AColor) {
    const double red = AColor & 0xFF;
    const double green = (AColor >> 8) & 0xFF;
    const double blue = (AColor >> 16) & 0xFF;
    const auto g = TColor(std::nearbyint(0.3 * red + 0.59 * green + 0.11 * blue));
    return (AColor & 0xFF000000) | g | (g << 8) | (g << 16);
}

} // namespace korvex
