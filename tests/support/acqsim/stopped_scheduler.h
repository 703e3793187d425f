#pragma once

// The scheduler stand-in in a process of its own that a test stops (SIGSTOP):
// an acquisition program that is alive but answers nothing. The process is
// resumed and ended when the object goes, also after a failed check; every
// wait for it is bounded.

#include "platform/ipc/ipc_endpoint.h"

#include <QProcess>
#include <QString>

namespace korvex::test {

class TStoppedScheduler {
public:
    // Starts the program (the path of acqsim_scheduler) and waits for its handle.
    explicit TStoppedScheduler(const QString& Program);
    ~TStoppedScheduler();
    TStoppedScheduler(const TStoppedScheduler&) = delete;
    TStoppedScheduler& operator=(const TStoppedScheduler&) = delete;

    // 0 when the program did not start or print its handle.
    ipc::THandle Handle() const { return FHandle; }
    bool Stop();
    bool Resume();

private:
    QProcess FProcess;
    ipc::THandle FHandle = 0;
};

} // namespace korvex::test
