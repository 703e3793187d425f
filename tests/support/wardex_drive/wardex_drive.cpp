// wardex_drive FILE.pri [--screenshot=PNG] [--write-over=OTHER.pri]: runs
// Wardex's window on FILE as a
// user would. FILE is chosen as with "Browse...", Start is pressed, the run
// is waited for and every message box is answered OK. Printed: the summary of
// the set-up ("summary: LINE" each), the status at the end ("status: TEXT"),
// each box answered ("box: TEXT -> OK") and, last, the text of the final box
// ("n output file(s) have been created.", after the box of the error that
// ended the run, if any; or that error alone where no count follows).
// With --screenshot the window is saved as a PNG once the run has ended. With
// --write-over the bytes of OTHER.pri are written over FILE in place when the
// conversion first lets the window handle its messages: another recording
// copied over the one converted.
//
// Exit status 0 only when the conversion ran to its end without an error; 1
// otherwise; 2 for a wrong command line.

#include "apps/converter/conversion/wardex_converter.h"
#include "apps/converter/ui/main_form_wardex.h"
#include "apps/converter/ui/wardex_release.h"
#include "lib/ui/parts/widgets/group_button.h"
#include "lib/ui/parts/widgets/panel_status.h"
#include "lib/ui/parts/widgets/program_start.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "tests/support/drive/drive_output.h"
#include "tests/support/drive/drive_settings.h"
#include "tests/support/drive/write_over.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <cstdio>

using namespace korvex;

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: wardex_drive FILE.pri [--screenshot=PNG] [--write-over=OTHER.pri]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    test::TDriveSettings settings;
    if (!settings.Valid("wardex_drive"))
        return 1;
    QApplication app(argc, argv);
    StartProgram(WardexTitle());
    InitWardexSettings();

    QStringList positional;
    QString shot, writeOver;
    if (!test::DriveArguments(1, positional, shot, &writeOver))
        return Usage();
    const QString file = positional[0];

    test::TDriveBoxes boxes;

    bool done = false;
    {
        // Outlives the window, which ends a write-over that did not come.
        bool writtenOver = true;
        TMainFormWardex form;
        if (!test::ShowDrivenWindow(form, "wardex_drive"))
            return 1;
        // The open dialog answers with FILE.
        form.SetFileChooser([&file](QWidget*, const QString&, const QString&) { return file; });
        QTest::mouseClick(form.GbFile()->Button(), Qt::LeftButton);
        for (const QString& line : form.MoSummary()->toPlainText().split(u'\n'))
            test::PutLine(QStringLiteral("summary: ") + line);
        if (form.BtnStart()->isEnabled()) {
            if (!writeOver.isEmpty())
                QTimer::singleShot(0, &form, [&] {
                    writtenOver = test::WriteOverInPlace(file, writeOver);
                    if (!writtenOver)
                        std::fprintf(stderr, "wardex_drive: the file could not be written over\n");
                });
            // The run stays on the window thread: the click returns when it
            // has ended and its boxes were answered.
            QTest::mouseClick(form.BtnStart(), Qt::LeftButton);
            done = writtenOver && !form.Running() && form.Converter().ErrorText().isEmpty() &&
                   !form.Converter().UserBreak() && boxes.Count() == 1 &&
                   boxes.Last().Type == dialogs::TMsgDlgType::mtInformation;
        }
        test::PutLine(QStringLiteral("status: ") + form.Status()->Text());
        test::PutBoxes(boxes);
        if (boxes.Count() > 0)
            test::PutLine(boxes.Last().Text);
        if (!test::SaveDrivenWindow(form, shot, "wardex_drive"))
            done = false;
    }
    FinishProgram();
    return done ? 0 : 1;
}
