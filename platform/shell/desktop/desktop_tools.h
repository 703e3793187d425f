#pragma once

// The desktop's own tools, asked with argument lists: which program opens a
// type of file ("xdg-mime query default <type>") and the program of a desktop
// entry. Programs are found on the search path only, never in the current
// folder. Tests set a runner of their own, or put fake tools on the path.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace korvex {

struct TToolResult {
    bool Ran = false; // the tool was found, started and ended in time
    int ExitCode = -1;
    QString Output; // standard output, UTF-8
};

using TDesktopToolRunner =
    std::function<TToolResult(const QString& Program, const QStringList& Arguments)>;

// Runs Program, found on the search path, with Arguments and waits for its end
// (at most 5 s; then it is stopped and did not run).
TToolResult RunDesktopTool(const QString& Program, const QStringList& Arguments);

// The runner in use: the one set by SetDesktopToolRunner, else RunDesktopTool.
TToolResult RunTool(const QString& Program, const QStringList& Arguments);
// An empty runner returns to RunDesktopTool.
void SetDesktopToolRunner(TDesktopToolRunner Runner);

// The absolute path of the program Name on the search path ($PATH; relative
// entries, which would mean the current folder, are skipped); "" when none.
QString FindProgramOnPath(const QString& Name);

// The desktop entry (such as "org.gnome.TextEditor.desktop") that opens files
// of MimeType itself: "" when no program is associated with that type (the
// program of a type it belongs to does not count: a web page is plain text,
// but an editor does not show it as a page); no value when the desktop cannot
// tell (its tool is missing or fails).
std::optional<QString> DefaultApplicationFor(const QString& MimeType);

// How long a viewer such as xdg-open is waited for before it counts as showing
// what it was given.
constexpr int ViewerWaitMs = 3000;

// Starts the viewer Program (an absolute path) with Arguments in Folder and
// waits for it at most ViewerWaitMs: True when it ended with exit status 0 or
// still runs after the wait (it shows the file; it is left running); False
// when it could not be started, ended with another status ("xdg-open" ends
// with 3 when no program can show the file) or crashed.
bool RunViewer(const QString& Program, const QStringList& Arguments, const QString& Folder);

// The desktop's terminal emulator with the option after which it runs a
// program with its arguments ("x-terminal-emulator -e", else "xterm -e"), the
// program found on the search path; empty when there is none.
QStringList TerminalEmulatorCommand();

// The command of a desktop entry: its program (found on the search path when
// not absolute) and the fixed arguments before the file, from the "Exec" line
// of the entry in the applications folders of the XDG data folders; a program
// of the terminal ("Terminal=true") comes after TerminalEmulatorCommand. Empty
// when the entry, its program or the terminal it needs is missing.
QStringList DesktopEntryCommand(const QString& DesktopId);

// The command of the desktop's program for plain text; empty when none.
QStringList DesktopTextEditor();

} // namespace korvex
