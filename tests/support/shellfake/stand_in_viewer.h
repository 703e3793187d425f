#pragma once

// Stand-in viewers for the tests of everything that shows a file through the
// desktop (help pages, links, reports): a script in a folder of the test's
// own, put on the search path as the desktop's opener "xdg-open" or named as
// the text editor, that notes each start with its arguments and then ends as
// its kind says. One that fails late or never ends waits for the test to
// release it (a file it looks for), so that it fails after the window has
// gone on, however long that takes, without the test sleeping.

#include "platform/dialogs/messages/scripted_responder.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace korvex::test {

enum class TViewerEnd {
    FailsAtOnce, // exit status 3 at once (xdg-open's "no method available")
    FailsLate,   // exit status 3, once released
    Never,       // runs until released (the end of the test), then exit status 0
};

// The row name of a kind, for test tables.
const char* ViewerEndName(TViewerEnd End);

class TStandInViewer {
public:
    // Writes Folder/Name; with an xdg-open, Folder also gets an xdg-mime that
    // names a program for web pages and plain text, so that the desktop is
    // asked before the page goes to the opener.
    TStandInViewer(const QString& Folder, TViewerEnd End,
                   const QString& Name = QStringLiteral("xdg-open"));
    // Releases it and waits until the end of every program started meanwhile
    // has been collected.
    ~TStandInViewer();
    TStandInViewer(const TStandInViewer&) = delete;
    TStandInViewer& operator=(const TStandInViewer&) = delete;

    TViewerEnd End() const { return FEnd; }
    const QString& Folder() const { return FFolder; }
    const QString& Program() const { return FProgram; }
    // The arguments of each start so far.
    QList<QStringList> Starts() const;
    void Release();

private:
    TViewerEnd FEnd;
    QString FFolder;
    QString FProgram;
    QString FLog;
    QString FRelease;
};

// What happened while a request to show a file was pending.
struct TViewerRun {
    bool ReturnedBeforeBox = false; // no box came inside the request itself
    bool Started = false;           // the viewer ran
    int Ticks = 0;                  // ticks of a 50 ms timer until the box or the end of the watch
    bool InputTaken = false;        // a key posted while the viewer ran was handled
    int Boxes = 0;                  // boxes shown since the request
};

// Makes the request (Press), then lets the event loop run while the viewer
// does: a 50 ms timer ticks and a key posted to a line edit of its own is
// handled; a late viewer is released only after both. The watch ends when a
// box has come, or, for a viewer that never ends, once the timer has ticked
// a few more times without one. It waits for these events only (each at most
// 20 s), never for a fixed time.
TViewerRun PlayViewer(TStandInViewer& Viewer, const std::function<void()>& Press,
                      const dialogs::TScriptedResponder& Boxes);

// Where a window's request finds its stand-in viewer.
enum class TViewerRole {
    Opener,     // "xdg-open" on the search path (help pages, links)
    TextEditor, // the program of korvex.ini's [Shell] TextEditor (reports)
};

// Plays the request Press (named Request in failures) of a window against a
// stand-in viewer of each kind in Role, with the desktop's launcher and help
// service: the request returns before any box, the window's loop runs while
// the viewer does, and a viewer that fails, at once or late, gives exactly one
// box, an error box with the text Told; one that runs on gives none. Each
// start gets the arguments Arguments. Boxes must be the current message
// service and answer OK.
void ExpectToldHoweverLate(const QString& Request, TViewerRole Role,
                           const dialogs::TScriptedResponder& Boxes,
                           const std::function<void()>& Press, const QString& Told,
                           const QStringList& Arguments);

// ExpectToldHoweverLate for a window's Help button (ClickHelp) and its F1
// (PressF1), whose page is that of Topic.
void ExpectHelpToldHoweverLate(const QString& Topic, const dialogs::TScriptedResponder& Boxes,
                               const std::function<void()>& ClickHelp,
                               const std::function<void()>& PressF1);

} // namespace korvex::test
