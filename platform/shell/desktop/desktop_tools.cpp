#include "platform/shell/desktop/desktop_tools.h"

#include "platform/fileopen/input_file.h"
#include "platform/shell/desktop/watched_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace korvex {

namespace {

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

bool QueryDesktopTool(const QString& Program, const QStringList& Arguments, QObject* Context,
                      TToolAnswer Done) {
    const QString path = FindProgramOnPath(Program);
    if (path.isEmpty())
        return false;
    TProcessStart start;
    start.Program = path;
    start.Arguments = Arguments;
    start.ReadOutput = true;
    start.TimeLimitMs = DesktopToolLimitMs;
    return StartWatchedProcess(start, Context, [Done = std::move(Done)](const TProcessEnd& End) {
        TToolResult result;
        result.Ran = !End.TimedOut && End.Exited;
        result.ExitCode = End.ExitCode;
        result.Output = QString::fromUtf8(End.Output);
        Done(result);
    });
}

bool QueryDefaultApplication(const QString& MimeType, QObject* Context, TApplicationAnswer Done) {
    return QueryDesktopTool(
        QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), MimeType},
        Context, [Done = std::move(Done)](const TToolResult& Answer) {
            if (!Answer.Ran || Answer.ExitCode != 0) {
                Done(std::nullopt);
                return;
            }
            const QString entry = Answer.Output.trimmed();
            Done(entry.isEmpty() ? QString() : entry.split(u'\n').front().trimmed());
        });
}

bool StartViewer(const QString& Program, const QStringList& Arguments, const QString& Folder,
                 QObject* Context, TViewerEnded Ended) {
    TProcessStart start;
    start.Program = Program;
    start.Arguments = Arguments;
    start.Folder = Folder;
    return StartWatchedProcess(start, Context, [Ended = std::move(Ended)](const TProcessEnd& End) {
        if (Ended)
            Ended(End.Succeeded());
    });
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

bool QueryDesktopTextEditor(QObject* Context, TCommandAnswer Done) {
    return QueryDefaultApplication(QStringLiteral("text/plain"), Context,
                                   [Done = std::move(Done)](const std::optional<QString>& Entry) {
                                       Done(Entry ? DesktopEntryCommand(*Entry) : QStringList());
                                   });
}

} // namespace korvex
