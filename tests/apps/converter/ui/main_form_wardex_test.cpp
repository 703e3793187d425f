// The window of Wardex driven offscreen: from the file choice to the summary
// text and the end of a conversion, the controls locked during a run, a stop,
// a close during a run, and the settings dialog.

#include "apps/converter/conversion/wardex_converter.h"
#include "apps/converter/ui/fm_wardex_settings.h"
#include "apps/converter/ui/main_form_wardex.h"
#include "apps/converter/ui/wardex_release.h"
#include "lib/ui/core/tick_clock.h"
#include "lib/ui/parts/widgets/group_button.h"
#include "lib/ui/parts/widgets/panel_status.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "processing/filteredit/dialog/fm_filter_processor.h"
#include "tests/apps/converter/wardex_fixture.h"
#include "tests/support/acqsim/acq_recording.h"
#include "tests/support/modal_script.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace korvex {
namespace {

using dialogs::TMsgDlgType;
using test::FixtureHit;
using test::FixtureLabel;

// A clock that stands: after the first step of each file, which shows its
// status, the conversion lets the window handle its messages at every step,
// however long a step takes.
class TStandingClock final : public ITickClock {
public:
    uint32_t TickCount() const override { return 1000; }
};

class WardexWindow : public ::testing::Test {
protected:
    void SetUp() override {
        FDir = test::FreshDir();
        FBoxes.SetDefaultAnswer(dialogs::mrOk);
        FForm = std::make_unique<TMainFormWardex>();
        FForm->SetFileChooser([this](QWidget*, const QString& InitialDir, const QString&) {
            FChooserDirs << InitialDir;
            return FChoice;
        });
        FForm->Info().DateString = QStringLiteral("Wednesday, December 16, 2026");
        FForm->show();
    }

    QString Fixture(const QString& Name, const std::vector<test::TWardexFixtureSet>& Sets) {
        const QString path = FDir + u'/' + Name;
        EXPECT_TRUE(test::WriteWardexFixture(path, Sets));
        return path;
    }

    void Browse(const QString& Choice) {
        FChoice = Choice;
        QTest::mouseClick(FForm->GbFile()->Button(), Qt::LeftButton);
    }

    QString FDir;
    QString FChoice;
    QStringList FChooserDirs;
    dialogs::TScriptedResponder FBoxes;
    dialogs::TScopedMessageService FBoxService{FBoxes};
    TStandingClock FStandingClock;
    std::unique_ptr<TMainFormWardex> FForm;
};

TEST_F(WardexWindow, FromTheFileChoiceToTheSummary) {
    EXPECT_EQ(FForm->Status()->Text(), QStringLiteral("Click on Browse to select File"));
    EXPECT_EQ(FForm->MoSummary()->toPlainText(),
              QStringLiteral("No Primary Data File (PRI) specified."));
    EXPECT_EQ(FForm->GbFile()->LbCaption(), QStringLiteral("<none>"));
    EXPECT_FALSE(FForm->BtnStart()->isEnabled());
    EXPECT_FALSE(FForm->LbOutput()->isEnabled());
    EXPECT_EQ(FChooserDirs.size(), 0);

    const QString pri = Fixture(QStringLiteral("tank.pri"),
                                {FixtureHit(1, 10000), FixtureLabel("L"), FixtureHit(60, 20000)});
    Browse(pri);
    EXPECT_EQ(FChooserDirs, QStringList{TMainFormWardex::DefaultOpenFolder()});
    EXPECT_EQ(FForm->InitialDir(), FDir);
    EXPECT_EQ(FForm->GbFile()->LbCaption(), FDir + QStringLiteral("/tank.dat"));
    EXPECT_EQ(FForm->Status()->Text(), QStringLiteral("Click on 'Start' for conversion ..."));
    EXPECT_TRUE(FForm->BtnStart()->isEnabled());
    EXPECT_EQ(FForm->BtnStart()->text(), QStringLiteral("&Start"));

    // The output settings row: a title of the user's.
    FForm->SetSettingsRunner([](QWidget*, TWardexConvInfo& Info) {
        Info.TestTitle = QStringLiteral("Tank 7");
        Info.EnergyFactor = 2.5f;
        return true;
    });
    QTest::mouseClick(FForm->LbOutput(), Qt::LeftButton);
    const QString summary = FForm->MoSummary()->toPlainText();
    EXPECT_EQ(summary,
              QStringList({"Input file:  " + pri, "Output file: " + FDir + "/tank.dat", "",
                           "Filter: " +
                               [this] {
                                   QString text;
                                   FForm->Converter().FilterText(text);
                                   return text;
                               }(),
                           "", "Event Builder:", "No channels defined. Event Builder disabled.", "",
                           "Conversion settings:", "Date:       Wednesday, December 16, 2026",
                           "Test Title: Tank 7", "MONPAC - EU/nVs: 2.5",
                           "Split files with channel no. greater than 48"})
                  .join(u'\n'));

    QTest::mouseClick(FForm->BtnStart(), Qt::LeftButton);
    EXPECT_FALSE(FForm->Running());
    ASSERT_EQ(FBoxes.Count(), 1);
    EXPECT_EQ(FBoxes.Last().Type, TMsgDlgType::mtInformation);
    EXPECT_EQ(FBoxes.Last().Text, QStringLiteral("2 output file(s) have been created."));
    EXPECT_EQ(FForm->Status()->Text(), QStringLiteral("Conversion completed."));
    EXPECT_EQ(test::DataFileLines(FDir + QStringLiteral("/tank2.dat"))[4],
              QStringLiteral("-1,\"Tank 7\""));
    test::SaveWidgetImage(*FForm, QStringLiteral("wardex-window"));

    // A cancelled choice clears the set-up.
    Browse(QString());
    EXPECT_FALSE(FForm->Converter().SetupValid());
    EXPECT_EQ(FForm->MoSummary()->toPlainText(),
              QStringLiteral("No Primary Data File (PRI) specified."));
}

// A recording whose name ends in ".dat" would be its own output: Start
// refuses it before anything is written, the recording keeps every byte and
// the status never says the conversion was completed.
TEST_F(WardexWindow, ARecordingNamedLikeItsOutputIsRefused) {
    const QString rec = Fixture(QStringLiteral("rec.dat"), {FixtureHit(1, 10000)});
    const QByteArray before = test::FileBytes(rec);
    Browse(rec);
    EXPECT_EQ(FForm->GbFile()->LbCaption(), rec);
    QTest::mouseClick(FForm->BtnStart(), Qt::LeftButton);
    EXPECT_FALSE(FForm->Running());
    ASSERT_EQ(FBoxes.Count(), 2);
    EXPECT_EQ(FBoxes.Records()[0].Type, TMsgDlgType::mtError);
    EXPECT_TRUE(FBoxes.Records()[0].Text.startsWith("The output file '" + rec +
                                                    "' is the file being converted."));
    EXPECT_EQ(FBoxes.Records()[1].Text, QStringLiteral("0 output file(s) have been created."));
    EXPECT_NE(FForm->Status()->Text(), QStringLiteral("Conversion completed."));
    EXPECT_EQ(test::FileBytes(rec), before);
}

// Many steps of 1000 sets, so that the window handles its messages while the
// conversion runs.
QString LongFixture(const QString& Dir) {
    const QString path = Dir + QStringLiteral("/long.pri");
    EXPECT_TRUE(test::WriteWardexBulkFixture(path, 20000, 60));
    return path;
}

TEST_F(WardexWindow, ARunLocksTheChainAndStopEndsAfterTheFile) {
    FForm->SelectFile(LongFixture(FDir));
    ASSERT_TRUE(FForm->BtnStart()->isEnabled());
    bool checked = false;
    QTimer::singleShot(0, FForm.get(), [&] {
        checked = true;
        EXPECT_TRUE(FForm->Running());
        EXPECT_EQ(FForm->BtnStart()->text(), QStringLiteral("&Stop"));
        EXPECT_TRUE(FForm->BtnStart()->isEnabled());
        EXPECT_FALSE(FForm->GbFile()->Button()->isEnabled());
        for (QWidget* w : std::initializer_list<QWidget*>{
                 FForm->BtnFilter(), FForm->BtnEvents(), FForm->BtnOutput(), FForm->LbFilter(),
                 FForm->LbEvents(), FForm->LbOutput(), FForm->BtnClose()})
            EXPECT_FALSE(w->isEnabled());
        // A file chosen now (as from the command line) does not touch the chain.
        FForm->SelectFile(FDir + QStringLiteral("/other.pri"));
        EXPECT_TRUE(FForm->Converter().SetupValid());
        EXPECT_TRUE(FForm->Status()->Text().startsWith(QStringLiteral("Reading Set ")));
        QTest::mouseClick(FForm->BtnStart(), Qt::LeftButton);
    });
    QTest::mouseClick(FForm->BtnStart(), Qt::LeftButton);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(FForm->Running());
    ASSERT_EQ(FBoxes.Count(), 1);
    EXPECT_EQ(FBoxes.Last().Text, QStringLiteral("1 output file(s) have been created."));
    const QStringList lines = test::DataFileLines(FDir + QStringLiteral("/long.dat"));
    ASSERT_GT(lines.size(), 35);
    EXPECT_NE(lines[0], QStringLiteral("         ,\"U\""));
    EXPECT_FALSE(QFileInfo::exists(FDir + QStringLiteral("/long2.dat")));
    EXPECT_TRUE(FForm->BtnClose()->isEnabled());
}

// Another recording written over the PRI file in place during the
// conversion (the same header and first set, other hits behind them): the
// window says so in its error box and its status, and not that files were
// created. Started again, it converts the file as it is now, whole.
TEST_F(WardexWindow, AFileWrittenOverDuringTheConversionIsSaidToLeaveItIncomplete) {
    const QString pri = LongFixture(FDir);
    const QString other = FDir + QStringLiteral("/other.pri");
    ASSERT_TRUE(test::WriteWardexBulkFixture(other, 20000, 61));
    FForm->SelectFile(pri);
    ASSERT_TRUE(FForm->BtnStart()->isEnabled());
    bool written = false;
    QTimer::singleShot(0, FForm.get(),
                       [&] { written = test::WriteOverInPlace(pri, test::FileBytes(other)); });
    QTest::mouseClick(FForm->BtnStart(), Qt::LeftButton);
    ASSERT_TRUE(written);
    EXPECT_FALSE(FForm->Running());
    const QString text = "The file '" + pri + "' was changed while it was read: the output '" +
                         FDir + "/long.dat' is incomplete.";
    ASSERT_EQ(FBoxes.Count(), 1);
    EXPECT_EQ(FBoxes.Last().Type, TMsgDlgType::mtError);
    EXPECT_EQ(FBoxes.Last().Text, text);
    EXPECT_EQ(FForm->Status()->Text(), text);
    EXPECT_FALSE(test::DataFileLines(FDir + QStringLiteral("/long.dat"))
                     .back()
                     .endsWith(QStringLiteral(",\"E\"")));
    // The other recording has channels up to 61: two files.
    QTest::mouseClick(FForm->BtnStart(), Qt::LeftButton);
    EXPECT_FALSE(FForm->Running());
    ASSERT_EQ(FBoxes.Count(), 2);
    EXPECT_EQ(FBoxes.Last().Type, TMsgDlgType::mtInformation);
    EXPECT_EQ(FBoxes.Last().Text, QStringLiteral("2 output file(s) have been created."));
    EXPECT_EQ(FForm->Status()->Text(), QStringLiteral("Conversion completed."));
    for (const char* name : {"/long.dat", "/long2.dat"})
        EXPECT_TRUE(test::DataFileLines(FDir + QLatin1String(name))
                        .back()
                        .endsWith(QStringLiteral(",\"E\"")))
            << name;
}

// A recording cut inside a page, converted into two files (split 2): the
// first pass fails at the cut. The status says so instead of the set read
// last, and the boxes come as things happened: the failure, then the count
// of this conversion's files. Without an earlier conversion the file cut
// short takes its name and is counted; after one, its earlier file stays and
// the text names both files that the earlier conversion left.
TEST_F(WardexWindow, ARecordingCutShortIsToldInTheStatusAndBeforeTheCount) {
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "after an earlier conversion" : "without an earlier file");
        const QString dir = FDir + (earlier ? QStringLiteral("/earlier") : QStringLiteral("/new"));
        ASSERT_TRUE(QDir().mkpath(dir));
        const QString pri = dir + QStringLiteral("/cut.pri");
        const QString dat = dir + QStringLiteral("/cut.dat");
        const QString dat2 = dir + QStringLiteral("/cut2.dat");
        ASSERT_TRUE(test::WriteWardexBulkFixture(pri, 3000, 4));
        FForm->SelectFile(pri);
        FForm->Info().SplitChannel = 2;
        FBoxes.Clear();
        if (earlier) {
            QTest::mouseClick(FForm->BtnStart(), Qt::LeftButton);
            ASSERT_EQ(FBoxes.Count(), 1);
            ASSERT_EQ(FBoxes.Last().Text, QStringLiteral("2 output file(s) have been created."));
        }
        FBoxes.Clear();
        ASSERT_TRUE(QFile::resize(pri, 40000));
        QTest::mouseClick(FForm->BtnStart(), Qt::LeftButton);
        EXPECT_FALSE(FForm->Running());
        const QString error =
            "Set 513 of the file '" + pri +
            "' cannot be read: the file ends after 40000 bytes, before the end of the page that "
            "holds it (the file has been cut short)." +
            (earlier ? " The earlier file '" + dat + "' is kept as it was. The files '" + dat +
                           "' and '" + dat2 + "' are from an earlier conversion."
                     : " The file '" + dat + "' is incomplete.");
        ASSERT_EQ(FBoxes.Count(), 2);
        EXPECT_EQ(FBoxes.Records()[0].Type, TMsgDlgType::mtError);
        EXPECT_EQ(FBoxes.Records()[0].Text, error);
        EXPECT_EQ(FBoxes.Records()[1].Type, TMsgDlgType::mtInformation);
        EXPECT_EQ(FBoxes.Records()[1].Text,
                  earlier ? QStringLiteral("0 output file(s) have been created.")
                          : QStringLiteral("1 output file(s) have been created."));
        EXPECT_EQ(FForm->Status()->Text(), error);
        EXPECT_EQ(QFileInfo::exists(dat2), earlier);
        test::SaveWidgetImage(*FForm, QStringLiteral("wardex-cut-short"));
    }
}

// Stop during the third of four files (split 2) after an earlier conversion
// of the same names: the first two files are this conversion's, the third
// and fourth the earlier one's. Before the count of this conversion's files a
// box says so, naming both earlier files, as the status does (whose line is
// shorter than the names: its tip shows it whole).
TEST_F(WardexWindow, AStopOverAnEarlierConversionNamesTheEarlierFilesInABox) {
    const QString pri = FDir + QStringLiteral("/w.pri");
    ASSERT_TRUE(test::WriteWardexBulkFixture(pri, 6000, 8));
    FForm = std::make_unique<TMainFormWardex>(nullptr, &FStandingClock);
    FForm->show();
    FForm->SelectFile(pri);
    FForm->Info().SplitChannel = 2;
    QTest::mouseClick(FForm->BtnStart(), Qt::LeftButton);
    ASSERT_EQ(FBoxes.Count(), 1);
    ASSERT_EQ(FBoxes.Last().Text, QStringLiteral("4 output file(s) have been created."));
    FBoxes.Clear();
    bool stopped = false;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, FForm.get(), [&] {
        if (stopped || !FForm->Running() || FForm->Converter().FileCount() != 3)
            return;
        stopped = true;
        QTest::mouseClick(FForm->BtnStart(), Qt::LeftButton);
    });
    ticker.start(0);
    QTest::mouseClick(FForm->BtnStart(), Qt::LeftButton);
    ticker.stop();
    ASSERT_TRUE(stopped);
    const QString text = "Conversion stopped: the earlier file '" + FDir +
                         "/w3.dat' is kept as it was. The files '" + FDir + "/w3.dat' and '" +
                         FDir + "/w4.dat' are from an earlier conversion.";
    ASSERT_EQ(FBoxes.Count(), 2);
    EXPECT_EQ(FBoxes.Records()[0].Type, TMsgDlgType::mtInformation);
    EXPECT_EQ(FBoxes.Records()[0].Text, text);
    EXPECT_EQ(FBoxes.Records()[1].Text, QStringLiteral("2 output file(s) have been created."));
    EXPECT_EQ(FForm->Status()->Text(), text);
    EXPECT_EQ(FForm->Status()->toolTip(), text);
}

// A classifier run still writes the feature file beside the recording (or died
// while writing it): it holds the features of the first hit only, and the
// source waits for those of the second. The window goes on handling its
// events meanwhile, and Stop ends the wait.
TEST_F(WardexWindow, StopEndsTheWaitForAnUnfinishedFeatureFile) {
    test::TAcqRecording recording(FDir + QStringLiteral("/growing.pri"));
    recording.Parametric(1, 0, 0);
    for (uint8_t tr = 1; tr <= 3; ++tr)
        recording.Hit(tr, tr);
    std::array<uint8_t, 16> ids{};
    ids[0] = uint8_t(A_FFT5);
    recording.EnableFeatures(ids, 1);
    recording.SetFeatureLimit(2);
    ASSERT_TRUE(recording.Publish()) << recording.ErrorText().toStdString();
    FForm->SelectFile(recording.PriPath());
    ASSERT_TRUE(FForm->BtnStart()->isEnabled());

    int ticks = 0;
    bool stopped = false;
    QElapsedTimer sinceStop;
    QTimer ticker;
    ticker.setInterval(20);
    QObject::connect(&ticker, &QTimer::timeout, FForm.get(), [&] {
        if (!FForm->Running() || stopped || ++ticks < 5)
            return;
        stopped = true;
        sinceStop.start();
        QTest::mouseClick(FForm->BtnStart(), Qt::LeftButton);
    });
    ticker.start();
    QElapsedTimer run;
    run.start();
    QTest::mouseClick(FForm->BtnStart(), Qt::LeftButton);
    const qint64 runMS = run.elapsed();
    const qint64 afterStopMS = stopped ? sinceStop.elapsed() : -1;
    ticker.stop();
    EXPECT_TRUE(stopped) << "the window handled no events during the run";
    EXPECT_GE(afterStopMS, 0);
    EXPECT_LT(afterStopMS, 1000);
    EXPECT_LT(runMS, 5000) << "the source waits 10 s for the missing features";
    EXPECT_FALSE(FForm->Running());
}

TEST_F(WardexWindow, ClosingDuringARunAsksToStopFirst) {
    FForm->SelectFile(LongFixture(FDir));
    FBoxes.Push(dialogs::mrYes);
    QTimer::singleShot(0, FForm.get(), [&] { EXPECT_FALSE(FForm->close()); });
    QTest::mouseClick(FForm->BtnStart(), Qt::LeftButton);
    ASSERT_EQ(FBoxes.Count(), 2);
    EXPECT_EQ(FBoxes.Records()[0].Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(FBoxes.Records()[1].Text, QStringLiteral("1 output file(s) have been created."));
    EXPECT_FALSE(FForm->isVisible());
}

// The program's settings register the processors' dialogs: the filter row opens
// the filter processor's dialog on the chain's filter.
TEST_F(WardexWindow, TheFilterRowOpensTheFilterProcessorDialog) {
    InitWardexSettings();
    Browse(Fixture(QStringLiteral("tank.pri"), {FixtureHit(1, 10000)}));
    QString title;
    test::TModalScript script({[&](QWidget* Window) {
        auto* form = dynamic_cast<TfmFilterProcessor*>(Window);
        ASSERT_NE(form, nullptr);
        title = form->windowTitle();
        form->BtnCancel()->click();
    }});
    FForm->BtnFilter()->click();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(title, QStringLiteral("Filter Processor: Fl1"));
}

TEST(WardexSettings, EditsAreStoredOnLeavingAndKeptInRange) {
    dialogs::TScriptedResponder boxes;
    boxes.SetDefaultAnswer(dialogs::mrOk);
    dialogs::TScopedMessageService boxService(boxes);
    TfmWardexSettings dialog;
    TWardexConvInfo info = DefaultWardexConvInfo();
    dialog.SetValues(info);
    dialog.show();
    EXPECT_EQ(dialog.EdEnergy()->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog.EdSplit()->text(), QStringLiteral("48"));
    const auto enter = [](QLineEdit* Edit, const QString& Text) {
        Edit->setFocus();
        Edit->selectAll();
        QTest::keyClicks(Edit, Text);
        QTest::keyClick(Edit, Qt::Key_Return);
    };
    const struct {
        const char* Name;
        QLineEdit* Edit;
        QString Typed;
        QString Shown;
    } rows[] = {{"energy 0", dialog.EdEnergy(), "0", "0.001"},
                {"energy 5000", dialog.EdEnergy(), "5000", "1000"},
                {"energy 2.5", dialog.EdEnergy(), "2.5", "2.5"},
                {"split 1", dialog.EdSplit(), "1", "2"},
                {"split 60", dialog.EdSplit(), "60", "60"},
                {"title", dialog.EdTitle(), "Tank 7", "Tank 7"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        enter(row.Edit, row.Typed);
        EXPECT_EQ(row.Edit->text(), row.Shown);
    }
    EXPECT_TRUE(boxes.Records().isEmpty());
    // Letters do not get into the number edits; a text that is no number is
    // refused with the conversion error and the value stays.
    enter(dialog.EdSplit(), QStringLiteral("x"));
    EXPECT_EQ(dialog.EdSplit()->text(), QStringLiteral("60"));
    dialog.EdEnergy()->setText(QStringLiteral("1e"));
    dialog.EdEnergy()->setModified(true);
    QTest::mouseClick(dialog.BtnOK(), Qt::LeftButton);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().Type, TMsgDlgType::mtError);
    EXPECT_EQ(dialog.Values().EnergyFactor, 2.5f);
    EXPECT_EQ(dialog.Values().SplitChannel, 60);
    EXPECT_EQ(dialog.Values().TestTitle, QStringLiteral("Tank 7"));
}

// The data file is written in Windows-1252: a date or title with characters
// it cannot hold is refused with a box naming them, and the value stays; OK
// then keeps the dialog open. Characters of Windows-1252 beyond ASCII pass.
TEST(WardexSettings, RefusesCharactersTheDataFileCannotHold) {
    dialogs::TScriptedResponder boxes;
    boxes.SetDefaultAnswer(dialogs::mrOk);
    dialogs::TScopedMessageService boxService(boxes);
    TfmWardexSettings dialog;
    TWardexConvInfo info = DefaultWardexConvInfo();
    info.TestTitle = QStringLiteral("Tank 7");
    info.DateString = QStringLiteral("16.12.2026");
    dialog.SetValues(info);
    dialog.show();
    const struct {
        const char* Name;
        QLineEdit* Edit;
        QString Typed;
        QString Refused; // the characters the box names; empty: stored
    } rows[] = {
        {"title in Greek", dialog.EdTitle(), QStringLiteral("Δοκιμή 7"), QStringLiteral("Δοκιμή")},
        {"date with a CJK sign", dialog.EdDate(), QStringLiteral("2026年12月16日"),
         QStringLiteral("年月日")},
        {"title outside the BMP", dialog.EdTitle(), QStringLiteral("Tank \U0001F680"),
         QStringLiteral("\U0001F680")},
        {"title of Windows-1252", dialog.EdTitle(), QStringLiteral("Prüfung – 5 €"), QString()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        boxes.Clear();
        const QString before = row.Edit->text();
        row.Edit->setText(row.Typed);
        row.Edit->setModified(true);
        QTest::mouseClick(dialog.BtnOK(), Qt::LeftButton);
        if (row.Refused.isEmpty()) {
            EXPECT_EQ(boxes.Count(), 0);
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.Values().TestTitle, row.Typed);
            continue;
        }
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Last().Type, TMsgDlgType::mtError);
        EXPECT_TRUE(boxes.Last().Text.contains("\"" + row.Refused + "\""))
            << qPrintable(boxes.Last().Text);
        EXPECT_EQ(row.Edit->text(), before);
        EXPECT_TRUE(dialog.isVisible());
    }
    EXPECT_EQ(dialog.Values().DateString, QStringLiteral("16.12.2026"));
    // The conversion refuses such a text as well, before any file is made.
    info.TestTitle = QStringLiteral("Δ");
    EXPECT_TRUE(CheckHeaderTexts(info).contains(QStringLiteral("Windows-1252")));
}

} // namespace
} // namespace korvex
