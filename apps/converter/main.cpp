// Wardex, the converter: writes the hits (or events) of a PRI file through a
// filter and an event builder into MONPAC data files. One instance at a time:
// a second start brings the first one's window forward.

#include "apps/converter/ui/main_form_wardex.h"
#include "apps/converter/ui/wardex_release.h"
#include "lib/ui/core/run_checker.h"
#include "lib/ui/parts/widgets/program_start.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    korvex::StartProgram(korvex::WardexTitle());
    return korvex::RunSingleInstance(korvex::WardexTitle(), QStringLiteral("TMainFormWardex"),
                                     [&app](korvex::TRunChecker& guard) {
                                         korvex::InitWardexSettings();
                                         korvex::TMainFormWardex form;
                                         korvex::BringForwardOnRequest(guard, form);
                                         korvex::ShowProgramWindow(form);
                                         return app.exec();
                                     });
}
