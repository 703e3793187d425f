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
    if (FStarted && !isFinished()) {
        Terminate();
        WaitFor();
    }
}

void TThread::Start() {
    if (FStarted)
        return;
    FStarted = true;
    if (FFreeOnTerminate)
        connect(this, &QThread::finished, this, &QObject::deleteLater);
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
        return;
    }
    // Polls briefly so that the worker's calls to the main thread are served.
    while (!wait(QDeadlineTimer(5)))
        CheckSynchronize();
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
}

} // namespace korvex
