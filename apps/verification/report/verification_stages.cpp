#include "apps/verification/report/verification_stages.h"

#include "apps/verification/analysis/analysis_run.h"
#include "apps/verification/analysis/dt_verify_pelkp.h"
#include "apps/verification/analysis/dt_verify_system.h"
#include "lib/ui/core/main_thread.h"
#include "platform/dialogs/messages/message_service.h"

namespace korvex {

TVerificationStages::TVerificationStages(TAnalysisRun& ARun, TReportSettings ASettings)
    : FSettings(std::move(ASettings)) {
    ARun.SetConfigurationStage([this](TAnalysisRun& r) { ReadConfigurationStage(r); });
    ARun.SetReportStage([this](TAnalysisRun& r) { ReportStage(r); });
}

TVerificationStages::TOutcome TVerificationStages::Outcome() const {
    std::scoped_lock lock(FOutcomeMutex);
    return FOutcome;
}

void TVerificationStages::ReadConfigurationStage(TAnalysisRun& ARun) {
    {
        std::scoped_lock lock(FOutcomeMutex);
        FOutcome = {};
    }
    ReadConfiguration(FConfig, FConfigFileName, ARun.SystemTamsel(),
                      [&ARun](const QString& s) { ARun.SetStatus(s); });
    ARun.SetRefPelkpCh(FConfig.FRefPelkpCh);
}

void TVerificationStages::ReportStage(TAnalysisRun& ARun) {
    TVerificationReport report(FConfig, ARun, FSettings);
    report.SetDrawer(FDrawer);
    report.SetConfirm(FConfirm);
    report.SetStopPoint(FStopPoint);
    // The outcome is kept whether the report ends normally or by its fault.
    struct TKeep {
        TVerificationStages& Stages;
        TVerificationReport& Report;
        ~TKeep() {
            std::scoped_lock lock(Stages.FOutcomeMutex);
            Stages.FOutcome = {Report.ReportFileName(), Report.IncResult(), Report.DiagramErrors()};
        }
    } keep{*this, report};
    if (auto* system = dynamic_cast<TDTVerifySystem*>(ARun.Processor()))
        report.BuildSystemReport(*system, ARun.SysDataFileName());
    else if (auto* channel = dynamic_cast<TDTVerifyPelkp*>(ARun.Processor()))
        report.BuildChannelReport(*channel, ARun.PelkpDataFileName());
    // The diagrams that show "n/a" are named once, after the report.
    if (!report.DiagramErrors().isEmpty()) {
        const QString text = report.DiagramErrors().join(QStringLiteral("\r\n"));
        RunInMainThread([&text] {
            dialogs::MessageDlg(text, dialogs::TMsgDlgType::mtWarning, {dialogs::TMsgDlgBtn::mbOK});
        });
    }
}

} // namespace korvex
