#pragma once

// The stages of Quorrel's analysis run: reading the configuration document
// before the run and building the channel or the system report after it. The
// object installs both into the run and keeps the configuration and the
// outcome of the last report.
//
// Threads: the stages run on the run's workers; the outcome is read on the
// window thread after the report worker has ended (guarded by a mutex).

#include "apps/verification/report/config_document.h"
#include "apps/verification/report/verification_report.h"

#include <QString>
#include <QStringList>

#include <mutex>

namespace korvex {

class TAnalysisRun;

class TVerificationStages {
public:
    TVerificationStages(TAnalysisRun& ARun, TReportSettings ASettings);
    TVerificationStages(const TVerificationStages&) = delete;
    TVerificationStages& operator=(const TVerificationStages&) = delete;

    // Set on the window thread while no stage runs.
    void SetConfigFileName(const QString& AValue) { FConfigFileName = AValue; }
    void SetSettings(TReportSettings AValue) { FSettings = std::move(AValue); }
    const TReportSettings& Settings() const { return FSettings; }
    void SetRenderer(TDiagramRenderer AValue) { FDrawer = DrawnOnWindowThread(std::move(AValue)); }
    void SetDrawer(TDiagramDrawer AValue) { FDrawer = std::move(AValue); }
    void SetConfirm(TVerificationReport::TConfirm AValue) { FConfirm = std::move(AValue); }
    void SetStopPoint(TVerificationReport::TStopPoint AValue) { FStopPoint = std::move(AValue); }

    // The configuration of the last start (read while no stage runs).
    const TVerificationConfig& Config() const { return FConfig; }

    struct TOutcome {
        QString ReportFileName; // empty when no document was made
        QStringList IncResult;
        QStringList DiagramErrors;
    };
    TOutcome Outcome() const;

private:
    void ReadConfigurationStage(TAnalysisRun& ARun);
    void ReportStage(TAnalysisRun& ARun);

    TReportSettings FSettings;
    QString FConfigFileName;
    TDiagramDrawer FDrawer;
    TVerificationReport::TConfirm FConfirm;
    TVerificationReport::TStopPoint FStopPoint;
    TVerificationConfig FConfig;
    mutable std::mutex FOutcomeMutex; // guards FOutcome
    TOutcome FOutcome;
};

} // namespace korvex
