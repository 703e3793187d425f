// Sortex, the classifier program: classifies every set of a TRA file with a
// classifier file and writes a report, a splitting script and a feature file.
// One instance at a time: a second start hands a classifier file named on its
// command line to the first one (as the shell's "open" request) and brings
// the first one's window forward.

#include "apps/classifier/ui/command_line.h"
#include "apps/classifier/ui/dde_server.h"
#include "apps/classifier/ui/main_form_sortex.h"
#include "lib/ui/core/run_checker.h"
#include "lib/ui/parts/widgets/program_start.h"
#include "lib/ui/shell/shell_services.h"

#include <QApplication>
#include <QFileInfo>

namespace {

// The macro "[fileopen("<file>")]" of the first existing file among the
// arguments, to the running instance. A name with a double quote would end
// the quoted name early: it is not sent.
void HandOverFile(const QStringList& Arguments) {
    for (const QString& argument : Arguments.mid(1)) {
        const QFileInfo info(argument);
        if (!info.isFile())
            continue;
        const QString name = info.absoluteFilePath();
        if (!name.contains(QLatin1Char('"')))
            korvex::DdeSendMacro(korvex::DdeServiceName(QCoreApplication::applicationFilePath()),
                                 QStringLiteral("[fileopen(\"") + name + QStringLiteral("\")]"));
        return;
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    korvex::StartProgram(korvex::SortexTitle());
    return korvex::RunSingleInstance(
        korvex::SortexTitle(), QStringLiteral("TMainFormSortex"),
        [&app](korvex::TRunChecker& guard) {
            korvex::TMainFormSortex form;
            korvex::BringForwardOnRequest(guard, form);
            // A command handed over meanwhile is taken when the window is brought
            // forward.
            QObject::connect(&guard, &korvex::TRunChecker::ShowRequested, &form,
                             [&form](const QString& ClassName) {
                                 if (ClassName == form.objectName())
                                     form.FormActivate();
                             });
            korvex::ShowProgramWindow(form);
            // The first activation takes the command line; a desktop without a
            // window manager never activates the window by itself.
            form.FormActivate();
            const int result = app.exec();
            korvex::FreeCommandLine();
            return result;
        },
        [] { HandOverFile(QCoreApplication::arguments()); });
}
