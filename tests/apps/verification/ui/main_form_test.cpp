#include "apps/verification/analysis/analysis_run.h"
#include "apps/verification/report/verification_stages.h"
#include "apps/verification/ui/main_form.h"
#include "lib/settings/user_registry.h"
#include "lib/ui/core/main_thread.h"
#include "lib/ui/parts/widgets/btn_help.h"
#include "lib/ui/parts/widgets/group_button.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "platform/shell/desktop/help_service.h"
#include "platform/shell/desktop/launcher.h"
#include "platform/wordproc/word_document.h"
#include "resources/templates/builder/document_templates.h"
#include "tests/apps/verification/pump_until.h"
#include "tests/support/modal_script.h"
#include "tests/support/shellfake/stand_in_viewer.h"
#include "tests/support/test_env.h"
#include "tests/support/textfit/text_fit.h"
#include "tests/support/verifyconfig/channel_verification.h"
#include "tests/support/verifyrun/verification_run.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace korvex {
namespace {

using test::PumpUntil;

// Every picture of a report is placed at its placeholder's size in the
// template, and its pixels are at the 300 dpi it was rendered at.
void ExpectPlacedAsTheTemplate(const TWordDocument& ADoc, const QString& ATemplate) {
    const TWordDocument blank(TDocxPackage::FromFile(ATemplate));
    const int perPage = blank.InlinePictureCount();
    ASSERT_GT(perPage, 0);
    for (int n = 1; n <= ADoc.InlinePictureCount(); ++n) {
        const TInlinePicture placeholder = blank.InlinePicture((n - 1) % perPage + 1);
        const TInlinePicture picture = ADoc.InlinePicture(n);
        EXPECT_EQ(picture.Cx, placeholder.Cx) << n;
        EXPECT_EQ(picture.Cy, placeholder.Cy) << n;
        const QImage image = QImage::fromData(ADoc.Package().Part(picture.PartName));
        EXPECT_EQ(image.dotsPerMeterX(), 11811) << n; // 300 dpi
        EXPECT_EQ(image.dotsPerMeterY(), 11811) << n;
    }
}

class QuorrelWindow : public ::testing::Test {
protected:
    void SetUp() override {
        QCoreApplication::setApplicationName(QStringLiteral("Korvex Quorrel"));
        FResponder.SetDefaultAnswer(dialogs::mrOk);
        FDir = test::FreshDir();
        WriteDocumentTemplates(FDir + "/program");
        FPri = FDir + "/channel.pri";
        FConfig = FDir + "/config.docx";
        ASSERT_TRUE(test::WriteChannelVerification(FPri, FConfig));
        MakeForm();
    }
    void MakeForm() {
        FForm = std::make_unique<TMainForm>();
        FForm->SetProgramFolder(FDir + "/program");
        FForm->SetFileChooser([this](const QString& Title, const QString& Filter, const QString&,
                                     const QString& StartFile, const QString& InitialDir) {
            FDialogs << Title + "|" + Filter + "|" + StartFile + "|" + InitialDir;
            return FChoice;
        });
        FForm->show();
    }
    void TearDown() override {
        test::SaveWidgetImage(*FForm, "quorrel_window.png");
        FForm.reset();
    }

    void Choose(TGroupButton* AGroup, const QString& AFile) {
        FChoice = AFile;
        QTest::mouseClick(reinterpret_cast<QWidget*>(AGroup->Button()), Qt::LeftButton);
    }
    void Click(QPushButton* AButton) { QTest::mouseClick(AButton, Qt::LeftButton); }
    void WaitForTheEnd() {
        PumpUntil([&] { return !FForm->Busy(); });
        FForm->TmrStatusTimer();
    }

    dialogs::TScriptedResponder FResponder;
    dialogs::TScopedMessageService FScopedResponder{FResponder};
    TRecordingLauncher FLauncher;
    TScopedShellLauncher FScopedLauncher{FLauncher};
    TRecordingHelpService FHelp;
    TScopedHelpService FScopedHelp{FHelp};
    QString FDir, FPri, FConfig, FChoice;
    QStringList FDialogs;
    std::unique_ptr<TMainForm> FForm;
};

TEST_F(QuorrelWindow, TheStartButtonsNeedAnExistingConfigurationFile) {
    EXPECT_EQ(FForm->StatusText(), "Browse for PRI-file");
    EXPECT_EQ(FForm->ConfigFileName(), "<none>");
    Choose(FForm->GrpPelkp(), FPri);
    Choose(FForm->GrpSystem(), FPri);
    EXPECT_FALSE(FForm->BtnStart()->isEnabled());
    EXPECT_FALSE(FForm->BtnSysStart()->isEnabled());
    Choose(FForm->GrpConfig(), FConfig);
    EXPECT_TRUE(FForm->BtnStart()->isEnabled());
    EXPECT_TRUE(FForm->BtnSysStart()->isEnabled());
    EXPECT_FALSE(FForm->BtnStop()->isEnabled());
    EXPECT_TRUE(FForm->BtnClose()->isEnabled());
    // The dialog starts with the chosen file of its group; the folder is kept.
    Choose(FForm->GrpPelkp(), QString());
    EXPECT_EQ(FDialogs.last(),
              "Primary Data File for AE-CHANNEL verification:|Korvex Primary Data (*.pri)|" + FPri +
                  "|" + FDir + "/");
    EXPECT_EQ(ReadApplicationStringDef("Korvex Quorrel", "InitialDir", ""), FDir + "/");
    EXPECT_EQ(FForm->PelkpDataFileName(), FPri);

    QFile::remove(FConfig);
    FForm->FormActivate();
    EXPECT_FALSE(FForm->BtnStart()->isEnabled());
    EXPECT_FALSE(FForm->BtnSysStart()->isEnabled());
}

// The first Browse, with no folder stored yet, opens the real dialog in the
// data folder as the other programs do (its nearest folder that exists), not
// in the program's folder.
TEST_F(QuorrelWindow, TheFirstBrowseOpensInTheDataFolder) {
    FForm.reset();
    ASSERT_TRUE(TUserRegistry(QStringLiteral("Korvex Quorrel")).DeleteApplicationKey());
    const QString data = QDir::homePath() + "/korvex/gstarted";
    struct TRow {
        const char* Name;
        bool Exists;
        QString Shown;
    };
    const TRow rows[] = {
        {"the data folder", true, data},
        {"a fresh account", false, QDir::homePath() + "/korvex"},
    };
    for (const TRow& row : rows) {
        ASSERT_TRUE(row.Exists ? QDir().mkpath(data) : QDir(data).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(QDir::homePath() + "/korvex"));
        FForm = std::make_unique<TMainForm>();
        FForm->SetProgramFolder(FDir + "/program");
        FForm->show();
        QString folder;
        test::TModalScript script({[&](QWidget* W) {
            folder = qobject_cast<QFileDialog*>(W)->directory().absolutePath();
            qobject_cast<QDialog*>(W)->reject();
        }});
        QTest::mouseClick(reinterpret_cast<QWidget*>(FForm->GrpPelkp()->Button()), Qt::LeftButton);
        EXPECT_TRUE(script.Done()) << row.Name;
        EXPECT_EQ(folder, row.Shown) << row.Name;
        EXPECT_EQ(FForm->PelkpDataFileName(), "<none>") << row.Name;
    }
}

// The window shows every text whole in the program's dialog font.
TEST_F(QuorrelWindow, TextsFitTheirControls) {
    const QStringList cut = test::TextsCutInProgramWindow<TMainForm>();
    EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
}

TEST_F(QuorrelWindow, APriFileThatTheCheckRefusesIsNotTaken) {
    QFile text(FDir + "/notes.pri");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no data");
    text.close();
    Choose(FForm->GrpPelkp(), FDir + "/notes.pri");
    EXPECT_EQ(FForm->PelkpDataFileName(), "<none>");
    ASSERT_EQ(FResponder.Count(), 1);
    EXPECT_TRUE(FResponder.Last().Text.endsWith(" is not a valid Primary Data File."));
}

TEST_F(QuorrelWindow, TheIdealRunGivesTheReportAndClosingIsRefusedWhileBusy) {
    Choose(FForm->GrpConfig(), FConfig);
    Choose(FForm->GrpPelkp(), FPri);
    Click(FForm->BtnStart());
    // The configuration has been read; the analysis goes on in its thread.
    EXPECT_TRUE(FForm->Busy());
    EXPECT_TRUE(FForm->BtnStop()->isEnabled());
    EXPECT_FALSE(FForm->BtnClose()->isEnabled());
    EXPECT_FALSE(FForm->GrpPelkp()->isEnabled());
    EXPECT_FALSE(FForm->GrpSystem()->isEnabled());
    EXPECT_FALSE(FForm->GrpConfig()->isEnabled());
    EXPECT_FALSE(FForm->BtnStart()->isEnabled());
    EXPECT_FALSE(FForm->close());
    EXPECT_TRUE(FForm->isVisible());

    WaitForTheEnd();
    EXPECT_EQ(FForm->StatusText(), "Report completed");
    const auto outcome = FForm->Stages().Outcome();
    ASSERT_EQ(outcome.ReportFileName, FDir + "/channel.plk.docx");
    const TWordDocument doc(TDocxPackage::FromFile(outcome.ReportFileName));
    EXPECT_EQ(doc.Text().count("Channel Verification Report"), 2);
    ASSERT_EQ(doc.InlinePictureCount(), 22);
    // The window's own diagram drew every picture; test 5's amplitude diagram
    // (8) shows each channel's points.
    EXPECT_TRUE(outcome.DiagramErrors.isEmpty()) << outcome.DiagramErrors.join(',').toStdString();
    const QImage amplitude1 = QImage::fromData(doc.Package().Part(doc.InlinePicture(8).PartName));
    const QImage amplitude2 =
        QImage::fromData(doc.Package().Part(doc.InlinePicture(11 + 8).PartName));
    EXPECT_EQ(amplitude1.size(), QSize(980, 236)); // 83 x 20 mm at 300 dpi
    EXPECT_NE(amplitude1, amplitude2);
    ExpectPlacedAsTheTemplate(doc, FDir + "/program/" + ChannelReportTemplateName);
    test::SaveTestImage(amplitude2, "quorrel_amplitude_channel2.png");
    EXPECT_TRUE(QFile::exists(FDir + "/channel.plk.txt"));
    EXPECT_EQ(FResponder.Count(), 0);
    EXPECT_TRUE(FForm->BtnClose()->isEnabled());
    EXPECT_TRUE(FForm->BtnStart()->isEnabled());
    EXPECT_TRUE(FForm->close());
}

TEST_F(QuorrelWindow, SystemStartGivesTheSystemReportWithItsEightDiagrams) {
    const QString pri = FDir + "/system.pri";
    {
        test::TVerificationRunWriter w(pri, {test::TVerifyChannelSetup{}}, 4);
        w.SystemRun(1);
        ASSERT_TRUE(w.Finish());
    }
    Choose(FForm->GrpConfig(), FConfig);
    Choose(FForm->GrpSystem(), pri);
    ASSERT_TRUE(FForm->BtnSysStart()->isEnabled());
    EXPECT_FALSE(FForm->BtnStart()->isEnabled());
    Click(FForm->BtnSysStart());
    WaitForTheEnd();
    EXPECT_EQ(FForm->StatusText(), "Report completed");
    const auto outcome = FForm->Stages().Outcome();
    ASSERT_EQ(outcome.ReportFileName, FDir + "/system.sys.docx");
    EXPECT_TRUE(outcome.DiagramErrors.isEmpty()) << outcome.DiagramErrors.join(',').toStdString();
    const TWordDocument doc(TDocxPackage::FromFile(outcome.ReportFileName));
    ASSERT_EQ(doc.InlinePictureCount(), 8);
    // Inputs PA0 to PA3 have readings; PA4 to PA7 have no points.
    const QImage input0 = QImage::fromData(doc.Package().Part(doc.InlinePicture(1).PartName));
    const QImage input7 = QImage::fromData(doc.Package().Part(doc.InlinePicture(8).PartName));
    EXPECT_EQ(input0.size(), QSize(980, 236));
    EXPECT_NE(input0, input7);
    ExpectPlacedAsTheTemplate(doc, FDir + "/program/" + SystemReportTemplateName);
    test::SaveTestImage(input0, "quorrel_system_input0.png");
    EXPECT_TRUE(QFile::exists(FDir + "/system.sys.txt"));
}

TEST_F(QuorrelWindow, StopEndsTheAnalysisWithoutAReport) {
    Choose(FForm->GrpConfig(), FConfig);
    Choose(FForm->GrpPelkp(), FPri);
    Click(FForm->BtnStart());
    ASSERT_TRUE(FForm->BtnStop()->isEnabled());
    Click(FForm->BtnStop());
    EXPECT_FALSE(FForm->Run().Running());
    WaitForTheEnd();
    // The status panel says that the analysis was stopped (at whichever set).
    EXPECT_TRUE(FForm->StatusText().startsWith("Analysis stopped "))
        << FForm->StatusText().toStdString();
    EXPECT_TRUE(FForm->StatusText().endsWith(": no report written"))
        << FForm->StatusText().toStdString();
    EXPECT_EQ(FForm->Stages().Outcome().ReportFileName, QString());
    EXPECT_FALSE(QFile::exists(FDir + "/channel.plk.txt"));
    EXPECT_FALSE(QFile::exists(FDir + "/channel.plk.docx"));
    EXPECT_TRUE(FForm->BtnStart()->isEnabled());
    EXPECT_TRUE(FForm->BtnClose()->isEnabled());
}

// Stop pressed while the report is made: the status says what the report
// holds, whole in its panel, and the report is saved as a stopped one.
TEST_F(QuorrelWindow, StopDuringTheReportSaysWhatTheReportHolds) {
    const test::TScopedProgramFont font;
    MakeForm();
    const QString pri = FDir + "/system.pri";
    // A setup of all eight inputs gives the longest status.
    test::TSystemRunOptions options;
    options.PaxInputs = 8;
    ASSERT_TRUE(test::WriteSystemRun(pri, options));
    Choose(FForm->GrpConfig(), FConfig);
    Choose(FForm->GrpSystem(), pri);
    // The user presses Stop when the report has drawn seven of the eight inputs.
    FForm->Stages().SetStopPoint([this](const QString& APoint) {
        if (APoint == "input PA7")
            RunInMainThread([this] { Click(FForm->BtnStop()); });
    });
    Click(FForm->BtnSysStart());
    WaitForTheEnd();
    EXPECT_EQ(FForm->StatusText(),
              "Report stopped: system tests 1 to 4 and PA0 to PA6 of test 5 are in the report");
    EXPECT_EQ(FForm->Stages().Outcome().ReportFileName, FDir + "/system.sys.stopped.docx");
    EXPECT_FALSE(QFile::exists(FDir + "/system.sys.docx"));
    const QStringList cut = test::TextsCutIn(*FForm);
    EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
    EXPECT_TRUE(FForm->BtnSysStart()->isEnabled());
}

// A copy of the recording broken off inside a page, analysed after a whole
// run of the same name: the window shows the box and then, whole in its one
// line, where and why the analysis ended; the earlier report and result file
// stay as they were.
TEST_F(QuorrelWindow, ARecordingCutShortEndsTheRunWithoutAReport) {
    const test::TScopedProgramFont font;
    MakeForm();
    Choose(FForm->GrpConfig(), FConfig);
    Choose(FForm->GrpPelkp(), FPri);
    Click(FForm->BtnStart());
    WaitForTheEnd();
    ASSERT_EQ(FForm->StatusText(), "Report completed");
    const auto bytes = [](const QString& AName) {
        QFile file(AName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray report = bytes(FDir + "/channel.plk.docx");
    const QByteArray result = bytes(FDir + "/channel.plk.txt");
    ASSERT_FALSE(report.isEmpty());
    // Inside the second page of sets (a page of 8192 bytes from byte 20480).
    ASSERT_GE(QFileInfo(FPri).size(), 20480 + 2 * 8192);
    ASSERT_TRUE(QFile::resize(FPri, 20480 + 8192 + 1000));
    FResponder.Clear();
    Click(FForm->BtnStart());
    WaitForTheEnd();
    ASSERT_EQ(FResponder.Count(), 1);
    EXPECT_TRUE(FResponder.Last().Text.endsWith("Analysis processing aborted after set 256"));
    EXPECT_EQ(FForm->StatusText(),
              "Analysis aborted after set 256: the next set cannot be read; no report written");
    const QStringList cut = test::TextsCutIn(*FForm);
    EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
    EXPECT_EQ(bytes(FDir + "/channel.plk.docx"), report);
    EXPECT_EQ(bytes(FDir + "/channel.plk.txt"), result);
    EXPECT_FALSE(QFile::exists(FDir + "/channel.plk.stopped.docx"));
    EXPECT_TRUE(FForm->BtnStart()->isEnabled());
}

TEST_F(QuorrelWindow, AConfigurationFaultIsShownAndNoRunStarts) {
    test::TConfigFixture f = test::TwoChannelConfig();
    f.SetField("Q5Ver", "3.10");
    ASSERT_TRUE(test::WriteConfigDocument(FConfig, f));
    Choose(FForm->GrpConfig(), FConfig);
    Choose(FForm->GrpPelkp(), FPri);
    Click(FForm->BtnStart());
    WaitForTheEnd();
    ASSERT_EQ(FResponder.Count(), 1);
    EXPECT_EQ(FResponder.Last().Text,
              "Configuration file problem: Version \"3.1\" expected, \"3.10\" found");
    EXPECT_EQ(FForm->Run().DataSource(), nullptr);
}

// The configuration document is swapped for a FIFO after it was chosen: the
// thread that reads it is refused at once instead of blocking in the open,
// and the window tells why: an open that had blocked and then been let go
// would have read an empty document and said so. The writer that opens the
// FIFO after 20 s only bounds the test should the open block all the same; a
// loaded machine may well take 2 s for a refusal that came at once.
TEST_F(QuorrelWindow, AFifoInPlaceOfTheConfigurationDocumentEndsTheRunAtOnce) {
    Choose(FForm->GrpConfig(), FConfig);
    Choose(FForm->GrpPelkp(), FPri);
    ASSERT_TRUE(QFile::remove(FConfig));
    ASSERT_EQ(::mkfifo(QFile::encodeName(FConfig).constData(), 0600), 0);
    bool released = false;
    QTimer release;
    release.setSingleShot(true);
    QObject::connect(&release, &QTimer::timeout, [&] {
        released = true;
        const int fd = ::open(QFile::encodeName(FConfig).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    });
    release.start(20000);
    Click(FForm->BtnStart()); // the window waits for the reading in its own loop
    WaitForTheEnd();
    EXPECT_FALSE(released) << "the run still read the FIFO after 20 s";
    ASSERT_EQ(FResponder.Count(), 1);
    EXPECT_EQ(FResponder.Last().Text,
              "Configuration file problem: Error opening Configuration file " + FConfig + "\r\n" +
                  FConfig + " is not a regular file.");
    EXPECT_EQ(FForm->Run().DataSource(), nullptr);
}

TEST_F(QuorrelWindow, F1ButNotShiftF1OpensTheHelp) {
    QTest::keyClick(FForm->BtnClose(), Qt::Key_F1);
    QTest::keyClick(FForm->BtnClose(), Qt::Key_F1, Qt::ShiftModifier);
    ASSERT_EQ(FHelp.Calls().size(), 1);
    EXPECT_EQ(FHelp.Calls()[0].Topic, "pondra/SysTamsel/SysTamsel_Quorrel");
}

// The Help button and F1 hand the page to the browser without waiting for it:
// one that fails, at once or late, is told once, and the window goes on.
TEST_F(QuorrelWindow, ABrowserThatFailsIsToldHoweverLate) {
    FResponder.SetDefaultAnswer(dialogs::mrOk);
    test::ExpectHelpToldHoweverLate(
        TMainForm::HelpTopic(), FResponder,
        [&] { QTest::mouseClick(reinterpret_cast<QWidget*>(FForm->BtnHelp()), Qt::LeftButton); },
        [&] { QTest::keyClick(FForm->BtnClose(), Qt::Key_F1); });
}

} // namespace
} // namespace korvex
