#pragma once

// Start-up of a program of the suite: its application title and the suite's
// release (lib/ui/parts/version/suite_release.h), number and date texts from
// the user's locale with "." and "-" fixed (so that file texts never depend on
// it), the C locale for the C library's number functions, the dialog font and
// the program icon; the file-size-limit signal is ignored, so that such a
// write fails with EFBIG. The temporary-file list is deleted when the program
// ends (FinishProgram).

#include "lib/ui/parts/version/version_info.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace korvex {

class TRunChecker;

// Call right after the QApplication is made and before any window.
void StartProgram(const QString& ApplicationTitle);
// Deletes the files of the temporary-file list.
void FinishProgram();
// When a later start asks Guard to show the window class that is Window's
// object name, Window is shown, raised and activated.
void BringForwardOnRequest(TRunChecker& Guard, QWidget& Window);

// The PNG file that the window should be saved into once it is shown:
// "--screenshot=<file>" among the arguments; empty for a normal run.
QString WindowShotPath(const QStringList& Arguments);
// Once Window is shown and painted, saves it as a PNG into Path, says so and
// the window's title on standard error, and quits the application, also when
// a start-up dialog's loop is running then (used by scripts/demo and the
// install test on a display without anyone at it).
void ScheduleWindowShot(QWidget& Window, const QString& Path);
// Shows a program's main window and, when the program's command line holds
// "--screenshot=<file>", schedules its picture (ScheduleWindowShot).
void ShowProgramWindow(QWidget& Window);

// The run of a program that allows one instance at a time, after StartProgram.
// When another instance runs, HandOver (when set) passes this start's work to
// it, the running instance is asked to show its window of class WindowClass,
// and the result is 0. Otherwise Run makes the main window (bringing it forward
// through BringForwardOnRequest), runs the event loop and gives its result.
// FinishProgram runs at the end in both cases.
int RunSingleInstance(const QString& ApplicationTitle, const QString& WindowClass,
                      const std::function<int(TRunChecker& Guard)>& Run,
                      const std::function<void()>& HandOver = {});

} // namespace korvex
