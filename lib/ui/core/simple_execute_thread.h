#pragma once

#include "lib/ui/core/notify_event.h"
#include "lib/ui/core/thread.h"

#include <functional>

namespace korvex {

// A method without arguments, and a procedure without arguments.
using TThreadMethod = std::function<void()>;
using TThreadProcedure = std::function<void()>;

// A thread that runs one method: OnExecuteProc when set, else OnExecute.
class TSimpleExecuteThread : public TThread {
public:
    TSimpleExecuteThread() = default;
    ~TSimpleExecuteThread() override;

    void SetOnExecute(TThreadMethod Value) { FOnExecute = std::move(Value); }
    void SetOnExecuteProc(TThreadProcedure Value) { FOnExecuteProc = std::move(Value); }

protected:
    void Execute() override;

private:
    TThreadMethod FOnExecute;
    TThreadProcedure FOnExecuteProc;
};

// Starts a thread that runs AOnExecute and frees itself once AOnTerminate (when set)
// has run on the main thread. The deletion is posted to the main thread's event loop,
// so the returned pointer is only valid until that loop runs after the end.
TSimpleExecuteThread* StartSimpleThread(TNotifyEvent AOnTerminate, TThreadMethod AOnExecute);

} // namespace korvex
