#pragma once

// The sequence of a verification start: the configuration stage in a worker
// while the window thread waits, the analysis thread stepping the chosen PRI file
// through the verification control, and the report stage in a worker. The
// configuration and report stages are injected (the configuration document and
// the reports are separate parts); the window owns one run and shows its status.
// Only an analysis that read the whole recording is reported: one that ended
// short of its end or was stopped ends the run with a status that says where
// and why, and the files of an earlier report stay as they are.
//
// Threads: Start, Stop, the hand-overs between the stages and every notification
// run on the window thread; the stages run on their workers. Running is an atomic
// flag, the status and error texts are guarded by a mutex, the thread pointers
// are touched on the window thread only.

#include "lib/dataflow/tree/data_control.h"
#include "lib/sources/data_source_aet3.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace korvex {

class TFileDataSource;
class TThread;
class TThRunThread;
struct TRunStatistics;

// "Analysis: Processing from set 1, currently at set 12,345 of 20,000", with
// " (online)" while the file is still being written; numbers with the thousands
// separators of the user's locale.
QString AnalysisProgressText(int32_t AFirstSet, int32_t ALastSet, int32_t ASetsOnFile,
                             bool AWaitOnline);

class TAnalysisRun {
public:
    // A stage body; it runs on its worker thread and reports a fault by throwing
    // a std::exception whose text is shown.
    using TStage = std::function<void(TAnalysisRun& ARun)>;

    TAnalysisRun();
    // Stops the run and waits for its workers (pumping the window thread's events).
    ~TAnalysisRun();
    TAnalysisRun(const TAnalysisRun&) = delete;
    TAnalysisRun& operator=(const TAnalysisRun&) = delete;

    // The configuration reader: fills the reference channel (SetRefPelkpCh).
    void SetConfigurationStage(TStage AStage) { FConfigurationStage = std::move(AStage); }
    // The report builder of the processor (Processor()); it polls Running().
    void SetReportStage(TStage AStage) { FReportStage = std::move(AStage); }
    // Called on the window thread whenever the controls should be refreshed.
    void SetOnRefresh(std::function<void()> AValue) { FOnRefresh = std::move(AValue); }

    void SetPelkpDataFileName(const QString& AValue) { FPelkpDataFileName = AValue; }
    void SetSysDataFileName(const QString& AValue) { FSysDataFileName = AValue; }
    const QString& PelkpDataFileName() const { return FPelkpDataFileName; }
    const QString& SysDataFileName() const { return FSysDataFileName; }
    int RefPelkpCh() const { return FRefPelkpCh.load(); }
    void SetRefPelkpCh(int AValue) { FRefPelkpCh.store(AValue); }
    bool SystemTamsel() const { return FSystemTamsel; }

    // A start button: ASystem for the system verification. Ignored while a run
    // is in progress or a worker still exists.
    void Start(bool ASystem);
    // Ends the run: the analysis thread is asked to terminate, the report is not
    // started, and a running report stage sees Running() go false.
    void Stop();

    bool Running() const { return FRunning.load(); }
    // A worker (configuration, analysis or report) exists; the window must not
    // close then.
    bool AnyWorker() const { return FRunThread || FReportThread || FLiveWorkers > 0; }
    bool CanClose() const { return !Running() && !AnyWorker(); }

    QString Status() const;
    void SetStatus(const QString& AText);
    QString Error() const;
    void SetError(const QString& AText);

    // The source and the processor of the last start; they stay until the next
    // start or the run's end.
    TFileDataSource* DataSource() const { return FDataSource.get(); }
    TDataControl* Processor() const { return FProcessor; }
    // The statistics of the last analysis (Valid false before one has ended).
    const TRunStatistics& Statistics() const;

private:
    void ThreadDone(QObject* AThread);
    void AnalysisStarted();
    void ShowAnalysisProgress(bool AWaitOnline);
    void AnalysisFinished(QObject* AThread);
    void ReadConfigurationGuarded();
    void BuildReport();
    void Refresh();
    void WaitForWorkers();
    // Counts the worker until its object is freed.
    void Track(QObject* AWorker);

    TStage FConfigurationStage;
    TStage FReportStage;
    std::function<void()> FOnRefresh;

    std::atomic<bool> FRunning{false};
    std::atomic<bool> FStopped{false};
    mutable std::mutex FTextMutex; // guards FError, FErrorShown and FStatus
    QString FError;
    bool FErrorShown = false; // FError has been shown; each error text is shown once
    QString FStatus;
    TOwnedControl<TDataSourceAET3> FDataSource;
    TDataControl* FProcessor = nullptr; // owned by the data source
    TThRunThread* FRunThread = nullptr; // frees itself after ThreadDone
    TThread* FReportThread = nullptr;   // the configuration, later the report worker
    int FLiveWorkers = 0;               // workers whose objects are not freed yet
    bool FSystemTamsel = false;
    QString FPelkpDataFileName;
    QString FSysDataFileName;
    std::atomic<int> FRefPelkpCh{0};
    std::unique_ptr<TRunStatistics> FStatistics;
};

} // namespace korvex
