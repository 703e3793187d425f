#include "lib/ui/core/simple_execute_thread.h"

namespace korvex {

TSimpleExecuteThread::~TSimpleExecuteThread() {
    // The methods are members of this class: the thread must end before they go.
    TerminateAndWait();
}

void TSimpleExecuteThread::Execute() {
    if (FOnExecuteProc)
        FOnExecuteProc();
    else if (FOnExecute)
        FOnExecute();
}

TSimpleExecuteThread* StartSimpleThread(TNotifyEvent AOnTerminate, TThreadMethod AOnExecute) {
    auto* thread = new TSimpleExecuteThread;
    thread->SetOnTerminate(std::move(AOnTerminate));
    thread->SetFreeOnTerminate(true);
    thread->SetOnExecute(std::move(AOnExecute));
    thread->Start();
    return thread;
}

} // namespace korvex
