#include "lib/online/messager.h"

namespace korvex {

TMessager::TMessager() {
    FWindow = ipc::TEndpoint::Create([this](const ipc::TMessage& m) { return WndProc(m); });
    if (!FWindow)
        return;
    SetWinID(WinIDMessager);
    // Other processes get the window's handle here, never the object's address.
    FWindow->SetProperty(QStringLiteral("RespondAddress"), FWindow->Handle());
    FWindow->SetText(EffectiveMessagerTitle());
}

TMessager::~TMessager() {
    FHandling = false;
    FEnabled = false;
    if (FWindow)
        FWindow->RemoveAllProperties();
    FWindow.reset();
}

HWND TMessager::WindowHandle() const {
    return FWindow ? FWindow->Handle() : 0;
}

void TMessager::SetWinID(int64_t Value) {
    if (FWindow)
        FWindow->SetProperty(QStringLiteral("KorvexWinID"), Value);
}

int64_t TMessager::WndProc(const ipc::TMessage& Message) {
    if (Message.Msg < msg::First || Message.Msg > msg::Last || !FHandling)
        return 0; // the platform's default reply
    return HandleMessage(Message);
}

int64_t TMessager::HandleMessage(const ipc::TMessage& Message) {
    return Message.Msg == msg::Ping ? int64_t(msg::Acknowledge) : 0;
}

} // namespace korvex
