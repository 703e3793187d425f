// quorrel_drive FILE.pri CONFIG.docx [--screenshot=PNG]: runs Quorrel's window
// on a recorded channel verification and its configuration document as a user
// would. Both files are chosen with the window's "Browse..." buttons, "PelkP
// Start" is pressed, and the analysis and the report are waited for. The
// report document is saved beside the PRI file (it is not opened on the
// desktop). Each box answered is printed as "box: TEXT -> ANSWER"; then the
// report, result and summary files; the last line is the status text at the
// end. With --screenshot the window is saved as a PNG once the run has ended.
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
#include "tests/support/drive/drive_output.h"
#include "tests/support/drive/serve_worker.h"

#include <QApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <cstdio>

using namespace korvex;

namespace {

int Usage() {
    std::fprintf(stderr, "usage: quorrel_drive FILE.pri CONFIG.docx [--screenshot=PNG]\n");
    return 2;
}

// A run of a large file takes its time; the driver gives up after 10 minutes.
constexpr qint64 kMaxRunMS = 600000;

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    StartProgram(QuorrelTitle(), QuorrelRelease());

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
        QTest::mouseClick(form.GrpPelkp()->Button(), Qt::LeftButton);
        if (form.BtnStart()->isEnabled()) {
            QTest::mouseClick(form.BtnStart(), Qt::LeftButton);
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
        test::PutLine(QStringLiteral("report file: ") + outcome.ReportFileName);
        test::PutLine(QStringLiteral("result file: ") +
                      ChangeFileExt(pri, QStringLiteral(".plk.txt")));
        test::PutLine(QStringLiteral("summary file: ") + form.Stages().Settings().SummaryFolder +
                      ChannelSummaryFileName);
        if (!test::SaveDrivenWindow(form, shot, "quorrel_drive"))
            done = false;
        test::PutLine(form.StatusText());
    }
    FinishProgram();
    return done ? 0 : 1;
}
