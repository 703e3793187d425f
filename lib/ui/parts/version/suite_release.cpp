#include "lib/ui/parts/version/suite_release.h"

namespace korvex {

TBuildInfo SuiteRelease() {
    TBuildInfo release;
    release.Date = {KORVEX_RELEASE_YEAR, KORVEX_RELEASE_MONTH, KORVEX_RELEASE_DAY};
    release.Build = KORVEX_RELEASE_BUILD;
    return release;
}

QString ProgramTitle(TSuiteProgram Program) {
    switch (Program) {
    case TSuiteProgram::Wardex:
        return QStringLiteral(KORVEX_TITLE_WARDEX);
    case TSuiteProgram::Quorrel:
        return QStringLiteral(KORVEX_TITLE_QUORREL);
    case TSuiteProgram::Zuntel:
        return QStringLiteral(KORVEX_TITLE_ZUNTEL);
    case TSuiteProgram::Brevik:
        return QStringLiteral(KORVEX_TITLE_BREVIK);
    case TSuiteProgram::Sortex:
        return QStringLiteral(KORVEX_TITLE_SORTEX);
    case TSuiteProgram::Listrum:
        return QStringLiteral(KORVEX_TITLE_LISTRUM);
    }
    return {};
}

} // namespace korvex
