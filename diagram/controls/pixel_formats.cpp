#include "diagram/controls/pixel_formats.h"

namespace korvex {

std::array<TExportPixelFormat, 5> ExportPixelFormats = {{
    {pf1bit, 2, QStringLiteral("Black and White")},
    {pf4bit, 16, QStringLiteral("16 Colors")},
    {pf8bit, 256, QStringLiteral("256 Colors")},
    {pf16bit, 65536, QStringLiteral("64K Colors")},
    {pf24bit, 16777216, QStringLiteral("True Color")},
}};

int GetPixelFormatIndex(TPixelFormat APixelFormat) {
    for (int i = 0; i < int(ExportPixelFormats.size()); ++i)
        if (ExportPixelFormats[i].PixelFormat == APixelFormat)
            return i;
    return 3;
}

} // namespace korvex
