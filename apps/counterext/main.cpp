// Zuntel, the counter extender: extends the 16-bit PCTA counter of a PRI file
// to 32 bits, in place. "zuntel [file.pri] [--screenshot=<png>]": a file
// named on the command line is taken as if chosen with "Browse...".

#include "apps/counterext/ui/main_form.h"
#include "apps/counterext/ui/program_start.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    korvex::StartProgram(korvex::ZuntelTitle());

    const QStringList arguments = QCoreApplication::arguments().mid(1);
    int result = 0;
    {
        korvex::TMainForm form;
        korvex::ShowProgramWindow(form);
        for (const QString& argument : arguments)
            if (!argument.startsWith(QStringLiteral("--"))) {
                form.SelectFile(argument);
                break;
            }
        result = app.exec();
    }
    korvex::FinishProgram();
    return result;
}
