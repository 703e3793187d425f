#pragma once

// Output of the drivers that run a program's window as a user would
// (zuntel_drive, listrum_drive): lines on standard output, and every message
// box of the run as "box: TEXT -> ANSWER".

#include "platform/dialogs/messages/message_service.h"
#include "platform/dialogs/messages/scripted_responder.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace korvex::test {

// Line and a line feed on standard output, flushed at once.
void PutLine(const QString& Line);
// One "box: TEXT -> ANSWER" line for every box the responder answered.
void PutBoxes(const dialogs::TScriptedResponder& Boxes);

// The command line of a driver: exactly Count positional arguments and an
// optional "--screenshot=PNG" (with WriteOver, also "--write-over=FILE");
// False for any other (another number of positional arguments, another "--"
// option).
bool DriveArguments(qsizetype Count, QStringList& Positional, QString& Shot,
                    QString* WriteOver = nullptr);

// The message boxes of a driven run, while it lives: every box is answered OK,
// as the user of the demo would, unless an answer was pushed; the answers are
// kept for PutBoxes.
class TDriveBoxes : public dialogs::TScriptedResponder {
public:
    TDriveBoxes() { SetDefaultAnswer(dialogs::mrOk); }

private:
    dialogs::TScopedMessageService FScope{*this};
};

// Shows Window and waits until it is on the screen; False (with a message of
// Tool on standard error) when it was not shown.
bool ShowDrivenWindow(QWidget& Window, const char* Tool);
// Saves Window as a PNG into Path once pending paints are done; True for an
// empty Path; False (with a message of Tool) when it cannot be saved.
bool SaveDrivenWindow(QWidget& Window, const QString& Path, const char* Tool);

} // namespace korvex::test
