#pragma once

// Programs started with an argument list (never through a shell) and watched
// from the window thread without ever blocking it: the end of each, its exit
// status and, when asked for, what it wrote on its standard output, are told
// to a callback in that thread's event loop, however long it runs.
//
// A program runs in a session of its own, as one started from the desktop
// does, so that it outlives the program that started it: a viewer that still
// shows a file when the program ends is neither stopped nor waited for (the
// system takes over its end), and one that ended before is never left as a
// zombie, since its end is collected as soon as it is told.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace korvex {

struct TProcessStart {
    QString Program; // an absolute path
    QStringList Arguments;
    QString Folder; // the working folder; empty: the current one
    // Standard output is read into TProcessEnd::Output (at most OutputLimit
    // bytes, the rest dropped) when set; else it goes to /dev/null, as
    // standard error always does. Standard input is /dev/null.
    bool ReadOutput = false;
    qsizetype OutputLimit = 64 * 1024;
    // After this the program (its whole session) is stopped and counts as not
    // ended in time; 0: no limit (a viewer runs as long as the user keeps it).
    int TimeLimitMs = 0;
};

struct TProcessEnd {
    bool TimedOut = false; // stopped at its time limit
    bool Exited = false;   // ended by exit, not by a signal
    int ExitCode = -1;     // its exit status when Exited
    QByteArray Output;
    // Ended by itself with exit status 0.
    bool Succeeded() const { return !TimedOut && Exited && ExitCode == 0; }
};

using TProcessEnded = std::function<void(const TProcessEnd& End)>;

// Starts Start.Program on the thread of the application object (it must be
// called there). False when it cannot be started (no such program, not a
// program, a name that is no full path, no such folder): Ended is then never
// called. Otherwise Ended is
// called once, in the event loop, when the program has ended, unless Context
// (when not null) has been destroyed by then.
bool StartWatchedProcess(const TProcessStart& Start, QObject* Context, TProcessEnded Ended);

// The programs started by StartWatchedProcess whose end has not been told yet.
int WatchedProcessCount();

} // namespace korvex
