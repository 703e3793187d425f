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

#include <algorithm>

namespace korvex {

using dialogs::TMsgDlgBtn;
using dialogs::TMsgDlgType;

int ShellRun(QWidget* Window, const QString& Operation, const QString& FileName, int ShowCommand,
             const QString& Folder, const QStringList& Parameters) {
    (void)Window; // the desktop places what it opens
    TShellRequest request;
    request.Operation = Operation;
    request.FileName = FileName;
    request.ShowCommand = ShowCommand;
    request.Folder = Folder;
    request.Arguments = Parameters;
    return ShellLauncher().Execute(request);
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

int OpenRun(QWidget* Window, const QString& FileName, const QStringList& Parameters) {
    return ShellRun(Window, QStringLiteral("open"), FileName, SW_SHOWNORMAL,
                    QFileInfo(FileName).path(), Parameters);
}

void NoProgramBox(QWidget* Window, const QString& File) {
    ErrorBox(Window, rtl::Format(QStringLiteral("No program is available to show the file \"%s\"."),
                                 {File}));
}

} // namespace

bool ShellOpenFile(QWidget* Window, const QString& FileName, const QStringList& Parameters,
                   bool AskOnNoAssociation) {
    return OpenAnswer(Window, OpenRun(Window, FileName, Parameters), FileName, Parameters,
                      AskOnNoAssociation);
}

bool OpenWithNotepad(QWidget* Window, const QString& FileName) {
    // The file goes as the last argument, made absolute so that a name
    // beginning with "-" cannot be taken for an option of the editor.
    const QString file = QFileInfo(FileName).absoluteFilePath();
    QStringList command = TextEditorCommand();
    if (command.isEmpty()) {
        NoProgramBox(Window, file);
        return false;
    }
    const QString program = command.takeFirst();
    command << file;
    const int result = OpenRun(Window, program, command);
    // The desktop's opener ran and no program took the file.
    if (result == SE_ERR_NOASSOC) {
        NoProgramBox(Window, file);
        return false;
    }
    return OpenAnswer(Window, result, program, command, true);
}

QStringList TextEditorCommand() {
    const QString setting =
        TKorvexIniFile()
            .ReadString(QLatin1String(ShellSettingsSection), QLatin1String(TextEditorSetting), {})
            .trimmed();
    if (!setting.isEmpty())
        return {setting};
    const QStringList desktop = DesktopTextEditor();
    if (!desktop.isEmpty())
        return desktop;
    if (!FindProgramOnPath(QStringLiteral("xdg-open")).isEmpty())
        return {QStringLiteral("xdg-open")};
    return {};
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

void SendMailto(const QString& Address, const QString& Subject, const QString& Body) {
    ShellRun(nullptr, QStringLiteral("open"), MailtoLink(Address, Subject, Body), SW_HIDE,
             QString(), {});
}

} // namespace korvex
