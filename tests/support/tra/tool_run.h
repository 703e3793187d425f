#pragma once

// Runs one of the test tools (tradump, listrum_drive) as a program and keeps
// what it printed.

#include <QString>
#include <QStringList>

namespace korvex::test {

struct TToolRun {
    int Exit = -1;     // -1: did not end normally within the time
    QStringList Lines; // standard output, one entry a line
    QString Error;     // standard error
};

// The tool is ended when it has not ended within TimeoutMs.
TToolRun RunTool(const QString& Program, const QStringList& Arguments, int TimeoutMs = 120000);

} // namespace korvex::test
