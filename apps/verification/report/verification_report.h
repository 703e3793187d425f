#pragma once

// The reports of a verification. The channel report fills the channel
// template's form fields and diagrams once per configured channel and collects
// the pages, one section each, in a new document; the system report fills the
// system template once. Each report appends its measurement rows to a
// tab-separated result file next to the PRI file (".plk.txt", ".sys.txt") and
// one line of remembered values per channel or system to a summary file
// ("pelkp.inc.txt", "sys.inc.txt"). The finished document is saved next to the
// PRI file and presented to the operator.
//
// Threads: a report runs on the report worker. The diagrams are filled into
// the window's diagram on the window thread while the report goes on; the
// drawer takes each one's drawing from it there, and the picture is drawn and
// encoded by the document's picture encoder on its threads (a renderer draws
// it on the window thread instead); a few diagrams are on their way at a
// time, and the report waits for all before the document is saved. The boxes that ask whether to go
// on run on the window thread too. Running() of the analysis run is polled between the steps so
// that Stop ends a report early.
//
// A stopped report loses nothing: the pages done so far are saved beside an
// earlier report, under the name of a stopped one (".plk.stopped.docx",
// ".sys.stopped.docx"), and say on their first page what they hold; the
// result file gets the rows of what the document holds, and no summary line
// is written for a channel or a system that is not whole. A channel that the
// operator skips at its box is named on the first page and in the status.
//
// The result rows and the summary lines are written once the document is
// saved, so that neither file holds the lines of a report that was not
// written, and neither costs the report: a result file of another user gets
// its rows beside it ("run.plk-2.txt"), and a line that cannot be written is
// told in a box. A template made before a field was added loses nothing the
// reader must know: what such a field says (the report is incomplete, a test
// was not evaluated and why) stands at the top of the first page instead.

#include "apps/verification/report/config_document.h"
#include "apps/verification/report/result_diagram.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace korvex {

class TAnalysisRun;
class TDTVerifyPelkp;
class TDTVerifySystem;
class TWordDocument;
class TWordSession;

inline const QString ChannelSummaryFileName = QStringLiteral("pelkp.inc.txt");
inline const QString SystemSummaryFileName = QStringLiteral("sys.inc.txt");

struct TReportSettings {
    QString ProgramFolder; // the templates, with a trailing delimiter
    QString SummaryFolder; // the summary files, with a trailing delimiter
    QString ReleaseNumber; // "q5VT"
    QString UserName;      // "Q5VUs"
};

class TVerificationReport {
public:
    // Answers whether to go on after a box with AText (OK: true).
    using TConfirm = std::function<bool(const QString& AText)>;
    // Called on the report worker at every point where the report looks
    // whether it was stopped, with the point's name ("channel 2: test 4");
    // tests stop the run there.
    using TStopPoint = std::function<void(const QString& APoint)>;

    TVerificationReport(const TVerificationConfig& AConfig, TAnalysisRun& ARun,
                        TReportSettings ASettings);
    ~TVerificationReport();
    TVerificationReport(const TVerificationReport&) = delete;
    TVerificationReport& operator=(const TVerificationReport&) = delete;

    // The window thread takes each diagram's drawing from the window, and the
    // picture is drawn where it is encoded; without one every diagram is "n/a".
    void SetDrawer(TDiagramDrawer AValue) { FDrawer = std::move(AValue); }
    // Called on the window thread; without one an OK/Cancel box is shown.
    void SetConfirm(TConfirm AValue) { FConfirm = std::move(AValue); }
    void SetStopPoint(TStopPoint AValue) { FStopPoint = std::move(AValue); }

    // Raise std::runtime_error with the report's message on a fault.
    void BuildChannelReport(TDTVerifyPelkp& AProcessor, const QString& APriFileName);
    void BuildSystemReport(TDTVerifySystem& AProcessor, const QString& APriFileName);

    // The saved report document; empty when no page was made.
    const QString& ReportFileName() const { return FReportFileName; }
    // The remembered fields of the last channel or system, "name=value".
    const QStringList& IncResult() const { return FIncResult; }
    // The diagrams that could not be drawn ("Error building diagram ...").
    const QStringList& DiagramErrors() const { return FDiagramErrors; }

    // The report document of a PRI file: ".plk.docx" or ".sys.docx"; of a
    // stopped report ".plk.stopped.docx" or ".sys.stopped.docx".
    static QString ReportDocumentName(const QString& APriFileName, bool ASystem,
                                      bool AStopped = false);
    // The form field on a report's first page that says it is incomplete.
    static inline const QString IncompleteField = QStringLiteral("Incomplete");

private:
    struct TWork;
    // Ends the report with AMessage (std::runtime_error).
    [[noreturn]] static void Raise(const QString& AMessage);
    // A result file or report document named after the PRI file must never be
    // one of the run's inputs, the PRI file or the configuration document (a
    // link of it, or a document the user named like the report): writing it
    // would destroy the data. AWhat names the output in the refusal.
    void RefuseOutputOverInput(const QString& AWhat, const QString& AOutputName,
                               const QString& APriFileName) const;
    void SetField(TWordDocument& ADoc, const QString& AName, const QString& AText, bool ARemember);
    // A field that says what the reader must know; a template without it
    // gets ANotice (when AText is not empty) at the top of the first page.
    void SetNoticeField(TWordDocument& ADoc, const QString& AName, const QString& AText,
                        const QString& ANotice);
    void SetField(TWordDocument& ADoc, const QString& AName, double AValue, bool ARemember,
                  int ADecimals);
    void SetIntField(TWordDocument& ADoc, const QString& AName, int64_t AValue, bool ARemember);
    // A value that a test measured: "n/a" in place of the value unless ATested.
    void SetMeasuredField(TWordDocument& ADoc, const QString& AName, bool ATested, double AValue,
                          bool ARemember, int ADecimals = 1);
    void SetMeasuredIntField(TWordDocument& ADoc, const QString& AName, bool ATested,
                             int64_t AValue, bool ARemember);
    void Remember(const QString& AName, const QString& AText);
    // A line of the result file, written once the report is; held back while
    // HoldResultLines is set.
    void WriteResultLine(const QString& AText);
    void WriteResultLines(const QStringList& ALines);
    // From now on the result lines and the notices wait for
    // WriteHeldResultLines (those of a channel whose page may still be
    // stopped); DropHeldResultLines forgets them.
    void HoldResultLines() { FHoldResult = true; }
    void WriteHeldResultLines();
    void DropHeldResultLines() {
        FHeldLines.clear();
        FHeldNotices.clear();
    }
    // Makes diagram ANumber, writes its rows and places its picture at its
    // placeholder's size; the picture is taken from the window's diagram on
    // the window thread, and drawn and encoded while the report goes on. A diagram that cannot be
    // drawn or placed shows "n/a" and adds AFailure to the diagram errors, in the order of the
    // diagrams. The diagram of a test that was not run (ATested false) writes no rows and shows
    // "n/a", without a failure.
    void PlaceDiagram(TWordDocument& ADoc, int ANumber, double AWidthMm, double AHeightMm,
                      bool ALogX, int ACount, const TDiagramSteps& ASteps, double ALimit,
                      bool ATested, const QString& AFailure);
    // Waits for the diagrams on their way beyond the AKeep last ones, oldest
    // first (each within a limit), and names those that failed.
    void SettleDiagrams(size_t AKeep);
    QString SummaryValue(int AIndex) const;
    // The remembered values under their names, as a line of the summary
    // file AFileName once the report is written (WriteOutputFiles).
    void AppendSummaryLine(const QString& AFileName);
    // The summary file that takes the lines of AHeader, chosen once per
    // report; empty with AWhy when none can. A summary file whose first line
    // names other fields is never appended to: the lines go to the first file
    // beside it ("pelkp.inc-2.txt", ...) that is new or has the same names,
    // and a box says so once per report.
    QString SummaryFileFor(const QString& AFileName, const QString& AHeader, QString& AWhy);
    // After the document was saved: the result rows, then the summary lines.
    // Neither costs the report: a result file of another user gets its rows
    // in the first file beside it that is the user's own, with a box that
    // names whose file it is; rows or lines that cannot be written are told
    // in a box, once for each file.
    void WriteOutputFiles();
    void WriteResultRows();
    void WriteSummaryLines();
    // AText into the field AName of ADoc; without that field in the template,
    // a notice before all others on the first page.
    void SetLeadingNoticeField(TWordDocument& ADoc, const QString& AName, const QString& AText);
    // The notices of the fields that the template lacks, at the top of the
    // first page of ADocument.
    void PlaceNotices(TWordDocument& ADocument);
    bool ConfirmError(const QString& AText);
    void ShowWarning(const QString& AText);
    // False once the report was stopped (APoint names the place, see
    // TStopPoint).
    bool GoOn(const QString& APoint);
    // The report was stopped and holds AHolds ("channels 1 to 1 of 64", empty:
    // nothing): the first page of ADocument, when given, says that it is
    // incomplete, followed by AAlso when given, and the status says so too,
    // with AShortHolds when given (the status panel has one line).
    void Stopped(const QString& AHolds, TWordDocument* ADocument, const QString& AShortHolds = {},
                 const QString& AAlso = {});
    // Takes AFileName as the result file once both outputs of the run (it
    // and the report document of ASystem) have been compared with the inputs,
    // so that a refusal comes before anything is created. The file is opened
    // when the rows are written.
    void OpenResultFile(const QString& AFileName, const QString& APriFileName, bool ASystem);
    // A file beside the result file that is none of the run's inputs.
    bool IsInput(const QString& AFileName) const;
    // Fills the work document for one channel; false when the report was stopped.
    bool ChannelPage(TDTVerifyPelkp& AProcessor, const TChData& ARow, TWordDocument& AWork);

    const TVerificationConfig& FConfig;
    TAnalysisRun& FRun;
    TReportSettings FSettings;
    TDiagramDrawer FDrawer;
    TConfirm FConfirm;
    TStopPoint FStopPoint;
    QString FResultFileName;
    QString FPriFileName;
    QStringList FResultLines; // the rows to write once the report is written
    bool FHoldResult = false;
    QStringList FHeldLines; // result lines of a page not in the report yet
    // The notices of the fields that the template lacks, and those of the
    // page not in the report yet.
    QStringList FNotices;
    QStringList FHeldNotices;
    struct TSummaryLine {
        QString FileName; // "pelkp.inc.txt"
        QString Header;
        QString Values;
    };
    std::vector<TSummaryLine> FSummaryLines; // to append once the report is written
    // The summary file of each summary file name, once chosen.
    QHash<QString, QString> FSummaryFiles;
    bool FStopped = false;
    QString FStoppedHolds; // what a stopped report holds
    QStringList FSkipped;  // the configured channels skipped at their box, in order
    struct TDiagramInFlight;
    std::deque<std::shared_ptr<TDiagramInFlight>> FInFlight; // oldest first
    QStringList FIncResult;
    QStringList FDiagramErrors;
    QString FReportFileName;
    int FChannel = 0; // the channel of the diagrams being made
};

} // namespace korvex
