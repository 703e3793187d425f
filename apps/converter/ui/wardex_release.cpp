#include "apps/converter/ui/wardex_release.h"

#include "lib/settings/korvex_ini_file.h"
#include "lib/ui/parts/version/suite_release.h"
#include "processing/filteredit/dialog/fm_filter_processor.h"
#include "processing/ui/fm_event_properties.h"
#include "report/library/files/library_file.h"

namespace korvex {

QString WardexTitle() {
    return ProgramTitle(TSuiteProgram::Wardex);
}

void InitWardexSettings() {
    TKorvexIniFile ini;
    SetLibraryRoot(ini.ReadString(QStringLiteral("WARDEX"), QStringLiteral("LibraryRoot"),
                                  DefaultLibraryRoot()));
    // The root is made when the first entry is saved into it (or a folder is
    // made in it), not at start: a program that only converts leaves the
    // user's home as it was.
    RegisterEventPropertiesDialog();
    RegisterFilterProcessorDialog();
}

} // namespace korvex
