// The wizard dialogs driven offscreen: the sequence wizard's nested wait, the
// close box acting as Cancel, the bottom line beside the company text, and the
// detection dialog finding the simulator on loopback or failing.

#include "apps/stimulator/core/hp_func_gen.h"
#include "apps/stimulator/ui/hp_init.h"
#include "apps/stimulator/ui/w2k_wizard.h"
#include "lib/settings/user_registry.h"
#include "lib/ui/parts/widgets/btn_help.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "tests/apps/stimulator/stim_rig.h"
#include "tests/support/shellfake/stand_in_viewer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>

namespace korvex {
namespace {

// Runs Action on the dialog once the event loop (a modal one) is entered.
template <typename F> void Later(F Action) {
    QTimer::singleShot(0, qApp, Action);
}

TEST(SequenceWizard, ExecuteSimpleModalWaitsForNext) {
    TfmMSISetupSeq wizard;
    // Pressed until the waiting sequence takes it: a press before the wait
    // begins is not an answer to it.
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, &wizard, [&wizard] { wizard.BtnNext()->click(); });
    press.start(5);
    EXPECT_EQ(wizard.ExecuteSimpleModal(), usNext);
    EXPECT_FALSE(wizard.isVisible());
}

TEST(SequenceWizard, PagesAnswerOneAfterTheOther) {
    TfmMSISetupSeq wizard;
    QList<TW2KUserSelection> answers;
    const auto sequence = [&] {
        Later([&wizard] { wizard.BtnNext()->click(); });
        answers.append(wizard.ExecuteSequence());
        // The form stays open between the pages.
        EXPECT_TRUE(wizard.isVisible());
        Later([&wizard] { wizard.BtnPrev()->click(); });
        answers.append(wizard.ExecuteSequence());
    };
    // The sequence's end closes the form: Back was the last answer.
    EXPECT_EQ(wizard.Execute(sequence), usBack);
    EXPECT_EQ(answers, (QList<TW2KUserSelection>{usNext, usBack}));
}

TEST(SequenceWizard, CloseBoxActsAsCancelWhileCancelIsEnabled) {
    TfmMSISetupSeq wizard;
    wizard.show();
    Later([&wizard] { wizard.close(); });
    EXPECT_EQ(wizard.ExecuteSequence(), usCancel);
    EXPECT_TRUE(wizard.Cancelled());
    EXPECT_TRUE(wizard.isVisible());

    // With Cancel disabled the form closes and the waiting sequence ends.
    TfmMSISetupSeq other;
    other.show();
    other.BtnCancel()->setEnabled(false);
    Later([&other] { other.close(); });
    EXPECT_EQ(other.ExecuteSequence(), usCancel);
    EXPECT_FALSE(other.Cancelled());
    EXPECT_FALSE(other.isVisible());
}

TEST(SequenceWizard, TheHeaderBandShowsTheInstallerPicture) {
    TfmMSISetupSeq wizard(nullptr);
    wizard.show();
    const QLabel* picture = wizard.TopImage();
    ASSERT_TRUE(picture->isVisible());
    const QPixmap shown = picture->pixmap();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size(), QSize(48, 48));
    // Centred in the 60 pixel band, as far from the right edge as from its top.
    EXPECT_EQ(picture->geometry(), QRect(wizard.width() - 48 - 6, 6, 48, 48));
    // Drawn, not blank: the rendered band holds the picture's own colours.
    const QImage band = wizard.grab(QRect(0, 0, wizard.width(), 60)).toImage();
    QSet<QRgb> colours;
    for (int y = 6; y < 54; ++y)
        for (int x = wizard.width() - 54; x < wizard.width() - 6; ++x)
            colours.insert(band.pixel(x, y));
    EXPECT_GE(colours.size(), 5);
}

TEST(SequenceWizard, BottomLineStartsBehindTheLineText) {
    TfmMSISetup wizard;
    EXPECT_EQ(wizard.LineText(), QStringLiteral("Korvex Tamlin"));
    const int textLeft = wizard.BvBottom()->x();
    EXPECT_GT(textLeft, 12);
    wizard.SetLineText(QString());
    EXPECT_EQ(wizard.BvBottom()->x(), 0);
    EXPECT_EQ(wizard.BvBottom()->width(), wizard.width());
    // Cancel takes the place of Next, Next and Back move left.
    EXPECT_EQ(wizard.BtnCancel()->x(), wizard.width() - 98);
    EXPECT_EQ(wizard.BtnNext()->x(), wizard.width() - 98 - 106);
    EXPECT_EQ(wizard.ClientAreaRect().top(), 60);
}

class DetectionDialog : public ::testing::Test {
protected:
    void SetUp() override {
        FPort = FSim.ListenTcp();
        FSim.Start();
        FGen = std::make_unique<THPFuncGen>(test::TInstrumentBench::Key(), FRig.Ports({}, FPort),
                                            &FRig.StimClock);
    }

    bool ReadSetting(const QString& Name, bool& Value) {
        auto reg = TUserRegistry::CreateEx(QStringLiteral("General Settings"));
        if (!reg->OpenApplicationSubKey(TfmHPInit::SettingsKey(QStringLiteral("33120A,33220A")),
                                        false) ||
            !reg->ValueExists(Name))
            return false;
        Value = reg->ReadBool(Name);
        return true;
    }

    test::TStimRig FRig;
    test::TScpiSimulator FSim{test::TScpiSimulator::TKind::k33220A};
    uint16_t FPort = 0;
    std::unique_ptr<THPFuncGen> FGen;
};

TEST_F(DetectionDialog, FindsTheGeneratorOnLoopbackAndClosesAtOnce) {
    QString searching;
    Later([&searching] {
        auto* dialog = qobject_cast<TfmHPInit*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->BtnNext()->text(), QStringLiteral("&Start"));
        EXPECT_EQ(dialog->BtnPrev()->text(), QStringLiteral("&Cancel"));
        EXPECT_EQ(dialog->LbTitle()->text(), QStringLiteral("Function Generator Detection"));
        // No USBTMC driver here: the box is disabled but its tick still goes
        // to the connection, which then skips USB.
        EXPECT_FALSE(dialog->ChkVISA()->isEnabled());
        dialog->ChkSerial()->setChecked(false);
        dialog->ChkTCP()->setChecked(true);
        dialog->EdtHost()->setText(QStringLiteral("127.0.0.1"));
        dialog->BtnNext()->click();
        searching = dialog->LbStatus()->text();
        EXPECT_FALSE(dialog->BtnNext()->isEnabled());
    });
    QString message;
    ASSERT_TRUE(TfmHPInit::ExecuteDetect(FGen.get(), message));
    EXPECT_EQ(searching, QStringLiteral("Searching Network\n\nPlease wait..."));
    EXPECT_EQ(message, QStringLiteral("Function Generator detected on ") + FGen->Connection());
    EXPECT_TRUE(FGen->Connected());
    EXPECT_TRUE(FSim.Commands().contains(QStringLiteral("DISP:TEXT 'I am ready'")));
    EXPECT_TRUE(FSim.Commands().contains(QStringLiteral("SYST:ERR?")));
    bool serial = true;
    ASSERT_TRUE(ReadSetting(QStringLiteral("ConnectSerial"), serial));
    EXPECT_FALSE(serial);
}

TEST_F(DetectionDialog, TheSearchingTextNamesUsbtmcWhenTheDriverIsThere) {
    TInstrumentPorts ports = FRig.Ports({}, FPort);
    ports.UsbTmc.SysClassDir = FRig.Dir.path() + QStringLiteral("/usbmisc");
    ASSERT_TRUE(QDir().mkpath(ports.UsbTmc.SysClassDir));
    THPFuncGen gen(test::TInstrumentBench::Key(), ports, &FRig.StimClock);
    QString searching;
    Later([&searching] {
        auto* dialog = qobject_cast<TfmHPInit*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->ChkVISA()->isEnabled());
        for (QCheckBox* box : {dialog->ChkSerial(), dialog->ChkTCP(), dialog->ChkVISA()})
            box->setChecked(true);
        dialog->EdtHost()->setText(QStringLiteral("127.0.0.1"));
        dialog->BtnNext()->click();
        searching = dialog->LbStatus()->text();
    });
    ASSERT_TRUE(TfmHPInit::ExecuteDetect(&gen));
    EXPECT_EQ(searching,
              QStringLiteral("Searching Serial COM ports, Network, USBTMC\n\nPlease wait..."));
}

TEST_F(DetectionDialog, FailureShowsTheHintAndRetryReturnsToTheChoice) {
    QString failure;
    bool retryEnabled = false;
    Later([&] {
        auto* dialog = qobject_cast<TfmHPInit*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Only the serial ports, and there are none.
        dialog->ChkTCP()->setChecked(false);
        dialog->ChkVISA()->setChecked(false);
        dialog->BtnNext()->click();
        // The search runs at the next tick of the dialog's timer.
        auto* poll = new QTimer(dialog);
        QObject::connect(poll, &QTimer::timeout, dialog, [&failure, &retryEnabled, dialog, poll] {
            if (!dialog->BtnNext()->isEnabled())
                return;
            poll->stop();
            failure = dialog->LbStatus()->text();
            retryEnabled = dialog->BtnPrev()->isEnabled();
            EXPECT_EQ(dialog->BtnNext()->text(), QStringLiteral("C&lose"));
            dialog->BtnPrev()->click();
            EXPECT_EQ(dialog->Page(), 1);
            EXPECT_TRUE(dialog->GrpBox()->isVisible());
            dialog->BtnPrev()->click();
        });
        poll->start(10);
    });
    QString message;
    EXPECT_FALSE(TfmHPInit::ExecuteDetect(FGen.get(), message));
    EXPECT_EQ(message, HPInitErrorDescription());
    QString shown = HPInitErrorDescription();
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    EXPECT_EQ(failure, shown);
    EXPECT_TRUE(retryEnabled);
    bool tcp = true;
    ASSERT_TRUE(ReadSetting(QStringLiteral("ConnectTCPIP"), tcp));
    EXPECT_FALSE(tcp);
}

// F1 while the detection dialog is up opens its help page, as its Help button
// does, without waiting for the browser; one that fails, at once or late, is
// told once.
TEST_F(DetectionDialog, F1OpensTheHelpPageAsTheHelpButtonDoes) {
    dialogs::TScriptedResponder boxes;
    boxes.SetDefaultAnswer(dialogs::mrOk);
    dialogs::TScopedMessageService boxService(boxes);
    bool played = false;
    Later([&] {
        auto* dialog = qobject_cast<TfmHPInit*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->BtnHelp()->HelpJump(),
                  QStringLiteral("pondra/Lumar32/Kst/Kst_RemoteSetup"));
        test::ExpectHelpToldHoweverLate(
            dialog->BtnHelp()->HelpJump(), boxes,
            [dialog] {
                QTest::mouseClick(reinterpret_cast<QWidget*>(dialog->BtnHelp()), Qt::LeftButton);
            },
            [dialog] { QTest::keyClick(dialog->BtnNext(), Qt::Key_F1); });
        played = true;
        dialog->BtnPrev()->click(); // "&Cancel"
    });
    EXPECT_FALSE(TfmHPInit::ExecuteDetect(FGen.get()));
    EXPECT_TRUE(played);
}

} // namespace
} // namespace korvex
