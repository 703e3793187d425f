#include "tra/classrun/tr_thread.h"

#include "lib/ui/core/bd_timer.h"
#include "platform/rtl/format.h"
#include "tra/classrun/thread_services.h"
#include "tra/files/open_transient_file.h"

#include <cmath>

namespace korvex {

TTRThread::TTRThread() = default;

TTRThread::~TTRThread() {
    // The walk reads the file object that this class owns.
    TerminateAndWait();
}

bool TTRThread::SetupThread(const QString& AFileName, bool AOnline) {
    FOnline = AOnline;
    FSourceFile.reset();
    bool exists = false;
    FSourceFile = OpenTransientFile(AFileName, exists);
    return FSourceFile != nullptr;
}

QString TTRThread::StatusText(int ASetNo, int ALastValidSet, bool AWaiting) {
    QString text = rtl::Format(QStringLiteral("Sets processed: %0.0n of %0.0n"),
                               {double(ASetNo), double(ALastValidSet)});
    if (AWaiting)
        text += QStringLiteral(" [waiting for data]");
    return text;
}

int TTRThread::ProgressOf(int ASetNo, int ALastValidSet) {
    if (ALastValidSet < 1)
        return 100;
    return int(std::nearbyint(double(ASetNo) * 100.0 / double(ALastValidSet)));
}

QString TTRThread::ErrorMsg() const {
    std::scoped_lock lock(FErrorMutex);
    return FErrorMsg;
}

void TTRThread::Execute() {
    SetThreadName(QStringLiteral("TTRThread"));
    FRestart = false;
    FInvalid = false;
    TBdTimer stopwatch(FClock);
    stopwatch.SetTime(StatusIntervalMS);
    FSetNo = 0;
    FLastValidSet = FSourceFile ? FSourceFile->SetsOnFile() : 0;
    if (!FSourceFile)
        return;
    if (FOnDataStart) {
        DoDataStart();
        if (!FDataStart) {
            Terminate();
            return;
        }
    }
    bool failed = false;
    do {
        TakeSuspendRequest();
        while (!failed && !Terminated() && !FRestart && !FInvalid && FSetNo < FLastValidSet) {
            const int set = ++FSetNo;
            if (set == 1)
                UpdateStatus();
            // The acquisition program reported sets that the header did not
            // count yet.
            if (FSourceFile->SetsOnFile() < FLastValidSet)
                FSourceFile->ReadFileHeader();
            failed = !ProcessSet(set);
            if (stopwatch.TimeOut(false)) {
                UpdateStatus();
                stopwatch.SetTime(StatusIntervalMS);
            }
            TakeSuspendRequest();
        }
        if (!failed && FOnline && !Terminated()) {
            if (FInvalid) {
                FSetNo = 0;
                FLastValidSet = 0;
                FInvalid = false;
            }
            if (FRestart) {
                FSetNo = 0;
                FRestart = false;
                FLastValidSet = 0;
                if (FOnDataStart) {
                    DoDataStart();
                    if (!FDataStart) {
                        Terminate();
                        return;
                    }
                }
            }
            FSourceFile->ReadFileHeader();
            FLastValidSet = FSourceFile->SetsOnFile();
            if (FLastValidSet <= FSetNo)
                SleepNow(StatusIntervalMS, [this](QObject*) { UpdateStatus(); });
        }
    } while (FOnline && !Terminated() && !failed);
}

void TTRThread::TakeSuspendRequest() {
    if (FReread.exchange(false) && FSourceFile) {
        FSourceFile->ReadFileHeader();
        FLastValidSet = FSourceFile->SetsOnFile();
    }
}

void TTRThread::UpdateStatus() {
    ProcessThreadMessage();
    if (!FOnTimeUpdate)
        return;
    FLastStatus = StatusText(FSetNo, FLastValidSet, Sleeping());
    FLastProgress = ProgressOf(FSetNo, FLastValidSet);
    Synchronize([this] { DoTimeUpdate(); });
}

void TTRThread::DoTimeUpdate() {
    if (FOnTimeUpdate)
        FOnTimeUpdate(float(FLastProgress), FLastStatus);
}

void TTRThread::ShowError(const QString& AText) {
    {
        std::scoped_lock lock(FErrorMutex);
        FErrorMsg = AText;
    }
    ThreadShowError(AText);
}

void TTRThread::DoDataStart() {
    Synchronize([this] { FDataStart = FOnDataStart(); });
}

void TTRThread::OnlineInvalid(bool AOnline) {
    FOnline = AOnline;
    FInvalid = AOnline;
    if (AOnline)
        FLastValidSet = 0;
}

void TTRThread::OnlineResume(bool AOnline) {
    FOnline = AOnline;
    FInvalid = false;
}

void TTRThread::OnlineRestart(bool AOnline) {
    FOnline = AOnline;
    FInvalid = false;
    if (AOnline) {
        FRestart = true;
        FLastValidSet = 0;
    }
}

void TTRThread::OnlineSuspend(bool AOnline) {
    FOnline = AOnline;
    FInvalid = false;
    if (AOnline && FSourceFile)
        FReread = true;
}

void TTRThread::OnlineRunning(bool AOnline, int ALastValidSet) {
    FOnline = AOnline;
    FInvalid = false;
    if (AOnline)
        FLastValidSet = ALastValidSet;
}

} // namespace korvex
