#include "platform/dialogs/boxes/message_box_service.h"
#include "platform/dialogs/messages/message_service.h"
#include "platform/dialogs/messages/scripted_responder.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

using namespace korvex::dialogs;

TEST(ScriptedResponder, RecordsEveryBoxAndAnswersFromTheQueue) {
    TScriptedResponder responder;
    TScopedMessageService scope(responder);
    responder.Push(mrYes);
    responder.Push(mrCancel);
    responder.SetDefaultAnswer(mrOk);

    TMessageRequest r;
    r.Type = TMsgDlgType::mtConfirmation;
    r.Caption = "Confirm";
    r.Text = "Overwrite?";
    r.Buttons = mbYesNoCancel;
    r.WithDefault(TMsgDlgBtn::mbNo);
    r.ButtonCaptions[TMsgDlgBtn::mbYes] = "Overwrite";
    EXPECT_EQ(MessageService().Show(r), mrYes);
    EXPECT_EQ(MessageDlg("Second", TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}), mrCancel);
    EXPECT_EQ(MessageDlg("Third", TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}), mrOk)
        << "the default answer once the queue is empty";

    ASSERT_EQ(responder.Count(), 3);
    const auto& first = responder.Records()[0];
    EXPECT_EQ(first.Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(first.Caption, "Confirm");
    EXPECT_EQ(first.Text, "Overwrite?");
    EXPECT_EQ(first.Buttons, mbYesNoCancel);
    EXPECT_TRUE(first.HasDefaultButton);
    EXPECT_EQ(first.DefaultButton, TMsgDlgBtn::mbNo);
    EXPECT_EQ(first.ButtonCaptions.value(TMsgDlgBtn::mbYes), "Overwrite");
    EXPECT_EQ(first.Answer, mrYes);
    EXPECT_EQ(responder.Records()[1].Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(responder.Last().Text, "Third");
    EXPECT_EQ(responder.Last().Answer, mrOk);
}

TEST(ScriptedResponder, ScopeRestoresThePreviousService) {
    TScriptedResponder outer;
    TScriptedResponder inner;
    TScopedMessageService a(outer);
    {
        TScopedMessageService b(inner);
        EXPECT_EQ(&MessageService(), &inner);
    }
    EXPECT_EQ(&MessageService(), &outer);
    EXPECT_EQ(outer.DefaultAnswer(), mrNone) << "an unexpected box is answered with mrNone";
}

TEST(MessageService, ModalResultsKeepTheVclNumbers) {
    struct {
        TMsgDlgBtn Button;
        TModalResult Result;
    } const rows[] = {
        {TMsgDlgBtn::mbOK, 1},        {TMsgDlgBtn::mbCancel, 2}, {TMsgDlgBtn::mbAbort, 3},
        {TMsgDlgBtn::mbRetry, 4},     {TMsgDlgBtn::mbIgnore, 5}, {TMsgDlgBtn::mbYes, 6},
        {TMsgDlgBtn::mbNo, 7},        {TMsgDlgBtn::mbAll, 8},    {TMsgDlgBtn::mbNoToAll, 9},
        {TMsgDlgBtn::mbYesToAll, 10}, {TMsgDlgBtn::mbClose, 11}, {TMsgDlgBtn::mbHelp, 0},
    };
    for (const auto& r : rows)
        EXPECT_EQ(ModalResultOf(r.Button), r.Result) << int(r.Button);
}

TEST(MessageBoxService, BuildsTheBoxOfARequest) {
    TMessageRequest r;
    r.Type = TMsgDlgType::mtConfirmation;
    r.Text = "Save the changes?";
    r.Buttons = mbYesNoCancel;
    r.WithDefault(TMsgDlgBtn::mbNo);
    r.ButtonCaptions[TMsgDlgBtn::mbYes] = "&Save";
    std::unique_ptr<QMessageBox> box(TMessageBoxService::CreateBox(r));
    EXPECT_EQ(box->windowTitle(), "Confirm") << "the caption of the type when none is given";
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    EXPECT_EQ(box->text(), "Save the changes?");
    ASSERT_EQ(box->buttons().size(), 3);
    EXPECT_EQ(box->button(QMessageBox::Yes)->text(), "&Save");
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
    EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::Cancel));
    korvex::test::SaveWidgetImage(*box, "message_box_confirmation");

    TMessageRequest info;
    info.Caption = "Wardex";
    info.Text = "Done.";
    std::unique_ptr<QMessageBox> ok(TMessageBoxService::CreateBox(info));
    EXPECT_EQ(ok->windowTitle(), "Wardex");
    ASSERT_EQ(ok->buttons().size(), 1);
    EXPECT_EQ(ok->escapeButton(), ok->button(QMessageBox::Ok));
    EXPECT_EQ(ok->defaultButton(), ok->button(QMessageBox::Ok));

    TMessageRequest ari;
    ari.Type = TMsgDlgType::mtError;
    ari.Buttons = mbAbortRetryIgnore;
    std::unique_ptr<QMessageBox> box3(TMessageBoxService::CreateBox(ari));
    EXPECT_EQ(box3->windowTitle(), "Error");
    EXPECT_EQ(box3->defaultButton(), box3->button(QMessageBox::Retry)) << "Retry is the default";
}

namespace {

// Polls until a message box is up, then lets Act work on it.
void ActOnBox(QTimer& timer, const std::function<void(QMessageBox&)>& Act) {
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&timer, Act] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box && box->isVisible()) {
                timer.stop();
                Act(*box);
                return;
            }
        }
    });
    timer.start();
}

// Shows a request with the QMessageBox backend and lets Act work on the box
// once it is up, so the test never blocks on the modal loop.
TModalResult ShowAndAct(const TMessageRequest& r, const std::function<void(QMessageBox&)>& Act) {
    QTimer timer;
    ActOnBox(timer, Act);
    // Should the box never come up, leave the modal loop instead of hanging.
    QTimer::singleShot(20000, &timer, [] {
        if (QWidget* m = QApplication::activeModalWidget())
            m->close();
    });
    return TMessageBoxService().Show(r);
}

} // namespace

TEST(MessageBoxService, ShowReturnsTheModalResultOfThePressedButton) {
    TMessageRequest r;
    r.Type = TMsgDlgType::mtWarning;
    r.Text = "Retry?";
    r.Buttons = mbAbortRetryIgnore;
    EXPECT_EQ(ShowAndAct(r, [](QMessageBox& box) { box.button(QMessageBox::Retry)->click(); }),
              mrRetry);

    r.Buttons = mbYesNo;
    EXPECT_EQ(ShowAndAct(r, [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }), mrNo)
        << "Escape presses No when there is no Cancel";
}

TEST(MessageBoxService, AWorkerAsksThroughTheWindowThread) {
    TMessageRequest r;
    r.Text = "From a worker";
    r.Buttons = mbOKCancel;
    TModalResult result = mrNone;
    bool onWindowThread = false;
    QTimer timer;
    ActOnBox(timer, [&](QMessageBox& box) {
        onWindowThread = box.thread() == QApplication::instance()->thread();
        box.button(QMessageBox::Ok)->click();
    });
    std::unique_ptr<QThread> worker(
        QThread::create([&] { result = TMessageBoxService().Show(r); }));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    QTimer::singleShot(20000, &loop, &QEventLoop::quit); // never hang the test program
    loop.exec();
    ASSERT_TRUE(worker->wait(1000));
    EXPECT_EQ(result, mrOk);
    EXPECT_TRUE(onWindowThread);
}
