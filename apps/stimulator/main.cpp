// Brevik, the stimulator: drives a function generator and the marker adapter
// to stimulate an acquisition system under verification, plays the guided
// test sequences and copies the templates of a verification's files. One
// instance at a time: a second start brings the first one's window forward.

#include "apps/stimulator/ui/brevik_release.h"
#include "apps/stimulator/ui/main_form_brevik.h"
#include "lib/ui/core/run_checker.h"
#include "lib/ui/parts/widgets/program_start.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    korvex::StartProgram(korvex::BrevikTitle());
    return korvex::RunSingleInstance(korvex::BrevikTitle(), QStringLiteral("TMainForm"),
                                     [&app](korvex::TRunChecker& guard) {
                                         korvex::TMainFormBrevik form;
                                         korvex::BringForwardOnRequest(guard, form);
                                         korvex::ShowProgramWindow(form);
                                         // The first activation detects the instruments; a desktop
                                         // without a window manager never activates the window by
                                         // itself.
                                         form.FormActivate();
                                         return app.exec();
                                     });
}
