#pragma once

// The scheduler in a thread of its own, as the acquisition program is another
// process: its messages then travel over the sockets and arrive in the event
// loop of the receivers' thread. Work is posted to the thread and never waited
// for with a blocking call, so the receivers' thread stays free to answer.
//
// The hand-overs (the scheduler made, work posted, the end) go through a
// std::mutex and a joined std::thread, not through Qt's queued calls and
// QThread::wait, so that ThreadSanitizer sees their order as well.

#include "tests/support/acqsim/acq_scheduler.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class QAbstractEventDispatcher;

namespace korvex::test {

class TAcqSchedulerThread {
public:
    explicit TAcqSchedulerThread(std::optional<int64_t> version = 258);
    ~TAcqSchedulerThread();
    TAcqSchedulerThread(const TAcqSchedulerThread&) = delete;
    TAcqSchedulerThread& operator=(const TAcqSchedulerThread&) = delete;

    // Starts the thread and returns once the scheduler exists.
    ipc::THandle Start();
    // Runs the work on the scheduler's thread later.
    void Post(std::function<void(TAcqScheduler&)> work);
    // The scheduler (its counters and state may be read from any thread).
    TAcqScheduler& Scheduler() { return *FScheduler; }

private:
    // The thread: makes the scheduler, then runs the posted work and the events
    // of its endpoint until told to stop.
    void Run();

    std::optional<int64_t> FVersion;
    std::unique_ptr<TAcqScheduler> FScheduler; // written by the thread before FReady
    std::mutex FMutex;                         // guards the fields below
    std::condition_variable FReadyChanged;
    bool FReady = false;
    bool FStop = false;
    std::deque<std::function<void(TAcqScheduler&)>> FWork;
    QAbstractEventDispatcher* FDispatcher = nullptr; // the thread's, while it runs
    std::thread FThread;
};

} // namespace korvex::test
