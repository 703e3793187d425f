#include "apps/counterext/ui/program_start.h"

#include "lib/ui/parts/version/suite_release.h"

namespace korvex {

QString ZuntelTitle() {
    return ProgramTitle(TSuiteProgram::Zuntel);
}

} // namespace korvex
