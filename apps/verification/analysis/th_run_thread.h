#pragma once

// The analysis thread of a verification: it steps the data source in cycles of
// SetsPerCycle sets and, between the cycles, has the window show the progress
// and the source update itself, each through a call that runs on the window
// thread. It stops at the end of the data, on an error, or when it is asked to
// terminate.

#include "lib/dataflow/source/process_types.h"
#include "lib/ui/core/thread_ex.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <mutex>

namespace korvex {

class TFileDataSource;

struct TRunStatistics {
    bool Valid = false;
    int32_t TimeTotal = 0;   // ms
    int32_t TimeProcess = 0; // ms
    int32_t SetsProcessed = 0;
    TProcessResult ProcessResult = prUndefined;
};

using TOnAnalyzing = std::function<void(bool WaitOnline)>;

class TThRunThread : public TThreadEx {
public:
    // Created suspended and freeing itself after its end; ADataSource is not owned
    // and must outlive the thread.
    TThRunThread(TProcessMode AProcessMode, TFileDataSource* ADataSource);
    ~TThRunThread() override;

    // Read them after the thread's end (OnEndExecute or OnTerminate).
    const TRunStatistics& Statistics() const { return FStatistics; }
    TProcessResult ProcessResult() const { return FStatistics.ProcessResult; }
    // The text of the box shown when the analysis was aborted; empty otherwise.
    QString ErrorText() const;
    // Why the analysis ended before the end of the data, in a few words for
    // the one-line status ("the next set cannot be read", "an unexpected
    // error occurred", "the recording holds more sets than its header
    // counts: …"; the box says it in full); empty when it reached the end of
    // the recording or was stopped.
    QString AbortReason() const;

    int UpdOnlInterval = 1000; // ms
    int UpdOffInterval = 3000; // ms
    int StatusInterval = 250;  // ms
    int SetsPerCycle = 1000;

    void SetOnStatus(TOnAnalyzing AValue) { FOnStatus = std::move(AValue); }
    void SetOnStartExecute(TNotifyEvent AValue) { FOnStartExecute = std::move(AValue); }
    void SetOnEndExecute(TNotifyEvent AValue) { FOnEndExecute = std::move(AValue); }

protected:
    void Execute() override;

private:
    void CallStatus(bool AWaitOnline);
    void CallUpdate(bool AWaitOnline);
    void ShowAbortMessage();

    TProcessMode FProcessMode;
    TFileDataSource* FDataSource; // not owned
    TRunStatistics FStatistics;
    TOnAnalyzing FOnStatus;
    TNotifyEvent FOnStartExecute;
    TNotifyEvent FOnEndExecute;
    mutable std::mutex FErrorMutex; // guards FErrorText and FAbortReason
    QString FErrorText;
    QString FAbortReason;
};

} // namespace korvex
