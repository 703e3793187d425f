// quorrel_drive [--system] FILE.pri CONFIG.docx [--screenshot=PNG]: runs
// Quorrel's window on a recorded channel verification (with --system: a
// system verification) and its configuration document as a user would. Both
// files are chosen with the window's "Browse..." buttons of the verification's
// group, its start button ("PelkP Start" or "System Start") is pressed, and the
// analysis and the report are waited for. The report document is saved beside
// the PRI file (it is not opened on the desktop). Each box answered is printed
// as "box: TEXT -> ANSWER"; then the verdict of each channel (or of the
// system) as its report states it, with the values of each test that did not
// pass ("channel 2: At least 1 test failed; test 5 failed: ..."); then the
// report, result and summary files; the last line is the status text at the
// end. With --screenshot the window is saved as a PNG once the run has ended.
// The settings and the summary files of the run go to a temporary folder,
// never the user's own.
//
// Exit status 0 only when the report was written; 1 otherwise; 2 for a wrong
// command line.

#include "apps/verification/analysis/analysis_run.h"
#include "apps/verification/report/verification_stages.h"
#include "apps/verification/report/verify_text.h"
#include "apps/verification/ui/main_form.h"
#include "lib/files/file_utils.h"
#include "lib/ui/parts/widgets/group_button.h"
#include "lib/ui/parts/widgets/program_start.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "platform/shell/desktop/launcher.h"
#include "platform/wordproc/docx_package.h"
#include "platform/wordproc/word_document.h"
#include "tests/support/drive/drive_output.h"
#include "tests/support/drive/drive_settings.h"
#include "tests/support/drive/serve_worker.h"

#include <QApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace korvex;

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: quorrel_drive [--system] FILE.pri CONFIG.docx [--screenshot=PNG]\n");
    return 2;
}

// A run of a large file takes its time; the driver gives up after 10 minutes.
constexpr qint64 kMaxRunMS = 600000;

// The values that each test of a report judges, in the report's words: each
// {Field} stands for the value of that form field.
struct TReportTest {
    int Number;
    const char* Values;
};

const std::vector<TReportTest> ChannelTests{
    {1, "hits {T1H}, cascaded hits {T1CH}"},
    {2, "hits {T2H}, cascaded hits {T2CH}"},
    {3, "duration: largest deviation {Dmaxd} % (allowed {Dmaxa} %), energy: largest deviation "
        "{Emaxd} % (allowed {Emaxa} %), counts: largest deviation {Cmaxd} % (allowed {Cmaxa} %)"},
    {4, "rise time 1: largest deviation {Rmaxd} %, rise time 2: largest deviation {R2maxd} % "
        "(allowed {Rmaxa} %), points {HPts} and {LPts} (at least {HPtsmin})"},
    {5, "correction factor {CorrFact} dB (allowed {CorrMin} to {CorrMax} dB), amplitude: largest "
        "deviation {A5maxd} dB (allowed {A5maxa} dB), energy: largest deviation {E5maxd} % "
        "(allowed {E5maxa} %)"},
    {6, "RMS: largest deviation {RMSSmaxd} % (allowed {RMSSmaxa} %), threshold: largest "
        "deviation {Thrmaxd} dB (allowed {Thrmaxa} dB)"},
    {7, "amplitude {CalAmp} dB"}};

const std::vector<TReportTest> SystemTests{{1, "{P1dB} dB (allowed {Min1dB} to {Max1dB} dB)"},
                                           {2, "{P2dB} dB (allowed {Min2dB} to {Max2dB} dB)"},
                                           {3, "{P3dB} dB (allowed {Min3dB} to {Max3dB} dB)"},
                                           {4, "errors: {FlagErrorString}"},
                                           {5, "errors: {PAErrorString}"}};

// "test 5 failed: ..., amplitude: largest deviation -2.2 dB (allowed 1.0 dB), ...";
// a value that is "n/a" goes without its unit. A test that could not be
// evaluated says why: "test 3 failed (not evaluated: no frequency measured): ...".
QString TestVerdict(const TReportTest& ATest, const QHash<QString, QString>& AFields) {
    static const QRegularExpression field(QStringLiteral("\\{(\\w+)\\}"));
    static const QRegularExpression notAvailable(QStringLiteral("n/a (dB|%)"));
    QString values = QString::fromUtf8(ATest.Values);
    for (QRegularExpressionMatch m = field.match(values); m.hasMatch(); m = field.match(values))
        values.replace(m.capturedStart(), m.capturedLength(),
                       AFields.value(m.captured(1)).trimmed());
    values.replace(notAvailable, QStringLiteral("n/a"));
    QString verdict = AFields.value(QStringLiteral("T%1passed").arg(ATest.Number));
    QString reason = AFields.value(QStringLiteral("T%1Reason").arg(ATest.Number)).trimmed();
    if (reason.endsWith(u'.'))
        reason.chop(1);
    if (!reason.isEmpty())
        verdict += QStringLiteral(" (") + reason.front().toLower() + reason.mid(1) + u')';
    return QStringLiteral("test %1 %2: %3").arg(ATest.Number).arg(verdict, values);
}

TTestResult ResultOfVerdict(const QString& AVerdict) {
    for (const TTestResult r : {trNotTested, trFailed, trPassed})
        if (AVerdict == VerdictText(r))
            return r;
    return trFailed;
}

// The verdict lines of a saved report, one per channel page (or one for the
// system): the report's overall verdict and each test that did not pass.
QStringList ReportVerdicts(const QString& AReport, bool ASystem) {
    std::vector<QHash<QString, QString>> sections;
    try {
        const TWordDocument doc(TDocxPackage::FromFile(AReport));
        // Each page repeats the template's fields, its first field first.
        for (int i = 1; i <= doc.FormFieldCount(); ++i) {
            if (sections.empty() || doc.FormFieldName(i) == doc.FormFieldName(1))
                sections.emplace_back();
            sections.back().insert(doc.FormFieldName(i), doc.FormFieldResult(i));
        }
    } catch (const std::exception& e) {
        return {QStringLiteral("verdict: the report cannot be read: ") +
                QString::fromUtf8(e.what())};
    }
    QStringList lines;
    for (const QHash<QString, QString>& fields : sections) {
        QStringList notPassed;
        std::vector<TTestResult> results;
        for (const TReportTest& test : ASystem ? SystemTests : ChannelTests) {
            const QString verdict = fields.value(QStringLiteral("T%1passed").arg(test.Number));
            results.push_back(ResultOfVerdict(verdict));
            if (verdict != QLatin1String("passed"))
                notPassed << TestVerdict(test, fields);
        }
        // The system report has no overall result of its own: it is said as
        // the channel report says it.
        const QString verdict =
            ASystem ? OverallResultText(results) : fields.value(QStringLiteral("Result"));
        QString line = ASystem ? QStringLiteral("system")
                               : QStringLiteral("channel ") + fields.value(QStringLiteral("Chan"));
        line += QStringLiteral(": ") + verdict;
        if (!notPassed.isEmpty())
            line += QStringLiteral("; ") + notPassed.join(QStringLiteral("; "));
        lines << line;
    }
    return lines;
}

} // namespace

int main(int argc, char** argv) {
    test::TDriveSettings settings;
    if (!settings.Valid("quorrel_drive"))
        return 1;
    // --system is taken out before the window's own command line is read.
    std::vector<char*> arguments(argv, argv + argc);
    const auto systemOption =
        std::find_if(arguments.begin() + (argc > 0 ? 1 : 0), arguments.end(),
                     [](const char* a) { return std::strcmp(a, "--system") == 0; });
    const bool system = systemOption != arguments.end();
    if (system)
        arguments.erase(systemOption);
    int count = int(arguments.size());
    arguments.push_back(nullptr);
    QApplication app(count, arguments.data());
    StartProgram(QuorrelTitle());

    QStringList positional;
    QString shot;
    if (!test::DriveArguments(2, positional, shot))
        return Usage();
    const QString pri = QFileInfo(positional[0]).absoluteFilePath();
    const QString config = QFileInfo(positional[1]).absoluteFilePath();

    // The finished report stays a file.
    test::TDriveBoxes boxes;
    TRecordingLauncher launcher;
    TScopedShellLauncher launcherScope(launcher);

    bool done = false;
    {
        TMainForm form;
        form.SetProgramFolder(QStringLiteral(KORVEX_TEMPLATE_DIR));
        QString choice;
        form.SetFileChooser([&choice](const QString&, const QString&, const QString&,
                                      const QString&, const QString&) { return choice; });
        if (!test::ShowDrivenWindow(form, "quorrel_drive"))
            return 1;
        choice = config;
        QTest::mouseClick(form.GrpConfig()->Button(), Qt::LeftButton);
        choice = pri;
        QTest::mouseClick((system ? form.GrpSystem() : form.GrpPelkp())->Button(), Qt::LeftButton);
        QPushButton* start = system ? form.BtnSysStart() : form.BtnStart();
        if (start->isEnabled()) {
            QTest::mouseClick(start, Qt::LeftButton);
            // The analysis and the report go on in their workers; the window
            // serves their calls.
            test::ServeWorkerUntil([&form] { return !form.Busy(); }, kMaxRunMS);
        }
        form.TmrStatusTimer();
        const auto outcome = form.Stages().Outcome();
        done = !form.Busy() && !outcome.ReportFileName.isEmpty() &&
               QFileInfo(outcome.ReportFileName).isFile();
        test::PutBoxes(boxes);
        for (const QString& error : outcome.DiagramErrors)
            test::PutLine(QStringLiteral("diagram: ") + error);
        if (!outcome.ReportFileName.isEmpty())
            for (const QString& line : ReportVerdicts(outcome.ReportFileName, system))
                test::PutLine(line);
        test::PutLine(QStringLiteral("report file: ") + outcome.ReportFileName);
        test::PutLine(
            QStringLiteral("result file: ") +
            ChangeFileExt(pri, system ? QStringLiteral(".sys.txt") : QStringLiteral(".plk.txt")));
        test::PutLine(QStringLiteral("summary file: ") + form.Stages().Settings().SummaryFolder +
                      (system ? SystemSummaryFileName : ChannelSummaryFileName));
        if (!test::SaveDrivenWindow(form, shot, "quorrel_drive"))
            done = false;
        test::PutLine(form.StatusText());
    }
    FinishProgram();
    return done ? 0 : 1;
}
