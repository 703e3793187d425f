#pragma once

// Brevik's window on the SCPI simulator (a 33220A on loopback, found by the
// detection dialog on the network only) and the fake marker adapter, with the
// rig's virtual clock, scripted boxes and a scripted choice of the system type
// and the DC source.

#include "apps/stimulator/core/burst_trigger.h"
#include "apps/stimulator/core/instrument_sequencer.h"
#include "apps/stimulator/ui/hp_init.h"
#include "apps/stimulator/ui/main_form_brevik.h"
#include "lib/settings/user_registry.h"
#include "lib/ui/parts/widgets/panel_status.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "tests/apps/stimulator/session_probe.h"
#include "tests/apps/stimulator/stim_rig.h"
#include "tests/support/acqsim/wait_until.h"
#include "tests/support/instsim/fake_marker_adapter.h"
#include "tests/support/instsim/scpi_simulator.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

namespace korvex {

// While it lives, closing the window (the program's last) does not end the
// test program's application.
struct TKeepApplication {
    TKeepApplication() { QApplication::setQuitOnLastWindowClosed(false); }
    ~TKeepApplication() { QApplication::setQuitOnLastWindowClosed(true); }
    TKeepApplication(const TKeepApplication&) = delete;
    TKeepApplication& operator=(const TKeepApplication&) = delete;
};

class BrevikWindow : public ::testing::Test {
protected:
    void SetUp() override {
        QCoreApplication::setApplicationName(QStringLiteral("Korvex Brevik"));
        FPort = FSim.ListenTcp();
        FSim.Start();
        // The operator's interface choice: the network only, on loopback.
        auto reg = TUserRegistry::CreateEx(QStringLiteral("General Settings"));
        EXPECT_TRUE(reg->OpenApplicationSubKey(
            TfmHPInit::SettingsKey(QStringLiteral("33120A,33220A")), true));
        reg->WriteBool(QStringLiteral("ConnectVISA"), false);
        reg->WriteBool(QStringLiteral("ConnectSerial"), false);
        reg->WriteBool(QStringLiteral("ConnectTCPIP"), true);
        reg->WriteString(QStringLiteral("DestIP"), QStringLiteral("127.0.0.1"));
        FTemplates = test::FreshDir();
        FBoxes.SetDefaultAnswer(dialogs::mrOk);
        // A reply the simulator holds goes once the waiting window has
        // processed its messages.
        FRig.AfterPump = [this] { FSim.ReleaseHeld(); };
        MakeForm();
    }
    void TearDown() override {
        FSim.AttachAdapter(nullptr);
        FForm.reset();
        FRig.AfterPump = nullptr;
    }

    void MakeForm() {
        FSim.AttachAdapter(nullptr);
        FForm.reset();
        TBrevikSetup setup;
        setup.Ports = FRig.Ports(FComPorts, FPort);
        setup.Clock = &FRig.StimClock;
        setup.MarkerPort = [this] {
            auto adapter = std::make_unique<test::TFakeMarkerAdapter>(&FRig.Clock);
            FAdapter = adapter.get();
            return adapter;
        };
        setup.AppPath = FTemplates + QLatin1Char('/');
        setup.PrinterPorts = FPrinterPorts;
        FForm = std::make_unique<TMainFormBrevik>(setup);
        FSim.AttachAdapter(FAdapter);
        FForm->SetOptionChooser(
            [this](const QString& Caption, const QString&, const QStringList& Texts, int& Index) {
                FOptions.append(Caption + QStringLiteral(": ") + Texts.join(QLatin1Char('|')));
                Index = Caption == QStringLiteral("Select") ? FSourceAnswer : FOptionAnswer;
                return true;
            });
        FForm->show();
    }

    // The first activation, with "&Start" pressed in the detection dialog. The
    // search waits 100 ms for the identification on the network, which a loaded
    // machine may let pass: after a failed search "&Retry" and "&Start" are
    // pressed again, a few times at most.
    void Detect() {
        int retries = 0;
        QTimer operatorTimer;
        QObject::connect(&operatorTimer, &QTimer::timeout, [&retries] {
            auto* dialog = qobject_cast<TfmHPInit*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            if (dialog->Page() == 1 && dialog->BtnNext()->isEnabled()) {
                dialog->BtnNext()->click();
            } else if (dialog->Page() == 2 && dialog->BtnPrev()->isEnabled() && retries < 5) {
                ++retries;
                dialog->BtnPrev()->click();
            }
        });
        operatorTimer.start(1);
        FForm->FormActivate();
        operatorTimer.stop();
        ASSERT_TRUE(FForm->FuncGen().Connected());
        FSim.ClearLog();
    }

    QString Status() const { return FForm->StatusText(); }
    // The status as the window shows it: the panel's lines together are the
    // whole text, each of them fits into the panel's label, the label lies in
    // the client area, and the tool tip is the whole text.
    void ExpectWholeStatus() const {
        const QLabel* label = FForm->PnStatus()->StatusLabel();
        const QStringList lines = label->text().split(QLatin1Char('\n'));
        EXPECT_EQ(lines.join(QLatin1Char(' ')), Status());
        EXPECT_EQ(label->toolTip(), Status());
        const QFontMetrics metrics(label->font());
        const QRect inside = label->contentsRect();
        EXPECT_LE(lines.size() * metrics.lineSpacing(), inside.height() + metrics.leading());
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), inside.width()) << line.toStdString();
        EXPECT_TRUE(label->isVisible());
        EXPECT_TRUE(
            FForm->rect().contains(QRect(label->mapTo(FForm.get(), QPoint(0, 0)), label->size())));
    }
    // The window while something runs: only Stop is open of the buttons that
    // start or end something.
    void ExpectRunning() const {
        EXPECT_TRUE(FForm->BtnBreak()->isEnabled());
        EXPECT_FALSE(FForm->BtnClose()->isEnabled());
        EXPECT_FALSE(FForm->BtnEndTest()->isEnabled());
        EXPECT_FALSE(FForm->BtnSFTest()->isEnabled());
        EXPECT_FALSE(FForm->LbFunGenCtrl()->isEnabled());
    }
    // Clicks Button with an operator who answers each page of the test wizard
    // (once it waits, Next enabled) through Answer; the number of pages answered.
    int RunWithOperator(QPushButton* Button,
                        const std::function<void(TSysTamselWizard&, int Page)>& Answer) {
        int pages = 0;
        QTimer operatorTimer;
        QObject::connect(&operatorTimer, &QTimer::timeout, [&] {
            TSysTamselWizard* wizard = FForm->TestWizard();
            if (!wizard || !wizard->BtnNext()->isEnabled())
                return;
            Answer(*wizard, ++pages);
        });
        operatorTimer.start(1);
        Button->click();
        operatorTimer.stop();
        return pages;
    }
    int RunAnsweringNext(QPushButton* Button) {
        return RunWithOperator(Button, [](TSysTamselWizard& W, int) { W.BtnNext()->click(); });
    }
    int Triggers() const { return int(FSim.Commands().count(QStringLiteral("*TRG"))); }
    void ChooseBurstMode(int Mode) {
        FForm->CobBurstMode()->setCurrentIndex(Mode);
        Q_EMIT FForm->CobBurstMode()->activated(Mode);
    }
    void Enter(QLineEdit* Edit, const QString& Text) {
        Edit->setText(Text);
        Q_EMIT Edit->editingFinished();
    }

    // Runs Action through the session of the window (at once when it is idle),
    // a way in that the window has not, and waits until it has run.
    void OnInstruments(const std::function<void(TInstruments&)>& Action) {
        bool ran = false;
        ASSERT_TRUE(test::TSessionProbe::Ask(FForm->Session(), QString(),
                                             TInstrumentSequencer::skRequest,
                                             [&](TInstruments& I, const TShown&) {
                                                 Action(I);
                                                 ran = true;
                                             }));
        ASSERT_TRUE(test::WaitUntil([&] { return ran; }));
    }
    // The generator has taken every command sent so far.
    bool Flush() {
        bool taken = false;
        OnInstruments([&](TInstruments& I) { taken = I.Gen.QuickOPC(); });
        return taken;
    }
    // Nothing runs, waits, is owed or triggers by itself.
    bool Idle() const {
        const TInstrumentSequencer& s = FForm->Sequencer();
        return !s.Busy() && s.Waiting() == 0 && FForm->BurstTrigger().Owed() == 0 &&
               !FForm->BurstTrigger().Active();
    }

    test::TStimRig FRig;
    test::TScpiSimulator FSim{test::TScpiSimulator::TKind::k33220A};
    uint16_t FPort = 0;
    dialogs::TScriptedResponder FBoxes;
    dialogs::TScopedMessageService FBoxService{FBoxes};
    QString FTemplates;
    test::TFakeMarkerAdapter* FAdapter = nullptr; // owned by the window's test signals
    QStringList FOptions;
    int FOptionAnswer = 1;
    int FSourceAnswer = 0;
    QStringList FComPorts;
    // The local printers; empty: the print system's list.
    TPrinterPortLister FPrinterPorts = [] { return QStringList(); };
    std::unique_ptr<TMainFormBrevik> FForm;
};

} // namespace korvex
