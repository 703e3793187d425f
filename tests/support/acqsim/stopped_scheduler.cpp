#include "tests/support/acqsim/stopped_scheduler.h"

#include <csignal>
#include <sys/types.h>

namespace korvex::test {

namespace {
constexpr int kWaitMS = 20000; // generous: the program runs under the sanitizers
}

TStoppedScheduler::TStoppedScheduler(const QString& Program) {
    FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FProcess.start(Program, {});
    if (!FProcess.waitForStarted(kWaitMS))
        return;
    while (!FProcess.canReadLine())
        if (!FProcess.waitForReadyRead(kWaitMS))
            return;
    FHandle = FProcess.readLine().trimmed().toLongLong();
}

TStoppedScheduler::~TStoppedScheduler() {
    if (FProcess.state() == QProcess::NotRunning)
        return;
    Resume();
    FProcess.closeWriteChannel();
    if (!FProcess.waitForFinished(kWaitMS)) {
        FProcess.kill();
        FProcess.waitForFinished(kWaitMS);
    }
}

bool TStoppedScheduler::Stop() {
    return FProcess.processId() > 0 && ::kill(pid_t(FProcess.processId()), SIGSTOP) == 0;
}

bool TStoppedScheduler::Resume() {
    return FProcess.processId() > 0 && ::kill(pid_t(FProcess.processId()), SIGCONT) == 0;
}

} // namespace korvex::test
