// The window of the TRA re-indexer driven offscreen: choosing a file, the
// range edits, a run that changes only the index fields of the chosen sets,
// a halt, a file without sets, refusals, closing during a run and help.

#include "apps/reindexer/ui/main_form_listrum.h"
#include "lib/files/file.h"
#include "lib/settings/korvex_ini_file.h"
#include "lib/ui/parts/info/btn_info.h"
#include "lib/ui/parts/version/version_info.h"
#include "lib/ui/parts/widgets/bit_btn_resource.h"
#include "lib/ui/parts/widgets/btn_help.h"
#include "lib/ui/parts/widgets/group_button.h"
#include "lib/ui/parts/widgets/panel_progress.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "platform/shell/desktop/help_service.h"
#include "tests/apps/counterext/zuntel_fixture.h"
#include "tests/support/shellfake/stand_in_viewer.h"
#include "tests/support/test_env.h"
#include "tests/support/textfit/text_fit.h"
#include "tests/support/tra/tra_fixture_writer.h"
#include "tests/support/user_folders.h"
#include "tra/files/open_transient_file.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace korvex {
namespace {

using dialogs::mrCancel;
using dialogs::mrOk;
using dialogs::mrYes;
using dialogs::TMsgDlgType;
using test::TTraFixture;
using test::TTraGeneration;

const QString kDone = QStringLiteral("Re-indexing completed successfully.");
// A run that failed before it re-indexed a set.
const QString kFailed = QStringLiteral("Re-indexing failed! No set re-indexed.");

class ListrumWindow : public ::testing::Test {
protected:
    void SetUp() override {
        QCoreApplication::setApplicationName(QStringLiteral("Korvex Listrum"));
        FDir = test::FreshDir();
        FForm = std::make_unique<TMainFormListrum>();
        FForm->SetFileChooser([this](QWidget*) { return FChoice; });
        FForm->show();
    }

    QString WriteFile(const QString& Name, int Sets,
                      TTraGeneration Generation = TTraGeneration::Krym4) {
        FFixture = TTraFixture();
        FFixture.Generation = Generation;
        FFixture.SamplesPerSet = 64;
        FFixture.Sets = test::TraSampleSets(Sets, 500);
        const QString path = FDir + QStringLiteral("/") + Name;
        EXPECT_TRUE(test::WriteTraFixture(path, FFixture));
        return path;
    }

    // Clicks "Browse..." with Choice as the open dialog's answer; the
    // overwrite warning is answered OK.
    void Browse(const QString& Choice) {
        FChoice = Choice;
        FBoxes.Push(mrOk);
        QTest::mouseClick(FForm->GbFile()->Button(), Qt::LeftButton);
    }

    // Types Text into Edit as its whole content and leaves the edit.
    void Enter(QLineEdit* Edit, const QString& Text) {
        Edit->setFocus();
        Edit->selectAll();
        QTest::keyClicks(Edit, Text);
        QTest::keyClick(Edit, Qt::Key_Return);
    }

    void SetRange(int32_t First, int32_t Last, int32_t Index) {
        Enter(FForm->EdEndSet(), QString::number(Last));
        Enter(FForm->EdStartSet(), QString::number(First));
        Enter(FForm->EdStartIndex(), QString::number(Index));
        ASSERT_EQ(FForm->StartSet(), First);
        ASSERT_EQ(FForm->EndSet(), Last);
        ASSERT_EQ(FForm->StartIndex(), Index);
    }

    std::vector<int32_t> Indices(const QString& Path) {
        bool exists = false;
        const auto file = OpenTransientFile(Path, exists);
        std::vector<int32_t> indices;
        for (int32_t n = 1; file && n <= file->SetsOnFile(); ++n)
            indices.push_back(file->ReadSetHeader(n) ? file->TRIndex() : -1);
        return indices;
    }

    QString StatusText() const { return FForm->PnProgress()->StatusText(); }

    dialogs::TScriptedResponder FBoxes;
    dialogs::TScopedMessageService FBoxService{FBoxes};
    TRecordingHelpService FHelp;
    TScopedHelpService FHelpService{FHelp};
    QString FDir;
    QString FChoice;
    TTraFixture FFixture;
    std::unique_ptr<TMainFormListrum> FForm;
};

TEST_F(ListrumWindow, StartsWithoutAFile) {
    EXPECT_EQ(FForm->windowTitle(), QStringLiteral("Korvex Listrum ") + ReleaseText());
    EXPECT_EQ(FForm->FileName(), QStringLiteral("<none>"));
    EXPECT_EQ(FForm->GbFile()->LbCaption(), QStringLiteral("<none>"));
    EXPECT_EQ(StatusText(), QStringLiteral("Click on \"Browse\" to select a TRA-file."));
    EXPECT_FALSE(FForm->BtnStart()->isEnabled());
    EXPECT_EQ(FForm->BtnStart()->text(), QStringLiteral("&Start"));
    EXPECT_TRUE(FForm->BtnClose()->isEnabled());
    for (QLineEdit* edit : {FForm->EdStartSet(), FForm->EdEndSet(), FForm->EdStartIndex()}) {
        EXPECT_FALSE(edit->isEnabled());
        EXPECT_TRUE(edit->text().isEmpty());
        // Every set number and TR index of the format: up to 2,147,483,647.
        EXPECT_EQ(edit->maxLength(), 10);
    }
    test::SaveWidgetImage(*FForm, QStringLiteral("listrum_start"));
}

// The window shows every text whole in the program's dialog font.
TEST_F(ListrumWindow, TextsFitTheirControls) {
    const QStringList cut = test::TextsCutInProgramWindow<TMainFormListrum>();
    EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
}

// Tab goes as the window reads: the file, the three settings from the top,
// then the bottom row from left to right.
TEST_F(ListrumWindow, TabFollowsTheReadingOrder) {
    Browse(WriteFile(QStringLiteral("order.tra"), 12));
    const QList<QWidget*> expected = {
        FForm->GbFile()->Button(), FForm->EdStartSet(), FForm->EdStartIndex(), FForm->EdEndSet(),
        FForm->BtnStart(),         FForm->BtnClose(),   FForm->BtnHelp(),      FForm->BtnInfo()};
    QList<QWidget*> order;
    QWidget* w = expected.front();
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(FForm.get()))
            order.append(w);
        w = w->nextInFocusChain();
    } while (w != expected.front() && order.size() < 50);
    EXPECT_EQ(order, expected);
    // The bottom row stands left to right in that order.
    for (qsizetype i = 5; i < expected.size(); ++i)
        EXPECT_LT(expected[i - 1]->x(), expected[i]->x());
}

TEST_F(ListrumWindow, BrowseWarnsAndTakesAllSetsFromIndexOne) {
    const QString path = WriteFile(QStringLiteral("chosen.tra"), 12);
    Browse(path);
    ASSERT_EQ(FBoxes.Count(), 1);
    EXPECT_EQ(FBoxes.Last().Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(FBoxes.Last().Text,
              QStringLiteral("Warning: File ") + path +
                  QStringLiteral(" will be overwritten by this program.\rPlease verify that you "
                                 "performed a backup of this data before starting the "
                                 "re-indexing process!"));
    EXPECT_EQ(FForm->FileName(), path);
    EXPECT_EQ(FForm->GbFile()->LbCaption(), path);
    EXPECT_EQ(FForm->SetsOnFile(), 12);
    EXPECT_EQ(FForm->EdStartSet()->text(), QStringLiteral("1"));
    EXPECT_EQ(FForm->EdEndSet()->text(), QStringLiteral("12"));
    EXPECT_EQ(FForm->EdStartIndex()->text(), QStringLiteral("1"));
    EXPECT_TRUE(FForm->BtnStart()->isEnabled());
    EXPECT_EQ(StatusText(), QStringLiteral("Click on \"Start\" for re-indexing."));
    test::SaveWidgetImage(*FForm, QStringLiteral("listrum_chosen"));
}

TEST_F(ListrumWindow, BrowseRefusesForeignAndMissingFiles) {
    const QString text = FDir + QStringLiteral("/notes.tra");
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write(QByteArray("no transient records here\n").repeated(60));
    notes.close();
    FChoice = text;
    QTest::mouseClick(FForm->GbFile()->Button(), Qt::LeftButton);
    ASSERT_EQ(FBoxes.Count(), 1);
    EXPECT_EQ(FBoxes.Last().Type, TMsgDlgType::mtError);
    EXPECT_EQ(FBoxes.Last().Text, text + QStringLiteral(" is not a valid transient data file."));
    EXPECT_EQ(FForm->FileName(), QStringLiteral("<none>"));

    const QString missing = FDir + QStringLiteral("/missing.tra");
    FChoice = missing;
    QTest::mouseClick(FForm->GbFile()->Button(), Qt::LeftButton);
    ASSERT_EQ(FBoxes.Count(), 2);
    EXPECT_EQ(FBoxes.Last().Text, missing + QStringLiteral(" not found."));
    EXPECT_FALSE(FForm->BtnStart()->isEnabled());

    EXPECT_FALSE(IsValidTransientFile(QStringLiteral("<none>")));
    EXPECT_EQ(FBoxes.Count(), 2);

    // A file that another program rewrites in place is in use, not foreign.
    const QString held = WriteFile(QStringLiteral("held.tra"), 4);
    TFile holder(held);
    ASSERT_TRUE(holder.OpenWrite(fsNone));
    FChoice = held;
    QTest::mouseClick(FForm->GbFile()->Button(), Qt::LeftButton);
    ASSERT_EQ(FBoxes.Count(), 3);
    EXPECT_EQ(FBoxes.Last().Text,
              held + QStringLiteral(" is in use: another program is writing it."));
    EXPECT_EQ(FForm->FileName(), QStringLiteral("<none>"));
}

TEST_F(ListrumWindow, TheEditsHoldTheRangeWithinTheFile) {
    Browse(WriteFile(QStringLiteral("edits.tra"), 30));
    struct TRow {
        const char* Name;
        QLineEdit* (TMainFormListrum::*Edit)() const;
        QString Typed;
        int32_t StartSet, EndSet, StartIndex;
    };
    // Each row starts from the range 5 .. 20 with index 100.
    const TRow rows[] = {
        {"start set 0 becomes 1", &TMainFormListrum::EdStartSet, QStringLiteral("0"), 1, 20, 100},
        {"start set above the end set becomes the end set", &TMainFormListrum::EdStartSet,
         QStringLiteral("25"), 20, 20, 100},
        {"end set below the start set becomes the start set", &TMainFormListrum::EdEndSet,
         QStringLiteral("3"), 5, 5, 100},
        {"end set above the file becomes its last set", &TMainFormListrum::EdEndSet,
         QStringLiteral("9999999"), 5, 30, 100},
        {"start index 0 becomes 1", &TMainFormListrum::EdStartIndex, QStringLiteral("0"), 5, 20, 1},
        {"letters are dropped as they are typed", &TMainFormListrum::EdStartIndex,
         QStringLiteral("7x7"), 5, 20, 77},
        {"more than ten digits are cut", &TMainFormListrum::EdStartIndex,
         QStringLiteral("123456789012"), 5, 20, 1234567890},
        {"ten digits above the largest index are the largest", &TMainFormListrum::EdStartIndex,
         QStringLiteral("9999999999"), 5, 20, 2147483647},
        {"ten digits above the file's sets are its last set", &TMainFormListrum::EdEndSet,
         QStringLiteral("9999999999"), 5, 30, 100},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        SetRange(5, 20, 100);
        Enter((FForm.get()->*row.Edit)(), row.Typed);
        EXPECT_EQ(FForm->StartSet(), row.StartSet);
        EXPECT_EQ(FForm->EndSet(), row.EndSet);
        EXPECT_EQ(FForm->StartIndex(), row.StartIndex);
        EXPECT_EQ(FForm->EdStartSet()->text(), QString::number(row.StartSet));
        EXPECT_EQ(FForm->EdEndSet()->text(), QString::number(row.EndSet));
        EXPECT_EQ(FForm->EdStartIndex()->text(), QString::number(row.StartIndex));
    }

    // A text that is no number restores the edit (the end set to the file's sets).
    SetRange(5, 20, 100);
    FForm->EdStartSet()->setText(QString());
    FForm->EdStartSetExit();
    EXPECT_EQ(FForm->StartSet(), 5);
    EXPECT_EQ(FForm->EdStartSet()->text(), QStringLiteral("5"));
    FForm->EdEndSet()->setText(QStringLiteral("-"));
    FForm->EdEndSetExit();
    EXPECT_EQ(FForm->EndSet(), 20);
    EXPECT_EQ(FForm->EdEndSet()->text(), QStringLiteral("20"));
}

TEST_F(ListrumWindow, ARunChangesOnlyTheIndexFieldsOfTheChosenSets) {
    for (TTraGeneration generation : {TTraGeneration::Tov3, TTraGeneration::Krym4}) {
        SCOPED_TRACE(generation == TTraGeneration::Tov3 ? "older" : "newer");
        const QString path = WriteFile(QStringLiteral("run.tra"), 30, generation);
        FBoxes.Clear();
        Browse(path);
        SetRange(10, 20, 1000);
        const QByteArray before = test::ReadFileBytes(path);
        FBoxes.Push(mrYes); // "File … will be overwritten. Are you sure?"
        QTest::mouseClick(FForm->BtnStart(), Qt::LeftButton);

        ASSERT_EQ(FBoxes.Count(), 2);
        EXPECT_EQ(FBoxes.Last().Type, TMsgDlgType::mtConfirmation);
        EXPECT_EQ(FBoxes.Last().Text, QStringLiteral("File ") + path +
                                          QStringLiteral(" will be overwritten. Are you sure?"));
        EXPECT_EQ(FBoxes.Last().Buttons, dialogs::mbYesNoCancel);
        EXPECT_EQ(StatusText(), kDone);
        EXPECT_EQ(FForm->PnProgress()->Progress(), 100);
        EXPECT_FALSE(FForm->Running());

        const QByteArray after = test::ReadFileBytes(path);
        ASSERT_EQ(after.size(), before.size());
        std::vector<qsizetype> changed;
        for (qsizetype i = 0; i < after.size(); ++i)
            if (after[i] != before[i])
                changed.push_back(i);
        // Only bytes of the index fields of sets 10 .. 20 differ.
        for (qsizetype i : changed) {
            bool inIndex = false;
            for (int n = 10; n <= 20; ++n) {
                const int64_t at =
                    test::TraSetPosition(FFixture, n) + test::TraIndexOffset(generation);
                inIndex = inIndex || (i >= at && i < at + 4);
            }
            EXPECT_TRUE(inIndex) << "byte " << i << " changed";
        }
        const std::vector<int32_t> indices = Indices(path);
        ASSERT_EQ(indices.size(), 30u);
        for (int n = 1; n <= 30; ++n)
            EXPECT_EQ(indices[size_t(n - 1)], n >= 10 && n <= 20 ? 1000 + n - 10 : 500 + n - 1)
                << "set " << n;
    }
}

TEST_F(ListrumWindow, OneSetRangeShowsFullProgress) {
    const QString path = WriteFile(QStringLiteral("one.tra"), 8);
    Browse(path);
    SetRange(5, 5, 77);
    FBoxes.Push(mrYes);
    FForm->BtnStart()->click();
    EXPECT_EQ(StatusText(), kDone);
    EXPECT_EQ(FForm->PnProgress()->Progress(), 100);
    EXPECT_EQ(Indices(path)[4], 77);
    EXPECT_EQ(Indices(path)[5], 505);
}

TEST_F(ListrumWindow, AFileWithoutSetsCannotBeStarted) {
    Browse(WriteFile(QStringLiteral("empty.tra"), 0));
    EXPECT_EQ(FForm->SetsOnFile(), 0);
    EXPECT_EQ(FForm->StartSet(), 0);
    EXPECT_EQ(FForm->EndSet(), 0);
    EXPECT_EQ(FForm->EdStartSet()->text(), QStringLiteral("0"));
    EXPECT_FALSE(FForm->BtnStart()->isEnabled());
    EXPECT_EQ(StatusText(), QStringLiteral("The TRA-file holds no sets to re-index."));
}

TEST_F(ListrumWindow, WhileRunningTheWindowCannotBeClosedAndAHaltIsNoSuccess) {
    const QString path = WriteFile(QStringLiteral("halt.tra"), 40);
    Browse(path);
    test::TStepClock still(0); // only the first set reports; the others pump messages
    FForm->SetTickClock(&still);
    FBoxes.Push(mrYes); // start
    FBoxes.Push(mrYes); // "Are you sure you want to interrupt current indexing process?"
    struct TSeen {
        bool Shown = false;
        QString Button;
        bool CloseEnabled = true, GroupEnabled = true, EditsEnabled = true;
        bool StillOpenAfterClose = false;
    } seen;
    QTimer::singleShot(0, FForm.get(), [&] {
        seen.Shown = true;
        seen.Button = FForm->BtnStart()->text();
        seen.CloseEnabled = FForm->BtnClose()->isEnabled();
        seen.GroupEnabled = FForm->GbFile()->isEnabled();
        seen.EditsEnabled = FForm->EdStartSet()->isEnabled();
        FForm->close();
        seen.StillOpenAfterClose = FForm->isVisible();
        test::SaveWidgetImage(*FForm, QStringLiteral("listrum_running"));
        FForm->BtnStart()->click(); // Halt
    });
    FForm->BtnStart()->click();

    ASSERT_TRUE(seen.Shown) << "the window was not pumped during the run";
    EXPECT_EQ(seen.Button, QStringLiteral("&Halt"));
    EXPECT_FALSE(seen.CloseEnabled);
    EXPECT_FALSE(seen.GroupEnabled);
    EXPECT_FALSE(seen.EditsEnabled);
    EXPECT_TRUE(seen.StillOpenAfterClose);
    ASSERT_EQ(FBoxes.Count(), 3);
    EXPECT_EQ(FBoxes.Last().Text,
              QStringLiteral("Are you sure you want to interrupt current indexing process?"));
    EXPECT_EQ(FBoxes.Last().Buttons, dialogs::mbYesNoCancel);
    EXPECT_TRUE(StatusText().startsWith(QStringLiteral("Re-indexing halted before set 2")))
        << StatusText().toStdString();
    EXPECT_NE(StatusText(), kDone);
    EXPECT_LT(FForm->PnProgress()->Progress(), 100);
    const std::vector<int32_t> indices = Indices(path);
    EXPECT_EQ(indices[0], 1);
    EXPECT_EQ(indices[1], 501);
    EXPECT_EQ(indices[39], 539);
    EXPECT_EQ(FForm->BtnStart()->text(), QStringLiteral("&Start"));
    EXPECT_TRUE(FForm->BtnClose()->isEnabled());
}

TEST_F(ListrumWindow, CancelAtTheQuestionLeavesTheFile) {
    const QString path = WriteFile(QStringLiteral("cancel.tra"), 5);
    Browse(path);
    const QByteArray before = test::ReadFileBytes(path);
    FBoxes.Push(mrCancel);
    FForm->BtnStart()->click();
    EXPECT_EQ(FBoxes.Count(), 2);
    EXPECT_EQ(test::ReadFileBytes(path), before);
    EXPECT_EQ(StatusText(), QStringLiteral("Click on \"Start\" for re-indexing."));
}

TEST_F(ListrumWindow, AFileHeldOpenOrBeingRecordedIsNotRewritten) {
    const QString path = WriteFile(QStringLiteral("held.tra"), 5);
    Browse(path);
    const QByteArray before = test::ReadFileBytes(path);
    {
        TFile other(path);
        ASSERT_TRUE(other.OpenRead(fsReadWrite));
        FBoxes.Push(mrYes);
        FBoxes.Push(mrOk);
        FForm->BtnStart()->click();
        ASSERT_EQ(FBoxes.Count(), 3);
        EXPECT_EQ(FBoxes.Last().Type, TMsgDlgType::mtError);
        EXPECT_EQ(FBoxes.Last().Text, QStringLiteral("Can't open ") + path +
                                          QStringLiteral(" for write: another program is reading "
                                                         "it."));
        EXPECT_EQ(StatusText(), kFailed);
    }
    // The acquisition program records it, under its name or under another one
    // (a link to it): the open file is the recording either way.
    const QString link = QFileInfo(path).absolutePath() + QStringLiteral("/recording.tra");
    ASSERT_TRUE(QFile::link(path, link));
    for (const QString& recorded : {path, link}) {
        SCOPED_TRACE(recorded.toStdString());
        TKorvexIniFile().WriteString(QStringLiteral("MessageCommunication"),
                                     QStringLiteral("TRAFile"), recorded);
        const int boxes = FBoxes.Count();
        FBoxes.Push(mrYes);
        FBoxes.Push(mrOk);
        FForm->BtnStart()->click();
        ASSERT_EQ(FBoxes.Count(), boxes + 2);
        EXPECT_EQ(FBoxes.Last().Text,
                  path + QStringLiteral(" is being recorded by the acquisition program and "
                                        "cannot be re-indexed now."));
        EXPECT_EQ(StatusText(), kFailed);
        EXPECT_EQ(test::ReadFileBytes(path), before);
    }
    TKorvexIniFile ini;
    ini.WriteString(QStringLiteral("MessageCommunication"), QStringLiteral("TRAFile"),
                    QStringLiteral("<none>"));
}

// In a group folder that every member writes (setgid, not sticky), another
// member has put a link to the user's private .tra under the chosen name: the
// run refuses it and the private file stays byte for byte as it was. The
// user's own link is followed, and the boxes name the file it leads to.
TEST_F(ListrumWindow, ALinkOfAnotherUserUnderTheChosenNameIsNotRewritten) {
    if (!test::CanChangeUser())
        GTEST_SKIP() << "a second user needs root";
    const test::TGroupFolder folders(test::kFirstUser);
    ASSERT_TRUE(folders.Ready());
    const QString keep = folders.Private();
    const QString group = folders.Group();
    const QByteArray recording = test::ReadFileBytes(WriteFile(QStringLiteral("private.tra"), 8));
    const QString target = keep + QStringLiteral("/other2.tra");
    const QString name = group + QStringLiteral("/w.tra");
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
        test::TActAsUser user(test::kFirstUser);
        ASSERT_TRUE(user.Active());
        FBoxes.Clear();
        Browse(name);
        ASSERT_EQ(FForm->FileName(), name);
        FBoxes.Push(mrYes); // "File … will be overwritten. Are you sure?"
        FBoxes.SetDefaultAnswer(mrOk);
        FForm->BtnStart()->click();
        const QString shown = row.Followed ? target + QStringLiteral(" (the file that ") + name +
                                                 QStringLiteral(" links to)")
                                           : name;
        ASSERT_GE(FBoxes.Count(), 2);
        EXPECT_EQ(FBoxes.Records()[0].Text,
                  QStringLiteral("Warning: File ") + shown +
                      QStringLiteral(" will be overwritten by this program.\rPlease verify that "
                                     "you performed a backup of this data before starting the "
                                     "re-indexing process!"));
        EXPECT_EQ(FBoxes.Records()[1].Text,
                  QStringLiteral("File ") + shown +
                      QStringLiteral(" will be overwritten. Are you sure?"));
        if (!row.Followed) {
            ASSERT_EQ(FBoxes.Count(), 3);
            EXPECT_EQ(FBoxes.Last().Type, TMsgDlgType::mtError);
            EXPECT_EQ(FBoxes.Last().Text,
                      name +
                          QStringLiteral(" is a link made by another user; it is not rewritten."));
            EXPECT_EQ(StatusText(), kFailed);
            EXPECT_EQ(test::ReadFileBytes(target), recording) << "the private file is untouched";
            continue;
        }
        EXPECT_EQ(FBoxes.Count(), 2);
        EXPECT_EQ(StatusText(), kDone);
        EXPECT_NE(test::ReadFileBytes(target), recording);
    }
}

// A set header cut short ends the run as failed at that set: the status says
// so and names the sets re-indexed before it, which keep their new indices,
// and the bar shows their share of the range.
TEST_F(ListrumWindow, ASetThatCannotBeReadEndsTheRunAsFailed) {
    const struct {
        const char* Name;
        int32_t First, Last, CutInside; // the range, and the set whose header is cut
        QString Status;
        int Progress;
    } rows[] = {
        {"the whole file, cut inside set 7", 1, 10, 7,
         "Re-indexing failed! Sets 1 to 6 re-indexed.", 60},
        {"sets 10 to 40, cut inside set 11", 10, 40, 11, "Re-indexing failed! Set 10 re-indexed.",
         3},
        {"sets 10 to 40, cut inside set 10", 10, 40, 10, kFailed, 0},
        {"sets 10 to 40, cut inside set 33", 10, 40, 33,
         "Re-indexing failed! Sets 10 to 32 re-indexed.", 74},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        FBoxes.Clear();
        const QString path = WriteFile(QStringLiteral("cut.tra"), row.Last);
        Browse(path);
        SetRange(row.First, row.Last, 1000);
        QFile raw(path);
        // Inside the set's header.
        ASSERT_TRUE(raw.resize(test::TraSetPosition(FFixture, row.CutInside) + 20));
        FBoxes.Push(mrYes);
        FBoxes.Push(mrOk);
        FForm->BtnStart()->click();
        ASSERT_EQ(FBoxes.Count(), 3);
        EXPECT_EQ(FBoxes.Last().Text, QStringLiteral("Error reading set %1\rThe header of set %1 "
                                                     "cannot be read from ")
                                              .arg(row.CutInside) +
                                          path + QLatin1Char('.'));
        EXPECT_EQ(StatusText(), row.Status);
        EXPECT_EQ(FForm->PnProgress()->Progress(), row.Progress);
        const test::TScopedProgramFont font;
        const QStringList cut = test::TextsCutIn(*FForm);
        EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
        test::SaveWidgetImage(*FForm, QStringLiteral("listrum_failed")); // the last row stays
        const std::vector<int32_t> indices = Indices(path);
        ASSERT_GE(indices.size(), size_t(row.CutInside - 1));
        for (int32_t set = 1; set < row.CutInside; ++set)
            EXPECT_EQ(indices[size_t(set - 1)], set >= row.First
                                                    ? 1000 + set - row.First
                                                    : FFixture.Sets[size_t(set - 1)].TRIndex)
                << set;
    }
}

// Another recording written over the file in place while the run pumps the
// window's messages (after the block of set 1): the changed-while-read box
// and "Re-indexing failed!" with the set re-indexed before, never the
// completed text, and the new recording as it was written.
TEST_F(ListrumWindow, ARecordingWrittenAnewDuringTheRunIsToldAndNotReindexed) {
    const QString path = WriteFile(QStringLiteral("anew.tra"), 40);
    Browse(path);
    TTraFixture fresh = FFixture;
    for (test::TTraFixtureSet& set : fresh.Sets)
        set.Time += 500;
    test::TStepClock still(0); // only the first set reports; the second block pumps messages
    FForm->SetTickClock(&still);
    FBoxes.Push(mrYes);
    FBoxes.Push(mrOk);
    bool written = false;
    QTimer::singleShot(0, FForm.get(), [&] { written = test::WriteTraFixture(path, fresh); });
    FForm->BtnStart()->click();
    ASSERT_TRUE(written);
    ASSERT_EQ(FBoxes.Count(), 3);
    EXPECT_EQ(FBoxes.Last().Text, QStringLiteral("The file '") + path +
                                      QStringLiteral("' was changed while it was read: the "
                                                     "re-indexing is incomplete."));
    EXPECT_EQ(StatusText(), QStringLiteral("Re-indexing failed! Set 1 re-indexed."));
    std::vector<int32_t> indices;
    for (const test::TTraFixtureSet& set : fresh.Sets)
        indices.push_back(set.TRIndex);
    EXPECT_EQ(Indices(path), indices);
}

TEST_F(ListrumWindow, AFileOfMillionsOfSetsKeepsItsWholeRange) {
    // A sparse file: its header counts 12,345,678 sets, the last two written.
    FFixture = TTraFixture();
    FFixture.SamplesPerSet = 64;
    FFixture.Sets = test::TraSampleSets(1, 500);
    FFixture.HeaderSetCount = 12345678;
    const QString path = FDir + QStringLiteral("/huge.tra");
    ASSERT_TRUE(test::WriteTraFixture(path, FFixture));
    for (int32_t n : {12345677, 12345678})
        ASSERT_TRUE(test::WriteTraSetAt(path, FFixture, n, FFixture.Sets[0]));
    Browse(path);
    EXPECT_EQ(FForm->EdEndSet()->text(), QStringLiteral("12345678"));

    // Merely entering and leaving the edit keeps the end set.
    FForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FForm.get()));
    FForm->EdEndSet()->setFocus();
    ASSERT_TRUE(FForm->EdEndSet()->hasFocus());
    FForm->EdStartIndex()->setFocus();
    EXPECT_EQ(FForm->EndSet(), 12345678);
    EXPECT_EQ(FForm->EdEndSet()->text(), QStringLiteral("12345678"));

    SetRange(12345677, 12345678, 9);
    FBoxes.Push(mrYes);
    FForm->BtnStart()->click();
    EXPECT_EQ(StatusText(), kDone);
    bool exists = false;
    const auto file = OpenTransientFile(path, exists);
    ASSERT_NE(file, nullptr);
    for (int32_t n : {12345677, 12345678}) {
        ASSERT_TRUE(file->ReadSetHeader(n));
        EXPECT_EQ(file->TRIndex(), 9 + n - 12345677) << n;
    }
}

TEST_F(ListrumWindow, AGainStepThatListrumDoesNotUseDoesNotStopIt) {
    FFixture = TTraFixture();
    FFixture.Generation = TTraGeneration::Tov3;
    FFixture.SamplesPerSet = 64;
    FFixture.Sets = test::TraSampleSets(2, 500);
    FFixture.Sets[1].GainStep = 6;
    const QString path = FDir + QStringLiteral("/gain6.tra");
    ASSERT_TRUE(test::WriteTraFixture(path, FFixture));
    Browse(path);
    SetRange(1, 2, 40);
    FBoxes.Push(mrYes);
    FForm->BtnStart()->click();
    EXPECT_EQ(FBoxes.Count(), 2) << FBoxes.Last().Text.toStdString();
    EXPECT_EQ(StatusText(), kDone);
    EXPECT_EQ(Indices(path), (std::vector<int32_t>{40, 41}));
}

TEST_F(ListrumWindow, IndicesBeyondTheLargestTRIndexAreRefused) {
    const QString path = WriteFile(QStringLiteral("top.tra"), 10);
    Browse(path);
    SetRange(2, 5, 2147483645);
    const QByteArray before = test::ReadFileBytes(path);
    FBoxes.Push(mrYes);
    FBoxes.Push(mrOk);
    FForm->BtnStart()->click();
    EXPECT_EQ(FBoxes.Last().Text, QStringLiteral("The TR indices from 2147483645 for sets 2 to 5 "
                                                 "would exceed 2147483647."));
    EXPECT_EQ(StatusText(), kFailed);
    EXPECT_EQ(test::ReadFileBytes(path), before);
}

TEST_F(ListrumWindow, F1AndTheHelpButtonOpenTheProgramsTopic) {
    QTest::keyClick(FForm->BtnClose(), Qt::Key_F1);
    QTest::mouseClick(reinterpret_cast<QWidget*>(FForm->BtnHelp()), Qt::LeftButton);
    ASSERT_EQ(FHelp.Calls().size(), 2);
    for (const auto& call : FHelp.Calls())
        EXPECT_EQ(call.Topic, QStringLiteral("pondra/Fathel/Utilities/Fathel_Listrum"));
    EXPECT_EQ(FBoxes.Count(), 0);
    // Without the page F1 says so, as the button does.
    const TScopedHelpFolder empty(test::FreshDir());
    QTest::keyClick(FForm->BtnClose(), Qt::Key_F1);
    ASSERT_EQ(FBoxes.Count(), 1);
    EXPECT_EQ(FBoxes.Last().Type, TMsgDlgType::mtError);
    EXPECT_EQ(FBoxes.Last().Text,
              QStringLiteral("Help topic \"pondra/Fathel/Utilities/Fathel_Listrum\" not found."));
}

// The Help button and F1 hand the page to the browser without waiting for it:
// one that fails, at once or late, is told once, and the window goes on.
TEST_F(ListrumWindow, ABrowserThatFailsIsToldHoweverLate) {
    FBoxes.SetDefaultAnswer(mrOk);
    test::ExpectHelpToldHoweverLate(
        TMainFormListrum::HelpTopic(), FBoxes,
        [&] { QTest::mouseClick(reinterpret_cast<QWidget*>(FForm->BtnHelp()), Qt::LeftButton); },
        [&] { QTest::keyClick(FForm->BtnClose(), Qt::Key_F1); });
}

} // namespace
} // namespace korvex
