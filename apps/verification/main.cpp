// Quorrel, the verification program: evaluates a stimulated verification run
// of an AE channel or of a system against its configuration document and
// writes the report. One instance at a time: a second start brings the first
// one's window forward.

#include "apps/verification/ui/main_form.h"
#include "lib/ui/core/run_checker.h"
#include "lib/ui/parts/widgets/program_start.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    korvex::StartProgram(korvex::QuorrelTitle());
    return korvex::RunSingleInstance(korvex::QuorrelTitle(), QStringLiteral("TMainForm"),
                                     [&app](korvex::TRunChecker& guard) {
                                         korvex::TMainForm form;
                                         korvex::BringForwardOnRequest(guard, form);
                                         korvex::ShowProgramWindow(form);
                                         form.FormActivate();
                                         return app.exec();
                                     });
}
