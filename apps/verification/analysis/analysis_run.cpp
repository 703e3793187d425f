#include "apps/verification/analysis/analysis_run.h"

#include "apps/verification/analysis/dt_verify_pelkp.h"
#include "apps/verification/analysis/dt_verify_system.h"
#include "apps/verification/analysis/th_run_thread.h"
#include "lib/model/attributes/attribute_format.h"
#include "lib/sources/primary_data_source.h"
#include "lib/ui/core/main_thread.h"
#include "lib/ui/core/simple_execute_thread.h"
#include "platform/dialogs/messages/message_service.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <exception>

namespace korvex {

namespace {

void ShowMessage(const QString& AText) {
    dialogs::TMessageRequest r;
    r.Type = dialogs::TMsgDlgType::mtCustom;
    r.Text = AText;
    dialogs::MessageService().Show(r);
}

// One pass of the window thread's wait for a worker: its calls to the window
// thread and the freeing of ended workers.
void PumpOnce() {
    QCoreApplication::processEvents();
    CheckSynchronize();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(1);
}

} // namespace

TAnalysisRun::TAnalysisRun() : FStatistics(std::make_unique<TRunStatistics>()) {}

TAnalysisRun::~TAnalysisRun() {
    Stop();
    WaitForWorkers();
}

void TAnalysisRun::Track(QObject* AWorker) {
    ++FLiveWorkers;
    QObject::connect(AWorker, &QObject::destroyed, [this] { --FLiveWorkers; });
}

void TAnalysisRun::WaitForWorkers() {
    while (AnyWorker())
        PumpOnce();
}

QString TAnalysisRun::Status() const {
    std::scoped_lock lock(FTextMutex);
    return FStatus;
}

void TAnalysisRun::SetStatus(const QString& AText) {
    std::scoped_lock lock(FTextMutex);
    FStatus = AText;
}

QString TAnalysisRun::Error() const {
    std::scoped_lock lock(FTextMutex);
    return FError;
}

void TAnalysisRun::SetError(const QString& AText) {
    std::scoped_lock lock(FTextMutex);
    FError = AText;
    FErrorShown = false;
}

const TRunStatistics& TAnalysisRun::Statistics() const {
    return *FStatistics;
}

void TAnalysisRun::Refresh() {
    if (FOnRefresh)
        FOnRefresh();
}

void TAnalysisRun::Start(bool ASystem) {
    if (Running() || AnyWorker())
        return;
    FSystemTamsel = ASystem;
    FStopped = false;
    SetError({});

    // The configuration stage; the window thread waits in its own loop.
    FReportThread = StartSimpleThread([this](QObject* t) { ThreadDone(t); },
                                      [this] { ReadConfigurationGuarded(); });
    Track(FReportThread);
    Refresh();
    try {
        while (FReportThread)
            PumpOnce();
    } catch (const std::exception& e) {
        SetError(QString::fromUtf8(e.what()));
    }
    if (!Error().isEmpty() || FStopped) {
        Refresh();
        return;
    }

    // The previous source goes with its processor.
    FProcessor = nullptr;
    FDataSource.reset();
    *FStatistics = TRunStatistics{};
    const QString fileName = ASystem ? FSysDataFileName : FPelkpDataFileName;
    bool exists = false;
    FDataSource = OpenPrimaryDataSource(fileName, exists);
    if (!FDataSource) {
        // A file that another program holds is in use, not invalid.
        const QString refusal = exists ? PrimaryDataFileOpenRefusal(fileName) : QString();
        dialogs::MessageDlg(refusal.isEmpty() ? QStringLiteral("Invalid file %1!").arg(fileName)
                                              : refusal,
                            dialogs::TMsgDlgType::mtError, {dialogs::TMsgDlgBtn::mbOK});
        Refresh();
        return;
    }
    if (ASystem)
        FProcessor = TDataControl::New<TDTVerifySystem>(RefPelkpCh());
    else
        FProcessor = TDataControl::New<TDTVerifyPelkp>();
    FProcessor->SetDataServer(FDataSource.get());
    FDataSource->BuildClientLists();
    FDataSource->Reset();

    FRunThread = new TThRunThread(pmRun, FDataSource.get());
    Track(FRunThread);
    FRunThread->SetOnTerminate([this](QObject* t) { ThreadDone(t); });
    FRunThread->SetOnStatus([this](bool w) { ShowAnalysisProgress(w); });
    FRunThread->SetOnStartExecute([this](QObject*) { AnalysisStarted(); });
    FRunThread->SetOnEndExecute([this](QObject* t) { AnalysisFinished(t); });
    FRunThread->Start();
}

void TAnalysisRun::Stop() {
    if (!Running() && !AnyWorker())
        return;
    FRunning = false;
    FStopped = true;
    if (FRunThread) {
        FRunThread->Terminate();
        if (FDataSource)
            FDataSource->SetUserBreak(true);
    }
}

void TAnalysisRun::ReadConfigurationGuarded() {
    if (!FConfigurationStage)
        return;
    try {
        FConfigurationStage(*this);
    } catch (const std::exception& e) {
        SetError(QStringLiteral("Configuration file problem: ") + QString::fromUtf8(e.what()));
    }
}

void TAnalysisRun::AnalysisStarted() {
    FRunning = !FStopped;
    SetError({});
    SetStatus(QStringLiteral("Analysis execution started."));
}

QString AnalysisProgressText(int32_t AFirstSet, int32_t ALastSet, int32_t ASetsOnFile,
                             bool AWaitOnline) {
    QString text = QStringLiteral("Analysis: Processing from set %1, currently at set %2 of %3")
                       .arg(FormatWithThousands(AFirstSet), FormatWithThousands(ALastSet),
                            FormatWithThousands(ASetsOnFile));
    if (AWaitOnline)
        text += QStringLiteral(" (online)");
    return text;
}

void TAnalysisRun::ShowAnalysisProgress(bool AWaitOnline) {
    if (const TFileDataSource* s = FDataSource.get())
        SetStatus(
            AnalysisProgressText(s->FirstSetNo(), s->LastSetNo(), s->SetsOnFile(), AWaitOnline));
}

void TAnalysisRun::AnalysisFinished(QObject* AThread) {
    auto* thread = dynamic_cast<TThRunThread*>(AThread);
    if (thread)
        *FStatistics = thread->Statistics();
    // The file was changed while it was read: the run ends with that text (its
    // box was shown by the thread), and no report is made.
    if (thread && FDataSource && FDataSource->RecordingChanged()) {
        SetStatus(thread->ErrorText());
        return;
    }
    // Only an analysis that read the whole recording is reported: one that
    // ended short of its end (a set that cannot be read, a recording cut
    // short or holding more sets than its header counts, an exception) or
    // was stopped makes no report, and the report, result file and summary
    // line of an earlier whole run stay as they are.
    const TFileDataSource* source = FDataSource.get();
    const QString after =
        source && source->LastSetNo() >= 1
            ? QStringLiteral("after set ") + FormatWithThousands(source->LastSetNo())
            : QStringLiteral("before its first set");
    if (const QString why = thread ? thread->AbortReason() : QString(); !why.isEmpty()) {
        SetStatus(QStringLiteral("Analysis aborted %1: %2; no report written").arg(after, why));
        return;
    }
    if (FStopped) {
        SetStatus(QStringLiteral("Analysis stopped %1: no report written").arg(after));
        return;
    }
    SetStatus(QStringLiteral("Analysis execution finished."));
    if (Error().isEmpty() && FReportStage) {
        FReportThread =
            StartSimpleThread([this](QObject* t) { ThreadDone(t); }, [this] { BuildReport(); });
        Track(FReportThread);
    }
}

void TAnalysisRun::BuildReport() {
    FRunning = !FStopped;
    SetError({});
    try {
        FReportStage(*this);
        SetError({});
    } catch (const std::exception& e) {
        SetError(QString::fromUtf8(e.what()));
    }
    FRunning = false;
}

void TAnalysisRun::ThreadDone(QObject* AThread) {
    if (AThread == FRunThread)
        FRunThread = nullptr;
    else if (AThread == FReportThread)
        FReportThread = nullptr;
    FRunning = FRunning.load() && (FRunThread || FReportThread);
    // The analysis thread may end after the report worker has already failed: the
    // error is shown by the first of the two ends that sees it.
    QString error;
    {
        std::scoped_lock lock(FTextMutex);
        if (!FErrorShown)
            error = FError;
        FErrorShown = true;
    }
    if (!error.isEmpty())
        ShowMessage(error);
    Refresh();
}

} // namespace korvex
