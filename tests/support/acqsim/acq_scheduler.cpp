#include "tests/support/acqsim/acq_scheduler.h"

#include <algorithm>

namespace korvex::test {

namespace {
constexpr uint32_t kRegister = 1025;
constexpr uint32_t kAck = 1026;
constexpr uint32_t kUnregister = 1027;
constexpr uint32_t kInvalid = 1035;
constexpr uint32_t kRestarted = 1036;
constexpr uint32_t kResumed = 1037;
constexpr uint32_t kSuspended = 1038;
constexpr uint32_t kPriRunning = 1040;
constexpr uint32_t kTraRunning = 1041;
constexpr uint32_t kStatusRequest = 1044;
constexpr int64_t kPriReceiverID = 21;
constexpr int64_t kTraReceiverID = 22;

int64_t WinID(ipc::THandle h) {
    int64_t id = -1;
    ipc::GetProperty(h, QStringLiteral("KorvexWinID"), id);
    return id;
}
} // namespace

TAcqScheduler::TAcqScheduler(std::optional<int64_t> version) {
    FEndpoint = ipc::TEndpoint::Create([this](const ipc::TMessage& m) { return Handle(m); });
    if (!FEndpoint)
        return;
    FEndpoint->SetText(QStringLiteral("Message Scheduler"));
    FEndpoint->SetProperty(QStringLiteral("KorvexWinID"), 1);
    SetVersion(version);
}

TAcqScheduler::~TAcqScheduler() = default;

ipc::THandle TAcqScheduler::Handle() const {
    return FEndpoint ? FEndpoint->Handle() : 0;
}

void TAcqScheduler::SetVersion(std::optional<int64_t> version) {
    if (!FEndpoint)
        return;
    if (version)
        FEndpoint->SetProperty(QStringLiteral("KorvexVersionID"), *version);
    else
        FEndpoint->RemoveProperty(QStringLiteral("KorvexVersionID"));
}

std::vector<ipc::THandle> TAcqScheduler::Receivers() const {
    std::scoped_lock lock(FMutex);
    return FReceivers;
}

int64_t TAcqScheduler::Handle(const ipc::TMessage& m) {
    switch (m.Msg) {
    case kRegister: {
        if (FRefuse)
            return 0;
        {
            std::scoped_lock lock(FMutex);
            if (std::find(FReceivers.begin(), FReceivers.end(), m.WParam) == FReceivers.end())
                FReceivers.push_back(m.WParam);
        }
        ++FRegistrations;
        return kAck;
    }
    case kUnregister: {
        std::scoped_lock lock(FMutex);
        FReceivers.erase(std::remove(FReceivers.begin(), FReceivers.end(), m.WParam),
                         FReceivers.end());
        ++FUnregistrations;
        return kAck;
    }
    case kStatusRequest: {
        ++FStatusRequests;
        const std::vector<ipc::THandle> known = Receivers();
        if (std::find(known.begin(), known.end(), m.Sender) == known.end())
            return 0;
        // Accept first, then answer with the current status message.
        ipc::ReplyMessage(kAck);
        SendStateTo(m.Sender);
        return kAck;
    }
    default:
        return 0;
    }
}

bool TAcqScheduler::SendStateTo(ipc::THandle receiver) {
    uint32_t msg = 0;
    int64_t wParam = 0;
    switch (FState.load()) {
    case TAcqState::Undefined:
        return false;
    case TAcqState::Invalid:
        msg = kInvalid;
        break;
    case TAcqState::Restarted:
        msg = kRestarted;
        break;
    case TAcqState::Resumed:
        msg = kResumed;
        break;
    case TAcqState::Suspended:
        msg = kSuspended;
        break;
    case TAcqState::Running: {
        const int64_t id = WinID(receiver);
        if (id == kPriReceiverID) {
            msg = kPriRunning;
            wParam = FPriLastValid;
        } else if (id == kTraReceiverID && FTraLastValid >= 0) {
            msg = kTraRunning;
            wParam = FTraLastValid;
        } else {
            return false;
        }
        break;
    }
    }
    const ipc::TSendResult r = ipc::SendMessage(Handle(), receiver, msg, wParam, 0);
    return r.Delivered && r.Reply == kAck;
}

int TAcqScheduler::Broadcast() {
    int acks = 0;
    for (ipc::THandle h : Receivers())
        if (SendStateTo(h))
            ++acks;
    return acks;
}

int TAcqScheduler::SendInvalid() {
    FState = TAcqState::Invalid;
    return Broadcast();
}

int TAcqScheduler::SendRestarted() {
    FState = TAcqState::Restarted;
    return Broadcast();
}

int TAcqScheduler::SendResumed() {
    FState = TAcqState::Resumed;
    return Broadcast();
}

int TAcqScheduler::SendSuspended() {
    FState = TAcqState::Suspended;
    return Broadcast();
}

int TAcqScheduler::SendRunning(int priLastValidSet, int traLastValidSet) {
    FPriLastValid = priLastValidSet;
    FTraLastValid = traLastValidSet;
    FState = TAcqState::Running;
    return Broadcast();
}

int64_t TAcqScheduler::SendRaw(ipc::THandle to, uint32_t msg, int64_t wParam, int64_t lParam) {
    const ipc::TSendResult r = ipc::SendMessage(Handle(), to, msg, wParam, lParam);
    return r.Delivered ? r.Reply : -1;
}

} // namespace korvex::test
