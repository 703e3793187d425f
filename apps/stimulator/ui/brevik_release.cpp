#include "apps/stimulator/ui/brevik_release.h"

#include "lib/ui/parts/version/suite_release.h"

namespace korvex {

QString BrevikTitle() {
    return ProgramTitle(TSuiteProgram::Brevik);
}

} // namespace korvex
