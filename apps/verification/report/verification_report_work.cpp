#include "apps/verification/report/verification_report_work.h"

#include "apps/verification/analysis/analysis_run.h"
#include "apps/verification/report/verify_text.h"
#include "lib/files/file_utils.h"
#include "lib/ui/core/main_thread.h"
#include "platform/wordproc/word_error.h"

namespace korvex {

TVerificationReport::TWork::TWork(TVerificationReport& AReport) : Report(AReport) {
    Report.FReportFileName.clear();
    Report.FDiagramErrors.clear();
    Report.FStopped = false;
    Report.FStoppedHolds.clear();
    Report.FSkipped.clear();
    Report.FHoldResult = false;
    Report.FHeldLines.clear();
    Report.FResultLines.clear();
    Report.FResultFileName.clear();
    Report.FNotices.clear();
    Report.FHeldNotices.clear();
    Report.FSummaryLines.clear();
    Report.FSummaryFiles.clear();
    Report.FRun.SetStatus(QStringLiteral("Opening Word..."));
    if (!Word.StartWord(false))
        Raise(QStringLiteral("No Word found in the system."));
    Word.SetVisible(false);
    Word.SetFileWriter(&ReplaceFileThroughDevice);
}

void TVerificationReport::TWork::Present(const QString& APriFileName, bool ASystem) {
    // Every diagram is drawn (and its failure named) before the document is saved.
    Report.SettleDiagrams(0);
    Report.FReportFileName = ReportDocumentName(APriFileName, ASystem, Report.FStopped);
    Report.RefuseOutputOverInput(QStringLiteral("report"), Report.FReportFileName, APriFileName);
    try {
        Report.PlaceNotices(*ResultDocument);
        Word.EnableUpdate(true);
        Word.SetVisible(true);
        RunInMainThread([this] { Word.Present(*ResultDocument, Report.FReportFileName); });
        Written = true;
    } catch (const EWordError& e) {
        // The box names the document and the system's reason.
        Report.FReportFileName.clear();
        Raise(QStringLiteral("Error building report.\r") + e.Message());
    }
    // Only a report that was written has its rows and summary lines.
    Report.WriteOutputFiles();
}

TVerificationReport::TWork::~TWork() {
    // The window thread may still be drawing for this report.
    Report.SettleDiagrams(0);
    Word.DestroyDocument(WorkDocument, true);
    Word.DestroyDocument(ResultDocument, true);
    if (Word.Connected()) {
        Word.EnableUpdate(true);
        Word.SetVisible(true);
    }
    Word.CloseWord();
    // Completed only with a whole, written document: every box answered
    // Cancel, a stop before the first page or a fault leaves none; a stopped
    // report says what it holds (with the number of channels skipped between
    // its first and its last), any other the channels skipped at their box.
    const QString skipped = Report.FSkipped.isEmpty()
                                ? QString()
                                : QStringLiteral("; %1 %2 skipped")
                                      .arg(Report.FSkipped.size() == 1 ? QStringLiteral("channel")
                                                                       : QStringLiteral("channels"),
                                           ListText(Report.FSkipped));
    if (Report.FStopped && Written)
        Report.FRun.SetStatus(
            QStringLiteral("Report stopped: %1 are in the report").arg(Report.FStoppedHolds));
    else if (Report.FStopped && Report.FStoppedHolds.isEmpty())
        Report.FRun.SetStatus(QStringLiteral("Report stopped: no report written") + skipped);
    else
        Report.FRun.SetStatus(
            (Written ? QStringLiteral("Report completed") : QStringLiteral("No report written")) +
            skipped);
}

} // namespace korvex
