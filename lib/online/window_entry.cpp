#include "lib/online/window_entry.h"

namespace korvex {

namespace {
constexpr int kCaptionChars = 256;
}

TWindowEntry::TWindowEntry(TMessagerID AID, HWND AHandle, bool CallCaption)
    : FHandle(AHandle), FMessagerID(AID) {
    if (CallCaption)
        FCaption = ipc::GetText(AHandle).left(kCaptionChars);
}

std::unique_ptr<TWindowEntry> TWindowEntry::Duplicate() const {
    auto copy = std::make_unique<TWindowEntry>(FMessagerID, FHandle, false);
    copy->Assign(*this);
    return copy;
}

void TWindowEntry::Assign(const TWindowEntry& Source) {
    FIsNew = Source.FIsNew;
    FHandle = Source.FHandle;
    FMessagerID = Source.FMessagerID;
    FCaption = Source.FCaption;
}

bool TWindowEntry::Ping() const {
    return ipc::SendMessage(0, FHandle, msg::Ping, 0, 0).Reply == msg::Acknowledge;
}

bool TWindowEntry::SelfConnect() const {
    return ipc::SendMessage(0, FHandle, msg::ConnectNow, 0, 0).Reply == msg::Acknowledge;
}

HWND FindWindowByPropID(int64_t AID) {
    return ipc::FindEndpointByProperty(QStringLiteral("KorvexWinID"), AID);
}

} // namespace korvex
