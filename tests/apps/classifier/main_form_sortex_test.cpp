// The classifier program's window driven offscreen: the states at start, a
// run on the sample files with its three outputs, runs that fail, and the
// commands that the shell hands over.

#include "apps/classifier/command_line.h"
#include "apps/classifier/main_form_sortex.h"
#include "lib/online/tra_receiver.h"
#include "lib/pri/feature_file.h"
#include "lib/settings/korvex_ini_file.h"
#include "lib/ui/core/main_thread.h"
#include "lib/ui/parts/bit_btn_resource.h"
#include "lib/ui/parts/group_button.h"
#include "lib/ui/parts/panel_status.h"
#include "platform/dialogs/scripted_responder.h"
#include "platform/shell/launcher.h"
#include "tests/support/acqsim/acq_scheduler_thread.h"
#include "tests/support/classifier/sortex_sample.h"
#include "tests/support/drive/serve_worker.h"
#include "tests/support/prirecords/feature_file_fixture.h"
#include "tests/support/test_env.h"
#include "tra/classify/classifier_file.h"
#include "tra/files/open_transient_file.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <memory>

namespace korvex {
namespace {

using dialogs::mrOk;

const QString kDone = QStringLiteral("Done. Click on \"Show Report File\" for results.");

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

    // Both files chosen with the window's browse buttons, then Start.
    void RunOn(const test::TTraFixture& ATra) {
        ASSERT_TRUE(test::WriteTraFixture(FTra, ATra));
        MakeForm();
        FScfChoice = FScf;
        FTraChoice = FTra;
        QTest::mouseClick(FForm->GrpClass()->Button(), Qt::LeftButton);
        QTest::mouseClick(FForm->GrpTRAFile()->Button(), Qt::LeftButton);
        ASSERT_EQ(FForm->StatusText(), QStringLiteral("Press Start Button to start."));
        ASSERT_TRUE(FForm->BtnStart()->isEnabled());
        QTest::mouseClick(FForm->BtnStart(), Qt::LeftButton);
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

TEST_F(SortexWindow, ARunWritesReportScriptAndFeatureFileBesideTheTraFile) {
    const test::TTraFixture tra = test::SortexSampleTra(6);
    RunOn(tra);
    EXPECT_TRUE(FBoxes.Records().isEmpty());
    EXPECT_TRUE(FForm->Done());
    EXPECT_EQ(FForm->StatusText(), kDone);
    EXPECT_EQ(FForm->OutputFile(), FDir + QStringLiteral("/tones.trf"));
    EXPECT_EQ(FForm->ReportFileName(), FDir + QStringLiteral("/tones.txt"));
    EXPECT_EQ(FForm->SplitFileName(), FDir + QStringLiteral("/tones.txs"));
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
    // The report still has its footer with the sets classified before.
    QFile report(FForm->ReportFileName());
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QByteArray content = report.readAll();
    EXPECT_TRUE(content.contains("Total sets processed:       2\r\n"));
    EXPECT_TRUE(content.endsWith("<End of File>\r\n"));
}

TEST_F(SortexWindow, AFeatureFileThatCannotBeCreatedEndsTheRunWithoutSets) {
    // A folder in the way of the feature file.
    ASSERT_TRUE(QDir().mkpath(FDir + QStringLiteral("/tones.trf")));
    RunOn(test::SortexSampleTra(3));
    ASSERT_EQ(FBoxes.Records().size(), 1);
    EXPECT_TRUE(FBoxes.Records()[0].Text.startsWith(
        QStringLiteral("Error: Write access to file ") + FDir +
        QStringLiteral("/tones.trf has been denied.\r\rFile is write protected.")));
    EXPECT_EQ(FForm->StatusText(), QStringLiteral("Error: Write access to file ") + FDir +
                                       QStringLiteral("/tones.trf has been denied."));
    QFile report(FForm->ReportFileName());
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    EXPECT_TRUE(report.readAll().contains("Total sets processed:       0\r\n"));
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
    ASSERT_TRUE(test::WriteTraFixture(FTra, test::SortexSampleTra(3000)));
    MakeForm();
    FScfChoice = FScf;
    FTraChoice = FTra;
    QTest::mouseClick(FForm->GrpClass()->Button(), Qt::LeftButton);
    QTest::mouseClick(FForm->GrpTRAFile()->Button(), Qt::LeftButton);
    QTest::mouseClick(FForm->BtnStart(), Qt::LeftButton);
    EXPECT_EQ(FForm->BtnStart()->text(), QStringLiteral("&Stop"));
    EXPECT_FALSE(FForm->BtnExit()->isEnabled());
    FForm->close();
    EXPECT_TRUE(FForm->isVisible());
    FBoxes.Push(dialogs::mrYes);
    QTest::mouseClick(FForm->BtnStart(), Qt::LeftButton);
    ASSERT_TRUE(test::ServeWorkerUntil([this] { return !FForm->Running(); }));
    EXPECT_EQ(FBoxes.Records().last().Text,
              QStringLiteral("Are you sure you to stop current classification process?"));
    EXPECT_EQ(FForm->StatusText(), kDone);
    QFile report(FForm->ReportFileName());
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    EXPECT_TRUE(report.readAll().endsWith("<End of File>\r\n"));
}

TEST_F(SortexWindow, ARunFollowsTheFileTheAcquisitionProgramWrites) {
    const test::TTraFixture layout = test::SortexSampleTra(3);
    ASSERT_TRUE(test::WriteTraFixture(FTra, layout));
    TKorvexIniFile ini;
    ini.WriteString(QStringLiteral("MessageCommunication"), QStringLiteral("TRAFile"), FTra);
    test::TAcqSchedulerThread scheduler;
    ASSERT_NE(scheduler.Start(), 0);
    MakeForm();
    FScfChoice = FScf;
    FTraChoice = FTra;
    QTest::mouseClick(FForm->GrpClass()->Button(), Qt::LeftButton);
    QTest::mouseClick(FForm->GrpTRAFile()->Button(), Qt::LeftButton);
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
    // A restart walks the file again and begins a new feature file; the one
    // so far is moved aside (the window still holds it open).
    ASSERT_TRUE(QFile::rename(FForm->OutputFile(), FDir + QStringLiteral("/first.trf")));
    scheduler.Post([](test::TAcqScheduler& s) { s.SendRestarted(); });
    ASSERT_TRUE(test::ServeWorkerUntil([this] {
        TFeatureFile features(FForm->OutputFile());
        return FForm->OnlineInfo() == QStringLiteral("[restarted]") && features.OpenRead() &&
               features.SetsOnFile() == 5;
    }));
    EXPECT_TRUE(FForm->Running());

    FBoxes.Push(dialogs::mrYes);
    QTest::mouseClick(FForm->BtnStart(), Qt::LeftButton);
    ASSERT_TRUE(test::ServeWorkerUntil([this] { return !FForm->Running(); }));
    EXPECT_EQ(FForm->StatusText(), kDone);
    QFile report(FForm->ReportFileName());
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    EXPECT_TRUE(report.readAll().contains("Total sets processed:      10\r\n"));
    TFeatureFile features(FForm->OutputFile());
    ASSERT_TRUE(features.OpenRead());
    EXPECT_TRUE(features.IsComplete());
    EXPECT_EQ(features.SetsOnFile(), 5);
    ASSERT_TRUE(features.ReadSet(5, TFeatureFile::NoWait));
    EXPECT_EQ(features.FeatureSet().TRIndex, 105);
    ini.WriteString(QStringLiteral("MessageCommunication"), QStringLiteral("TRAFile"),
                    QStringLiteral("<none>"));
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

} // namespace
} // namespace korvex
