#pragma once

// The desktop's own tools, asked with argument lists: which program opens a
// type of file ("xdg-mime query default <type>") and the program of a desktop
// entry. Programs are found on the search path only, never in the current
// folder; tests put fake tools on the path. The tools and viewers run while
// the window goes on: their answers come back through its event loop.

#include "platform/shell/folders/program_path.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;

namespace korvex {

struct TToolResult {
    bool Ran = false; // the tool was found, started and ended in time
    int ExitCode = -1;
    QString Output; // standard output, UTF-8
};

using TToolAnswer = std::function<void(const TToolResult& Result)>;

// How long a tool of the desktop may take to answer before it is stopped.
constexpr int DesktopToolLimitMs = 5000;

// Asks Program, found on the search path, with Arguments, without waiting
// for it: False when it is missing or cannot be started (Done is not called);
// otherwise Done gets its answer once it has ended, in the window thread's
// event loop, unless Context (when not null) has gone. A tool that has not
// ended after DesktopToolLimitMs is stopped and did not run.
bool QueryDesktopTool(const QString& Program, const QStringList& Arguments, QObject* Context,
                      TToolAnswer Done);

// The desktop entry (such as "org.gnome.TextEditor.desktop") that opens files
// of MimeType itself, asked as QueryDesktopTool does: "" when no program is
// associated with that type (the program of a type it belongs to does not
// count: a web page is plain text, but an editor does not show it as a page);
// no value when the desktop cannot tell (its tool fails). False when the
// desktop's tool is missing (Done is not called).
using TApplicationAnswer = std::function<void(const std::optional<QString>& DesktopId)>;
bool QueryDefaultApplication(const QString& MimeType, QObject* Context, TApplicationAnswer Done);

// Starts the viewer Program (an absolute path) with Arguments in Folder and
// watches it without waiting: False when it cannot be started. Otherwise it
// counts as showing what it was given for as long as it runs, and Ended tells
// how it ended, however late: Shown is True for exit status 0, False for
// another status ("xdg-open" ends with 3 when no program can show the file)
// or a crash. Ended is not called once Context (when not null) has gone; a
// viewer that still runs when the program ends is left running.
using TViewerEnded = std::function<void(bool Shown)>;
bool StartViewer(const QString& Program, const QStringList& Arguments, const QString& Folder,
                 QObject* Context, TViewerEnded Ended);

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

// The command of the desktop's program for plain text (empty when none),
// asked as QueryDefaultApplication does; False when the desktop's tool is
// missing (Done is not called).
using TCommandAnswer = std::function<void(const QStringList& Command)>;
bool QueryDesktopTextEditor(QObject* Context, TCommandAnswer Done);

} // namespace korvex
