// quorrel_drive [--system] FILE.pri CONFIG.docx [--screenshot=PNG]: runs
// Quorrel's window on a recorded channel verification (with --system: a
// system verification) and its configuration document as a user would. Both
// files are chosen with the window's "Browse..." buttons of the verification's
// group, its start button ("PelkP Start" or "System Start") is pressed, and the
// analysis and the report are waited for. The report document is saved beside
// the PRI file (it is not opened on the desktop). Each box answered is printed
// as "box: TEXT -> ANSWER"; then the report, result and summary files; the
// last line is the status text at the end. With --screenshot the window is
// saved as a PNG once the run has ended.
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

} // namespace

int main(int argc, char** argv) {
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
