// The window of the counter extender driven offscreen: choosing a file,
// starting, the texts while running and after, stopping, refusals, help, and
// the layout of the progress panel.

#include "apps/counterext/conversion/zuntel.h"
#include "apps/counterext/ui/main_form.h"
#include "apps/counterext/ui/program_start.h"
#include "lib/files/file.h"
#include "lib/files/file_utils.h"
#include "lib/settings/korvex_ini_file.h"
#include "lib/ui/core/tick_clock.h"
#include "lib/ui/parts/info/btn_info.h"
#include "lib/ui/parts/info/fm_info2.h"
#include "lib/ui/parts/version/suite_release.h"
#include "lib/ui/parts/widgets/group_button.h"
#include "lib/ui/parts/widgets/hdc_tools.h"
#include "lib/ui/parts/widgets/panel_progress.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "platform/rtl/format_settings.h"
#include "platform/shell/desktop/help_service.h"
#include "tests/apps/counterext/zuntel_fixture.h"
#include "tests/support/other_user.h"
#include "tests/support/shellfake/stand_in_viewer.h"
#include "tests/support/test_env.h"
#include "tests/support/textfit/text_fit.h"
#include "tests/support/user_folders.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace korvex {
namespace {

using dialogs::mrOk;
using dialogs::mrYes;
using dialogs::TMsgDlgType;
using dialogs::TScriptedResponder;

class ZuntelWindow : public ::testing::Test {
protected:
    void SetUp() override {
        QCoreApplication::setApplicationName(QStringLiteral("Korvex Zuntel"));
        FDir = test::FreshDir();
        FForm = std::make_unique<TMainForm>();
        FForm->SetFileChooser([this](QWidget*, const QString& InitialDir) {
            FChooserDirs.push_back(InitialDir);
            return FChoice;
        });
        FForm->show();
    }

    QString WriteFixture(const QString& Name, int ParametricSets = 20) {
        const QString path = FDir + QStringLiteral("/") + Name;
        test::TZuntelFixture fixture;
        fixture.Pcta = test::ClimbingPcta(ParametricSets, 60000, 5000);
        fixture.HitsBetween = 80;
        FSetNos.clear();
        EXPECT_TRUE(test::WriteZuntelFixture(path, fixture, &FSetNos));
        return path;
    }

    // Clicks "Browse..." with Choice as the open dialog's answer.
    void Browse(const QString& Choice) {
        FChoice = Choice;
        QTest::mouseClick(FForm->GrpPRIFile()->Button(), Qt::LeftButton);
    }

    QString StatusText() const { return FForm->PnStatus()->StatusText(); }

    // Chooses Path and runs the conversion with every page reporting (the
    // start question and the box at the end answered OK); Change is made at
    // the first report, while page 0 is converted. Whether it was made.
    bool RunChangedAtTheFirstReport(const QString& Path, const std::function<bool()>& Change) {
        Browse(Path);
        test::TStepClock clock(300);
        FForm->SetTickClock(&clock);
        FBoxes.Push(mrOk);
        FBoxes.SetDefaultAnswer(mrOk);
        bool changed = false;
        QTimer::singleShot(0, FForm.get(), [&] { changed = Change(); });
        FForm->BtnStart()->click();
        FForm->SetTickClock(nullptr);
        return changed;
    }

    TScriptedResponder FBoxes;
    dialogs::TScopedMessageService FBoxService{FBoxes};
    TRecordingHelpService FHelp;
    TScopedHelpService FHelpService{FHelp};
    QString FDir;
    QString FChoice;
    QStringList FChooserDirs;
    std::vector<int64_t> FSetNos;
    std::unique_ptr<TMainForm> FForm;
};

QByteArray FileBytes(const QString& Path) {
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString kBrowseText =
    QStringLiteral("Click on \"Browse\" to select Primary Data File to convert.");
const QString kStartText = QStringLiteral("Click on \"Start\" to convert PCTA to PCTE.");

TEST_F(ZuntelWindow, StartsWithoutAFile) {
    EXPECT_TRUE(FForm->windowTitle().startsWith(QStringLiteral("Korvex Zuntel R")));
    EXPECT_EQ(StatusText(), kBrowseText);
    EXPECT_EQ(FForm->GrpPRIFile()->LbCaption(), QStringLiteral("<none>"));
    EXPECT_EQ(FForm->GrpPRIFile()->title(), QStringLiteral("Primary Data File:"));
    EXPECT_EQ(FForm->GrpPRIFile()->BtnCaption(), QStringLiteral("&Browse..."));
    EXPECT_FALSE(FForm->BtnStart()->isEnabled());
    EXPECT_EQ(FForm->BtnStart()->text(), QStringLiteral("&Start"));
    EXPECT_TRUE(FForm->BtnClose()->isEnabled());
    EXPECT_EQ(FForm->PnStatus()->Header(), QStringLiteral("Status:"));
    EXPECT_EQ(FForm->PnStatus()->ProgressText(), QStringLiteral("Progress:"));
    EXPECT_EQ(FForm->PnStatus()->Progress(), 0);
    EXPECT_TRUE(FForm->InfoLabel()->text().contains(
        QStringLiteral("The digital counter PCTD will be overwritten")));
    EXPECT_EQ(FForm->InitialDir(), QDir::homePath() + QStringLiteral("/korvex/gstarted"));
    test::SaveWidgetImage(*FForm, QStringLiteral("zuntel_idle"));
}

// The window shows every text whole in the program's dialog font.
TEST_F(ZuntelWindow, TextsFitTheirControls) {
    const QStringList cut = test::TextsCutInProgramWindow<TMainForm>();
    EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
}

TEST_F(ZuntelWindow, BrowseChecksTheFileAndKeepsItsFolder) {
    const QString good = WriteFixture(QStringLiteral("good.pri"));
    const QString bad = FDir + QStringLiteral("/bad.pri");
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(30000, '\x07'));
    }
    const QString missing = FDir + QStringLiteral("/missing.pri");
    // Listrum or another Zuntel rewrites this one in place.
    const QString held = WriteFixture(QStringLiteral("held.pri"));
    TFile holder(held);
    ASSERT_TRUE(holder.OpenWrite(fsNone));
    struct TRow {
        const char* Name;
        QString File;
        bool Valid;
        QString Box; // empty: no box
    };
    const TRow rows[] = {
        {"a valid file", good, true, QString()},
        {"no PRI file", bad, false, bad + QStringLiteral(" is not a valid Primary Data File.")},
        {"a missing file", missing, false, missing + QStringLiteral(" not found.")},
        {"a file in use", held, false,
         held + QStringLiteral(" is in use: another program is writing it.")},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        FBoxes.Clear();
        FBoxes.SetDefaultAnswer(mrOk);
        Browse(row.File);
        EXPECT_EQ(FForm->FileNameValid(), row.Valid);
        EXPECT_EQ(FForm->BtnStart()->isEnabled(), row.Valid);
        if (row.Box.isEmpty()) {
            EXPECT_EQ(FBoxes.Count(), 0);
            EXPECT_EQ(StatusText(), kStartText);
            EXPECT_EQ(FForm->GrpPRIFile()->LbCaption(), row.File);
        } else {
            ASSERT_EQ(FBoxes.Count(), 1);
            EXPECT_EQ(FBoxes.Last().Type, TMsgDlgType::mtError);
            EXPECT_EQ(FBoxes.Last().Text, row.Box);
            EXPECT_EQ(StatusText(), kBrowseText);
            EXPECT_EQ(FForm->GrpPRIFile()->LbCaption(), QStringLiteral("<none>"));
        }
        EXPECT_EQ(TKorvexIniFile().ReadString(QStringLiteral("ZUNTEL"),
                                              QStringLiteral("InitialDir"), QString()),
                  FDir);
    }
    // The next browse starts in the stored folder, also in a new window.
    Browse(QString());
    EXPECT_EQ(FChooserDirs.last(), FDir);
    EXPECT_EQ(TMainForm().InitialDir(), FDir);
}

TEST_F(ZuntelWindow, AFolderThatTheSettingsCannotHoldIsReportedNotAnAbort) {
    ASSERT_TRUE(QDir().mkpath(FDir + QStringLiteral("/two\nlines")));
    const QString path = WriteFixture(QStringLiteral("two\nlines/good.pri"));
    FBoxes.SetDefaultAnswer(mrOk);
    Browse(path);
    ASSERT_EQ(FBoxes.Count(), 1);
    EXPECT_EQ(FBoxes.Last().Type, TMsgDlgType::mtError);
    EXPECT_TRUE(FBoxes.Last().Text.startsWith(
        QStringLiteral("The settings cannot be stored: Unable to write to ")));
    EXPECT_TRUE(FBoxes.Last().Text.endsWith(QStringLiteral(": line break in value")));
    EXPECT_TRUE(FForm->FileNameValid());
    EXPECT_EQ(StatusText(), kStartText);
}

// The suite's settings file is another user's (planted in a folder that
// others may write): no save changes it, and the user is told so once, in a
// warning, however often the folder is stored.
TEST_F(ZuntelWindow, AnotherUsersSettingsFileIsToldOnceAndLeftAsItIs) {
    if (!test::CanChangeUser())
        GTEST_SKIP() << "a file of another user needs root";
    const QString ini = TKorvexIniFile::IniFilePath();
    const QByteArray planted = "[ZUNTEL]\nInitialDir=/srv/elsewhere\n";
    {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(planted);
    }
    ASSERT_EQ(::chown(QFile::encodeName(ini).constData(), test::kSecondUser, test::kSecondUser), 0);
    TIniFile::ReadAllAgain();
    FBoxes.SetDefaultAnswer(mrOk);
    Browse(WriteFixture(QStringLiteral("first.pri")));
    Browse(WriteFixture(QStringLiteral("second.pri")));
    ASSERT_EQ(FBoxes.Count(), 1);
    EXPECT_EQ(FBoxes.Last().Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(FBoxes.Last().Text, QStringLiteral("The settings cannot be stored: Unable to write "
                                                 "to ") +
                                      ini + QStringLiteral(": the file belongs to another user"));
    EXPECT_EQ(FileBytes(ini), planted);
    EXPECT_TRUE(FForm->FileNameValid());
    EXPECT_EQ(StatusText(), kStartText);
    EXPECT_EQ(TMainForm().InitialDir(), QDir::homePath() + QStringLiteral("/korvex/gstarted"));
    ASSERT_TRUE(QFile::remove(ini));
    TIniFile::ReadAllAgain();
}

TEST_F(ZuntelWindow, ARunShowsItsProgressAndEndsWithConversionDone) {
    const QString path = WriteFixture(QStringLiteral("run.pri"));
    Browse(path);
    test::TStepClock clock(300); // every page reports
    FForm->SetTickClock(&clock);
    FBoxes.Push(mrOk);             // "PCTD will be cleared in …"
    FBoxes.SetDefaultAnswer(mrOk); // "Conversion done."

    struct TSeen {
        bool Shown = false;
        QString Button, Status;
        bool CloseEnabled = true, GroupEnabled = true, StillOpenAfterClose = false;
        int Progress = -1;
    } seen;
    QTimer::singleShot(0, FForm.get(), [&] {
        seen.Shown = true;
        seen.Button = FForm->BtnStart()->text();
        seen.Status = StatusText();
        seen.CloseEnabled = FForm->BtnClose()->isEnabled();
        seen.GroupEnabled = FForm->GrpPRIFile()->isEnabled();
        seen.Progress = FForm->PnStatus()->Progress();
        FForm->close();
        seen.StillOpenAfterClose = FForm->isVisible();
        test::SaveWidgetImage(*FForm, QStringLiteral("zuntel_running"));
    });
    FForm->BtnStart()->click();

    ASSERT_TRUE(seen.Shown) << "the window was not pumped during the run";
    EXPECT_EQ(seen.Button, QStringLiteral("&Stop"));
    EXPECT_EQ(seen.Status, QStringLiteral("Running - please wait..."));
    EXPECT_FALSE(seen.CloseEnabled);
    EXPECT_FALSE(seen.GroupEnabled);
    EXPECT_TRUE(seen.StillOpenAfterClose);
    EXPECT_GT(seen.Progress, 0);
    EXPECT_LT(seen.Progress, 100);

    ASSERT_EQ(FBoxes.Count(), 2);
    EXPECT_EQ(FBoxes.Records()[0].Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(FBoxes.Records()[0].Text,
              QStringLiteral("PCTD will be cleared in ") + path + QStringLiteral(". Continue?"));
    EXPECT_EQ(FBoxes.Records()[0].Buttons, dialogs::mbOKCancel);
    EXPECT_EQ(FBoxes.Records()[1].Type, TMsgDlgType::mtInformation);
    EXPECT_EQ(FBoxes.Records()[1].Text, QStringLiteral("Conversion done."));

    EXPECT_FALSE(FForm->Running());
    EXPECT_EQ(FForm->Run(), nullptr);
    EXPECT_EQ(FForm->PnStatus()->Progress(), 100);
    EXPECT_EQ(FForm->BtnStart()->text(), QStringLiteral("&Start"));
    EXPECT_TRUE(FForm->BtnClose()->isEnabled());
    EXPECT_TRUE(FForm->GrpPRIFile()->isEnabled());
    EXPECT_EQ(StatusText(), kStartText);
    EXPECT_EQ(test::PctdOfSet(path, FSetNos.back()),
              test::ExpectedPctd(test::ClimbingPcta(20, 60000, 5000)).back());
    test::SaveWidgetImage(*FForm, QStringLiteral("zuntel_done"));
}

// Another recording written over the file in place while the run converts
// it (here one that begins as the recording read: the same header and first
// set): the run ends with an error box that says so and leaves the other
// recording as it was written; it never says "Conversion done.".
TEST_F(ZuntelWindow, ARecordingWrittenAnewDuringTheRunIsToldNotDone) {
    const QString path = WriteFixture(QStringLiteral("anew.pri"));
    const QString other = FDir + QStringLiteral("/other.pri");
    test::TZuntelFixture fixture;
    fixture.Pcta = test::ClimbingPcta(20, 100, 7000);
    fixture.HitsBetween = 80;
    ASSERT_TRUE(test::WriteZuntelFixture(other, fixture));
    const QByteArray anew = FileBytes(other);
    EXPECT_TRUE(
        RunChangedAtTheFirstReport(path, [&] { return test::WriteOverInPlace(path, anew); }));
    ASSERT_EQ(FBoxes.Count(), 2);
    EXPECT_EQ(FBoxes.Last().Type, TMsgDlgType::mtError);
    EXPECT_EQ(FBoxes.Last().Text,
              QStringLiteral("The file '") + path +
                  QStringLiteral("' was changed while it was read: the conversion is incomplete."));
    EXPECT_TRUE(FileBytes(path) == anew);
    EXPECT_FALSE(FForm->Running());
    // Nothing of the block in work reached the file.
    EXPECT_EQ(StatusText(), QStringLiteral("Conversion failed: no page converted."));
    EXPECT_EQ(FForm->PnStatus()->Progress(), 0);
}

// The file cut inside page 3 while the run converts page 0 (its first
// report): the pages before the cut are converted and written, page 3 is
// not. After the error box the status says that the run failed and how far
// it got, the bar shows that share, and a new choice of the file brings the
// start text back.
TEST_F(ZuntelWindow, ARunThatFailsOnAFileCutShortSaysHowFarItGot) {
    const QString path = FDir + QStringLiteral("/cut.pri");
    std::vector<int64_t> setNos;
    for (int64_t n = 3; n <= 8 * 256; n += 37)
        if (n % 256 != 1)
            setNos.push_back(n);
    const std::vector<uint16_t> pcta = test::ClimbingPcta(int(setNos.size()), 60000, 9000);
    ASSERT_TRUE(test::WriteZuntelLayout(path, 8 * 256, setNos, pcta));
    const int64_t cut = 20480 + 3 * 8192 + 1000;
    ASSERT_TRUE(RunChangedAtTheFirstReport(path, [&] { return QFile::resize(path, cut); }));
    ASSERT_EQ(FBoxes.Count(), 2);
    EXPECT_EQ(FBoxes.Last().Type, TMsgDlgType::mtError);
    EXPECT_EQ(FBoxes.Last().Text,
              path + QStringLiteral(": page 3 cannot be rewritten. The file ends "
                                    "after %1 bytes, before the end of the "
                                    "page (it has been cut short)")
                         .arg(cut));
    EXPECT_FALSE(FForm->Running());
    EXPECT_EQ(StatusText(), QStringLiteral("Conversion failed: pages 0 to 2 of 8 converted."));
    EXPECT_EQ(FForm->PnStatus()->Progress(), 38);
    {
        const test::TScopedProgramFont font;
        const QStringList cut = test::TextsCutIn(*FForm);
        EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
        test::SaveWidgetImage(*FForm, QStringLiteral("zuntel_failed"));
    }
    const std::vector<uint16_t> pctd = test::ExpectedPctd(pcta);
    for (size_t i = 0; i < setNos.size() && setNos[i] < 3 * 256; ++i)
        EXPECT_EQ(test::PctdOfSet(path, setNos[i]), pctd[i]) << setNos[i];
    Browse(path);
    EXPECT_EQ(StatusText(), kStartText);
    EXPECT_EQ(FForm->PnStatus()->Progress(), 0);
}

TEST_F(ZuntelWindow, StopAsksAndEndsWithConversionAborted) {
    const QString path = WriteFixture(QStringLiteral("stop.pri"));
    Browse(path);
    test::TStepClock still(0); // only the first page reports
    FForm->SetTickClock(&still);
    FBoxes.Push(mrOk);  // start
    FBoxes.Push(mrYes); // "Do you want to abort current process?"
    FBoxes.SetDefaultAnswer(mrOk);
    QTimer::singleShot(0, FForm.get(), [&] { FForm->BtnStart()->click(); });
    FForm->BtnStart()->click();

    ASSERT_EQ(FBoxes.Count(), 3);
    EXPECT_EQ(FBoxes.Records()[1].Text, QStringLiteral("Do you want to abort current process?"));
    EXPECT_EQ(FBoxes.Records()[1].Buttons, dialogs::mbYesNoCancel);
    EXPECT_EQ(FBoxes.Records()[2].Type, TMsgDlgType::mtInformation);
    EXPECT_EQ(FBoxes.Records()[2].Text, QStringLiteral("Conversion aborted."));
    EXPECT_EQ(FForm->PnStatus()->Progress(), 100);
    EXPECT_EQ(test::PctdOfSet(path, FSetNos.front()), 0);
    EXPECT_EQ(test::PctdOfSet(path, FSetNos.back()), 0xBEEF);
}

TEST_F(ZuntelWindow, CancelAtTheQuestionLeavesTheFile) {
    const QString path = WriteFixture(QStringLiteral("cancel.pri"));
    Browse(path);
    const QByteArray before = test::FileBytes(path);
    FBoxes.Push(dialogs::mrCancel);
    FForm->BtnStart()->click();
    EXPECT_EQ(FBoxes.Count(), 1);
    EXPECT_EQ(test::FileBytes(path), before);
    EXPECT_EQ(StatusText(), kStartText);
}

TEST_F(ZuntelWindow, AFileInUseGivesAnErrorBox) {
    const QString path = WriteFixture(QStringLiteral("held.pri"));
    Browse(path);
    TPrimaryFileSet other(path);
    ASSERT_TRUE(other.OpenFileRead());
    FBoxes.Push(mrOk);
    FBoxes.SetDefaultAnswer(mrOk);
    FForm->BtnStart()->click();
    ASSERT_EQ(FBoxes.Count(), 2);
    EXPECT_EQ(FBoxes.Last().Type, TMsgDlgType::mtError);
    EXPECT_EQ(FBoxes.Last().Text,
              path +
                  QStringLiteral(" cannot be opened for writing: another program is reading it."));
    EXPECT_EQ(StatusText(), QStringLiteral("Conversion failed: no page converted."));
    EXPECT_FALSE(FForm->Running());
    EXPECT_EQ(FForm->BtnStart()->text(), QStringLiteral("&Start"));
}

// In a group folder that every member writes (setgid, not sticky, so the
// kernel's protected_symlinks plays no part), another member has put a link
// to the user's private recording under the chosen name: the run refuses it
// and the private file stays byte for byte as it was. The user's own link is
// followed, and the question names the file that it leads to.
TEST_F(ZuntelWindow, ALinkOfAnotherUserUnderTheChosenNameIsNotRewritten) {
    if (!test::CanChangeUser())
        GTEST_SKIP() << "a second user needs root";
    const test::TGroupFolder folders(test::kFirstUser);
    ASSERT_TRUE(folders.Ready());
    const QString keep = folders.Private();
    const QString group = folders.Group();
    const QByteArray recording = FileBytes(WriteFixture(QStringLiteral("private.pri")));
    const QString target = keep + QStringLiteral("/other2.pri");
    const QString name = group + QStringLiteral("/w.pri");
    const struct {
        const char* Name;
        uid_t LinkOwner;
        bool Followed;
    } rows[] = {
        {"another member's link", test::kSecondUser, false},
        {"the user's own link", test::kFirstUser, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        ASSERT_TRUE(test::MakeFileOf(target, recording, test::kFirstUser));
        ::unlink(QFile::encodeName(name).constData());
        ASSERT_TRUE(test::MakeLinkOf(target, name, row.LinkOwner));
        Browse(name);
        ASSERT_TRUE(FForm->FileNameValid());
        FBoxes.Clear();
        FBoxes.Push(mrOk); // "PCTD will be cleared in …"
        FBoxes.SetDefaultAnswer(mrOk);
        {
            test::TActAsUser user(test::kFirstUser);
            ASSERT_TRUE(user.Active());
            FForm->BtnStart()->click();
        }
        ASSERT_EQ(FBoxes.Count(), 2);
        if (!row.Followed) {
            EXPECT_EQ(FBoxes.Records()[0].Text, QStringLiteral("PCTD will be cleared in ") + name +
                                                    QStringLiteral(". Continue?"));
            EXPECT_EQ(FBoxes.Last().Type, TMsgDlgType::mtError);
            EXPECT_EQ(FBoxes.Last().Text,
                      name +
                          QStringLiteral(" is a link made by another user; it is not rewritten."));
            EXPECT_EQ(FileBytes(target), recording) << "the private file is untouched";
            continue;
        }
        EXPECT_EQ(FBoxes.Records()[0].Text, QStringLiteral("PCTD will be cleared in ") + target +
                                                QStringLiteral(" (the file that ") + name +
                                                QStringLiteral(" links to). Continue?"));
        EXPECT_EQ(FBoxes.Last().Text, QStringLiteral("Conversion done."));
        EXPECT_NE(FileBytes(target), recording);
    }
}

TEST_F(ZuntelWindow, F1AndTheHelpButtonOpenTheProgramsTopic) {
    QTest::keyClick(FForm->BtnClose(), Qt::Key_F1);
    QTest::keyClick(FForm->BtnClose(), Qt::Key_F1, Qt::ShiftModifier); // not the help key
    QTest::mouseClick(reinterpret_cast<QWidget*>(FForm->BtnHelp()), Qt::LeftButton);
    ASSERT_EQ(FHelp.Calls().size(), 2);
    for (const auto& call : FHelp.Calls())
        EXPECT_EQ(call.Topic, QStringLiteral("pondra/Glimmon/Utilities/Zuntel/Zuntel_Overview"));
    EXPECT_EQ(FBoxes.Count(), 0);
    // Without the page F1 says so, as the button does.
    const TScopedHelpFolder empty(test::FreshDir());
    QTest::keyClick(FForm->BtnClose(), Qt::Key_F1);
    ASSERT_EQ(FBoxes.Count(), 1);
    EXPECT_EQ(FBoxes.Last().Type, TMsgDlgType::mtError);
    EXPECT_EQ(FBoxes.Last().Text, QStringLiteral("Help topic \"pondra/Glimmon/Utilities/Zuntel/"
                                                 "Zuntel_Overview\" not found."));
}

// The Help button and F1 hand the page to the browser without waiting for it:
// one that fails, at once or late, is told once, and the window goes on.
TEST_F(ZuntelWindow, ABrowserThatFailsIsToldHoweverLate) {
    FBoxes.SetDefaultAnswer(mrOk);
    test::ExpectHelpToldHoweverLate(
        TMainForm::HelpTopic(), FBoxes,
        [&] { QTest::mouseClick(reinterpret_cast<QWidget*>(FForm->BtnHelp()), Qt::LeftButton); },
        [&] { QTest::keyClick(FForm->BtnClose(), Qt::Key_F1); });
}

TEST(PanelProgress, LaysOutTwoRowsAfterTheWiderLabel) {
    struct TRow {
        const char* Name;
        QString ProgressText;
        int HeaderWidth;
    };
    const TRow rows[] = {
        {"labels of their own width", QStringLiteral("Progress:"), -1},
        {"a longer progress text moves both rows", QStringLiteral("Progress of the run:"), -1},
        {"a fixed header width", QStringLiteral("Progress:"), 50},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TPanelProgress panel;
        EXPECT_EQ(panel.width(), 300);
        panel.SetProgressText(row.ProgressText);
        panel.SetHeaderWidth(row.HeaderWidth);
        panel.resize(400, panel.height());
        panel.SetSize();
        panel.SetProgress(140);
        EXPECT_EQ(panel.Progress(), 100);

        // Each label as wide as its own text needs.
        const int labels = row.HeaderWidth > 0 ? row.HeaderWidth
                                               : std::max(panel.ProgressLabel()->sizeHint().width(),
                                                          panel.HeaderLabel()->sizeHint().width());
        const QRect status = panel.StatusPanel()->geometry();
        const QRect progress = panel.ProgressPanel()->geometry();
        EXPECT_EQ(status.left(), labels + 8 + 4);
        EXPECT_EQ(status.top(), 4);
        EXPECT_EQ(status.width(), 400 - status.left() - 4);
        EXPECT_EQ(status.height(), panel.StatusLabel()->height() + 8);
        EXPECT_EQ(progress.left(), status.left());
        EXPECT_EQ(progress.width(), status.width());
        EXPECT_EQ(progress.height(), status.height());
        EXPECT_EQ(progress.top(), status.top() + status.height() + 2);
        EXPECT_EQ(panel.height(), progress.top() + progress.height() + 4);
        EXPECT_EQ(panel.ProgressBar()->geometry(), QRect(QPoint(0, 0), progress.size()));
        EXPECT_EQ(panel.HeaderLabel()->geometry().left(), 8);
        EXPECT_EQ(panel.ProgressLabel()->geometry().left(), 8);
        EXPECT_EQ(panel.HeaderLabel()->geometry().top(), status.top() + 4);
        EXPECT_EQ(panel.ProgressLabel()->geometry().top(), progress.top() + 4);
        EXPECT_EQ(panel.StatusLabel()->geometry().left(), 4);
        EXPECT_EQ(panel.StatusLabel()->width(), status.width() - 8);
    }
}

} // namespace
} // namespace korvex

namespace korvex {
namespace {

// Runs last in this program: the start-up changes process-wide settings.
TEST(ZuntelStartUp, SetsTitleFormatsFontAndCleansTemporaryFiles) {
    StartProgram(ZuntelTitle());
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Korvex Zuntel"));
    const rtl::TFormatSettings settings = rtl::UserFormatSettings();
    EXPECT_EQ(settings.DecimalSeparator, QChar(u'.'));
    EXPECT_EQ(settings.DateSeparator, QChar(u'-'));
    EXPECT_EQ(QApplication::font().family(), DialogFontName().left(124));

    const QString temp = test::FreshDir() + QStringLiteral("/scratch.tmp");
    {
        QFile f(temp);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    AddTempFile(temp);
    FinishProgram();
    EXPECT_FALSE(QFile::exists(temp));
}

// Zuntel's release is the suite's, as in every program's caption.
TEST(ZuntelStartUp, CaptionAndAboutBoxShowTheSuitesRelease) {
    StartProgram(ZuntelTitle());
    const QString release = QStringLiteral("R") + ReleaseNumberOf(SuiteRelease());
    EXPECT_EQ(ReleaseText(), release);
    TMainForm form;
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Korvex Zuntel ") + release);
    QString title, shown;
    QTimer::singleShot(0, [&] {
        auto* box = dynamic_cast<TfmInfo2*>(QApplication::activeModalWidget());
        if (!box)
            return;
        title = box->AppName();
        shown = box->ReleaseLabel()->text();
        box->CloseButton()->click();
    });
    QTest::mouseClick(form.BtnInfo(), Qt::LeftButton);
    EXPECT_EQ(title, QStringLiteral("Korvex Zuntel"));
    EXPECT_EQ(shown, QStringLiteral("Release: ") + release);
}

TEST(ZuntelStartUp, TheWindowSavesItselfAndTheProgramEnds) {
    EXPECT_EQ(WindowShotPath({QStringLiteral("a.pri"), QStringLiteral("--screenshot=/x/y.png")}),
              QStringLiteral("/x/y.png"));
    // Only the command line asks for a picture; the environment never does.
    qputenv("KORVEX_SCREENSHOT", "/x/z.png");
    EXPECT_EQ(WindowShotPath({QStringLiteral("a.pri")}), QString());
    qunsetenv("KORVEX_SCREENSHOT");
    const QString path = test::TestOutputDir() + QStringLiteral("/zuntel_self_shot.png");
    QFile::remove(path);
    TMainForm form;
    form.show();
    ScheduleWindowShot(form, path);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(QImage(path).isNull());
}

} // namespace
} // namespace korvex
