#include "tests/support/acqsim/acq_scheduler_thread.h"

#include <QMetaObject>

namespace korvex::test {

TAcqSchedulerThread::TAcqSchedulerThread(std::optional<int64_t> version) : FVersion(version) {}

TAcqSchedulerThread::~TAcqSchedulerThread() {
    quit();
    wait();
}

ipc::THandle TAcqSchedulerThread::Start() {
    start();
    FReady.acquire();
    return FScheduler ? FScheduler->Handle() : 0;
}

void TAcqSchedulerThread::Post(std::function<void(TAcqScheduler&)> work) {
    QMetaObject::invokeMethod(
        FContext, [this, work = std::move(work)]() { work(*FScheduler); }, Qt::QueuedConnection);
}

void TAcqSchedulerThread::run() {
    QObject context;
    FContext = &context;
    FScheduler = std::make_unique<TAcqScheduler>(FVersion);
    FReady.release();
    exec();
    FScheduler.reset();
    FContext = nullptr;
}

} // namespace korvex::test
