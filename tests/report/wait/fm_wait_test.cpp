#include "report/wait/fm_wait.h"

#include "platform/dialogs/boxes/message_box_service.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace korvex {
namespace {

using dialogs::mrNo;
using dialogs::mrYes;

TEST(FmWait, ProgressMinusOneHidesTheBar) {
    TfmWait wait;
    wait.Show("Listing", "Writing the listing");
    EXPECT_EQ(wait.windowTitle(), "Listing");
    EXPECT_EQ(wait.HeaderLabel()->text(), "Writing the listing");
    EXPECT_FALSE(wait.ProgressBar()->isVisible());
    wait.ProgressStatus(0, "Page 1", "");
    EXPECT_TRUE(wait.ProgressBar()->isVisible());
    EXPECT_EQ(wait.ProgressBar()->value(), 0);
    wait.ProgressStatus(40, "Page 2", "");
    EXPECT_EQ(wait.ProgressBar()->value(), 40);
    EXPECT_EQ(wait.StatusLabel()->text(), "Page 2");
    test::SaveWidgetImage(wait, "wait_window_progress");
    wait.ProgressStatus(-1, "Sorting", "");
    EXPECT_FALSE(wait.ProgressBar()->isVisible());
    wait.Close();
}

TEST(FmWait, CancelQuestionFlow) {
    dialogs::TScriptedResponder responder;
    dialogs::TScopedMessageService scope(responder);
    QWidget main;
    main.show();
    TfmWait wait;
    wait.Show("Listing", "Header");
    EXPECT_FALSE(main.isEnabled()); // as if the wait window were modal
    EXPECT_TRUE(wait.isEnabled());

    // No: the window stays and the work goes on.
    responder.Push(mrNo);
    QTest::mouseClick(wait.CancelButton(), Qt::LeftButton);
    ASSERT_EQ(responder.Count(), 1);
    EXPECT_EQ(responder.Last().Text, "Are you sure you want to abort current operation?");
    EXPECT_EQ(responder.Last().Type, dialogs::TMsgDlgType::mtConfirmation);
    EXPECT_EQ(responder.Last().Buttons, dialogs::mbYesNo);
    EXPECT_FALSE(wait.Cancelled());
    EXPECT_TRUE(wait.isVisible());

    // Closing by the title bar asks too; Yes sets the flag, the window stays.
    responder.Push(mrYes);
    EXPECT_FALSE(wait.close());
    EXPECT_EQ(responder.Count(), 2);
    EXPECT_TRUE(wait.Cancelled());
    EXPECT_TRUE(wait.isVisible());
    EXPECT_FALSE(wait.InDialog());

    // Once cancelled, Esc asks no more.
    QTest::keyClick(&wait, Qt::Key_Escape);
    EXPECT_EQ(responder.Count(), 2);

    // The program's own Close is never questioned and gives the windows back.
    wait.Close();
    EXPECT_EQ(responder.Count(), 2);
    EXPECT_FALSE(wait.isVisible());
    EXPECT_TRUE(main.isEnabled());
}

TEST(FmWait, EscapeAsksTheQuestion) {
    dialogs::TScriptedResponder responder;
    dialogs::TScopedMessageService scope(responder);
    TfmWait wait;
    wait.Show("Listing", "Header");
    responder.Push(mrYes);
    QTest::keyClick(&wait, Qt::Key_Escape);
    EXPECT_EQ(responder.Count(), 1);
    EXPECT_TRUE(wait.Cancelled());
    // Show starts a new run with the flag cleared.
    wait.Show("Listing", "Again");
    EXPECT_FALSE(wait.Cancelled());
    wait.Close();
}

TEST(FmWait, DestroyingTheWindowGivesTheOtherWindowsBack) {
    QWidget main;
    main.show();
    {
        TfmWait wait;
        wait.Show("Listing", "Header");
        EXPECT_FALSE(main.isEnabled());
    }
    EXPECT_TRUE(main.isEnabled());
}

TEST(FmWait, OpenQuestionClosedBeforeTheWindowGoes) {
    dialogs::TMessageBoxService boxes;
    dialogs::TScopedMessageService scope(boxes);
    QWidget main;
    main.show();
    QPointer<TfmWait> wait = new TfmWait;
    wait->Show("Listing", "Header");
    bool questionWasOpen = false;
    // While the question box runs its loop, the window is released.
    QTimer::singleShot(0, [&] {
        questionWasOpen = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
        wait->deleteLater();
    });
    QTest::mouseClick(wait->CancelButton(), Qt::LeftButton);
    EXPECT_TRUE(questionWasOpen);
    // The question ended as No; the window still exists until the queued
    // release arrives.
    ASSERT_FALSE(wait.isNull());
    EXPECT_FALSE(wait->Cancelled());
    EXPECT_FALSE(wait->InDialog());
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(wait.isNull());
    EXPECT_TRUE(main.isEnabled());
}

} // namespace
} // namespace korvex
