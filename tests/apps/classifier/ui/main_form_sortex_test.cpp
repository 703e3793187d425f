// The classifier program's window driven offscreen: the states at start, a
// run on the sample files with its three outputs, runs that fail, and the
// commands that the shell hands over.

#include "apps/classifier/ui/command_line.h"
#include "apps/classifier/ui/main_form_sortex.h"
#include "lib/files/file.h"
#include "lib/files/output_folder.h"
#include "lib/files/sys_error.h"
#include "lib/online/tra_receiver.h"
#include "lib/online/user_messager.h"
#include "lib/pri/feature/feature_file.h"
#include "lib/settings/korvex_ini_file.h"
#include "lib/ui/core/main_thread.h"
#include "lib/ui/parts/widgets/bit_btn_resource.h"
#include "lib/ui/parts/widgets/btn_help.h"
#include "lib/ui/parts/widgets/group_button.h"
#include "lib/ui/parts/widgets/panel_status.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "platform/rtl/format.h"
#include "platform/shell/desktop/help_service.h"
#include "platform/shell/desktop/launcher.h"
#include "tests/lib/sources/source_test_util.h"
#include "tests/support/acqsim/acq_scheduler_thread.h"
#include "tests/support/acqsim/stopped_scheduler.h"
#include "tests/support/classifier/sortex_sample.h"
#include "tests/support/drive/serve_worker.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/other_user.h"
#include "tests/support/planted_file.h"
#include "tests/support/prirecords/feature_file_fixture.h"
#include "tests/support/scratch_file_system.h"
#include "tests/support/shellfake/stand_in_viewer.h"
#include "tests/support/test_env.h"
#include "tests/support/textfit/text_fit.h"
#include "tra/classify/tr_classifier.h"
#include "tra/files/open_transient_file.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/statvfs.h>
#include <unistd.h>

namespace korvex {
namespace {

using dialogs::mrOk;

const QString kDone = QStringLiteral("Done. Click on \"Show Report File\" for results.");

// Whether a label of "Resulting Files" shows the file AName (the path may be
// shortened in front of the name).
bool Shows(const QLabel* ALabel, const QString& AName) {
    return ALabel->text().endsWith(QFileInfo(AName).fileName());
}

class SortexWindow : public ::testing::Test {
protected:
    void SetUp() override {
        QCoreApplication::setApplicationName(QStringLiteral("Korvex Classifier"));
        TKorvexIniFile ini;
        for (const char* key : {"InitialSCFDir", "InitialTRADir", "LastSCFFile", "LastTRAFile"})
            ini.WriteString(QStringLiteral("Vurivuv"), QLatin1String(key),
                            QStringLiteral("<none>"));
        FDir = test::FreshDir();
        FScf = FDir + QStringLiteral("/tones.scf");
        FTra = FDir + QStringLiteral("/tones.tra");
        EXPECT_TRUE(test::WriteScf(FScf, test::SortexSampleScf()));
        FBoxes.SetDefaultAnswer(mrOk);
    }

    void MakeForm() {
        FForm = std::make_unique<TMainFormSortex>();
        FForm->SetClassifierChooser([this](QWidget*) { return FScfChoice; });
        FForm->SetTraChooser([this](QWidget*) { return FTraChoice; });
        FForm->show();
    }

    // The TRA file as the recording that the acquisition program writes (the
    // scheduler started before), both files chosen with the browse buttons.
    void ChooseRecording() {
        TKorvexIniFile().WriteString(QStringLiteral("MessageCommunication"),
                                     QStringLiteral("TRAFile"), FTra);
        MakeForm();
        FScfChoice = FScf;
        FTraChoice = FTra;
        QTest::mouseClick(FForm->GrpClass()->Button(), Qt::LeftButton);
        QTest::mouseClick(FForm->GrpTRAFile()->Button(), Qt::LeftButton);
    }

    // Stop (confirmed), the end of the run waited for; the report's bytes.
    // A stopped run's outputs lie beside their names, under the stopped names.
    QByteArray StopAndReadReport() {
        FBoxes.Push(dialogs::mrYes);
        QTest::mouseClick(FForm->BtnStart(), Qt::LeftButton);
        EXPECT_TRUE(test::ServeWorkerUntil([this] { return !FForm->Running(); }));
        // Never "Done." for a stopped run.
        EXPECT_TRUE(FForm->StatusText().startsWith(QStringLiteral("Stopped after set ")))
            << FForm->StatusText().toStdString();
        EXPECT_TRUE(FForm->StatusText().endsWith(
            QStringLiteral(". Click on \"Show Report File\" for the results so far.")));
        EXPECT_EQ(FForm->ShownReport(), StoppedOutputName(FForm->ReportFileName()));
        EXPECT_EQ(FForm->ShownSplit(), StoppedOutputName(FForm->SplitFileName()));
        // "Resulting Files" shows where the partial outputs lie.
        EXPECT_TRUE(Shows(FForm->LbResultFile(), StoppedOutputName(FForm->OutputFile())));
        EXPECT_TRUE(Shows(FForm->LbReportFile(), StoppedOutputName(FForm->ReportFileName())));
        EXPECT_TRUE(Shows(FForm->LbSplittingFile(), StoppedOutputName(FForm->SplitFileName())));
        QFile report(FForm->ShownReport());
        const QByteArray bytes = report.open(QIODevice::ReadOnly) ? report.readAll() : QByteArray();
        EXPECT_TRUE(bytes.contains("\r\nIncomplete: the run was stopped after set "));
        return bytes;
    }

    // Both files chosen with the window's browse buttons, then Start; the
    // worker then waits for the window thread to begin its data.
    void StartOn(const test::TTraFixture& ATra) {
        ASSERT_TRUE(test::WriteTraFixture(FTra, ATra));
        StartOnWritten();
    }
    // The same on the TRA file as it was written before.
    void StartOnWritten() {
        MakeForm();
        FScfChoice = FScf;
        FTraChoice = FTra;
        QTest::mouseClick(FForm->GrpClass()->Button(), Qt::LeftButton);
        QTest::mouseClick(FForm->GrpTRAFile()->Button(), Qt::LeftButton);
        ASSERT_EQ(FForm->StatusText(), QStringLiteral("Press Start Button to start."));
        ASSERT_TRUE(FForm->BtnStart()->isEnabled());
        QTest::mouseClick(FForm->BtnStart(), Qt::LeftButton);
    }
    // The same, and the run waited for.
    void RunOn(const test::TTraFixture& ATra) {
        StartOn(ATra);
        ASSERT_TRUE(test::ServeWorkerUntil([this] { return !FForm->Running(); }));
    }

    QString FDir, FScf, FTra, FScfChoice, FTraChoice;
    dialogs::TScriptedResponder FBoxes;
    dialogs::TScopedMessageService FBoxService{FBoxes};
    std::unique_ptr<TMainFormSortex> FForm;
};

TEST_F(SortexWindow, AtStartTheStatusAsksForWhatIsMissing) {
    // The last classifier was deleted meanwhile.
    TKorvexIniFile().WriteString(QStringLiteral("Vurivuv"), QStringLiteral("LastSCFFile"),
                                 FDir + QStringLiteral("/gone.scf"));
    MakeForm();
    ASSERT_EQ(FBoxes.Records().size(), 1);
    EXPECT_EQ(FBoxes.Records()[0].Text,
              FDir + QStringLiteral("/gone.scf is no valid Korvex Classifier File."));
    EXPECT_EQ(FForm->ClassifierFile(), QStringLiteral("<none>"));
    EXPECT_EQ(FForm->StatusText(), QStringLiteral("Select Classifier file."));
    EXPECT_FALSE(FForm->GrpTRAFile()->isEnabled());
    EXPECT_FALSE(FForm->BtnStart()->isEnabled());

    FScfChoice = FScf;
    QTest::mouseClick(FForm->GrpClass()->Button(), Qt::LeftButton);
    EXPECT_EQ(FForm->ClassifierFile(), FScf);
    EXPECT_EQ(FForm->StatusText(), QStringLiteral("Select TRA-file to start."));
    EXPECT_TRUE(FForm->GrpTRAFile()->isEnabled());
    EXPECT_FALSE(FForm->BtnStart()->isEnabled());

    // A classifier file is no TRA file.
    FTraChoice = FScf;
    QTest::mouseClick(FForm->GrpTRAFile()->Button(), Qt::LeftButton);
    EXPECT_EQ(FBoxes.Records().last().Text,
              FScf + QStringLiteral(" is no valid Transient Data File."));
    EXPECT_EQ(FForm->OutputFile(), QStringLiteral("<none>"));
    test::SaveWidgetImage(*FForm, QStringLiteral("sortex-start"));
}

// The window shows every text whole in the program's dialog font.
TEST_F(SortexWindow, TextsFitTheirControls) {
    const QStringList cut = test::TextsCutInProgramWindow<TMainFormSortex>();
    EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
}

TEST_F(SortexWindow, ARunWritesReportScriptAndFeatureFileBesideTheTraFile) {
    const test::TTraFixture tra = test::SortexSampleTra(6);
    RunOn(tra);
    EXPECT_TRUE(FBoxes.Records().isEmpty());
    EXPECT_TRUE(FForm->Done());
    EXPECT_EQ(FForm->StatusText(), kDone);
    EXPECT_EQ(FForm->OutputFile(), FDir + QStringLiteral("/tones.trf"));
    EXPECT_EQ(FForm->ReportFileName(), FDir + QStringLiteral("/tones.txt"));
    EXPECT_EQ(FForm->SplitFileName(), FDir + QStringLiteral("/tones.txs"));
    EXPECT_TRUE(Shows(FForm->LbReportFile(), FForm->ReportFileName()));
    EXPECT_TRUE(Shows(FForm->LbResultFile(), FForm->OutputFile()));
    EXPECT_TRUE(FForm->BtnShowReport()->isEnabled());
    EXPECT_TRUE(FForm->BtnShowSplit()->isEnabled());
    EXPECT_EQ(FForm->BtnStart()->text(), QStringLiteral("&Start"));
    test::SaveWidgetImage(*FForm, QStringLiteral("sortex-done"));

    // The feature file holds the results of the classifier, set by set.
    TTRClassifier classifier;
    ASSERT_TRUE(classifier.LoadFromFile(FScf));
    bool exists = false;
    auto file = OpenTransientFile(FTra, exists);
    ASSERT_NE(file, nullptr);
    classifier.SetSource(file.get());
    test::TTrfFixture expected;
    expected.Features = {0, 0, 0, 93, 94, 95, 96};
    for (int n = 1; n <= 6; ++n) {
        ASSERT_TRUE(file->ReadSetHeader(n) && classifier.ProcessSet(n));
        const TSortexResult& r = classifier.ResultRecord();
        expected.Sets.push_back({uint8_t(r.Channel),
                                 r.TimeOfSet,
                                 r.TRIndex,
                                 {0, 0, 0, float(r.ResultClass), r.Quality.DistRatio,
                                  r.Quality.HitRatio, r.Quality.OffRatio}});
        EXPECT_EQ(r.ResultClass, n % 2 == 1 ? 1 : 2);
    }
    const std::vector<uint8_t> bytes = test::TrfFixtureBytes(expected);
    EXPECT_EQ(test::ReadFileBytes(FForm->OutputFile()),
              QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));

    // The report is shown in the text editor.
    TKorvexIniFile().WriteString(QStringLiteral("Shell"), QStringLiteral("TextEditor"),
                                 QStringLiteral("editor"));
    TRecordingLauncher launcher;
    {
        TScopedShellLauncher scoped(launcher);
        QTest::mouseClick(FForm->BtnShowReport(), Qt::LeftButton);
    }
    ASSERT_EQ(launcher.Requests().size(), 1);
    EXPECT_EQ(launcher.Requests()[0].FileName, QStringLiteral("editor"));
    EXPECT_EQ(launcher.Requests()[0].Arguments.last(), FForm->ReportFileName());
}

// Show Report File, the Help button and F1 hand their file to a viewer without
// waiting for it: a viewer that fails, at once or late, is told once, and the
// window goes on meanwhile.
TEST_F(SortexWindow, AViewerThatFailsIsToldHoweverLate) {
    RunOn(test::SortexSampleTra(4));
    ASSERT_TRUE(FForm->BtnShowReport()->isEnabled());
    const QString report = FForm->ReportFileName();
    test::ExpectToldHoweverLate("Show Report File", test::TViewerRole::TextEditor, FBoxes,
                                [&] { QTest::mouseClick(FForm->BtnShowReport(), Qt::LeftButton); },
                                "No program is available to show the file \"" + report + "\".",
                                {report});
    const QString page = FindHelpFile(TMainFormSortex::HelpTopic());
    ASSERT_FALSE(page.isEmpty());
    const QString told = "No program is available to show the help page \"" + page +
                         "\".\rOpen it in a web browser.";
    test::ExpectToldHoweverLate("Help", test::TViewerRole::Opener, FBoxes,
                                [&] { QTest::mouseClick(FForm->BtnHelp(), Qt::LeftButton); }, told,
                                {page});
    test::ExpectToldHoweverLate("F1", test::TViewerRole::Opener, FBoxes,
                                [&] { QTest::keyClick(FForm->BtnStart(), Qt::Key_F1); }, told,
                                {page});
}

TEST_F(SortexWindow, ARefusedSetEndsTheRunWithItsTextNotWithDone) {
    test::TTraFixture tra = test::SortexSampleTra(5);
    tra.Sets[2].PreTrigger = 100;
    RunOn(tra);
    const QString text = QStringLiteral("File incompatibility detected in ") + FTra +
                         QStringLiteral(" at set 3:\rReading exceeds page length. 164 samples "
                                        "expected but 128 detected.");
    ASSERT_EQ(FBoxes.Records().size(), 1);
    EXPECT_EQ(FBoxes.Records()[0].Text, text);
    EXPECT_EQ(FForm->RunError(), text);
    EXPECT_EQ(FForm->StatusText(), QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    // The whole text stands in the panel, wrapped into its lines with the path
    // shortened; the whole text is the tool tip.
    const QLabel* shown = FForm->PnStatus()->StatusLabel();
    const QStringList lines = shown->text().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3) << shown->text().toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("File incompatibility detected in ")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("/tones.tra at set 3:")));
    EXPECT_EQ(lines[1] + QLatin1Char(' ') + lines[2],
              QStringLiteral("Reading exceeds page length. 164 samples expected but 128 "
                             "detected."));
    EXPECT_GE(shown->height(), 3 * QFontMetrics(shown->font()).height());
    for (const QString& line : lines)
        EXPECT_LE(QFontMetrics(shown->font()).horizontalAdvance(line), shown->width());
    EXPECT_EQ(FForm->PnStatus()->toolTip(), FForm->StatusText());
    test::SaveWidgetImage(*FForm, QStringLiteral("sortex-refused-set"));
    // The report of the sets classified before lies beside its name and ends
    // with the set and the reason.
    EXPECT_EQ(FForm->ShownReport(), StoppedOutputName(FForm->ReportFileName()));
    EXPECT_FALSE(QFileInfo::exists(FForm->ReportFileName()));
    QFile report(FForm->ShownReport());
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QByteArray content = report.readAll();
    EXPECT_TRUE(content.contains("Sets processed before the end:       2\r\n"));
    EXPECT_TRUE(content.endsWith(
        ("Incomplete: the run ended after set 2: " + QString(text).replace('\r', ' ') + "\r\n")
            .toLatin1()));
}

// A recording cut short after a whole run: the box names the set, the run is
// not done, the whole report, script and feature file stay byte for byte, and
// the partial ones lie beside them, the report and the script ending with the
// set and the reason; Show Report File opens the partial report. A whole run
// after it gives its outputs their names and leaves no stopped one.
TEST_F(SortexWindow, ARecordingCutShortLeavesTheWholeOutputsOfAnEarlierRun) {
    const test::TTraFixture tra = test::SortexSampleTra(60);
    RunOn(tra);
    ASSERT_EQ(FForm->StatusText(), kDone);
    const QStringList names = {FForm->ReportFileName(), FForm->SplitFileName(),
                               FForm->OutputFile()};
    std::vector<QByteArray> whole;
    for (const QString& name : names)
        whole.push_back(test::ReadFileBytes(name));

    const int64_t cut = test::TraSetPosition(tra, 61) * 14 / 16;
    ASSERT_TRUE(QFile(FTra).resize(cut));
    int cutSet = 1;
    while (test::TraSetPosition(tra, cutSet + 1) <= cut)
        ++cutSet;
    QTest::mouseClick(FForm->BtnStart(), Qt::LeftButton);
    ASSERT_TRUE(test::ServeWorkerUntil([this] { return !FForm->Running(); }));
    const QString text =
        QStringLiteral("Error reading file ") + FTra + QStringLiteral(" at set %1").arg(cutSet);
    ASSERT_EQ(FBoxes.Records().size(), 1);
    EXPECT_EQ(FBoxes.Records()[0].Text, text);
    EXPECT_EQ(FForm->RunError(), text);
    EXPECT_EQ(FForm->StatusText(), text);
    for (qsizetype i = 0; i < names.size(); ++i)
        EXPECT_EQ(test::ReadFileBytes(names[i]), whole[i]) << names[i].toStdString();
    EXPECT_EQ(FForm->ShownReport(), StoppedOutputName(FForm->ReportFileName()));
    EXPECT_EQ(FForm->ShownSplit(), StoppedOutputName(FForm->SplitFileName()));
    const QByteArray ended =
        QStringLiteral("\r\nIncomplete: the run ended after set %1: ").arg(cutSet - 1).toLatin1() +
        text.toLatin1() + "\r\n";
    for (const QString& partial : {FForm->ShownReport(), FForm->ShownSplit()}) {
        const QByteArray bytes = test::ReadFileBytes(partial);
        EXPECT_TRUE(bytes.endsWith(ended)) << partial.toStdString();
        EXPECT_FALSE(bytes.contains("<End of File>")) << partial.toStdString();
    }
    {
        TFeatureFile features(StoppedOutputName(FForm->OutputFile()));
        ASSERT_TRUE(features.OpenRead());
        EXPECT_EQ(features.SetsOnFile(), cutSet - 1);
    }
    TKorvexIniFile().WriteString(QStringLiteral("Shell"), QStringLiteral("TextEditor"),
                                 QStringLiteral("editor"));
    EXPECT_TRUE(FForm->BtnShowReport()->isEnabled());
    TRecordingLauncher launcher;
    {
        TScopedShellLauncher scoped(launcher);
        QTest::mouseClick(FForm->BtnShowReport(), Qt::LeftButton);
    }
    ASSERT_EQ(launcher.Requests().size(), 1);
    EXPECT_EQ(launcher.Requests()[0].Arguments.last(), FForm->ShownReport());

    // The recording whole again: the run takes the names.
    ASSERT_TRUE(test::WriteTraFixture(FTra, tra));
    FBoxes.Clear();
    QTest::mouseClick(FForm->BtnStart(), Qt::LeftButton);
    ASSERT_TRUE(test::ServeWorkerUntil([this] { return !FForm->Running(); }));
    EXPECT_EQ(FForm->StatusText(), kDone);
    EXPECT_TRUE(FBoxes.Records().isEmpty());
    EXPECT_EQ(FForm->ShownReport(), FForm->ReportFileName());
    EXPECT_EQ(test::ReadFileBytes(FForm->OutputFile()), whole[2]);
    const QByteArray report = test::ReadFileBytes(FForm->ReportFileName());
    EXPECT_TRUE(report.startsWith(
        ("Report file originally created as " + FForm->ReportFileName() + "\r\n").toLatin1()));
    EXPECT_TRUE(report.endsWith("Total sets processed:      60\r\n\r\n"
                                "    Hits in class # 1:     30 50.0% (Low tone)\r\n"
                                "    Hits in class # 2:     30 50.0% (High tone)\r\n\r\n"
                                "<End of File>\r\n"));
    for (const QString& name : names)
        EXPECT_FALSE(QFileInfo::exists(StoppedOutputName(name))) << name.toStdString();
}

// Another recording written over the TRA file in place while an offline run
// walks it: the run ends with the text that names its outputs incomplete, in
// its box and in the status, never "Done.".
TEST_F(SortexWindow, AFileWrittenOverDuringARunEndsItWithItsOutputsIncomplete) {
    const QString other = FDir + QStringLiteral("/other.tra");
    ASSERT_TRUE(test::WriteTraFixture(other, test::SortexSampleRecording(3002, true)));
    StartOn(test::SortexSampleRecording(3000, false));
    // The file is written over before the first set is read.
    ASSERT_TRUE(test::WriteOverInPlace(FTra, test::ReadFileBytes(other)));
    ASSERT_TRUE(test::ServeWorkerUntil([this] { return !FForm->Running(); }));
    const QString text =
        QStringLiteral("The file '%1' was changed while it was read: the outputs "
                       "'%2', '%3' and '%4' are incomplete.")
            .arg(FTra, StoppedOutputName(FForm->ReportFileName()),
                 StoppedOutputName(FForm->SplitFileName()), StoppedOutputName(FForm->OutputFile()));
    ASSERT_EQ(FBoxes.Records().size(), 1);
    EXPECT_EQ(FBoxes.Records()[0].Type, dialogs::TMsgDlgType::mtError);
    EXPECT_EQ(FBoxes.Records()[0].Text, text);
    EXPECT_EQ(FForm->RunError(), text);
    EXPECT_EQ(FForm->StatusText(), text);
    QFile report(FForm->ShownReport());
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    EXPECT_TRUE(report.readAll().endsWith((": " + text + "\r\n").toLatin1()));
    for (const QString& output :
         {FForm->ReportFileName(), FForm->SplitFileName(), FForm->OutputFile()}) {
        EXPECT_FALSE(QFileInfo::exists(output)) << output.toStdString();
        EXPECT_TRUE(QFileInfo::exists(StoppedOutputName(output))) << output.toStdString();
    }
}

// A feature file that cannot be created ends the run without sets: one that
// may not be written (a folder in its way) with the box of a write-protected
// file, one that a full disk refuses (room left for the report and the
// script only) with the file and the system's reason, never as write
// protected.
TEST_F(SortexWindow, AFeatureFileThatCannotBeCreatedEndsTheRunWithoutSets) {
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "a full disk" : "a folder in the way");
        FForm.reset();
        FBoxes.Clear();
        test::TScratchFileSystem disk;
        QString expected;
        if (full) {
            if (!disk.Ready())
                GTEST_SKIP() << disk.Reason().toStdString();
            FTra = disk.Path() + QStringLiteral("/tones.tra");
            ASSERT_TRUE(test::WriteTraFixture(FTra, test::SortexSampleTra(3)));
            const QString filler = disk.Path() + QStringLiteral("/filler");
            const int fd = ::open(QFile::encodeName(filler).constData(),
                                  O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            ASSERT_GE(fd, 0);
            struct statvfs st {};
            ASSERT_EQ(::statvfs(QFile::encodeName(disk.Path()).constData(), &st), 0);
            // A page each for the report and the script.
            const int64_t fill = int64_t(st.f_bavail) * int64_t(st.f_frsize) - 2 * 4096;
            ASSERT_EQ(::posix_fallocate(fd, 0, off_t(fill)), 0);
            ::close(fd);
            StartOnWritten();
            ASSERT_TRUE(test::ServeWorkerUntil([this] { return !FForm->Running(); }));
            expected = "Cannot create file " + StoppedOutputName(FForm->OutputFile()) + ": " +
                       SysErrorMessage(ENOSPC);
            ASSERT_EQ(FBoxes.Records().size(), 1);
            EXPECT_EQ(FBoxes.Records()[0].Text.toStdString(), expected.toStdString());
        } else {
            ASSERT_TRUE(QDir().mkpath(FDir + QStringLiteral("/tones.trf")));
            RunOn(test::SortexSampleTra(3));
            expected = QStringLiteral("Error: Write access to file ") + FDir +
                       QStringLiteral("/tones.trf has been denied.");
            ASSERT_EQ(FBoxes.Records().size(), 1);
            EXPECT_TRUE(FBoxes.Records()[0].Text.startsWith(
                expected + QStringLiteral("\r\rFile is write protected.")));
        }
        EXPECT_EQ(FForm->StatusText().toStdString(), expected.toStdString());
        const QByteArray report = test::ReadFileBytes(StoppedOutputName(FForm->ReportFileName()));
        EXPECT_TRUE(report.contains("Sets processed before the end:       0\r\n"));
        EXPECT_TRUE(report.contains(": " + expected.toLatin1() + "\r\n"));
        EXPECT_FALSE(QFileInfo::exists(FForm->ReportFileName()));
        FForm.reset();
    }
}

// The bytes of the three outputs of the window's TRA file under their names.
QList<QByteArray> OutputBytes(const TMainFormSortex& AForm) {
    return {test::ReadFileBytes(AForm.ReportFileName()), test::ReadFileBytes(AForm.SplitFileName()),
            test::ReadFileBytes(AForm.OutputFile())};
}

// A run over the outputs of an earlier one on a disk that fills at one point
// after another (the report's header, its set lines, the script's, the
// feature records, the end lines): the names hold the earlier outputs byte for
// byte, or all three are this run's and the status says "Done."; a stopped
// output never ends as a whole one does.
TEST_F(SortexWindow, ADiskThatFillsDuringARunLeavesTheEarlierOutputsOrAllOfThisRun) {
    test::TScratchFileSystem disk;
    if (!disk.Ready())
        GTEST_SKIP() << disk.Reason().toStdString();
    FTra = disk.Path() + QStringLiteral("/tones.tra");
    const int sets = 1100;
    RunOn(test::SortexSampleTra(1000));
    ASSERT_EQ(FForm->StatusText(), kDone);
    const QList<QByteArray> earlier = OutputBytes(*FForm);
    const QStringList names = {FForm->ReportFileName(), FForm->SplitFileName(),
                               FForm->OutputFile()};
    const QString filler = disk.Path() + QStringLiteral("/filler");
    const auto freeBytes = [&disk] {
        struct statvfs st {};
        return ::statvfs(QFile::encodeName(disk.Path()).constData(), &st) == 0
                   ? int64_t(st.f_bavail) * int64_t(st.f_frsize)
                   : int64_t(-1);
    };
    int failed = 0;
    bool done = false;
    for (int pages = 0; !done && pages < 80; pages += 2) {
        SCOPED_TRACE(testing::Message() << pages << " pages free");
        FForm.reset();
        // The earlier outputs, and no stopped ones.
        for (int i = 0; i < 3; ++i) {
            QFile::remove(StoppedOutputName(names[i]));
            QFile file(names[i]);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(earlier[i]), earlier[i].size());
        }
        ASSERT_TRUE(test::WriteTraFixture(FTra, test::SortexSampleTra(sets)));
        {
            const int fd = ::open(QFile::encodeName(filler).constData(),
                                  O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            ASSERT_GE(fd, 0);
            const int64_t fill = freeBytes() - int64_t(pages) * 4096;
            ASSERT_EQ(fill > 0 ? ::posix_fallocate(fd, 0, off_t(fill)) : 0, 0);
            ::close(fd);
        }
        FBoxes.Clear();
        StartOnWritten();
        ASSERT_TRUE(test::ServeWorkerUntil([this] { return !FForm->Running(); }));
        QFile::remove(filler);
        done = FForm->StatusText() == kDone;
        if (done) {
            // All three are this run's; no stopped output is left.
            EXPECT_TRUE(FBoxes.Records().isEmpty());
            const QByteArray report = test::ReadFileBytes(names[0]);
            EXPECT_TRUE(report.contains("Total sets processed:    1100\r\n"));
            EXPECT_TRUE(report.endsWith("<End of File>\r\n"));
            EXPECT_TRUE(test::ReadFileBytes(names[1]).endsWith("<End of File>\r\n"));
            TFeatureFile features(names[2]);
            ASSERT_TRUE(features.OpenRead());
            EXPECT_EQ(features.SetsOnFile(), sets);
            for (const QString& name : names)
                EXPECT_FALSE(QFileInfo::exists(StoppedOutputName(name))) << name.toStdString();
            EXPECT_EQ(FForm->ShownReport(), names[0]);
            break;
        }
        ++failed;
        EXPECT_FALSE(FForm->StatusText().startsWith(QStringLiteral("Done")));
        EXPECT_EQ(OutputBytes(*FForm), earlier);
        for (const QString& name : {names[0], names[1]}) {
            const QByteArray stopped = test::ReadFileBytes(StoppedOutputName(name));
            EXPECT_FALSE(stopped.contains("<End of File>")) << name.toStdString();
            EXPECT_FALSE(stopped.contains("Total sets processed")) << name.toStdString();
        }
        EXPECT_NE(FForm->ShownReport(), names[0]);
        if (FForm->Done()) {
            EXPECT_TRUE(Shows(FForm->LbReportFile(), StoppedOutputName(names[0])));
            EXPECT_TRUE(Shows(FForm->LbResultFile(), StoppedOutputName(names[2])));
        }
    }
    EXPECT_TRUE(done);
    EXPECT_GE(failed, 10);
}

// The feature file refused in the middle of a run (a disk that takes no more
// of it): the walk stops, the report and the script end as a run that ended
// early, naming the set, the feature file and the reason, the status says
// the same, the earlier outputs stay byte for byte and "Resulting Files"
// shows where this run's outputs lie.
TEST_F(SortexWindow, AFeatureFileRefusedInTheMiddleOfARunEndsItIncomplete) {
    const int sets = 1100;
    RunOn(test::SortexSampleTra(sets));
    ASSERT_EQ(FForm->StatusText(), kDone);
    const QList<QByteArray> earlier = OutputBytes(*FForm);
    FForm.reset();
    {
        // The feature records up to set 1024 do not fit; the report and the
        // script, a little shorter, do.
        test::TFileSizeLimit full(rlim_t(FeatureFileHeaderSize + FeatureSetSlotSize * 1024 - 1000));
        ASSERT_TRUE(full.Active());
        StartOnWritten();
        ASSERT_TRUE(test::ServeWorkerUntil([this] { return !FForm->Running(); }));
    }
    // The records go to the file in blocks of 512 sets, and with the header
    // that the window writes now and then: the block lost begins at set 513,
    // or later when a header was written in between.
    const QString trf = StoppedOutputName(FForm->OutputFile());
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^Could not write set (\\d+) to ") +
                           QRegularExpression::escape(trf) + QStringLiteral(": File too large$"))
            .match(FForm->StatusText());
    ASSERT_TRUE(match.hasMatch()) << FForm->StatusText().toStdString();
    const int lost = match.captured(1).toInt();
    EXPECT_GE(lost, 513);
    const QString failure = FForm->StatusText();
    EXPECT_TRUE(FBoxes.Records().isEmpty());
    EXPECT_EQ(OutputBytes(*FForm), earlier);
    for (const QString& name : {FForm->ReportFileName(), FForm->SplitFileName()}) {
        const QByteArray bytes = test::ReadFileBytes(StoppedOutputName(name));
        const QByteArray last = bytes.mid(bytes.lastIndexOf("\r\n", bytes.size() - 3) + 2);
        const QRegularExpressionMatch ended =
            QRegularExpression(QStringLiteral("^Incomplete: the run ended after set ([\\d,]+): ") +
                               QRegularExpression::escape(failure) + QStringLiteral("\r\n$"))
                .match(QString::fromLatin1(last));
        ASSERT_TRUE(ended.hasMatch()) << name.toStdString() << ": " << last.toStdString();
        EXPECT_GE(ended.captured(1).remove(QLatin1Char(',')).toInt(), lost);
        EXPECT_FALSE(bytes.contains("Total sets processed"));
    }
    TFeatureFile features(trf);
    ASSERT_TRUE(features.OpenRead());
    EXPECT_EQ(features.SetsOnFile(), lost - 1);
    EXPECT_EQ(FForm->ShownReport(), StoppedOutputName(FForm->ReportFileName()));
    EXPECT_TRUE(FForm->BtnShowReport()->isEnabled());
    EXPECT_TRUE(Shows(FForm->LbReportFile(), StoppedOutputName(FForm->ReportFileName())));
    EXPECT_TRUE(Shows(FForm->LbSplittingFile(), StoppedOutputName(FForm->SplitFileName())));
    EXPECT_TRUE(Shows(FForm->LbResultFile(), trf));
}

// The feature file's written name swapped for a link just before it takes
// its name, after the report and the script have taken theirs: those are
// taken back, and the status names every file.
TEST_F(SortexWindow, AnOutputThatCannotTakeItsNameLeavesTheEarlierSetWhole) {
    RunOn(test::SortexSampleTra(5));
    ASSERT_EQ(FForm->StatusText(), kDone);
    const QList<QByteArray> earlier = OutputBytes(*FForm);
    const QString trf = FForm->OutputFile();
    const QString secret = FDir + QStringLiteral("/secret.txt");
    {
        QFile file(secret);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("private\r\n");
    }
    FForm.reset();
    SetOutputStepHook([&](TOutputStep AStep, const QString& AName) {
        if (AStep != TOutputStep::Rename || AName != trf)
            return;
        QFile::rename(StoppedOutputName(trf), FDir + QStringLiteral("/away.trf"));
        QFile::link(secret, StoppedOutputName(trf));
    });
    RunOn(test::SortexSampleTra(7));
    SetOutputStepHook(nullptr);
    const QString text =
        QStringLiteral("Cannot rename file %1/tones.stopped.trf to %1/tones.trf: The file written "
                       "has been moved or replaced by another one. This run's outputs are kept as "
                       "%1/tones.stopped.txt, %1/tones.stopped.txs and %1/tones.stopped.trf; "
                       "%1/tones.txt, %1/tones.txs and %1/tones.trf are as they were.")
            .arg(FDir);
    EXPECT_EQ(FForm->StatusText().toStdString(), text.toStdString());
    ASSERT_EQ(FBoxes.Records().size(), 1);
    EXPECT_EQ(FBoxes.Records()[0].Text.toStdString(), text.toStdString());
    EXPECT_EQ(OutputBytes(*FForm), earlier);
    EXPECT_EQ(test::ReadFileBytes(secret), QByteArray("private\r\n"));
    EXPECT_TRUE(test::ReadFileBytes(StoppedOutputName(FForm->ReportFileName()))
                    .contains("Total sets processed:       7\r\n"));
    EXPECT_EQ(FForm->ShownReport(), StoppedOutputName(FForm->ReportFileName()));
    EXPECT_TRUE(Shows(FForm->LbReportFile(), StoppedOutputName(FForm->ReportFileName())));
}

TEST_F(SortexWindow, ARecordingNamedLikeAnOutputIsNeverWrittenOver) {
    struct TRow {
        const char* Name;
        const char* Kind;
    };
    for (const TRow& row : {TRow{"rec.txt", "report file"}, TRow{"rec.txs", "splitting file"},
                            TRow{"rec.trf", "feature file"}}) {
        SCOPED_TRACE(row.Name);
        FBoxes.Clear();
        FTra = FDir + QStringLiteral("/") + QLatin1String(row.Name);
        RunOn(test::SortexSampleTra(3));
        // The writer makes the same bytes for the same sets.
        const QString original = FDir + QStringLiteral("/original.tra");
        ASSERT_TRUE(test::WriteTraFixture(original, test::SortexSampleTra(3)));
        const QByteArray before = test::ReadFileBytes(original);
        const QString text = QStringLiteral("The %1 %2 would overwrite the transient data file %2; "
                                            "nothing has been written.")
                                 .arg(QLatin1String(row.Kind), FTra);
        ASSERT_EQ(FBoxes.Records().size(), 1);
        EXPECT_EQ(FBoxes.Records()[0].Text, text);
        EXPECT_EQ(FForm->StatusText(), text);
        EXPECT_FALSE(FForm->Done());
        EXPECT_EQ(test::ReadFileBytes(FTra), before);
        for (const char* extension : {".txt", ".txs", ".trf"}) {
            if (!FTra.endsWith(QLatin1String(extension))) {
                EXPECT_FALSE(
                    QFileInfo::exists(FDir + QStringLiteral("/rec") + QLatin1String(extension)))
                    << extension;
            }
        }
        ASSERT_TRUE(QFile::remove(FTra));
    }
}

// The whole outputs of "tones.stopped.tra" are the stopped names of a run on
// "tones.tra" beside it: that run is refused before anything is written while
// they lie there, and goes ahead once they are gone.
TEST_F(SortexWindow, TheWholeOutputsOfTheRecordingUnderTheStoppedNameAreNeverWrittenOver) {
    const QString first = FDir + QStringLiteral("/tones.stopped.tra");
    const QString second = FDir + QStringLiteral("/tones.tra");
    ASSERT_TRUE(test::WriteTraFixture(first, test::SortexSampleTra(3)));
    ASSERT_TRUE(test::WriteTraFixture(second, test::SortexSampleTra(4)));
    const auto runOn = [this](const QString& ATra) {
        FBoxes.Clear();
        FTra = ATra;
        StartOnWritten();
        return test::ServeWorkerUntil([this] { return !FForm->Running(); });
    };
    ASSERT_TRUE(runOn(first));
    ASSERT_EQ(FForm->StatusText(), kDone);
    const QStringList outputs{FForm->ReportFileName(), FForm->SplitFileName(),
                              FForm->OutputFile()};
    ASSERT_EQ(outputs[0], FDir + QStringLiteral("/tones.stopped.txt"));
    const QStringList files = outputs + QStringList{first, second};
    QList<QByteArray> before;
    for (const QString& name : files)
        before << test::ReadFileBytes(name);

    ASSERT_TRUE(runOn(second));
    const QString text = QStringLiteral("The report file %1/tones.stopped.txt would overwrite the "
                                        "report file of the transient data file "
                                        "%1/tones.stopped.tra; nothing has been written.")
                             .arg(FDir);
    ASSERT_EQ(FBoxes.Records().size(), 1);
    EXPECT_EQ(FBoxes.Records()[0].Text, text);
    EXPECT_EQ(FForm->StatusText(), text);
    EXPECT_FALSE(FForm->Done());
    for (int i = 0; i < files.size(); ++i)
        EXPECT_EQ(test::ReadFileBytes(files[i]), before[i]) << files[i].toStdString();
    for (const char* extension : {".txt", ".txs", ".trf"})
        EXPECT_FALSE(QFileInfo::exists(FDir + QStringLiteral("/tones") + QLatin1String(extension)))
            << extension;

    // Without outputs of the first recording nothing of it is lost.
    for (const QString& name : outputs)
        ASSERT_TRUE(QFile::remove(name));
    ASSERT_TRUE(runOn(second));
    EXPECT_TRUE(FBoxes.Records().isEmpty());
    EXPECT_EQ(FForm->StatusText(), kDone);
    EXPECT_EQ(FForm->ReportFileName(), FDir + QStringLiteral("/tones.txt"));
    for (const QString& name : outputs)
        EXPECT_FALSE(QFileInfo::exists(name)) << name.toStdString();
    EXPECT_EQ(test::ReadFileBytes(first), before[3]);
}

TEST_F(SortexWindow, AReportThatCannotBeCreatedEndsTheRunWithItsNameNotDone) {
    ASSERT_TRUE(QDir().mkpath(FDir + QStringLiteral("/tones.txt")));
    RunOn(test::SortexSampleTra(3));
    const QString text =
        QStringLiteral("Cannot create file ") + FDir + QStringLiteral("/tones.txt: Is a directory");
    ASSERT_EQ(FBoxes.Records().size(), 1);
    EXPECT_EQ(FBoxes.Records()[0].Text, text);
    EXPECT_EQ(FForm->StatusText(), text);
    EXPECT_FALSE(FForm->Done());
    EXPECT_FALSE(QFileInfo::exists(FForm->OutputFile()));
    EXPECT_TRUE(FForm->BtnStart()->isEnabled());
}

// Another user plants a file everybody may write under the name of one of the
// three outputs in a shared folder and holds it open as a program of the suite
// would: the run names the refusal, is not done, and the file stays theirs.
TEST_F(SortexWindow, AnOutputThatAnotherUserHoldsIsNeverWritten) {
    if (!test::CanChangeUser())
        GTEST_SKIP() << "a second user needs root";
    struct TRow {
        const char* Name;
        QString Text; // the box's text begins so; %1 the planted file
    };
    const TRow rows[] = {
        {"tones.txt", QStringLiteral("Cannot create file %1: Permission denied")},
        {"tones.txs", QStringLiteral("Cannot create file %1: Permission denied")},
        {"tones.trf", QStringLiteral("Error: Write access to file %1 has been denied.")},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const test::TSharedFolder shared;
        ASSERT_FALSE(shared.Path().isEmpty());
        FBoxes.Clear();
        FTra = shared.Path() + QStringLiteral("/tones.tra");
        const QString planted = shared.Path() + QStringLiteral("/") + QLatin1String(row.Name);
        const auto holder = test::PlantHeldFile(test::kSecondUser, planted, "theirs");
        ASSERT_TRUE(holder->Ready());
        RunOn(test::SortexSampleTra(3));
        ASSERT_FALSE(FBoxes.Records().isEmpty());
        EXPECT_TRUE(FBoxes.Records()[0].Text.startsWith(row.Text.arg(planted)))
            << FBoxes.Records()[0].Text.toStdString();
        EXPECT_NE(FForm->StatusText(), kDone);
        EXPECT_EQ(test::ReadFileBytes(planted), QByteArray("theirs"));
        EXPECT_EQ(holder->Release(), 0);
        FForm.reset();
    }
}

TEST_F(SortexWindow, ALineBreakInAChosenNameCostsTheSettingsNotTheProgram) {
    const QString scf = FDir + QStringLiteral("/two\nlines.scf");
    const QString tra = FDir + QStringLiteral("/two\nlines.tra");
    ASSERT_TRUE(test::WriteScf(scf, test::SortexSampleScf()));
    ASSERT_TRUE(test::WriteTraFixture(tra, test::SortexSampleTra(2)));
    MakeForm();
    FScfChoice = scf;
    FTraChoice = tra;
    QTest::mouseClick(FForm->GrpClass()->Button(), Qt::LeftButton);
    QTest::mouseClick(FForm->GrpTRAFile()->Button(), Qt::LeftButton);
    ASSERT_GE(FBoxes.Records().size(), 2);
    for (const auto& box : FBoxes.Records()) {
        EXPECT_TRUE(box.Text.startsWith(QStringLiteral("The settings cannot be stored: Unable to "
                                                       "write to ")))
            << box.Text.toStdString();
        EXPECT_TRUE(box.Text.endsWith(QStringLiteral(": line break in value")));
    }
    EXPECT_EQ(FForm->ClassifierFile(), scf);
    EXPECT_EQ(FForm->TraFile(), tra);
    QTest::mouseClick(FForm->BtnStart(), Qt::LeftButton);
    ASSERT_TRUE(test::ServeWorkerUntil([this] { return !FForm->Running(); }));
    EXPECT_EQ(FForm->StatusText(), kDone);
}

TEST_F(SortexWindow, AStopAsksAndEndsWithTheCountsSoFar) {
    StartOn(test::SortexSampleTra(3000));
    EXPECT_EQ(FForm->BtnStart()->text(), QStringLiteral("&Stop"));
    EXPECT_FALSE(FForm->BtnExit()->isEnabled());
    FForm->close();
    EXPECT_TRUE(FForm->isVisible());
    FBoxes.Push(dialogs::mrYes);
    QTest::mouseClick(FForm->BtnStart(), Qt::LeftButton);
    ASSERT_TRUE(test::ServeWorkerUntil([this] { return !FForm->Running(); }));
    EXPECT_EQ(FBoxes.Records().last().Text,
              QStringLiteral("Are you sure you to stop current classification process?"));
    QFile report(FForm->ShownReport());
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QByteArray content = report.readAll();
    // The status and the report's last line name the same set.
    const QRegularExpression stopped(QStringLiteral("after set ([0-9,]+)\\."));
    const QRegularExpressionMatch inStatus = stopped.match(FForm->StatusText());
    ASSERT_TRUE(inStatus.hasMatch()) << FForm->StatusText().toStdString();
    EXPECT_EQ(FForm->StatusText(),
              StoppedStatusText(inStatus.captured(1).remove(QLatin1Char(',')).toInt()));
    EXPECT_TRUE(content.endsWith(
        ("\r\nIncomplete: the run was stopped after set " + inStatus.captured(1) + ".\r\n")
            .toLatin1()));
    EXPECT_TRUE(content.contains("\r\nIncomplete: the run was stopped after set "));
    EXPECT_FALSE(content.contains("<End of File>"));
    EXPECT_FALSE(QFileInfo::exists(FForm->ReportFileName()));
}

TEST_F(SortexWindow, ARunFollowsTheFileTheAcquisitionProgramWrites) {
    const test::TTraFixture layout = test::SortexSampleTra(3);
    ASSERT_TRUE(test::WriteTraFixture(FTra, layout));
    test::TAcqSchedulerThread scheduler;
    ASSERT_NE(scheduler.Start(), 0);
    ChooseRecording();
    scheduler.Post([](test::TAcqScheduler& s) { s.SendRunning(0, 3); });
    ASSERT_TRUE(test::ServeWorkerUntil([this] { return FForm->Receiver().Online(); }));
    EXPECT_EQ(FForm->OnlineInfo(), QStringLiteral("[running]"));
    EXPECT_EQ(FForm->GrpTRAFile()->LbCaption(), FTra + QStringLiteral(" [running]"));

    QTest::mouseClick(FForm->BtnStart(), Qt::LeftButton);
    ASSERT_TRUE(test::ServeWorkerUntil([this] {
        return FForm->StatusText() == QStringLiteral("Sets processed: 3 of 3 [waiting for data]");
    }));
    // The recorder adds two sets and reports them.
    ASSERT_TRUE(test::AppendTraSets(FTra, layout, test::SortexSampleSets(4, 2)));
    scheduler.Post([](test::TAcqScheduler& s) { s.SendRunning(0, 5); });
    ASSERT_TRUE(test::ServeWorkerUntil([this] {
        return FForm->StatusText() == QStringLiteral("Sets processed: 5 of 5 [waiting for data]");
    }));
    // A restart walks the file again and begins a new feature file, beside
    // its name as the one so far, which is moved aside.
    ASSERT_TRUE(
        QFile::rename(StoppedOutputName(FForm->OutputFile()), FDir + QStringLiteral("/first.trf")));
    scheduler.Post([](test::TAcqScheduler& s) { s.SendRestarted(); });
    ASSERT_TRUE(test::ServeWorkerUntil([this] {
        TFeatureFile features(StoppedOutputName(FForm->OutputFile()));
        return FForm->OnlineInfo() == QStringLiteral("[restarted]") && features.OpenRead() &&
               features.SetsOnFile() == 5;
    }));
    EXPECT_TRUE(FForm->Running());

    EXPECT_TRUE(StopAndReadReport().contains("Sets processed before the end:      10\r\n"));
    EXPECT_FALSE(QFileInfo::exists(FForm->OutputFile()));
    TFeatureFile features(StoppedOutputName(FForm->OutputFile()));
    ASSERT_TRUE(features.OpenRead());
    EXPECT_TRUE(features.IsComplete());
    EXPECT_EQ(features.SetsOnFile(), 5);
    ASSERT_TRUE(features.ReadSet(5, TFeatureFile::NoWait));
    EXPECT_EQ(features.FeatureSet().TRIndex, 105);
    TKorvexIniFile().WriteString(QStringLiteral("MessageCommunication"), QStringLiteral("TRAFile"),
                                 QStringLiteral("<none>"));
}

// The acquisition program makes a new file under the recording's name: after
// its invalid and restart messages the window classifies the new sets, not
// the old ones again.
TEST_F(SortexWindow, ARecordingRecreatedUnderItsNameIsClassifiedAnew) {
    ASSERT_TRUE(test::WriteTraFixture(FTra, test::SortexSampleTra(5)));
    test::TAcqSchedulerThread scheduler;
    ASSERT_NE(scheduler.Start(), 0);
    ChooseRecording();
    scheduler.Post([](test::TAcqScheduler& s) { s.SendRunning(0, 5); });
    ASSERT_TRUE(test::ServeWorkerUntil([this] { return FForm->Receiver().Online(); }));
    QTest::mouseClick(FForm->BtnStart(), Qt::LeftButton);
    ASSERT_TRUE(test::ServeWorkerUntil([this] {
        return FForm->StatusText() == QStringLiteral("Sets processed: 5 of 5 [waiting for data]");
    }));

    test::TTraFixture fresh = test::SortexSampleTra(2);
    for (test::TTraFixtureSet& set : fresh.Sets)
        set.TRIndex += 800;
    const QString staged = FDir + QStringLiteral("/staged.tra");
    ASSERT_TRUE(test::WriteTraFixture(staged, fresh));
    ASSERT_EQ(::rename(QFile::encodeName(staged).constData(), QFile::encodeName(FTra).constData()),
              0);
    scheduler.Post([](test::TAcqScheduler& s) {
        s.SendInvalid();
        s.SendRestarted();
        s.SendRunning(0, 2);
    });
    // The window and the report say that the file was recreated.
    ASSERT_TRUE(test::ServeWorkerUntil([this] {
        return FForm->OnlineInfo() == QStringLiteral("[running]") &&
               FForm->StatusText() == QStringLiteral("Sets processed: 2 of 2 [waiting for data] "
                                                     "[file recreated: started again at set 1]");
    }));
    const QByteArray text = StopAndReadReport();
    EXPECT_TRUE(text.contains("Sets processed before the end:       7\r\n"));
    EXPECT_TRUE(text.contains("; Low tone\r\n   [file recreated: started again at set 1]\r\n"
                              "       1;      901;"));
    EXPECT_TRUE(text.contains("       1;      901;"));
    EXPECT_TRUE(text.contains("       2;      902;"));
    // The new feature file holds the new sets only.
    TFeatureFile features(StoppedOutputName(FForm->OutputFile()));
    ASSERT_TRUE(features.OpenRead());
    EXPECT_EQ(features.SetsOnFile(), 2);
    TKorvexIniFile().WriteString(QStringLiteral("MessageCommunication"), QStringLiteral("TRAFile"),
                                 QStringLiteral("<none>"));
}

// How the acquisition program makes its recording anew under the name.
enum class TRemake {
    RenamedOverAndRestarted, // a new file renamed over it; invalid, restarted, running
    InPlace,                 // emptied and written anew, not reported
    InPlaceInvalidRunning,   // emptied and written anew; invalid and running
    InvalidResumedInPlace,   // invalid and resumed first; emptied and written anew later
    InPlaceInsideTheWalk,    // emptied and written anew while sets are still to be read
};

// The acquisition program makes its recording anew, its TR indices again from
// 1: however it does so, the feature file (named after the recording) and the
// splitting script begin anew with the new recording and hold its sets alone,
// so that a PRI source of the new recording finds the feature of every hit;
// the report goes on and says that the file was recreated.
TEST_F(SortexWindow, ARecordingMadeAnewBeginsTheFeatureFileAnew) {
    struct TRow {
        const char* Name;
        TRemake Remake;
        int OldSets, NewSets;
        // The new recording's header and first set are the old one's.
        bool SameBeginning = false;
    };
    const TRow rows[] = {
        {"renamed over and restarted", TRemake::RenamedOverAndRestarted, 10, 12},
        {"in place, not reported", TRemake::InPlace, 10, 12},
        {"in place, invalid and running", TRemake::InPlaceInvalidRunning, 10, 12},
        {"invalid and resumed before it is made anew", TRemake::InvalidResumedInPlace, 10, 12},
        {"in place inside the walk", TRemake::InPlaceInsideTheWalk, 3000, 3002},
        {"the same beginning in place, not reported", TRemake::InPlace, 10, 12, true},
        {"the same beginning in place, invalid and running", TRemake::InPlaceInvalidRunning, 10, 12,
         true},
        {"the same beginning in place inside the walk", TRemake::InPlaceInsideTheWalk, 3000, 3002,
         true},
    };
    const auto sets = [](int ACount) {
        return rtl::Format(QStringLiteral("%0.0n"), {double(ACount)});
    };
    const QString note = QStringLiteral(" [file recreated: started again at set 1]");
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        FBoxes.Clear();
        const test::TTraFixture fresh = row.SameBeginning
                                            ? test::SortexSampleRemake(row.NewSets)
                                            : test::SortexSampleRecording(row.NewSets, true);
        ASSERT_TRUE(test::WriteTraFixture(FTra, test::SortexSampleRecording(row.OldSets, false)));
        test::TAcqSchedulerThread scheduler;
        ASSERT_NE(scheduler.Start(), 0);
        ChooseRecording();
        scheduler.Post([&row](test::TAcqScheduler& s) { s.SendRunning(0, row.OldSets); });
        ASSERT_TRUE(test::ServeWorkerUntil([this] { return FForm->Receiver().Online(); }));
        QTest::mouseClick(FForm->BtnStart(), Qt::LeftButton);
        const QString oldWalked =
            QStringLiteral("Sets processed: %1 of %1 [waiting for data]").arg(sets(row.OldSets));
        if (row.Remake == TRemake::InPlaceInsideTheWalk) {
            // The first status comes with set 1. A remake with the same beginning
            // is told by a set walked that it does not hold: set 1 alone walked,
            // the walk may go on in the new recording, which begins alike. So the
            // file is made anew once a status has counted set 2 at least.
            const auto processed = [this] {
                static const QRegularExpression pattern(
                    QStringLiteral("^Sets processed: ([0-9,]+) of "));
                const QRegularExpressionMatch match = pattern.match(FForm->StatusText());
                return match.hasMatch() ? match.captured(1).remove(QLatin1Char(',')).toInt() : 0;
            };
            ASSERT_TRUE(test::ServeWorkerUntil([&] { return processed() >= 2; }));
        } else {
            ASSERT_TRUE(test::ServeWorkerUntil([&] { return FForm->StatusText() == oldWalked; }));
        }
        switch (row.Remake) {
        case TRemake::RenamedOverAndRestarted: {
            const QString staged = FDir + QStringLiteral("/staged.tra");
            ASSERT_TRUE(test::WriteTraFixture(staged, fresh));
            ASSERT_EQ(::rename(QFile::encodeName(staged).constData(),
                               QFile::encodeName(FTra).constData()),
                      0);
            scheduler.Post([&row](test::TAcqScheduler& s) {
                s.SendInvalid();
                s.SendRestarted();
                s.SendRunning(0, row.NewSets);
            });
            break;
        }
        case TRemake::InPlace:
        case TRemake::InPlaceInsideTheWalk:
            ASSERT_TRUE(test::WriteTraFixture(FTra, fresh));
            break;
        case TRemake::InPlaceInvalidRunning:
            ASSERT_TRUE(test::WriteTraFixture(FTra, fresh));
            scheduler.Post([&row](test::TAcqScheduler& s) {
                s.SendInvalid();
                s.SendRunning(0, row.NewSets);
            });
            break;
        case TRemake::InvalidResumedInPlace:
            scheduler.Post([](test::TAcqScheduler& s) { s.SendInvalid(); });
            ASSERT_TRUE(test::ServeWorkerUntil([this] {
                return FForm->StatusText() ==
                       QStringLiteral("Sets processed: 0 of 0 [waiting for data]");
            }));
            scheduler.Post([](test::TAcqScheduler& s) { s.SendResumed(); });
            // The walk goes on where it was.
            ASSERT_TRUE(test::ServeWorkerUntil([&] {
                return FForm->OnlineInfo() == QStringLiteral("[resumed]") &&
                       FForm->StatusText() == oldWalked;
            }));
            ASSERT_TRUE(test::WriteTraFixture(FTra, fresh));
            break;
        }
        ASSERT_TRUE(test::ServeWorkerUntil(
            [&] {
                return FForm->StatusText() ==
                       QStringLiteral("Sets processed: %1 of %1 [waiting for data]")
                               .arg(sets(row.NewSets)) +
                           note;
            },
            120000));
        const QByteArray report = StopAndReadReport();
        EXPECT_EQ(report.count("\r\n   [file recreated: started again at set 1]\r\n"), 1);
        // No box but the question of the stop.
        ASSERT_EQ(FBoxes.Records().size(), 1);
        EXPECT_EQ(FBoxes.Records()[0].Type, dialogs::TMsgDlgType::mtConfirmation);

        // The feature file holds the new recording's sets, complete, beside
        // its name: the run was stopped.
        {
            TFeatureFile features(StoppedOutputName(FForm->OutputFile()));
            ASSERT_TRUE(features.OpenRead());
            EXPECT_TRUE(features.IsComplete());
            ASSERT_EQ(features.SetsOnFile(), row.NewSets);
            for (int n = 1; n <= row.NewSets; ++n) {
                ASSERT_TRUE(features.ReadSet(n, TFeatureFile::NoWait));
                const test::TTraFixtureSet& set = fresh.Sets[size_t(n - 1)];
                ASSERT_EQ(features.FeatureSet().TRIndex, set.TRIndex);
                ASSERT_EQ(features.FeatureSet().Time, set.Time);
                ASSERT_EQ(features.FeatureSet().Channel, set.Channel);
            }
        }
        // A PRI source of the new recording finds the feature of every hit,
        // once the stopped feature file has the name that the source looks for.
        QFile::remove(FForm->OutputFile());
        ASSERT_TRUE(QFile::rename(StoppedOutputName(FForm->OutputFile()), FForm->OutputFile()));
        {
            const QString pri = FDir + QStringLiteral("/tones.pri");
            test::TPriFixtureOptions options;
            options.Hardware = 1;
            test::TPriFixtureWriter writer(pri, options);
            for (const test::TTraFixtureSet& set : fresh.Sets)
                writer.Hit(uint8_t(set.Channel), set.Time, uint32_t(set.TRIndex));
            ASSERT_TRUE(writer.Finish());
            test::TOpenedSource source(pri);
            ASSERT_TRUE(source);
            EXPECT_EQ(source.Source->FeatureFileName(), FForm->OutputFile());
            EXPECT_EQ(source.Run(), prEndOfData);
            ASSERT_EQ(source.Sink->Sets().size(), size_t(row.NewSets));
            int found = 0;
            for (const test::TDeliveredSet& hit : source.Sink->Sets())
                found += hit.HasFeatures ? 1 : 0;
            EXPECT_EQ(found, row.NewSets);
            ASSERT_TRUE(QFile::remove(pri));
        }
        // The splitting script has one header and the new recording's lines.
        QFile script(FForm->ShownSplit());
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        const QByteArray lines = script.readAll();
        EXPECT_EQ(lines.count("Table Format:"), 1);
        QByteArray expected;
        for (const test::TTraFixtureSet& set : fresh.Sets)
            expected += QStringLiteral("%1; %2\r\n")
                            .arg(set.Wave.Bin == 16 ? 1 : 2, 15)
                            .arg(set.TRIndex, 12)
                            .toLatin1();
        EXPECT_TRUE(lines.contains("--\r\n" + expected + "\r\nSets processed before the end: " +
                                   QByteArray::number(row.NewSets).rightJustified(7, ' ') +
                                   "\r\nIncomplete: the run was stopped after set " +
                                   sets(row.NewSets).toLatin1() + ".\r\n"));
        FForm.reset();
        TKorvexIniFile().WriteString(QStringLiteral("MessageCommunication"),
                                     QStringLiteral("TRAFile"), QStringLiteral("<none>"));
    }
}

TEST_F(SortexWindow, AClassifierHandedOverIsLoadedAtTheNextActivationOnly) {
    MakeForm();
    FForm->FormActivate();
    TCommandLine& commandLine = CommandLine();
    EXPECT_TRUE(commandLine.DDEEnabled());
    commandLine.ExecuteMacro(QStringLiteral("[fileopen(\"") + FScf + QStringLiteral("\")]"));
    EXPECT_EQ(FForm->ClassifierFile(), QStringLiteral("<none>"));
    FForm->FormActivate();
    EXPECT_EQ(FForm->ClassifierFile(), FScf);

    // The user's later choice stays through further activations.
    const QString other = FDir + QStringLiteral("/other.scf");
    ASSERT_TRUE(test::WriteScf(other, test::SortexSampleScf()));
    FScfChoice = other;
    QTest::mouseClick(FForm->GrpClass()->Button(), Qt::LeftButton);
    FForm->FormActivate();
    FForm->FormActivate();
    EXPECT_EQ(FForm->ClassifierFile(), other);

    // A TRA file handed over is no classifier.
    ASSERT_TRUE(test::WriteTraFixture(FTra, test::SortexSampleTra(1)));
    commandLine.ExecuteMacro(QStringLiteral("[FileOpen(\"") + FTra + QStringLiteral("\")]"));
    FForm->FormActivate();
    EXPECT_EQ(FBoxes.Records().last().Text,
              FTra + QStringLiteral(" is no valid Korvex Classifier File."));
    EXPECT_EQ(FForm->ClassifierFile(), QStringLiteral("<none>"));
    FForm.reset();
    FreeCommandLine();
}

TEST_F(SortexWindow, F1AndTheHelpButtonOpenTheTopicOrSayItHasNoPage) {
    TRecordingHelpService help;
    TScopedHelpService helpScope(help);
    MakeForm();
    QTest::keyClick(FForm->BtnStart(), Qt::Key_F1);
    QTest::mouseClick(FForm->BtnHelp(), Qt::LeftButton);
    ASSERT_EQ(help.Calls().size(), 2);
    for (const auto& call : help.Calls()) {
        EXPECT_EQ(call.Topic, QStringLiteral("Sortane/Classifier/Prog_Classifier"));
        EXPECT_FALSE(call.File.isEmpty());
    }
    EXPECT_EQ(FBoxes.Count(), 0);
    const TScopedHelpFolder empty(test::FreshDir());
    QTest::keyClick(FForm->BtnStart(), Qt::Key_F1);
    ASSERT_EQ(FBoxes.Count(), 1);
    EXPECT_EQ(FBoxes.Last().Text,
              QStringLiteral("Help topic \"Sortane/Classifier/Prog_Classifier\" not found."));
}

// An acquisition program that is alive but answers nothing (its scheduler's
// process stopped): the window starts, takes a file and closes after one
// bounded wait, not one at each step.
TEST_F(SortexWindow, AHungSchedulerFreezesTheWindowForOneBoundAtMost) {
    ASSERT_TRUE(test::WriteTraFixture(FTra, test::SortexSampleTra(3)));
    test::TStoppedScheduler scheduler(QStringLiteral(ACQSIM_SCHEDULER_PATH));
    ASSERT_NE(scheduler.Handle(), 0);
    ASSERT_TRUE(scheduler.Stop());

    // Each step is timed on its own: the registration at start waits for the
    // bound once; the choice of the classifier, the choice of the TRA file (a
    // status request) and the close (the unregistration) do not wait at all,
    // so each stays below one bound. (Before, each of them froze the window
    // for 5 s.)
    const int bound = TUserMessager::SchedulerSendTimeoutMS;
    QElapsedTimer step;
    step.start();
    MakeForm();
    const qint64 start = step.restart();
    EXPECT_GE(start, bound);
    EXPECT_LT(start, bound + 2500);
    FScfChoice = FScf;
    FTraChoice = FTra;
    QTest::mouseClick(FForm->GrpClass()->Button(), Qt::LeftButton);
    EXPECT_LT(step.restart(), bound) << "the choice of the classifier";
    QTest::mouseClick(FForm->GrpTRAFile()->Button(), Qt::LeftButton);
    EXPECT_LT(step.restart(), bound) << "the choice of the TRA file";
    EXPECT_EQ(FForm->TraFile(), FTra);
    EXPECT_EQ(FForm->StatusText(), QStringLiteral("Press Start Button to start."));
    step.restart();
    FForm->close();
    FForm.reset();
    EXPECT_LT(step.elapsed(), bound) << "the close";
    EXPECT_TRUE(FBoxes.Records().isEmpty());
}

// Files that another program holds are told as in use, not as foreign.
TEST_F(SortexWindow, FilesHeldByAnotherProgramAreInUse) {
    ASSERT_TRUE(test::WriteTraFixture(FTra, test::SortexSampleTra(3)));
    MakeForm();
    FScfChoice = FScf;
    FTraChoice = FTra;
    const QString inUse = QStringLiteral(" is in use: another program is writing it.");

    // A classifier file that another program rewrites.
    {
        TFile holder(FScf);
        ASSERT_TRUE(holder.OpenWrite(fsNone));
        QTest::mouseClick(FForm->GrpClass()->Button(), Qt::LeftButton);
        ASSERT_EQ(FBoxes.Count(), 1);
        EXPECT_EQ(FBoxes.Last().Text, FScf + inUse);
        EXPECT_EQ(FForm->ClassifierFile(), QStringLiteral("<none>"));
    }
    QTest::mouseClick(FForm->GrpClass()->Button(), Qt::LeftButton);
    EXPECT_EQ(FForm->ClassifierFile(), FScf);

    // A TRA file that Listrum re-indexes.
    {
        TFile holder(FTra);
        ASSERT_TRUE(holder.OpenWrite(fsNone));
        QTest::mouseClick(FForm->GrpTRAFile()->Button(), Qt::LeftButton);
        ASSERT_EQ(FBoxes.Count(), 2);
        EXPECT_EQ(FBoxes.Last().Text, FTra + inUse);
        EXPECT_EQ(FForm->TraFile(), QStringLiteral("<none>"));
    }
    QTest::mouseClick(FForm->GrpTRAFile()->Button(), Qt::LeftButton);
    ASSERT_EQ(FForm->TraFile(), FTra);

    // Taken after the choice: Start says so and no run begins.
    TFile holder(FTra);
    ASSERT_TRUE(holder.OpenWrite(fsNone));
    QTest::mouseClick(FForm->BtnStart(), Qt::LeftButton);
    ASSERT_EQ(FBoxes.Count(), 3);
    EXPECT_EQ(FBoxes.Last().Text, FTra + inUse);
    EXPECT_FALSE(FForm->Running());
}

} // namespace
} // namespace korvex
