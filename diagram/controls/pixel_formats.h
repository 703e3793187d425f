#pragma once

// The pixel formats a picture can be exported in; the picture export stores
// the row number.

#include "lib/ui/parts/widgets/hdc_tools.h"

#include <QString>

#include <array>
#include <cstdint>

namespace korvex {

struct TExportPixelFormat {
    TPixelFormat PixelFormat;
    int64_t Colors;
    QString Caption;
};

extern std::array<TExportPixelFormat, 5> ExportPixelFormats;

// The row of that format; row 3 (pf16bit) for a format outside the table.
int GetPixelFormatIndex(TPixelFormat APixelFormat);

} // namespace korvex
