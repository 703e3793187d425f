#include "apps/classifier/ui/command_line.h"

#include "apps/classifier/ui/dde_server.h"
#include "lib/ui/shell/shell_services.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace korvex {

namespace {

std::unique_ptr<TCommandLine>& CommandLineObject() {
    static std::unique_ptr<TCommandLine> object;
    return object;
}

// The text of a macro command after its prefix, without its last character
// (the closing bracket of the call) and without any double quote.
QString MacroArgument(const QString& ACommand, qsizetype APrefixLength) {
    QString argument = ACommand.mid(APrefixLength);
    argument.chop(1);
    argument.remove(QLatin1Char('"'));
    return argument;
}

} // namespace

QString GetLongFileName(const QString& AName) {
    if (AName.isEmpty())
        return QString();
    return QFileInfo(AName).canonicalFilePath();
}

TCommandLine::TCommandLine() = default;
TCommandLine::~TCommandLine() = default;

TCommand& TCommandLine::AddCommand(TCmd Cmd, const QString& Info) {
    TCommand command;
    command.Cmd = Cmd;
    command.Info = Info;
    switch (Cmd) {
    case cmd_FileOpen:
    case cmd_FolderOpen:
    case cmd_Paste:
    case cmd_QuitApp:
        FCmdList.push_front(command);
        return FCmdList.front();
    default:
        FCmdList.push_back(command);
        return FCmdList.back();
    }
}

void TCommandLine::AddSwitchCommand(const TCmdSwitch& ASwitch, const QString& Info) {
    TCommand& command = AddCommand(cmd_Switch, Info);
    command.Tag = ASwitch.Tag;
    command.OnDoCmd = ASwitch.OnSwitch;
}

void TCommandLine::DecodeCmdLine() {
    DecodeCmdLine(QCoreApplication::arguments());
}

void TCommandLine::DecodeCmdLine(const QStringList& AArguments) {
    if (FIsDDE || FDecoded)
        return;
    FDecoded = true;
    FApplication = AArguments.value(0);
    bool taken = false;
    for (int i = 1; i < AArguments.size(); ++i) {
        const QString& argument = AArguments[i];
        // Paths of this platform begin with "/", so only "-" begins a switch.
        if (argument.startsWith(QLatin1Char('-'))) {
            const QString text = argument.mid(1);
            for (const TCmdSwitch& s : FSwitchList)
                if (!s.Switch.isEmpty() && text.startsWith(s.Switch, Qt::CaseInsensitive)) {
                    AddSwitchCommand(s, text.mid(s.Switch.size()));
                    break;
                }
            continue;
        }
        if (taken)
            continue;
        const QFileInfo info(argument);
        if (info.isFile()) {
            AddCommand(cmd_FileOpen, GetLongFileName(info.absoluteFilePath()));
            taken = true;
        } else if (info.isDir()) {
            AddCommand(cmd_FolderOpen, GetLongFileName(info.absoluteFilePath()));
            taken = true;
        } else if (FOnInvalidFile) {
            FOnInvalidFile(argument);
        }
    }
    NotifyNewCommand();
}

void TCommandLine::EnableDDEOpen(const QString& AService) {
    if (FDDESvrConv)
        return;
    FDDESvrConv = std::make_unique<TDdeServerConv>(
        AService, [this](const QString& AMacro) { ExecuteMacro(AMacro); });
}

void TCommandLine::ExecuteMacro(const QString& AMacro) {
    FIsDDE = true;
    const QString line =
        AMacro.section(QLatin1Char('\n'), 0, 0).section(QLatin1Char('\r'), 0, 0).trimmed();
    if (line.size() <= 2 || !line.startsWith(QLatin1Char('[')))
        return;
    const qsizetype close = line.indexOf(QLatin1Char(']'));
    const QString command = close < 0 ? line.mid(1) : line.mid(1, close - 1);
    const QString fileOpen = QStringLiteral("fileopen(");
    const QString folderOpen = QStringLiteral("folderopen(");
    if (command.startsWith(fileOpen, Qt::CaseInsensitive)) {
        const QString name = GetLongFileName(MacroArgument(command, fileOpen.size()));
        if (!name.isEmpty() && QFileInfo(name).isFile())
            AddCommand(cmd_FileOpen, name);
    } else if (command.startsWith(folderOpen, Qt::CaseInsensitive)) {
        const QString name = GetLongFileName(MacroArgument(command, folderOpen.size()));
        if (!name.isEmpty() && QFileInfo(name).isDir())
            AddCommand(cmd_FolderOpen, name);
    } else if (command.startsWith(QStringLiteral("paste("), Qt::CaseInsensitive)) {
        AddCommand(cmd_Paste, command);
    } else if (command.startsWith(QStringLiteral("quit("), Qt::CaseInsensitive)) {
        AddCommand(cmd_QuitApp, command);
    } else {
        return;
    }
    NotifyNewCommand();
}

void TCommandLine::NotifyNewCommand() {
    if (!FCmdList.empty() && FOnNewCmd)
        FOnNewCmd();
}

bool TCommandLine::ProcessCommand() {
    if (FCmdList.empty())
        return false;
    const TCommand command = FCmdList.front();
    FCmdList.pop_front();
    auto call = [](const TOnFileEvent& AHandler, const QString& AText) {
        return AHandler ? AHandler(AText) : false;
    };
    switch (command.Cmd) {
    case cmd_FileOpen:
        return call(FOnOpen, command.Info);
    case cmd_FolderOpen:
        return call(FOnFldOpen, command.Info);
    case cmd_Switch:
        return command.OnDoCmd ? command.OnDoCmd(command.Tag, command.Info) : false;
    case cmd_Paste:
        return call(FOnPaste, QString());
    case cmd_QuitApp:
        return call(FOnQuitApp, QString());
    default:
        return false;
    }
}

int TCommandLine::FindCommand(TCmd Cmd, int Index) const {
    for (int i = Index < 0 ? 0 : Index; i < Count(); ++i)
        if (FCmdList[std::size_t(i)].Cmd == Cmd)
            return i;
    return -1;
}

bool TCommandLine::GetFileName(QString& AFileName, int Index) const {
    const int at = FindCommand(cmd_FileOpen, Index);
    AFileName = at < 0 ? QString() : FCmdList[std::size_t(at)].Info;
    return at >= 0;
}

bool TCommandLine::GetFolder(QString& AFolder, int Index) const {
    const int at = FindCommand(cmd_FolderOpen, Index);
    AFolder = at < 0 ? QString() : FCmdList[std::size_t(at)].Info;
    return at >= 0;
}

TCommandLine& CommandLine() {
    std::unique_ptr<TCommandLine>& object = CommandLineObject();
    if (!object)
        object = std::make_unique<TCommandLine>();
    return *object;
}

void FreeCommandLine() {
    CommandLineObject().reset();
}

void SetupCommandLine(TOnFileEvent AOnOpen, TOnFileEvent AOnFldOpen, TOnFileEvent AOnPaste,
                      TOnFileEvent AOnQuitApp, TOnFileEvent AOnInvalidFile,
                      std::function<void()> AOnNewCmd) {
    TCommandLine& commandLine = CommandLine();
    commandLine.SetOnOpen(std::move(AOnOpen));
    commandLine.SetOnFldOpen(std::move(AOnFldOpen));
    commandLine.SetOnPaste(std::move(AOnPaste));
    commandLine.SetOnQuitApp(std::move(AOnQuitApp));
    commandLine.SetOnInvalidFile(std::move(AOnInvalidFile));
    commandLine.SetOnNewCmd(std::move(AOnNewCmd));
    commandLine.DecodeCmdLine();
    commandLine.EnableDDEOpen(DdeServiceName(QCoreApplication::applicationFilePath()));
}

void ProcessCommandLine() {
    if (CommandLineObject())
        CommandLineObject()->ProcessCommand();
}

} // namespace korvex
