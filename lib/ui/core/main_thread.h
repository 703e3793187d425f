#pragma once

#include <functional>

namespace korvex {

// The one way for a worker to reach the main (window) thread.
//
// RunInMainThread runs Proc on the main thread and blocks the calling worker until it
// has run; an exception thrown by Proc is thrown again in the worker. Called on the
// main thread (or before an application object exists) it calls Proc directly. The
// main thread runs the waiting calls from its event loop, and from CheckSynchronize,
// which a main thread that blocks for a worker (TThread::WaitFor) calls while waiting.
void RunInMainThread(const std::function<void()>& Proc);

// Queues Proc to run on the main thread from its event loop and returns at once.
// The hand-over is ordered by this unit's own lock, so race detectors see what
// the worker did before as done before Proc runs.
void PostToMainThread(std::function<void()> Proc);

// Runs the calls that workers are waiting for. Main thread only (elsewhere it does
// nothing); returns whether any call ran.
bool CheckSynchronize();

// True on the thread of the application object (and when there is none).
bool IsMainThread();

} // namespace korvex
