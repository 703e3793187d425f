// listrum_drive FILE.tra START_SET END_SET START_INDEX [--screenshot=PNG]:
// runs Listrum's window on FILE as a user would. FILE is chosen as with
// "Browse..." (the overwrite warning is answered OK), the three numbers are
// typed into their edits, Start is pressed, the question is answered Yes and
// the run is waited for. Each box answered is printed as "box: TEXT ->
// ANSWER"; the last line is the status text at the end of the run ("Re-indexing
// completed successfully.", "Re-indexing failed!", or the text shown when FILE
// was refused). With --screenshot the window is saved as a PNG once the run
// has ended.
//
// Exit status 0 only when the run completed successfully; 1 otherwise; 2 for
// a wrong command line.

#include "apps/reindexer/ui/main_form_listrum.h"
#include "lib/ui/parts/widgets/panel_progress.h"
#include "lib/ui/parts/widgets/program_start.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "tests/support/drive/drive_output.h"
#include "tests/support/drive/drive_settings.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <cstdio>

using namespace korvex;

namespace {

int Usage() {
    std::fprintf(stderr, "usage: listrum_drive FILE.tra START_SET END_SET START_INDEX "
                         "[--screenshot=PNG]\n");
    return 2;
}

// Types Text into Edit as its whole content and leaves it with Return.
void Enter(QLineEdit* Edit, const QString& Text) {
    Edit->setFocus();
    Edit->selectAll();
    QTest::keyClicks(Edit, Text);
    QTest::keyClick(Edit, Qt::Key_Return);
}

} // namespace

int main(int argc, char** argv) {
    test::TDriveSettings settings;
    if (!settings.Valid("listrum_drive"))
        return 1;
    QApplication app(argc, argv);
    StartProgram(ListrumTitle());

    QStringList positional;
    QString shot;
    if (!test::DriveArguments(4, positional, shot))
        return Usage();
    for (int i = 1; i < 4; ++i) {
        bool ok = false;
        positional[i].toInt(&ok);
        if (!ok)
            return Usage();
    }

    // The overwrite warning and any error box are answered OK, the question
    // before the run Yes.
    test::TDriveBoxes boxes;

    bool done = false;
    {
        TMainFormListrum form;
        if (!test::ShowDrivenWindow(form, "listrum_drive"))
            return 1;
        form.SelectFile(positional[0]);
        if (form.BtnStart()->isEnabled()) {
            // The end set first, so that a start set above the file's first
            // set is not held below the old end.
            Enter(form.EdEndSet(), positional[2]);
            Enter(form.EdStartSet(), positional[1]);
            Enter(form.EdStartIndex(), positional[3]);
            boxes.Push(dialogs::mrYes);
            // The run stays on the window thread: the click returns when it
            // has ended.
            QTest::mouseClick(form.BtnStart(), Qt::LeftButton);
        }
        const QString status = form.PnProgress()->StatusText();
        done = !form.Running() && status == QStringLiteral("Re-indexing completed successfully.");
        test::PutBoxes(boxes);
        test::PutLine(QStringLiteral("sets %1 to %2 from index %3")
                          .arg(form.StartSet())
                          .arg(form.EndSet())
                          .arg(form.StartIndex()));
        if (!test::SaveDrivenWindow(form, shot, "listrum_drive"))
            done = false;
        test::PutLine(status);
    }
    FinishProgram();
    return done ? 0 : 1;
}
