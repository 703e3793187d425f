#include "apps/verification/analysis/th_run_thread.h"

#include "lib/model/attributes/attribute_format.h"
#include "lib/online/file_being_written.h"
#include "lib/sources/file_data_source.h"
#include "lib/ui/core/bd_timer.h"
#include "platform/dialogs/messages/message_service.h"

#include <exception>

namespace korvex {

namespace {

constexpr int HeartbeatInterval = 1000;  // ms
constexpr uint32_t WaitOnlineSleep = 50; // ms

} // namespace

TThRunThread::TThRunThread(TProcessMode AProcessMode, TFileDataSource* ADataSource)
    : FProcessMode(AProcessMode), FDataSource(ADataSource) {
    SetFreeOnTerminate(true);
}

TThRunThread::~TThRunThread() {
    TerminateAndWait();
}

QString TThRunThread::ErrorText() const {
    std::scoped_lock lock(FErrorMutex);
    return FErrorText;
}

QString TThRunThread::AbortReason() const {
    std::scoped_lock lock(FErrorMutex);
    return FAbortReason;
}

void TThRunThread::CallStatus(bool AWaitOnline) {
    if (FOnStatus)
        TThread::Synchronize([this, AWaitOnline] { FOnStatus(AWaitOnline); });
}

void TThRunThread::CallUpdate(bool AWaitOnline) {
    CallStatus(AWaitOnline);
    TThread::Synchronize([this] {
        FDataSource->Heartbeat();
        FDataSource->Update();
    });
}

void TThRunThread::ShowAbortMessage() {
    const QString text = ErrorText();
    TThread::Synchronize([text] {
        dialogs::MessageDlg(text, dialogs::TMsgDlgType::mtWarning, {dialogs::TMsgDlgBtn::mbOK});
    });
}

void TThRunThread::Execute() {
    SetThreadName(QStringLiteral("dtthrun.TThRunThread"));
    if (FOnStartExecute)
        SyncNotify(FOnStartExecute, this);
    TBdTimer total;
    TBdTimer offline;
    TBdTimer online;
    TBdTimer status;
    TBdTimer heartbeat;
    total.SetTime(0);
    offline.SetTime(UpdOffInterval);
    online.SetTime(UpdOnlInterval);
    status.SetTime(0);
    heartbeat.SetTime(HeartbeatInterval);
    FDataSource->SetIsProcessing(true);
    try {
        for (;;) {
            const TProcessResult r =
                FDataSource->DoNextEx(SetsPerCycle, FProcessMode, UpdOnlInterval);
            FStatistics.ProcessResult = r;
            const bool waitOnline = r == prWaitOnline;
            if ((r != prMoreData && !waitOnline) || Terminated())
                break;
            if ((waitOnline && online.TimeOut(false)) || offline.TimeOut(false)) {
                FStatistics.TimeProcess += offline.GetTimeDif();
                CallUpdate(waitOnline);
                status.SetTime(StatusInterval);
                offline.Restart();
                online.Restart();
                heartbeat.Restart();
            } else if (status.TimeOut(false)) {
                CallStatus(waitOnline);
                status.SetTime(StatusInterval);
            } else if (heartbeat.TimeOut(false)) {
                TThread::Synchronize([this] { FDataSource->Heartbeat(); });
                heartbeat.Restart();
            }
            if (waitOnline)
                SleepNow(WaitOnlineSleep, {});
        }
        // A set that the file names but that cannot be read ends the analysis
        // short of the end of the data: said as such, never as a finished run,
        // and no report is made of the part that was read. So does a recording
        // that another was written over while it was read: its results may
        // come from both.
        if (FStatistics.ProcessResult == prErrorBreak && !FDataSource->ReadError().isEmpty()) {
            {
                std::scoped_lock lock(FErrorMutex);
                FErrorText = FDataSource->RecordingChanged()
                                 ? ChangedWhileReadText(FDataSource->FileName(),
                                                        QStringLiteral("the analysis is "
                                                                       "incomplete, and no report "
                                                                       "is written"))
                                 : FDataSource->ReadError() +
                                       QStringLiteral("\rAnalysis processing aborted after set ") +
                                       FormatWithThousands(FDataSource->LastSetNo());
                FAbortReason = QStringLiteral("the next set cannot be read");
            }
            ShowAbortMessage();
        } else if (FStatistics.ProcessResult == prErrorBreak) {
            std::scoped_lock lock(FErrorMutex);
            FAbortReason = QStringLiteral("the data source failed");
        } else if (const QString uncounted = FStatistics.ProcessResult == prEndOfData
                                                 ? FDataSource->UncountedSets()
                                                 : QString();
                   !uncounted.isEmpty()) {
            // The end of the sets that the header counts is not the end of
            // the recording: the file holds more. What was read is no whole
            // verification, as a recording cut short is none.
            FStatistics.ProcessResult = prErrorBreak;
            {
                std::scoped_lock lock(FErrorMutex);
                FErrorText = uncounted +
                             QStringLiteral("\rAnalysis processing aborted after set ") +
                             FormatWithThousands(FDataSource->LastSetNo());
                FAbortReason = QStringLiteral("the recording holds more sets than its header "
                                              "counts: it may still be being written");
            }
            ShowAbortMessage();
        }
    } catch (const std::exception& e) {
        // An exception ends the analysis short of the end of the data as well.
        FStatistics.ProcessResult = prErrorBreak;
        {
            std::scoped_lock lock(FErrorMutex);
            FErrorText = QStringLiteral("Unexpected Error occurred.\r") +
                         QString::fromUtf8(e.what()) +
                         QStringLiteral("\rAnalysis processing aborted after set ") +
                         FormatWithThousands(FDataSource->LastSetNo());
            FAbortReason = QStringLiteral("an unexpected error occurred");
        }
        ShowAbortMessage();
    }
    FStatistics.Valid = true;
    FStatistics.SetsProcessed = FDataSource->LastSetNo() - FDataSource->FirstSetNo() + 1;
    FStatistics.TimeTotal += total.GetTimeDif();
    FStatistics.TimeProcess += offline.GetTimeDif();
    FDataSource->SetIsProcessing(false);
    if (FOnEndExecute)
        SyncNotify(FOnEndExecute, this);
}

} // namespace korvex
