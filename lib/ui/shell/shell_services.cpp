#include "lib/ui/shell/shell_services.h"

#include "lib/settings/korvex_ini_file.h"
#include "lib/ui/parts/widgets/local_message_dlg.h"
#include "platform/rtl/ansi.h"
#include "platform/rtl/format.h"
#include "platform/shell/desktop/dde_client.h"
#include "platform/shell/desktop/desktop_tools.h"
#include "platform/shell/desktop/launcher.h"
#include "platform/shell/desktop/mailto.h"

#include <QFileInfo>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <optional>

namespace korvex {

using dialogs::TMsgDlgBtn;
using dialogs::TMsgDlgType;

int ShellRun(QWidget* Window, const QString& Operation, const QString& FileName, int ShowCommand,
             const QString& Folder, const QStringList& Parameters, const TLateFailure& Late) {
    (void)Window; // the desktop places what it opens
    TShellRequest request;
    request.Operation = Operation;
    request.FileName = FileName;
    request.ShowCommand = ShowCommand;
    request.Folder = Folder;
    request.Arguments = Parameters;
    return ShellLauncher().Execute(request, Late);
}

namespace {

// The extension of the file part of Name ("" when none).
QString Extension(const QString& Name) {
    const qsizetype slash =
        std::max(Name.lastIndexOf(QLatin1Char('/')), Name.lastIndexOf(QLatin1Char('\\')));
    const QString file = Name.mid(slash + 1);
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : file.mid(dot);
}

void ErrorBox(QWidget* Window, const QString& Text) {
    LocalMessageDlg(Text, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0, Window);
}

// Tells the user what the answer Result of opening FileName means; True for success.
bool OpenAnswer(QWidget* Window, int Result, const QString& FileName, const QStringList& Parameters,
                bool AskOnNoAssociation) {
    if (Result > 32)
        return true;
    if (Result == SE_ERR_FNF) {
        ErrorBox(Window, rtl::Format(QStringLiteral("File \"%s\" not found."), {FileName}));
        return false;
    }
    QString text = ShellErrorText(Result);
    const QString ext = Extension(FileName);
    if (ext.compare(QLatin1String(".exe"), Qt::CaseInsensitive) == 0 || ext.isEmpty() ||
        !Parameters.isEmpty()) {
        ErrorBox(Window, QStringLiteral("ShellExecute Error: ") + text);
        return false;
    }
    if (Result == SE_ERR_NOASSOC) {
        text = QStringLiteral("Generic failure");
        if (!AskOnNoAssociation)
            return false;
    }
    const QString question =
        QStringLiteral("The system seems not to configured to open this file properly.\r"
                       "The system reported error: ") +
        text + QStringLiteral("\r\rDo you want to open this file with Notepad?");
    if (LocalMessageDlg(question, TMsgDlgType::mtConfirmation, dialogs::mbYesNo, 0, Window) ==
        dialogs::mrYes)
        return OpenWithNotepad(Window, FileName);
    return false;
}

int OpenRun(QWidget* Window, const QString& FileName, const QStringList& Parameters,
            const TLateFailure& Late) {
    return ShellRun(Window, QStringLiteral("open"), FileName, SW_SHOWNORMAL,
                    QFileInfo(FileName).path(), Parameters, Late);
}

void NoProgramBox(QWidget* Window, const QString& File) {
    ErrorBox(Window, rtl::Format(QStringLiteral("No program is available to show the file \"%s\"."),
                                 {File}));
}

// Starts the editor Command (program and its first arguments) with File as
// its last argument; a failure, now or later, is told in the box that says
// nothing can show the file. True when it started.
bool OpenWithEditor(QWidget* Window, QStringList Command, const QString& File) {
    if (Command.isEmpty()) {
        NoProgramBox(Window, File);
        return false;
    }
    const QString program = Command.takeFirst();
    Command << File;
    const TLateFailure late(Window, [Window, File](int) { NoProgramBox(Window, File); });
    const int result = OpenRun(Window, program, Command, late);
    // The desktop's opener could not run, so no program took the file.
    if (result == SE_ERR_NOASSOC) {
        NoProgramBox(Window, File);
        return false;
    }
    return OpenAnswer(Window, result, program, Command, true);
}

// The editor when neither the setting nor the desktop names one.
QStringList FallbackTextEditor() {
    if (!FindProgramOnPath(QStringLiteral("xdg-open")).isEmpty())
        return {QStringLiteral("xdg-open")};
    return {};
}

} // namespace

bool ShellOpenFile(QWidget* Window, const QString& FileName, const QStringList& Parameters,
                   bool AskOnNoAssociation) {
    // A failure that shows only later gets the answer it would have had at once.
    const TLateFailure late(Window, [=](int Code) {
        OpenAnswer(Window, Code, FileName, Parameters, AskOnNoAssociation);
    });
    return OpenAnswer(Window, OpenRun(Window, FileName, Parameters, late), FileName, Parameters,
                      AskOnNoAssociation);
}

bool OpenWithNotepad(QWidget* Window, const QString& FileName) {
    // The file goes as the last argument, made absolute so that a name
    // beginning with "-" cannot be taken for an option of the editor.
    const QString file = QFileInfo(FileName).absoluteFilePath();
    // Known at once unless the desktop is asked; then the request goes on
    // when it answers (not once the window has gone).
    const auto started = std::make_shared<std::optional<bool>>();
    TextEditorCommand(Window, [Window, file, started](const QStringList& Command) {
        *started = OpenWithEditor(Window, Command, file);
    });
    return started->value_or(true);
}

void TextEditorCommand(QObject* Context, const std::function<void(const QStringList&)>& Done) {
    const QString setting =
        TKorvexIniFile()
            .ReadString(QLatin1String(ShellSettingsSection), QLatin1String(TextEditorSetting), {})
            .trimmed();
    if (!setting.isEmpty()) {
        Done({setting});
        return;
    }
    const bool asked = QueryDesktopTextEditor(Context, [Done](const QStringList& Desktop) {
        Done(Desktop.isEmpty() ? FallbackTextEditor() : Desktop);
    });
    if (!asked)
        Done(FallbackTextEditor());
}

QString DdeServiceName(const QString& ProgramPath) {
    const qsizetype slash = std::max(ProgramPath.lastIndexOf(QLatin1Char('/')),
                                     ProgramPath.lastIndexOf(QLatin1Char('\\')));
    QString name = ProgramPath.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return name;
}

bool DdeExecuteMacro(const QString& Service, const QString& Macro) {
    // Every character must survive the conversion, or the server would act on
    // another text than the one asked for.
    const QByteArray bytes = rtl::StringToAnsi(Macro);
    if (rtl::AnsiToString(bytes) != Macro)
        return false;
    return DdeClient().Execute(Service, QStringLiteral("System"), bytes);
}

bool DdeFileOpen(const QString& ProgramPath, const QString& FileName) {
    if (FileName.contains(QLatin1Char('"')))
        return false;
    return DdeExecuteMacro(DdeServiceName(ProgramPath),
                           rtl::Format(QStringLiteral("[FileOpen(\"%s\")]"), {FileName}));
}

bool DdePaste(const QString& ProgramPath) {
    return DdeExecuteMacro(DdeServiceName(ProgramPath), QStringLiteral("[Paste]"));
}

QString MailtoEscape(const QString& Text) {
    QString s = Text;
    s.replace(QLatin1String("%"), QLatin1String("%25"));
    s.replace(QLatin1String("&"), QLatin1String("%26"));
    s.replace(QLatin1String("\r\n"), QLatin1String("%0A"));
    return s;
}

bool OpenLinkOrTell(QWidget* Window, const QString& Link, const QString& Shown) {
    const auto tell = [Window, Shown] {
        ErrorBox(Window,
                 rtl::Format(QStringLiteral("No program is available to open the link \"%s\"."),
                             {Shown}));
    };
    const TLateFailure late(Window, [tell](int) { tell(); });
    if (ShellRun(Window, QStringLiteral("open"), Link, SW_HIDE, QString(), {}, late) > 32)
        return true;
    tell();
    return false;
}

void SendMailto(const QString& Address, const QString& Subject, const QString& Body,
                QWidget* Window) {
    OpenLinkOrTell(Window, MailtoLink(Address, Subject, Body), QStringLiteral("mailto:") + Address);
}

} // namespace korvex
