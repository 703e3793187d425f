#include "lib/ui/core/main_thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>

namespace korvex {

namespace {

// One call waiting to be run by the main thread; it lives on the waiting worker's stack.
struct TSyncRequest {
    const std::function<void()>* Proc = nullptr;
    std::exception_ptr Error;
    bool Done = false;
};

// Protects gQueue and the Done flags of the queued requests.
std::mutex gSyncLock;
std::condition_variable gSyncDone;
std::deque<TSyncRequest*> gQueue;

} // namespace

bool IsMainThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void RunInMainThread(const std::function<void()>& Proc) {
    if (!Proc)
        return;
    QCoreApplication* app = QCoreApplication::instance();
    if (IsMainThread()) {
        Proc();
        return;
    }
    TSyncRequest request;
    request.Proc = &Proc;
    {
        std::lock_guard lock(gSyncLock);
        gQueue.push_back(&request);
        // Wakes the main thread's event loop; when the main thread is blocked in
        // WaitFor, it finds the request there and this posted call later finds the
        // queue empty. Posted under the lock, which the posted call takes too: so
        // ThreadSanitizer, blind to Qt's own locks, sees Qt's event made here
        // before the main thread frees it.
        QMetaObject::invokeMethod(
            app, [] { CheckSynchronize(); }, Qt::QueuedConnection);
    }
    {
        std::unique_lock lock(gSyncLock);
        gSyncDone.wait(lock, [&request] { return request.Done; });
    }
    if (request.Error)
        std::rethrow_exception(request.Error);
}

void PostToMainThread(std::function<void()> Proc) {
    if (!Proc)
        return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    // Posted under the lock, which the posted call takes first (see RunInMainThread).
    std::lock_guard lock(gSyncLock);
    QMetaObject::invokeMethod(
        app,
        [Proc = std::move(Proc)] {
            { std::lock_guard seen(gSyncLock); }
            Proc();
        },
        Qt::QueuedConnection);
}

bool CheckSynchronize() {
    if (!IsMainThread())
        return false;
    bool ran = false;
    for (;;) {
        TSyncRequest* request = nullptr;
        {
            std::lock_guard lock(gSyncLock);
            if (gQueue.empty())
                break;
            request = gQueue.front();
            gQueue.pop_front();
        }
        // No exception crosses the event loop: it goes back to the waiting worker.
        try {
            (*request->Proc)();
        } catch (...) {
            request->Error = std::current_exception();
        }
        {
            std::lock_guard lock(gSyncLock);
            request->Done = true;
        }
        gSyncDone.notify_all();
        ran = true;
    }
    return ran;
}

} // namespace korvex
