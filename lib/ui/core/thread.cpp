#include "lib/ui/core/thread.h"

#include "lib/ui/core/main_thread.h"

#include <QDeadlineTimer>

namespace korvex {

TThread::TThread() = default;

TThread::~TThread() {
    TerminateAndWait();
    // The thread may still be between the end of run() and its exit.
    wait();
}

void TThread::TerminateAndWait() {
    if (FStarted && !Finished()) {
        Terminate();
        WaitFor();
    }
}

void TThread::Start() {
    if (FStarted)
        return;
    FStarted = true;
    // A thread that frees itself is deleted on the main thread once it has ended.
    // The hand-over goes through PostToMainThread rather than a queued signal, so
    // that what the thread did is seen as done before the deletion.
    if (FFreeOnTerminate)
        connect(
            this, &QThread::finished, this, [this] { PostToMainThread([this] { deleteLater(); }); },
            Qt::DirectConnection);
    start();
}

void TThread::Terminate() {
    FTerminated = true;
}

void TThread::WaitFor() {
    if (!FStarted || currentThread() == this)
        return;
    if (!IsMainThread()) {
        wait();
    } else {
        // Polls briefly so that the worker's calls to the main thread are served.
        while (!wait(QDeadlineTimer(5)))
            CheckSynchronize();
    }
    // Pairs with the release at the end of run().
    (void)FRunEnded.load(std::memory_order_acquire);
}

void TThread::Synchronize(const std::function<void()>& AMethod) {
    RunInMainThread(AMethod);
}

void TThread::DoTerminate() {
    if (FOnTerminate)
        Synchronize([this] { FOnTerminate(this); });
}

void TThread::run() {
    // No exception may leave run(): it is kept for the owner to inspect.
    try {
        Execute();
    } catch (...) {
        FFatalException = std::current_exception();
    }
    try {
        DoTerminate();
    } catch (...) {
        if (!FFatalException)
            FFatalException = std::current_exception();
    }
    FRunEnded.store(true, std::memory_order_release);
}

} // namespace korvex
