// zuntel_drive FILE.pri [--screenshot=PNG]: runs Zuntel's window on FILE as a
// user would. The window starts with FILE chosen (as the program's command
// line does), Start is pressed, every message box is answered with OK, and
// the run is waited for. Each box answered is printed as "box: TEXT -> OK";
// the last line is the text of the final box ("Conversion done.", "Conversion
// aborted.", the file's error, or the refusal of FILE). With --screenshot the
// window is saved as a PNG once the run has ended.
//
// Exit status 0 only when the run was done ("Conversion done."); 1 otherwise;
// 2 for a wrong command line.

#include "apps/counterext/ui/main_form.h"
#include "apps/counterext/ui/program_start.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "tests/support/drive/drive_output.h"
#include "tests/support/drive/drive_settings.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <cstdio>

using namespace korvex;

namespace {

int Usage() {
    std::fprintf(stderr, "usage: zuntel_drive FILE.pri [--screenshot=PNG]\n");
    return 2;
}

// The boxes of the run as they were answered, the final one's text last.
void PutBoxesAndLastText(const dialogs::TScriptedResponder& Boxes) {
    test::PutBoxes(Boxes);
    if (Boxes.Count() > 0)
        test::PutLine(Boxes.Last().Text);
}

} // namespace

int main(int argc, char** argv) {
    test::TDriveSettings settings;
    if (!settings.Valid("zuntel_drive"))
        return 1;
    QApplication app(argc, argv);
    StartProgram(ZuntelTitle());

    QStringList positional;
    QString shot;
    if (!test::DriveArguments(1, positional, shot))
        return Usage();
    const QString file = positional[0];

    test::TDriveBoxes boxes;

    bool done = false;
    {
        TMainForm form;
        if (!test::ShowDrivenWindow(form, "zuntel_drive"))
            return 1;
        form.SelectFile(file);
        if (form.FileNameValid() && form.BtnStart()->isEnabled()) {
            // The run stays on the window thread: the click returns when the
            // run has ended and its final box was answered.
            QTest::mouseClick(form.BtnStart(), Qt::LeftButton);
            done = !form.Running() && !boxes.Records().isEmpty() &&
                   boxes.Last().Type == dialogs::TMsgDlgType::mtInformation &&
                   boxes.Last().Text == QStringLiteral("Conversion done.");
        }
        PutBoxesAndLastText(boxes);
        if (!test::SaveDrivenWindow(form, shot, "zuntel_drive"))
            done = false;
    }
    FinishProgram();
    return done ? 0 : 1;
}
