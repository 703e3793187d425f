#pragma once

// Shell services of the programs: starting and opening files with a fallback
// to the text editor, handing macros to a running program by DDE, and
// support mails through the desktop's mail handler. Special folders are in
// platform/shell/special_folders.h.

#include "platform/shell/folders/special_folders.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace korvex {

// The launcher's request with these arguments; its result (above 32 is success).
// Parameters go to a started program as separate arguments.
int ShellRun(QWidget* Window, const QString& Operation, const QString& FileName, int ShowCommand,
             const QString& Folder, const QStringList& Parameters);

// Opens FileName (a document or a program with Parameters); on failure shows
// the error box or, for a document without a program, offers to open it with
// the text editor. True when it was opened.
bool ShellOpenFile(QWidget* Window, const QString& FileName, const QStringList& Parameters,
                   bool AskOnNoAssociation);

// Opens FileName with the text editor (TextEditorCommand); the absolute file
// name is its last argument. Without any editor an error box names the file.
bool OpenWithNotepad(QWidget* Window, const QString& FileName);

// Where korvex.ini keeps the text editor of the fallback.
inline constexpr char ShellSettingsSection[] = "Shell";
inline constexpr char TextEditorSetting[] = "TextEditor";

// The text editor of the fallback, read from korvex.ini each time it is asked
// for: the program of the setting TextEditor in the section Shell (one program,
// a name on the search path or a full path); when the setting is empty, the
// desktop's program for plain text (a terminal program inside the desktop's
// terminal emulator); when there is none, "xdg-open" when it is on the search
// path; else empty. The first element is the program, the rest are arguments
// that go before the file.
QStringList TextEditorCommand();

// The DDE service of a program: its file name without folder and extension
// (both "/" and "\" separate folders).
QString DdeServiceName(const QString& ProgramPath);
// Executes Macro on the topic "System" of Service; True when a server answered.
// A macro that the ANSI code page cannot hold is not sent.
bool DdeExecuteMacro(const QString& Service, const QString& Macro);
// The macro [FileOpen("<FileName>")] to the program's service. A file name
// holding a double quote would end the quoted name early and change the
// macro: it is refused (False, nothing sent), so the caller starts the program
// with the name as an argument instead.
bool DdeFileOpen(const QString& ProgramPath, const QString& FileName);
// The macro [Paste] to the program's service.
bool DdePaste(const QString& ProgramPath);

// "%" -> "%25", then "&" -> "%26", then CR LF -> "%0A".
QString MailtoEscape(const QString& Text);
// Hands the mail link (MailtoLink, every part percent-encoded) to the desktop
// with the operation "open", hidden; the result is not checked.
void SendMailto(const QString& Address, const QString& Subject, const QString& Body);

} // namespace korvex
