#pragma once

// A messager that follows one file the acquisition program is writing: the
// scheduler tells it when the file becomes invalid, when the recording restarts,
// resumes or is suspended, and while it runs, the last set that is safe to read.

#include "lib/online/user_messager.h"

#include <QString>

#include <atomic>
#include <functional>

namespace korvex {

using TNoArgProc = std::function<void()>;
using TRunningProc = std::function<void(int LastValidSet)>;

class TReceiverMessager : public TUserMessager {
public:
    TReceiverMessager();

    // The file being read, kept normalised ("<none>" and empty are kept as they
    // are). A change of the name asks the scheduler for the status.
    const QString& ReadFile() const { return FReadFile; }
    void SetReadFile(const QString& Value);
    // The file the acquisition program is writing, from the suite INI file.
    const QString& WriteFile() const { return FWriteFile; }

    bool Online() const { return FOnline; }
    bool Invalid() const { return FInvalid; }
    bool Running() const { return FRunning; }
    int LastValidSet() const { return FLastValidSet; }
    TSenderStatus LastMessage() const { return FLastMessage; }
    const QString& IniFileCaption() const { return FIniFileCaption; }

    // Online := connected, a file is being written, and it is the one being read
    // (or ForceOnline).
    void UpdateOnline();
    // True when connected and AOnlineFile names the file being written.
    bool CheckOnlineFile(const QString& AOnlineFile) const;
    // Asks the scheduler for the current status message.
    bool StatusRequest();
    // WriteFile from the INI file, then UpdateOnline.
    void ReadWriteFile();
    // Runs the handler of the last status message again (when connected).
    void RepeatLastMessage();

    void SetOnInvalid(TNoArgProc Value) { FOnInvalid = std::move(Value); }
    void SetOnRestart(TNoArgProc Value) { FOnRestart = std::move(Value); }
    void SetOnResume(TNoArgProc Value) { FOnResume = std::move(Value); }
    void SetOnSuspend(TNoArgProc Value) { FOnSuspend = std::move(Value); }
    void SetOnRunning(TRunningProc Value) { FOnRunning = std::move(Value); }

    // The status handlers; they run when the registered scheduler sends the
    // messages 1035 to 1038 and the running message of the receiver's kind.
    void HandleInvalid();
    void HandleRestart();
    void HandleResume();
    void HandleSuspend();
    void HandleRunning(int ALastValidSet);

protected:
    void SetIniFileCaption(const QString& Value) { FIniFileCaption = Value; }
    bool ForceOnlineValue() const { return FForceOnline; }
    void SetForceOnlineValue(bool Value) { FForceOnline = Value; }
    // The running message of the receiver's kind (1040 or 1041); 0 for none.
    virtual uint32_t RunningMessage() const { return 0; }
    int64_t HandleMessage(const ipc::TMessage& Message) override;

private:
    void SetStatus(bool Running, bool Invalid, TSenderStatus Status);

    QString FWriteFile;
    QString FReadFile;
    QString FIniFileCaption;
    // Read by a data source that may be stepped on another thread.
    std::atomic<bool> FOnline{false};
    std::atomic<TSenderStatus> FLastMessage{ssUndefined};
    std::atomic<int> FLastValidSet{0};
    std::atomic<bool> FRunning{false};
    std::atomic<bool> FInvalid{false};
    bool FInRunMsg = false;
    TNoArgProc FOnInvalid;
    TNoArgProc FOnRestart;
    TNoArgProc FOnResume;
    TNoArgProc FOnSuspend;
    TRunningProc FOnRunning;
    bool FForceOnline = false;
};

} // namespace korvex
