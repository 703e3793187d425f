#pragma once

// Stand-in for the acquisition program's message scheduler: an endpoint with
// "KorvexWinID" = 1 and "KorvexVersionID" (258 unless told otherwise) that takes
// registrations (1025), unregistrations (1027) and status requests (1044), and
// sends the status messages of a recording to the registered receivers: invalid
// 1035, restarted 1036, resumed 1037, suspended 1038 to all of them, running 1040
// to PRI receivers (KorvexWinID 21) and 1041 to TRA receivers (22) with the last
// valid set. It lives on the thread that creates it.

#include "platform/ipc/ipc_endpoint.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace korvex::test {

enum class TAcqState { Undefined, Invalid, Restarted, Resumed, Suspended, Running };

class TAcqScheduler {
public:
    // No version: the property is not set at all.
    explicit TAcqScheduler(std::optional<int64_t> version = 258);
    ~TAcqScheduler();
    TAcqScheduler(const TAcqScheduler&) = delete;
    TAcqScheduler& operator=(const TAcqScheduler&) = delete;

    ipc::THandle Handle() const;
    void SetVersion(std::optional<int64_t> version);
    // Registration replies 0 instead of 1026.
    void SetRefuseRegistration(bool refuse) { FRefuse = refuse; }

    std::vector<ipc::THandle> Receivers() const;
    int Registrations() const { return FRegistrations; }
    int Unregistrations() const { return FUnregistrations; }
    int StatusRequests() const { return FStatusRequests; }

    // Each sets the state of the recording and tells every registered receiver;
    // the result is the number of receivers that replied 1026.
    int SendInvalid();
    int SendRestarted();
    int SendResumed();
    int SendSuspended();
    // Running with the last valid set of the PRI file (to PRI receivers) and of
    // the TRA file (to TRA receivers; -1: the TRA receivers get nothing).
    int SendRunning(int priLastValidSet, int traLastValidSet = -1);

    TAcqState State() const { return FState; }

    // One raw message from the scheduler's endpoint (for tests of the receivers'
    // checks); the reply, -1 when not delivered.
    int64_t SendRaw(ipc::THandle to, uint32_t msg, int64_t wParam, int64_t lParam);

private:
    int64_t Handle(const ipc::TMessage& m);
    int Broadcast();
    // Tells one receiver the current state.
    bool SendStateTo(ipc::THandle receiver);

    std::unique_ptr<ipc::TEndpoint> FEndpoint;
    mutable std::mutex FMutex; // guards FReceivers
    std::vector<ipc::THandle> FReceivers;
    std::atomic<TAcqState> FState{TAcqState::Undefined};
    std::atomic<int> FPriLastValid{0};
    std::atomic<int> FTraLastValid{-1};
    std::atomic<bool> FRefuse{false};
    std::atomic<int> FRegistrations{0};
    std::atomic<int> FUnregistrations{0};
    std::atomic<int> FStatusRequests{0};
};

} // namespace korvex::test
