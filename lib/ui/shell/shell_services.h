#pragma once

// Shell services of the programs: starting and opening files with a fallback
// to the text editor, handing macros to a running program by DDE, and
// support mails through the desktop's mail handler. Special folders are in
// platform/shell/special_folders.h.
//
// None of them waits for a program: the window goes on while the desktop
// answers, and a failure that shows only later (the viewer or editor ends
// with a failure status, however late) is told in the same box as one found
// at once, once per request, and not after the window that asked has gone.

#include "platform/shell/desktop/launcher.h"
#include "platform/shell/folders/special_folders.h"

#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QWidget;

namespace korvex {

// The launcher's request with these arguments; its answer known at once
// (above 32 is success); a later failure goes to Late. Parameters go to a
// started program as separate arguments.
int ShellRun(QWidget* Window, const QString& Operation, const QString& FileName, int ShowCommand,
             const QString& Folder, const QStringList& Parameters, const TLateFailure& Late = {});

// Opens FileName (a document or a program with Parameters); on failure, now
// or later, shows the error box or, for a document without a program, offers
// to open it with the text editor. True when it was opened or handed on.
bool ShellOpenFile(QWidget* Window, const QString& FileName, const QStringList& Parameters,
                   bool AskOnNoAssociation);

// Opens FileName with the text editor (TextEditorCommand); the absolute file
// name is its last argument. Without any editor, or when the editor or the
// desktop's opener ends with a failure, an error box names the file. True
// when it was started or is still being looked for.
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
// that go before the file. Done is called before the return when that is
// known at once; when the desktop is asked, once it has answered, in the event
// loop, and not once Context (when not null) has gone.
void TextEditorCommand(QObject* Context, const std::function<void(const QStringList&)>& Done);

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
// Hands Link to the desktop with the operation "open", hidden. When no program
// takes it, now or later, an error box over Window says so, naming Shown
// ("No program is available to open the link ..."). True when handed on.
bool OpenLinkOrTell(QWidget* Window, const QString& Link, const QString& Shown);
// Hands the mail link (MailtoLink, every part percent-encoded) to the desktop
// as OpenLinkOrTell does; the box names "mailto:" and the address.
void SendMailto(const QString& Address, const QString& Subject, const QString& Body,
                QWidget* Window = nullptr);

} // namespace korvex
