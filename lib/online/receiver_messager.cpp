#include "lib/online/receiver_messager.h"

#include "lib/files/file_utils.h"
#include "lib/online/file_being_written.h"
#include "lib/settings/korvex_ini_file.h"

#include <cstdint>
#include <limits>

namespace korvex {

namespace {
const QString kNone = QStringLiteral("<none>");

bool IsNoFile(const QString& name) {
    return name.isEmpty() || name == kNone;
}
} // namespace

TReceiverMessager::TReceiverMessager()
    : FWriteFile(kNone), FReadFile(kNone), FIniFileCaption(QStringLiteral("UnknownFileType")) {
    SetWinID(WinIDReceiver);
}

void TReceiverMessager::SetReadFile(const QString& Value) {
    // "<none>" is a placeholder, not a path: normalising it would make a file
    // name in the working folder of it.
    const QString name = IsNoFile(Value) ? Value : NormalizedPath(Value);
    const bool changed = name != FReadFile;
    FReadFile = name;
    UpdateOnline();
    if (changed)
        StatusRequest();
}

void TReceiverMessager::UpdateOnline() {
    FOnline =
        Connected() && !IsNoFile(FWriteFile) && (FForceOnline || SamePath(FReadFile, FWriteFile));
}

bool TReceiverMessager::CheckOnlineFile(const QString& AOnlineFile) const {
    return Connected() && !IsNoFile(AOnlineFile) && SamePath(AOnlineFile, FWriteFile);
}

bool TReceiverMessager::StatusRequest() {
    return SendToScheduler(msg::StatusRequest, 0);
}

void TReceiverMessager::ReadWriteFile() {
    FWriteFile = FileBeingWritten(FIniFileCaption);
    UpdateOnline();
}

void TReceiverMessager::RepeatLastMessage() {
    if (!Connected())
        return;
    switch (FLastMessage) {
    case ssInvalid:
        HandleInvalid();
        break;
    case ssRestarted:
        HandleRestart();
        break;
    case ssResumed:
        HandleResume();
        break;
    case ssSuspended:
        HandleSuspend();
        break;
    case ssRunning:
        HandleRunning(FLastValidSet);
        break;
    case ssUndefined:
        break;
    }
}

void TReceiverMessager::SetStatus(bool Running, bool Invalid, TSenderStatus Status) {
    FRunning = Running;
    FInvalid = Invalid;
    FLastMessage = Status;
    ReadWriteFile();
}

void TReceiverMessager::HandleInvalid() {
    SetStatus(false, true, ssInvalid);
    if (FOnInvalid)
        FOnInvalid();
}

void TReceiverMessager::HandleRestart() {
    SetStatus(true, false, ssRestarted);
    if (FOnRestart)
        FOnRestart();
}

void TReceiverMessager::HandleResume() {
    SetStatus(true, false, ssResumed);
    if (FOnResume)
        FOnResume();
}

void TReceiverMessager::HandleSuspend() {
    SetStatus(false, false, ssSuspended);
    if (FOnSuspend)
        FOnSuspend();
}

void TReceiverMessager::HandleRunning(int ALastValidSet) {
    if (FInRunMsg)
        return;
    FInRunMsg = true;
    try {
        FInvalid = false;
        FLastMessage = ssRunning;
        FLastValidSet = ALastValidSet;
        if (!FRunning)
            HandleResume();
        if (FOnRunning)
            FOnRunning(ALastValidSet);
    } catch (...) {
        FInRunMsg = false;
        throw;
    }
    FInRunMsg = false;
}

int64_t TReceiverMessager::HandleMessage(const ipc::TMessage& Message) {
    const uint32_t m = Message.Msg;
    const bool status = m == msg::FileInvalid || m == msg::Restarted || m == msg::Resumed ||
                        m == msg::Suspended || (m == RunningMessage() && m != 0);
    if (!status)
        return TUserMessager::HandleMessage(Message);
    // The state of the recording is taken only from the scheduler this receiver
    // registered with, never from any other program of the user.
    if (!FromScheduler(Message))
        return 0;
    SchedulerSpoke();
    try {
        switch (m) {
        case msg::FileInvalid:
            HandleInvalid();
            break;
        case msg::Restarted:
            HandleRestart();
            break;
        case msg::Resumed:
            HandleResume();
            break;
        case msg::Suspended:
            HandleSuspend();
            break;
        default: {
            // A set number outside the Integer range is no set number.
            if (Message.WParam < 0 || Message.WParam > std::numeric_limits<int32_t>::max())
                return 0;
            // Release the scheduler before reading the new data.
            ipc::ReplyMessage(msg::Acknowledge);
            HandleRunning(int(Message.WParam));
            break;
        }
        }
    } catch (...) {
        return 0;
    }
    return msg::Acknowledge;
}

} // namespace korvex
