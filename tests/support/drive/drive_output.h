#pragma once

// Output of the drivers that run a program's window as a user would
// (zuntel_drive, listrum_drive): lines on standard output, and every message
// box of the run as "box: TEXT -> ANSWER".

#include "platform/dialogs/scripted_responder.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace korvex::test {

// Line and a line feed on standard output, flushed at once.
void PutLine(const QString& Line);
// One "box: TEXT -> ANSWER" line for every box the responder answered.
void PutBoxes(const dialogs::TScriptedResponder& Boxes);

// The arguments of a driver (without the program): the positional ones and
// the PNG file of "--screenshot=PNG"; False for any other "--" option.
bool SplitDriveArguments(const QStringList& Arguments, QStringList& Positional, QString& Shot);
// The command line "FILE [--screenshot=PNG]" of a driver: false for any
// other (no file, a second file, another option).
bool FileAndShotArguments(QString& File, QString& Shot);

// Shows Window and waits until it is on the screen; False (with a message of
// Tool on standard error) when it was not shown.
bool ShowDrivenWindow(QWidget& Window, const char* Tool);
// Saves Window as a PNG into Path once pending paints are done; True for an
// empty Path; False (with a message of Tool) when it cannot be saved.
bool SaveDrivenWindow(QWidget& Window, const QString& Path, const char* Tool);

} // namespace korvex::test
