#include "platform/shell/desktop/desktop_tools.h"

#include "platform/fileopen/input_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <memory>
#include <mutex>

namespace korvex {

namespace {

std::mutex gRunnerMutex;
TDesktopToolRunner gRunner;

// The words of an "Exec" value: blanks separate, double quotes group, a
// backslash in quotes takes the next character as it is.
QStringList ExecWords(const QString& exec) {
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == u'\\' && i + 1 < exec.size())
                word += exec[++i];
            else if (c == u'"')
                quoted = false;
            else
                word += c;
        } else if (c == u'"') {
            quoted = inWord = true;
        } else if (c.isSpace()) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;
    return words;
}

// The keys of the [Desktop Entry] group of a desktop file that start its program.
struct TEntryStart {
    QString Exec;
    bool Terminal = false; // the program runs in a terminal
};

TEntryStart StartOf(const QString& fileName) {
    TEntryStart start;
    // A desktop file is a few lines; a larger one is not read.
    QByteArray bytes;
    if (ReadInputFile(fileName, 1024 * 1024, bytes) != 0)
        return start;
    bool inEntry = false;
    for (const QByteArray& raw : bytes.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'['))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.startsWith(QLatin1String("Exec=")) && start.Exec.isEmpty())
            start.Exec = line.mid(5);
        else if (inEntry && line.startsWith(QLatin1String("Terminal=")))
            start.Terminal = line.mid(9).trimmed() == QLatin1String("true");
    }
    return start;
}

} // namespace

TToolResult RunDesktopTool(const QString& Program, const QStringList& Arguments) {
    TToolResult result;
    const QString path = FindProgramOnPath(Program);
    if (path.isEmpty())
        return result;
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(path, Arguments);
    if (!process.waitForStarted(5000))
        return result;
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(1000);
        return result;
    }
    result.Ran = process.exitStatus() == QProcess::NormalExit;
    result.ExitCode = process.exitCode();
    result.Output = QString::fromUtf8(process.readAllStandardOutput());
    return result;
}

TToolResult RunTool(const QString& Program, const QStringList& Arguments) {
    TDesktopToolRunner runner;
    {
        std::scoped_lock lock(gRunnerMutex);
        runner = gRunner;
    }
    return runner ? runner(Program, Arguments) : RunDesktopTool(Program, Arguments);
}

void SetDesktopToolRunner(TDesktopToolRunner Runner) {
    std::scoped_lock lock(gRunnerMutex);
    gRunner = std::move(Runner);
}

QString FindProgramOnPath(const QString& Name) {
    if (Name.isEmpty() || Name.contains(u'/'))
        return {};
    const QStringList folders =
        qEnvironmentVariable("PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    for (const QString& folder : folders) {
        if (QDir::isRelativePath(folder))
            continue;
        const QFileInfo info(QDir(folder).filePath(Name));
        if (info.isFile() && info.isExecutable())
            return info.absoluteFilePath();
    }
    return {};
}

std::optional<QString> DefaultApplicationFor(const QString& MimeType) {
    const TToolResult answer = RunTool(
        QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), MimeType});
    if (!answer.Ran || answer.ExitCode != 0)
        return std::nullopt;
    const QString entry = answer.Output.trimmed();
    return entry.isEmpty() ? QString() : entry.split(u'\n').front().trimmed();
}

bool RunViewer(const QString& Program, const QStringList& Arguments, const QString& Folder) {
    auto process = std::make_unique<QProcess>();
    process->setProgram(Program);
    process->setArguments(Arguments);
    process->setWorkingDirectory(Folder);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted(ViewerWaitMs))
        return false;
    if (process->waitForFinished(ViewerWaitMs))
        return process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    // Still running: it shows the file (a browser started by xdg-open ends
    // when the user closes it). The process object goes once it has ended.
    QProcess* running = process.release();
    QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
    return true;
}

QStringList TerminalEmulatorCommand() {
    // Debian's alternative names the desktop's terminal and takes "-e" with the
    // program and its arguments as separate words, as xterm does.
    for (const char* name : {"x-terminal-emulator", "xterm"}) {
        const QString program = FindProgramOnPath(QLatin1String(name));
        if (!program.isEmpty())
            return {program, QStringLiteral("-e")};
    }
    return {};
}

QStringList DesktopEntryCommand(const QString& DesktopId) {
    if (DesktopId.isEmpty() || DesktopId.contains(u'/'))
        return {};
    const QString file = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, DesktopId);
    if (file.isEmpty())
        return {};
    const TEntryStart start = StartOf(file);
    QStringList command;
    for (const QString& word : ExecWords(start.Exec)) {
        // The file takes the place of the first field code; what follows is dropped.
        if (word.startsWith(u'%'))
            break;
        command << word;
    }
    if (command.isEmpty())
        return {};
    if (!QDir::isAbsolutePath(command.front())) {
        command.front() = FindProgramOnPath(command.front());
        if (command.front().isEmpty())
            return {};
    }
    if (start.Terminal) {
        // Started without a terminal such a program ends at once, showing nothing.
        const QStringList terminal = TerminalEmulatorCommand();
        if (terminal.isEmpty())
            return {};
        command = terminal + command;
    }
    return command;
}

QStringList DesktopTextEditor() {
    const std::optional<QString> entry = DefaultApplicationFor(QStringLiteral("text/plain"));
    return entry ? DesktopEntryCommand(*entry) : QStringList();
}

} // namespace korvex
