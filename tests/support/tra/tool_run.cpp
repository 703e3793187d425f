#include "tests/support/tra/tool_run.h"

#include <QProcess>

namespace korvex::test {

TToolRun RunTool(const QString& Program, const QStringList& Arguments, int TimeoutMs) {
    QProcess process;
    process.start(Program, Arguments);
    TToolRun run;
    if (!process.waitForFinished(TimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.Exit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
    if (!run.Lines.isEmpty() && run.Lines.last().isEmpty())
        run.Lines.removeLast();
    run.Error = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace korvex::test
