#pragma once

#include "lib/ui/core/notify_event.h"

#include <QThread>

#include <atomic>
#include <exception>
#include <functional>

namespace korvex {

// The worker-thread base of the suite over QThread, with the life cycle the workers
// expect: a thread is created suspended and begins with Start; Execute runs in the new
// thread; DoTerminate runs after it (by default OnTerminate on the main thread); a
// thread with FreeOnTerminate deletes itself on the main thread after that.
//
// Terminate only sets the Terminated flag that Execute reads; nothing is killed.
// A derived class that owns what Execute uses must Terminate and WaitFor in its own
// destructor: C++ destroys the derived part before this base waits for the thread.
class TThread : public QThread {
public:
    TThread();
    // Terminates and waits when the thread was started and has not finished.
    ~TThread() override;

    // Begins Execute in the new thread. FreeOnTerminate must be set before.
    void Start();
    // Asks Execute to end (sets Terminated).
    void Terminate();
    bool Terminated() const { return FTerminated.load(); }
    // Blocks until the thread has ended. On the main thread the calls that the worker
    // makes to the main thread meanwhile are run, so waiting cannot deadlock.
    void WaitFor();
    // True once run() has ended (Execute and DoTerminate are done). What the thread
    // wrote before is visible to the caller after a true answer.
    bool Finished() const { return FRunEnded.load(std::memory_order_acquire); }

    const TNotifyEvent& OnTerminate() const { return FOnTerminate; }
    void SetOnTerminate(TNotifyEvent Value) { FOnTerminate = std::move(Value); }
    bool FreeOnTerminate() const { return FFreeOnTerminate; }
    void SetFreeOnTerminate(bool Value) { FFreeOnTerminate = Value; }

    // The exception that ended Execute (or DoTerminate), or null. Read it after the
    // thread has finished.
    std::exception_ptr FatalException() const { return FFatalException; }

    // Runs AMethod on the main thread and waits for it (see RunInMainThread).
    static void Synchronize(const std::function<void()>& AMethod);

protected:
    // The work of the thread; runs in the new thread.
    virtual void Execute() = 0;
    // Runs in the new thread after Execute; by default calls OnTerminate(this) on the
    // main thread and waits for it.
    virtual void DoTerminate();
    // Terminate and WaitFor when the thread was started and has not finished; for the
    // destructors of derived classes.
    void TerminateAndWait();

private:
    void run() final;

    std::atomic<bool> FTerminated{false};
    // Set last in run(). QThread::wait orders through Qt's own locks, which race
    // detectors do not see; this flag makes the end of the thread's work an
    // acquire/release pair that they do see.
    std::atomic<bool> FRunEnded{false};
    bool FStarted = false;
    bool FFreeOnTerminate = false;
    TNotifyEvent FOnTerminate;
    std::exception_ptr FFatalException;
};

} // namespace korvex
