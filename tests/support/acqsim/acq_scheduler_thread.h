#pragma once

// The scheduler in a thread of its own, as the acquisition program is another
// process: its messages then travel over the sockets and arrive in the event
// loop of the receivers' thread. Work is posted to the thread and never waited
// for with a blocking call, so the receivers' thread stays free to answer.

#include "tests/support/acqsim/acq_scheduler.h"

#include <QSemaphore>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>

namespace korvex::test {

class TAcqSchedulerThread : public QThread {
public:
    explicit TAcqSchedulerThread(std::optional<int64_t> version = 258);
    ~TAcqSchedulerThread() override;

    // Starts the thread and returns once the scheduler exists.
    ipc::THandle Start();
    // Runs the work on the scheduler's thread later.
    void Post(std::function<void(TAcqScheduler&)> work);
    // The scheduler (its counters and state may be read from any thread).
    TAcqScheduler& Scheduler() { return *FScheduler; }

protected:
    void run() override;

private:
    std::optional<int64_t> FVersion;
    std::unique_ptr<TAcqScheduler> FScheduler;
    QObject* FContext = nullptr;
    QSemaphore FReady;
};

} // namespace korvex::test
