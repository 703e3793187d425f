#pragma once

#include <cstdint>

namespace korvex {

// The horizontal alignment of a text, with the numbers it is stored as.
enum TAlignment : uint8_t {
    taLeftJustify = 0,
    taRightJustify = 1,
    taCenter = 2,
};

} // namespace korvex
