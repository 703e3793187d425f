// sortex_drive FILE.scf FILE.tra [--screenshot=PNG] [--write-over=OTHER.tra]:
// runs Sortex's window on
// the two files as a user would. The classifier and the TRA file are chosen
// with the window's "Browse" buttons, Start is pressed and the run is waited
// for; the report, the splitting script and the feature file go where the
// program puts them (beside the TRA file). Each box answered is printed as
// "box: TEXT -> ANSWER"; then the three output names; the last line is the
// status text at the end ("Done. Click on "Show Report File" for results.",
// or the error of a run that failed). With --screenshot the window is saved
// as a PNG once the run has ended. With --write-over the bytes of OTHER.tra
// are written over FILE.tra in place once Start is pressed, before the first
// set is read: another recording copied over the one walked.
//
// Exit status 0 only when the run ended normally; 1 otherwise; 2 for a wrong
// command line.

#include "apps/classifier/ui/main_form_sortex.h"
#include "lib/ui/parts/widgets/group_button.h"
#include "lib/ui/parts/widgets/program_start.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "tests/support/drive/drive_output.h"
#include "tests/support/drive/drive_settings.h"
#include "tests/support/drive/write_over.h"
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
    std::fprintf(stderr, "usage: sortex_drive FILE.scf FILE.tra [--screenshot=PNG] "
                         "[--write-over=OTHER.tra]\n");
    return 2;
}

// A run of a large file takes its time; the driver gives up after 10 minutes.
constexpr qint64 kMaxRunMS = 600000;

} // namespace

int main(int argc, char** argv) {
    test::TDriveSettings settings;
    if (!settings.Valid("sortex_drive"))
        return 1;
    QApplication app(argc, argv);
    StartProgram(SortexTitle());

    QStringList positional;
    QString shot, writeOver;
    if (!test::DriveArguments(2, positional, shot, &writeOver))
        return Usage();
    const QString scf = QFileInfo(positional[0]).absoluteFilePath();
    const QString tra = QFileInfo(positional[1]).absoluteFilePath();

    test::TDriveBoxes boxes;

    bool done = false;
    {
        TMainFormSortex form;
        form.SetClassifierChooser([&scf](QWidget*) { return scf; });
        form.SetTraChooser([&tra](QWidget*) { return tra; });
        if (!test::ShowDrivenWindow(form, "sortex_drive"))
            return 1;
        QTest::mouseClick(form.GrpClass()->Button(), Qt::LeftButton);
        if (form.GrpTRAFile()->isEnabled())
            QTest::mouseClick(form.GrpTRAFile()->Button(), Qt::LeftButton);
        bool ended = false;
        bool writtenOver = true;
        if (form.BtnStart()->isEnabled()) {
            QTest::mouseClick(form.BtnStart(), Qt::LeftButton);
            // The worker waits for the window to begin its data.
            if (!writeOver.isEmpty() && !test::WriteOverInPlace(tra, writeOver)) {
                std::fprintf(stderr, "sortex_drive: the file could not be written over\n");
                writtenOver = false;
            }
            // The run goes on in its worker; the window serves its calls.
            ended = test::ServeWorkerUntil([&form] { return !form.Running(); }, kMaxRunMS);
        }
        done = ended && writtenOver && form.Done() && form.RunError().isEmpty();
        test::PutBoxes(boxes);
        test::PutLine(QStringLiteral("feature file: ") + form.OutputFile());
        test::PutLine(QStringLiteral("report file: ") + form.ReportFileName());
        test::PutLine(QStringLiteral("splitting file: ") + form.SplitFileName());
        if (!test::SaveDrivenWindow(form, shot, "sortex_drive"))
            done = false;
        test::PutLine(form.StatusText().replace(QLatin1Char('\n'), QLatin1Char(' ')));
    }
    FinishProgram();
    return done ? 0 : 1;
}
