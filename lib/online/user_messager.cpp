#include "lib/online/user_messager.h"

#include "platform/dialogs/messages/message_service.h"

namespace korvex {

TUserMessager::TUserMessager() = default;

TUserMessager::~TUserMessager() {
    StopHandling();
    Disconnect(true);
}

QString IncompatibleSchedulerText(int64_t SchedulerVersion) {
    return EffectiveMessagerTitle() + QStringLiteral(" (Messager ") +
           MessagingVersionText(MessagingVersion) +
           QStringLiteral(") is not compatible to the current version of Message Scheduler ") +
           QStringLiteral(" (Messager ") + MessagingVersionText(SchedulerVersion) +
           QStringLiteral(").") + '\r' + QStringLiteral("No online support available.");
}

bool TUserMessager::Connect() {
    Disconnect(false);
    FCanConnect = true;
    const HWND scheduler = FindWindowByPropID(WinIDScheduler);
    if (scheduler == 0 || WindowHandle() == 0)
        return false;
    int64_t version = 0;
    if (!ipc::GetProperty(scheduler, QStringLiteral("KorvexVersionID"), version))
        version = 0;
    const int64_t low = version & 0xFFFF;
    if (low == MessagingVersion) {
        FScheduler = std::make_unique<TWindowEntry>(mid_Scheduler, scheduler, true);
        FUnreachable = false;
        const ipc::TSendResult r = ipc::SendMessage(WindowHandle(), scheduler, msg::Register,
                                                    WindowHandle(), 0, SchedulerSendTimeoutMS);
        FUnreachable = !r.Delivered;
        FConnected = r.Delivered && r.Reply == msg::Acknowledge;
        return FConnected;
    }
    if (low == 0)
        return false;
    dialogs::MessageDlg(IncompatibleSchedulerText(version), dialogs::TMsgDlgType::mtError,
                        {dialogs::TMsgDlgBtn::mbOK});
    return false;
}

bool TUserMessager::Disconnect(bool Permanently) {
    bool result = false;
    if (FScheduler && !FUnreachable) {
        const ipc::TSendResult r =
            ipc::SendMessage(WindowHandle(), FScheduler->Handle(), msg::Unregister, WindowHandle(),
                             0, SchedulerSendTimeoutMS);
        result = r.Delivered && r.Reply == msg::Acknowledge;
    }
    FScheduler.reset();
    FUnreachable = false;
    FConnected = false;
    if (Permanently)
        FCanConnect = false;
    return result;
}

bool TUserMessager::SendToScheduler(uint32_t Msg, int64_t LParam) {
    bool result = false;
    if (FScheduler && FConnected && !FUnreachable) {
        const ipc::TSendResult r = ipc::SendMessage(WindowHandle(), FScheduler->Handle(), Msg,
                                                    int64_t(ID()), LParam, SchedulerSendTimeoutMS);
        FUnreachable = !r.Delivered;
        result = r.Delivered && r.Reply == msg::Acknowledge;
    }
    FConnected = FConnected && result;
    return result;
}

bool TUserMessager::FromScheduler(const ipc::TMessage& Message) const {
    return FScheduler && ipc::IsFromEndpoint(Message, FScheduler->Handle());
}

int64_t TUserMessager::HandleMessage(const ipc::TMessage& Message) {
    if (FromScheduler(Message))
        SchedulerSpoke();
    try {
        switch (Message.Msg) {
        case msg::ConnectNow:
            return FCanConnect && Connect() ? int64_t(msg::Acknowledge) : 0;
        case msg::Disconnect:
            return Disconnect(false) ? int64_t(msg::Acknowledge) : 0;
        default:
            return TMessager::HandleMessage(Message);
        }
    } catch (...) {
        return 0;
    }
}

} // namespace korvex
