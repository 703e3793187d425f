#pragma once

// The command line of the program and the commands that the shell hands to a
// running instance ("open" requests by dynamic data exchange, the macros
// "[fileopen(\"<file>\")]" and others): one queue of commands that the window
// takes one at a time.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace korvex {

class TDdeServerConv;

enum TCmd { cmd_Unknown, cmd_FileOpen, cmd_FolderOpen, cmd_Switch, cmd_Paste, cmd_QuitApp };

using TOnCmdLineArg = std::function<bool(int ATag, const QString& Argument)>;
using TOnFileEvent = std::function<bool(const QString& FileName)>;

struct TCommand {
    TCmd Cmd = cmd_Unknown;
    int32_t Tag = 0;
    QString Info;
    TOnCmdLineArg OnDoCmd;
};

struct TCmdSwitch {
    int32_t Tag = 0;
    QString Switch;
    TOnCmdLineArg OnSwitch;
};

// The long form of a path (links and "." and ".." resolved); empty when the
// path does not exist.
QString GetLongFileName(const QString& AName);

class TCommandLine {
public:
    TCommandLine();
    ~TCommandLine();
    TCommandLine(const TCommandLine&) = delete;
    TCommandLine& operator=(const TCommandLine&) = delete;

    void SetOnNewCmd(std::function<void()> AValue) { FOnNewCmd = std::move(AValue); }
    void SetOnOpen(TOnFileEvent AValue) { FOnOpen = std::move(AValue); }
    void SetOnFldOpen(TOnFileEvent AValue) { FOnFldOpen = std::move(AValue); }
    void SetOnPaste(TOnFileEvent AValue) { FOnPaste = std::move(AValue); }
    void SetOnQuitApp(TOnFileEvent AValue) { FOnQuitApp = std::move(AValue); }
    void SetOnInvalidFile(TOnFileEvent AValue) { FOnInvalidFile = std::move(AValue); }
    // A switch ("-name" on the command line; "/" begins a path here).
    void AddSwitch(const TCmdSwitch& ASwitch) { FSwitchList.push_back(ASwitch); }

    // Queues the commands of the program's arguments (AArguments[0] is the
    // program). The arguments are decoded once: later calls, and every call
    // after a DDE command has arrived, do nothing.
    void DecodeCmdLine(const QStringList& AArguments);
    void DecodeCmdLine();
    // Opens, once, the DDE service AService on the topic "System"; its macros
    // go to ExecuteMacro.
    void EnableDDEOpen(const QString& AService);
    // One macro of a DDE execute: only the first line counts, "[" command "]".
    void ExecuteMacro(const QString& AMacro);
    // Removes the first command and calls its handler; the handler's result,
    // False for an empty queue, an unassigned handler or cmd_Unknown.
    bool ProcessCommand();

    // The Info of the first file (folder) command at queue position Index
    // (from 0) or later; False and an empty text when there is none.
    bool GetFileName(QString& AFileName, int Index) const;
    bool GetFolder(QString& AFolder, int Index) const;
    const QString& Application() const { return FApplication; }
    int Count() const { return int(FCmdList.size()); }
    const TCommand& Command(int Index) const { return FCmdList[std::size_t(Index)]; }
    bool IsDDE() const { return FIsDDE; }
    bool DDEEnabled() const { return FDDESvrConv != nullptr; }

private:
    // File, folder, paste and quit commands go to the front of the queue,
    // switches and unknown ones to its end.
    TCommand& AddCommand(TCmd Cmd, const QString& Info);
    void AddSwitchCommand(const TCmdSwitch& ASwitch, const QString& Info);
    int FindCommand(TCmd Cmd, int Index) const;
    void NotifyNewCommand();

    std::function<void()> FOnNewCmd;
    TOnFileEvent FOnOpen;
    TOnFileEvent FOnFldOpen;
    TOnFileEvent FOnPaste;
    TOnFileEvent FOnQuitApp;
    TOnFileEvent FOnInvalidFile;
    std::deque<TCommand> FCmdList;
    std::vector<TCmdSwitch> FSwitchList;
    std::unique_ptr<TDdeServerConv> FDDESvrConv;
    QString FApplication;
    bool FIsDDE = false;
    bool FDecoded = false;
};

// The program-wide command line, created on first use.
TCommandLine& CommandLine();
// Frees it (at program end).
void FreeCommandLine();
// Assigns the handlers of CommandLine, decodes the arguments (once) and opens
// the DDE service of the program.
void SetupCommandLine(TOnFileEvent AOnOpen, TOnFileEvent AOnFldOpen, TOnFileEvent AOnPaste,
                      TOnFileEvent AOnQuitApp, TOnFileEvent AOnInvalidFile,
                      std::function<void()> AOnNewCmd);
// ProcessCommand of CommandLine, when it exists.
void ProcessCommandLine();

} // namespace korvex
