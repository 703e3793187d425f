#include "tests/support/acqsim/acq_scheduler_thread.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>

namespace korvex::test {

TAcqSchedulerThread::TAcqSchedulerThread(std::optional<int64_t> version) : FVersion(version) {}

TAcqSchedulerThread::~TAcqSchedulerThread() {
    if (!FThread.joinable())
        return;
    {
        std::scoped_lock lock(FMutex);
        FStop = true;
        if (FDispatcher)
            FDispatcher->wakeUp();
    }
    FThread.join();
}

ipc::THandle TAcqSchedulerThread::Start() {
    FThread = std::thread([this] { Run(); });
    std::unique_lock lock(FMutex);
    FReadyChanged.wait(lock, [this] { return FReady; });
    return FScheduler ? FScheduler->Handle() : 0;
}

void TAcqSchedulerThread::Post(std::function<void(TAcqScheduler&)> work) {
    std::scoped_lock lock(FMutex);
    FWork.push_back(std::move(work));
    if (FDispatcher)
        FDispatcher->wakeUp();
}

void TAcqSchedulerThread::Run() {
    QEventLoop loop; // gives the thread its event dispatcher
    {
        std::scoped_lock lock(FMutex);
        FScheduler = std::make_unique<TAcqScheduler>(FVersion);
        FDispatcher = QAbstractEventDispatcher::instance();
        FReady = true;
    }
    FReadyChanged.notify_all();
    for (;;) {
        std::deque<std::function<void(TAcqScheduler&)>> work;
        bool stop = false;
        {
            std::scoped_lock lock(FMutex);
            work.swap(FWork);
            stop = FStop;
        }
        for (const auto& w : work)
            w(*FScheduler);
        if (stop)
            break;
        // A wake-up given before the wait begins is kept by the dispatcher, so
        // no posted work waits for the next event.
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
    {
        std::scoped_lock lock(FMutex);
        FDispatcher = nullptr;
    }
    FScheduler.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace korvex::test
