// Listrum, the TRA re-indexer: rewrites the transient-record index of a range
// of sets of a TRA file, in place. One instance at a time: a second start
// brings the first one's window forward.

#include "apps/reindexer/ui/main_form_listrum.h"
#include "lib/ui/core/run_checker.h"
#include "lib/ui/parts/widgets/program_start.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    korvex::StartProgram(korvex::ListrumTitle());
    return korvex::RunSingleInstance(korvex::ListrumTitle(), QStringLiteral("TMainFormListrum"),
                                     [&app](korvex::TRunChecker& guard) {
                                         korvex::TMainFormListrum form;
                                         korvex::BringForwardOnRequest(guard, form);
                                         korvex::ShowProgramWindow(form);
                                         return app.exec();
                                     });
}
