#include "diagram/controls/graph_defaults.h"

#include "lib/ui/parts/widgets/hdc_tools.h"

#include <mutex>

namespace korvex {

TGraphDefaults GraphDefaults;
QString ControlFontName = QStringLiteral("Arial");
QString FixedFontName = QStringLiteral("Courier");

void InitControlFonts() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The Windows font names resolve to the installed families first.
        InstallFontSubstitutes();
        ControlFontName = DrawingFontName(GraphDefaults.PreferTahoma);
        FixedFontName = FixedPitchFontName(GraphDefaults.PreferCourierNew);
    });
}

} // namespace korvex
