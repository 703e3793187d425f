// Brevik's window and its one instrument sequencer, against the SCPI simulator
// with late replies and the fake marker adapter: every control pressed inside a
// reply wait or a pumped delay acts only once the action under way has ended;
// a test asked during a burst runs as it runs alone; an endless burst owes one
// trigger at most and a setting chosen goes first; the window closed during a
// burst, with requests queued or during a test stops at once and its event
// loop returns; the boxes show what the generator was last set to; a request
// takes the values shown when it was asked, what is asked during a test is
// refused with a status, and Stop ends the calibrator search at the port it
// waits for.

#include "apps/stimulator/core/burst_trigger.h"
#include "apps/stimulator/core/hp_func_gen.h"
#include "apps/stimulator/marker_table.h"
#include "apps/stimulator/ui/main_form_brevik.h"
#include "lib/ui/parts/info/btn_info.h"
#include "lib/ui/parts/widgets/btn_help.h"
#include "tests/apps/stimulator/brevik_window_rig.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace korvex {
namespace {

using test::TScpiSimulator;
using TMisbehaviour = TScpiSimulator::TMisbehaviour;

// The operator: presses "&Start" in a detection dialog on its first page (and
// "C&lose" after a failed search), and answers every page of the test wizard once it waits: Next
// while Answer(Page) says so (Page from 1), else Cancel (or Done). Notes whether a wizard was seen
// while the action In (a count of the sequencer's finished actions) still ran.
struct TOperator {
    TMainFormBrevik* Form;
    std::function<bool(int Page)> Answer;
    QTimer Timer;
    int Pages = 0;
    bool WizardSeen = false;
    bool Detected = false;

    TOperator(TMainFormBrevik& AForm, std::function<bool(int)> AAnswer)
        : Form(&AForm), Answer(std::move(AAnswer)) {
        QObject::connect(&Timer, &QTimer::timeout, [this] { Look(); });
        Timer.start(1);
    }
    void Look() {
        if (auto* dialog = qobject_cast<TfmHPInit*>(QApplication::activeModalWidget())) {
            // "&Start" on the first page; "C&lose" after a search that failed.
            if (dialog->BtnNext()->isEnabled()) {
                Detected = Detected || dialog->Page() == 1;
                dialog->BtnNext()->click();
            }
            return;
        }
        TSysTamselWizard* wizard = Form->TestWizard();
        if (!wizard)
            return;
        WizardSeen = true;
        // A page waits with Next enabled, or with Done alone.
        const bool doneOnly = !wizard->BtnNext()->isEnabled() && wizard->BtnCancel()->isEnabled() &&
                              wizard->BtnCancel()->text() == QStringLiteral("&Done");
        if ((!wizard->BtnNext()->isEnabled() && !doneOnly) ||
            wizard->TestInfo()->text() == QStringLiteral("Please wait..."))
            return;
        const bool next = Answer(++Pages) && !doneOnly;
        (next ? wizard->BtnNext() : wizard->BtnCancel())->click();
    }
};

// What went out: the generator's command lines and the adapter's bytes.
struct TSent {
    qsizetype Commands = 0;
    qsizetype Bytes = 0;
};

class BrevikSequencing : public BrevikWindow {
protected:
    TSent Now() const { return {FSim.CommandCount(), FAdapter->Bytes().size()}; }
    QStringList CommandsFrom(qsizetype From) const { return FSim.Commands().mid(From); }
    QList<uint8_t> BytesFrom(qsizetype From) const { return FAdapter->Bytes().mid(From); }
    // Waits until nothing runs, waits or is owed, and no dialog is open.
    void WaitIdle() {
        ASSERT_TRUE(test::WaitUntil([&] {
            return Idle() && !QApplication::activeModalWidget() && !FForm->TestWizard();
        })) << "busy "
            << FForm->Sequencer().Busy() << " waiting " << FForm->Sequencer().Waiting() << " owed "
            << FForm->BurstTrigger().Owed() << " active " << FForm->BurstTrigger().Active()
            << " modal "
            << (QApplication::activeModalWidget()
                    ? QApplication::activeModalWidget()->metaObject()->className()
                    : "none")
            << " wizard " << (FForm->TestWizard() != nullptr);
    }
    // "Burst (SW)", one burst per trigger of one cycle, not endless: Trigger
    // Now! then sends its mode and one trigger.
    void OneBurstPerTrigger() {
        if (FForm->ChkCont()->isChecked())
            FForm->ChkCont()->click();
        ChooseBurstMode(bmBurstSW);
        Enter(FForm->EdTrigCnt(), QStringLiteral("1"));
        Enter(FForm->EdCycles(), QStringLiteral("1"));
        WaitIdle();
    }
    // Act, once, inside the first reply wait of the link "Error Messages"
    // (each reply held until the window has processed its messages); then waits
    // until all is done. False when it never waited.
    bool InsideALinksReplyWait(const std::function<void()>& Act) {
        bool acted = false;
        FRig.OnPump = [&] {
            // The simulator holds the reply awaited: what was sent before is in
            // its log.
            if (!acted && FForm->FuncGen().ConnectionInterface().Reading() && FSim.Delaying()) {
                acted = true;
                Act();
            }
            QCoreApplication::processEvents();
        };
        FSim.SetMisbehaviour(TMisbehaviour::kHeld);
        Q_EMIT FForm->LbFunGenCtrl()->linkActivated(QStringLiteral("8"));
        WaitIdle();
        FRig.OnPump = nullptr;
        FSim.SetMisbehaviour(TMisbehaviour::kNone);
        return acted;
    }
    // An endless "Burst (SW)" at Period seconds, started with replies LateMS
    // late (0: each held until the window has processed its messages).
    void StartEndlessBurst(const QString& Period, int LateMS) {
        ChooseBurstMode(bmBurstSW);
        Enter(FForm->EdIntval(), Period);
        if (!FForm->ChkCont()->isChecked())
            FForm->ChkCont()->click();
        if (LateMS > 0)
            FSim.SetMisbehaviour(TMisbehaviour::kLate, 0, LateMS);
        else
            FSim.SetMisbehaviour(TMisbehaviour::kHeld);
        FForm->BtnTrigger()->click();
    }
};

// A control of the window, pressed inside another action's wait, and what it
// must have done once that action has ended.
struct TPress {
    const char* Name;
    std::function<void()> Press;
    // Checks what went out after the action under way had ended (Commands,
    // Bytes) and what the window shows.
    std::function<void(const QStringList& Commands, const QList<uint8_t>& Bytes)> Check;
};

// Every control of the window is pressed inside a reply wait of "Trigger Now!",
// inside its 250 ms delay (the handshake's wait) and inside the LED check's
// delays: the action under way sends what it sends alone, and the pressed one
// starts only once it has ended. A control of the window that this table does
// not know fails the test: whatever a new control does goes through the
// window's one entry to the sequencer, and its row here says what it does.
TEST_F(BrevikSequencing, EveryControlPressedInsideAWaitActsOnlyAfterIt) {
    Detect();
    FSourceAnswer = 1; // system step 1 with a DC source set by hand
    FForm->SetSaveChooser([](QWidget*, const QString&, const QString&) { return QString(); });
    TMainFormBrevik& f = *FForm;
    const auto sends = [](const char* Command) {
        return [Command](const QStringList& C, const QList<uint8_t>&) {
            EXPECT_TRUE(C.contains(QLatin1String(Command))) << C.join(' ').toStdString();
        };
    };
    const auto sendsLine = [](const char* Start) {
        return [Start](const QStringList& C, const QList<uint8_t>&) {
            EXPECT_FALSE(C.filter(QRegularExpression(QStringLiteral("^") +
                                                     QRegularExpression::escape(Start)))
                             .isEmpty())
                << C.join(' ').left(400).toStdString();
        };
    };
    const auto nothing = [](const QStringList& C, const QList<uint8_t>& B) {
        EXPECT_TRUE(C.isEmpty()) << C.join(' ').toStdString();
        EXPECT_TRUE(B.isEmpty()) << B.size();
    };
    const auto bytes = [](int Count) {
        return [Count](const QStringList& C, const QList<uint8_t>& B) {
            EXPECT_TRUE(C.isEmpty()) << C.join(' ').toStdString();
            EXPECT_EQ(B.size(), Count);
        };
    };
    const auto runs = [this](QPushButton* Button) {
        return [this, Button](const QStringList&, const QList<uint8_t>&) {
            EXPECT_TRUE(Status().startsWith(Button->parentWidget() == FForm->GbSystem()
                                                ? QStringLiteral("System Verification:")
                                                : QStringLiteral("Channel Verification:")))
                << Status().toStdString();
            EXPECT_TRUE(Status().endsWith(QStringLiteral(" completed")) ||
                        Status().endsWith(QStringLiteral(" aborted")))
                << Status().toStdString();
        };
    };
    const auto link = [this](int N) {
        return [this, N] { Q_EMIT FForm->LbFunGenCtrl()->linkActivated(QString::number(N)); };
    };
    const auto click = [](QAbstractButton* B) { return [B] { Q_EMIT B->clicked(); }; };
    std::map<QObject*, std::vector<TPress>> presses;
    const auto add = [&presses](QObject* Control, TPress Press) {
        presses[Control].push_back(std::move(Press));
    };
    add(f.BtnSFTest(), {"Step 1: PAx, Flags", click(f.BtnSFTest()), runs(f.BtnSFTest())});
    add(f.BtnPulserTest(), {"Step 2: Pulser", click(f.BtnPulserTest()), runs(f.BtnPulserTest())});
    add(f.BtnEndTest(), {"Step 1: Tests@Freq", click(f.BtnEndTest()), runs(f.BtnEndTest())});
    add(f.BtnEndFlt2(), {"Step 2: 2nd Filter", click(f.BtnEndFlt2()), runs(f.BtnEndFlt2())});
    add(f.BtnAutoCal(), {"Step 3: Pulse-through", click(f.BtnAutoCal()), runs(f.BtnAutoCal())});
    add(f.BtnApply(), {"Apply",
                       [&f] {
                           f.CobFunc()->setCurrentIndex(2);
                           Q_EMIT f.BtnApply()->clicked();
                       },
                       sends("FUNC:SHAP TRI")});
    add(f.CobFunc(), {"function box",
                      [&f] {
                          f.CobFunc()->setCurrentIndex(1);
                          Q_EMIT f.CobFunc()->activated(1);
                      },
                      sends("FUNC:SHAP SQU")});
    add(f.CobBurstMode(),
        {"burst mode box", [this] { ChooseBurstMode(bmContinuous); }, sends("BM:STAT OFF")});
    add(f.BtnTrigger(), {"Trigger Now!", click(f.BtnTrigger()), sends("*TRG")});
    add(f.BtnSP0Clk(), {"SP0+PCTD-Clk", click(f.BtnSP0Clk()), bytes(5)});
    // A LED check pressed while one runs asks for no second one.
    QPushButton* underWay = nullptr;
    add(f.BtnLEDChk(),
        {"5 LED-Check", click(f.BtnLEDChk()), [&](const QStringList& C, const QList<uint8_t>& B) {
             if (underWay == f.BtnLEDChk())
                 nothing(C, B);
             else
                 bytes(15)(C, B);
         }});
    add(f.BtnRecDis(), {"Ext.RecordDisable", click(f.BtnRecDis()), bytes(1)});
    add(f.BtnRecEnb(), {"Ext.RecordEnable", click(f.BtnRecEnb()), bytes(1)});
    add(f.BtnPCTDInc(), {"Inc 2xPCTD", click(f.BtnPCTDInc()), bytes(3)});
    const char* const linkCommands[] = {"*IDN?",          "DATA VOLATILE,", "DATA VOLATILE,",
                                        "DATA VOLATILE,", "DATA VOLATILE,", "DATA:NVOL:CAT?",
                                        "DATA:DEL:ALL",   "*TST?",          "SYST:ERR?"};
    const QStringList links = TMainFormBrevik::LinkNames();
    for (int n = 0; n < int(links.size()); ++n)
        add(f.LbFunGenCtrl(), {"link", link(n), sendsLine(linkCommands[n])});
    // Controls that talk to no instrument: nothing goes out.
    add(f.BtnBreak(), {"Stop", click(f.BtnBreak()), nothing});
    add(f.BtnSaveVAC(), {"Create Tamsel-files...", click(f.BtnSaveVAC()), nothing});
    add(f.ChkCont(), {"Endless", [&f] { f.ChkCont()->click(); }, nothing});
    for (QLineEdit* edit : f.findChildren<QLineEdit*>())
        add(edit, {"an edit", [this, edit] { Enter(edit, edit->text()); }, nothing});
    // Help and About open a page and a box of their own; Close is the window's
    // tear-down, played in tests of its own.
    for (QObject* other :
         std::initializer_list<QObject*>{f.BtnHelp(), f.findChild<TBtnInfo*>(), f.BtnClose()})
        presses[other];

    // Every control of the window has its row.
    QList<QObject*> controls;
    for (QAbstractButton* b : f.findChildren<QAbstractButton*>()) {
        if (!qobject_cast<QTabBar*>(b->parentWidget()))
            controls << b;
    }
    for (QComboBox* c : f.findChildren<QComboBox*>())
        controls << c;
    for (QLineEdit* e : f.findChildren<QLineEdit*>())
        controls << e;
    for (QLabel* l : f.findChildren<QLabel*>()) {
        if (l->text().contains(QStringLiteral("<a href")))
            controls << l;
    }
    for (QObject* c : controls) {
        EXPECT_TRUE(presses.count(c))
            << "no row for the control " << c->metaObject()->className() << " \""
            << (qobject_cast<QAbstractButton*>(c) ? qobject_cast<QAbstractButton*>(c)->text()
                                                  : c->objectName())
                   .toStdString()
            << "\"";
    }
    EXPECT_EQ(f.LbFunGenCtrl()->text().count(QStringLiteral("<a href")), links.size());

    struct TContext {
        const char* Name;
        QPushButton* UnderWay; // the action under way
        bool InReplyWait;      // else inside a pumped delay
    };
    const TContext contexts[] = {
        {"inside a reply wait of Trigger Now!", f.BtnTrigger(), true},
        {"inside the 250 ms delay of Trigger Now!", f.BtnTrigger(), false},
        {"inside a delay of the LED check", f.BtnLEDChk(), false},
    };
    // The operator answers Next on the first page of a test, Cancel or Done on
    // the next.
    TOperator op(f, [](int Page) { return Page % 2 == 1; });
    for (const TContext& context : contexts) {
        SCOPED_TRACE(context.Name);
        underWay = context.UnderWay;
        // What the action under way sends alone.
        OneBurstPerTrigger();
        f.BtnRecDis()->click();
        // Each reply held until the window has processed its messages.
        FSim.SetMisbehaviour(TMisbehaviour::kHeld);
        const TSent aloneFrom = Now();
        context.UnderWay->click();
        WaitIdle();
        const QStringList aloneCommands = CommandsFrom(aloneFrom.Commands);
        const QList<uint8_t> aloneBytes = BytesFrom(aloneFrom.Bytes);
        for (auto& [control, rows] : presses) {
            for (const TPress& row : rows) {
                SCOPED_TRACE(row.Name);
                FSim.SetMisbehaviour(TMisbehaviour::kNone);
                OneBurstPerTrigger();
                f.BtnRecDis()->click();
                WaitIdle();
                FBoxes.Clear();
                const TSent from = Now();
                bool pressed = false;
                int finished = -1;
                TSent underWayEnd;
                bool wizardInside = false;
                const QMetaObject::Connection watch =
                    QObject::connect(&f.Sequencer(), &TInstrumentSequencer::ActionFinished, [&] {
                        if (pressed && f.Sequencer().Finished() == finished + 1)
                            underWayEnd = Now();
                    });
                FRig.OnPump = [&] {
                    if (!pressed && f.Sequencer().Busy() &&
                        f.FuncGen().ConnectionInterface().Reading() == context.InReplyWait) {
                        pressed = true;
                        finished = f.Sequencer().Finished();
                        row.Press();
                    }
                    if (pressed && f.Sequencer().Finished() == finished && f.TestWizard())
                        wizardInside = true;
                    QCoreApplication::processEvents();
                };
                FSim.SetMisbehaviour(TMisbehaviour::kHeld);
                context.UnderWay->click();
                ASSERT_TRUE(pressed);
                FSim.SetMisbehaviour(TMisbehaviour::kNone);
                WaitIdle();
                FRig.OnPump = nullptr;
                QObject::disconnect(watch);
                ASSERT_GT(underWayEnd.Commands, 0) << "the action under way never ended";
                EXPECT_EQ(FSim.Commands().mid(from.Commands, underWayEnd.Commands - from.Commands),
                          aloneCommands);
                EXPECT_EQ(FAdapter->Bytes().mid(from.Bytes, underWayEnd.Bytes - from.Bytes),
                          aloneBytes);
                EXPECT_FALSE(wizardInside) << "a test began inside the wait";
                row.Check(CommandsFrom(underWayEnd.Commands), BytesFrom(underWayEnd.Bytes));
                EXPECT_TRUE(f.FuncGen().Connected());
                EXPECT_FALSE(f.FuncGen().Refused()) << f.FuncGen().Refusal().toStdString();
            }
        }
    }
}

// A test button pressed while a software burst's trigger waits for its
// handshake: the burst stops, and once that exchange has ended the test sends
// the same commands and markers as the same test run alone.
TEST_F(BrevikSequencing, ATestAskedDuringABurstRunsAfterItsExchangeAsItRunsAlone) {
    Detect();
    FSourceAnswer = 1;
    struct TRow {
        QPushButton* Button;
        int NextPages; // Next on the pages before, Cancel or Done on this one
    };
    const TRow rows[] = {
        {FForm->BtnSFTest(), 23}, {FForm->BtnPulserTest(), 6}, {FForm->BtnEndTest(), 3},
        {FForm->BtnEndFlt2(), 3}, {FForm->BtnAutoCal(), 2},
    };
    struct TRun {
        QStringList Commands;
        QList<int> Markers;
        QList<int> RecordStarts;
        QString Status;
    };
    // From the same start: a sine applied (no waveform made active yet),
    // recording off.
    const auto prepare = [this] {
        FSim.SetMisbehaviour(TMisbehaviour::kNone);
        if (FForm->ChkCont()->isChecked())
            FForm->ChkCont()->click();
        ChooseBurstMode(bmContinuous);
        FForm->CobFunc()->setCurrentIndex(0);
        FForm->BtnApply()->click();
        FForm->BtnRecDis()->click();
        WaitIdle();
    };
    const auto markersFrom = [this](qsizetype From) {
        QList<int> m;
        for (const TScpiSimulator::TTrigger& t : FSim.Triggers().mid(From))
            m << t.Counter;
        return m;
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Button->text().toStdString());
        const auto answer = [&row](int Page) { return Page < row.NextPages; };
        TRun alone;
        {
            prepare();
            const qsizetype commands = FSim.CommandCount();
            const qsizetype triggers = FSim.Triggers().size();
            FAdapter->ClearLog();
            TOperator op(*FForm, answer);
            row.Button->click();
            WaitIdle();
            alone = {CommandsFrom(commands), markersFrom(triggers), FAdapter->RecordStarts(),
                     Status()};
        }
        prepare();
        TOperator op(*FForm, answer);
        qsizetype pressedAt = -1;
        qsizetype triggersAt = -1;
        FRig.OnPump = [&] {
            if (pressedAt < 0 && FForm->BurstTrigger().Sent() >= 3 &&
                FForm->FuncGen().ConnectionInterface().Reading() && FSim.Delaying()) {
                pressedAt = FSim.CommandCount();
                triggersAt = FSim.Triggers().size();
                FAdapter->ClearLog();
                Q_EMIT row.Button->clicked();
                // The test answered at once; the reply held now goes after this.
                FSim.SetMisbehaviour(TMisbehaviour::kNone);
            }
            QCoreApplication::processEvents();
        };
        StartEndlessBurst(QStringLiteral("0.02"), 0);
        ASSERT_TRUE(test::WaitUntil([&] { return pressedAt >= 0; }));
        WaitIdle();
        FRig.OnPump = nullptr;
        EXPECT_EQ(CommandsFrom(pressedAt), alone.Commands);
        EXPECT_EQ(markersFrom(triggersAt), alone.Markers);
        EXPECT_EQ(FAdapter->RecordStarts(), alone.RecordStarts);
        EXPECT_EQ(Status(), alone.Status);
        EXPECT_FALSE(FForm->BurstTrigger().Active());
    }
}

// An endless burst at 0.1 s whose generator answers each handshake 250 ms late
// owes one trigger at most; "Continuous" chosen after a dozen triggers goes out
// after the exchange under way, before any owed trigger.
TEST_F(BrevikSequencing, AnEndlessBurstOwesOneTriggerAtMostAndContinuousGoesFirst) {
    Detect();
    int mostOwed = 0;
    qsizetype chosenAt = -1;
    FRig.OnPump = [&] {
        mostOwed = std::max(mostOwed, FForm->BurstTrigger().Owed());
        // A dozen triggers at 250 ms: three seconds of the burst.
        // Inside a late reply's delay: every command sent before it is in the
        // simulator's log.
        if (chosenAt < 0 && FForm->BurstTrigger().Sent() >= 12 &&
            FForm->FuncGen().ConnectionInterface().Reading() && FSim.Delaying()) {
            chosenAt = FSim.CommandCount();
            ChooseBurstMode(bmContinuous);
        }
        QCoreApplication::processEvents();
    };
    StartEndlessBurst(QStringLiteral("0.1"), 250);
    ASSERT_TRUE(test::WaitUntil([&] { return chosenAt >= 0; }, 60000));
    WaitIdle();
    FRig.OnPump = nullptr;
    EXPECT_EQ(mostOwed, 1);
    const QStringList after = CommandsFrom(chosenAt);
    const qsizetype off = after.indexOf(QStringLiteral("BM:STAT OFF"));
    ASSERT_GE(off, 0);
    // Before "BM:STAT OFF" only the mode's own first handshake went out: two
    // replies awaited at most (half a second at 250 ms), and no trigger.
    EXPECT_EQ(after.mid(0, off), QStringList{QStringLiteral("*OPC?")});
    EXPECT_LE(after.count(QStringLiteral("*TRG")), 2);
    EXPECT_EQ(after.count(QStringLiteral("*TRG")), 0);
    EXPECT_EQ(FForm->CobBurstMode()->currentIndex(), int(bmContinuous));
    EXPECT_EQ(FForm->BurstTrigger().Mode(), bmContinuous);
    EXPECT_EQ(FBoxes.Count(), 0);
}

// The window closed while a burst runs, while requests wait, while a test
// runs, during a DC step of system step 1 with its calibrator and while a link
// runs (inside a reply wait each time, the reply late): the burst stops, what waits is
// dropped, the test breaks off without waiting or playing anything more (the
// calibrator is still set to zero and unlocked), no box is shown, and the event
// loop that runs the window returns within 2 s of the close, counting the
// program's waits (on the rig's virtual clock) with the time that passed. The
// window is then destroyed.
TEST_F(BrevikSequencing, TheWindowClosedStopsEverythingAndItsEventLoopReturnsWithin2s) {
    TScpiSimulator calibrator(TScpiSimulator::TKind::kM2000);
    FComPorts = {calibrator.OpenPty()};
    calibrator.Start();
    calibrator.SetMisbehaviour(TMisbehaviour::kLate, 0, 30);
    FSourceAnswer = 0; // system step 1 with the calibrator
    const auto generatorDelays = [this] {
        return FForm->FuncGen().ConnectionInterface().Reading() && FSim.Delaying();
    };
    struct TRow {
        const char* Name;
        // Started in the event loop; the window closes once Ready holds inside
        // a reply wait whose reply is delayed.
        std::function<void()> Start;
        std::function<bool()> Ready;
        // Asked just before the window closes.
        std::function<void()> Queued;
        // A burst (the exchange under way is the last that goes out), a test
        // (it ends aborted) or a link (it ends as it would).
        enum TKind { kBurst, kTest, kLink } Kind;
    };
    const TRow rows[] = {
        {"a burst runs", [this] { StartEndlessBurst(QStringLiteral("0.1"), 250); },
         [&] { return FForm->BurstTrigger().Sent() >= 4 && generatorDelays(); }, [] {},
         TRow::kBurst},
        {"requests wait", [this] { StartEndlessBurst(QStringLiteral("0.1"), 100); },
         [&] { return FForm->BurstTrigger().Sent() >= 2 && generatorDelays(); },
         [this] {
             FForm->BtnApply()->click();
             ChooseBurstMode(bmContinuous);
             FForm->BtnLEDChk()->click();
             Q_EMIT FForm->LbFunGenCtrl()->linkActivated(QStringLiteral("8"));
         },
         TRow::kBurst},
        {"a test runs",
         [this] {
             FSim.SetMisbehaviour(TMisbehaviour::kLate, 0, 100);
             FForm->BtnEndFlt2()->click();
         },
         [&] {
             return FSim.Triggers().size() >= 8 && FForm->TestWizard() &&
                    FForm->TestWizard()->isVisible() && generatorDelays();
         },
         [] {}, TRow::kTest},
        {"a DC step of system step 1 runs", [this] { FForm->BtnSFTest()->click(); },
         [&] {
             return FAdapter->State().Counter >= markers::DCSteps.Value(2) && calibrator.Delaying();
         },
         [] {}, TRow::kTest},
        // The self test reads one device error, which its box would list.
        {"Self Test runs",
         [this] {
             FSim.PushError(QStringLiteral("-222,\"Data out of range\""));
             FSim.SetMisbehaviour(TMisbehaviour::kLate, 0, 100);
             Q_EMIT FForm->LbFunGenCtrl()->linkActivated(QStringLiteral("7"));
         },
         [&] { return generatorDelays() && FSim.Commands().last() == QStringLiteral("SYST:ERR?"); },
         [] {}, TRow::kLink},
    };
    // The window's event loop stands for the program's; closing the window must
    // not end the test program's application.
    const TKeepApplication keep;
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        MakeForm();
        Detect();
        FAdapter->ClearLog();
        FBoxes.Clear();
        TOperator op(*FForm, [](int) { return true; });
        QEventLoop loop;
        qsizetype closedAt = -1;
        qsizetype bytesAt = -1;
        qsizetype triggersAt = -1;
        int finishedAt = -1;
        int boxesAt = -1;
        QElapsedTimer sinceClose;
        uint32_t waitedAtClose = 0;
        // Should the window not end in time, the instruments hang up, so that
        // whatever waits for them ends (failing) all the same.
        bool late = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        watchdog.setInterval(2000);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            late = true;
            FSim.SetMisbehaviour(TMisbehaviour::kClose);
            calibrator.SetMisbehaviour(TMisbehaviour::kClose);
        });
        FRig.OnPump = [&] {
            if (closedAt < 0 && row.Ready()) {
                row.Queued();
                closedAt = FSim.CommandCount();
                bytesAt = FAdapter->Bytes().size();
                triggersAt = FSim.Triggers().size();
                finishedAt = FForm->Sequencer().Finished();
                boxesAt = FBoxes.Count();
                sinceClose.start();
                waitedAtClose = FRig.Clock.Elapsed();
                watchdog.start();
                FForm->close();
                loop.quit();
            }
            // Should the burst not stop, the generator hangs up after a few more
            // triggers, so that the test ends (failing) all the same.
            if (closedAt >= 0 && FSim.Commands().mid(closedAt).count(QStringLiteral("*TRG")) > 4)
                FSim.SetMisbehaviour(TMisbehaviour::kClose);
            QCoreApplication::processEvents();
        };
        QTimer::singleShot(0, &loop, [&] { row.Start(); });
        loop.exec();
        const qint64 ms = sinceClose.isValid()
                              ? sinceClose.elapsed() + (FRig.Clock.Elapsed() - waitedAtClose)
                              : -1;
        watchdog.stop();
        FRig.OnPump = nullptr;
        ASSERT_GE(closedAt, 0);
        EXPECT_FALSE(late);
        EXPECT_LT(ms, 2000) << "from the close to the end of the loop";
        EXPECT_TRUE(FForm->isHidden());
        EXPECT_TRUE(FForm->Sequencer().IsShutDown());
        EXPECT_TRUE(Idle());
        EXPECT_EQ(FForm->TestWizard(), nullptr);
        EXPECT_EQ(FBoxes.Count(), boxesAt)
            << (FBoxes.Count() ? FBoxes.Last().Text.toStdString() : "");
        EXPECT_FALSE(FAdapter->State().Recording);
        const QStringList after = CommandsFrom(closedAt);
        EXPECT_EQ(after.count(QStringLiteral("*TRG")), 0) << after.join(' ').toStdString();
        EXPECT_EQ(FSim.Triggers().size(), triggersAt);
        EXPECT_EQ(FForm->Sequencer().Finished(), finishedAt + 1);
        if (row.Kind == TRow::kTest) {
            EXPECT_TRUE(Status().endsWith(QStringLiteral(" aborted"))) << Status().toStdString();
        } else if (row.Kind == TRow::kBurst) {
            // The exchange under way has ended; nothing else went out.
            EXPECT_TRUE(after.isEmpty()) << after.join(' ').toStdString();
            EXPECT_EQ(FAdapter->Bytes().size(), bytesAt);
        }
        EXPECT_EQ(calibrator.DCOutput(), 0.0);
        // The unlock is the last line, sent without a reply just before the
        // calibrator's port is let go: it reaches the simulator, which may take
        // it a little after the window has ended.
        EXPECT_TRUE(test::WaitUntil([&] { return !calibrator.RangeLocked(); }))
            << calibrator.Commands().mid(calibrator.CommandCount() - 8).join(' ').toStdString();
        EXPECT_FALSE(test::TSessionProbe::Ask(FForm->Session(), QString(),
                                              TInstrumentSequencer::skRequest,
                                              [](TInstruments&, const TShown&) {}));
        FSim.AttachAdapter(nullptr);
        FForm.reset();
        FSim.SetMisbehaviour(TMisbehaviour::kNone);
    }
}

// The boxes show what the generator was last set to: after a request it did
// not take and one it took (in either order), and after "Detect Now!", whose
// reset leaves a continuous sine.
TEST_F(BrevikSequencing, TheBoxesShowWhatTheGeneratorWasLastSetTo) {
    struct TRow {
        const char* Name;
        // Asked one after the other inside a reply wait; the generator refuses
        // the one that Refused names (0 or 1).
        std::function<void()> First;
        std::function<void()> Second;
        int Refused;
        int Function;
        int BurstMode;
    };
    const auto function = [this](int Index) {
        return [this, Index] {
            FForm->CobFunc()->setCurrentIndex(Index);
            Q_EMIT FForm->CobFunc()->activated(Index);
        };
    };
    const auto mode = [this](int Mode) { return [this, Mode] { ChooseBurstMode(Mode); }; };
    const TRow rows[] = {
        {"Square refused, Triangle taken", function(1), function(2), 0, 2, bmContinuous},
        {"Square taken, Triangle refused", function(1), function(2), 1, 1, bmContinuous},
        {"Burst (SW) refused, Burst (FG) taken", mode(bmBurstSW), mode(bmBurstFG), 0, 0, bmBurstFG},
        {"Burst (FG) taken, Burst (SW) refused", mode(bmBurstFG), mode(bmBurstSW), 1, 0, bmBurstFG},
    };
    Detect();
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        FSim.SetMisbehaviour(TMisbehaviour::kNone);
        function(0)();
        ChooseBurstMode(bmContinuous);
        WaitIdle();
        FBoxes.Clear();
        // The link under way, then the two requests, each with its own answers.
        int underWay = -1;
        const QMetaObject::Connection watch =
            QObject::connect(&FForm->Sequencer(), &TInstrumentSequencer::ActionFinished, [&] {
                const int done = FForm->Sequencer().Finished() - underWay;
                if (underWay >= 0 && (done == 1 || done == 2))
                    FSim.SetMisbehaviour(done - 1 == row.Refused ? TMisbehaviour::kError
                                                                 : TMisbehaviour::kNone);
            });
        ASSERT_TRUE(InsideALinksReplyWait([&] {
            underWay = FForm->Sequencer().Finished();
            row.First();
            row.Second();
        }));
        QObject::disconnect(watch);
        EXPECT_EQ(FBoxes.Count(), 1) << "the refusal is told";
        EXPECT_EQ(FForm->CobFunc()->currentIndex(), row.Function);
        EXPECT_EQ(FForm->CobBurstMode()->currentIndex(), row.BurstMode);
        EXPECT_EQ(FForm->BurstTrigger().Mode(), TBurstMode(row.BurstMode));
        EXPECT_EQ(FForm->BtnTrigger()->isEnabled(), row.BurstMode == bmBurstSW);
    }

    // Detect Now!: the generator's reset leaves a continuous sine.
    function(1)();
    ChooseBurstMode(bmBurstSW);
    WaitIdle();
    ASSERT_EQ(FForm->CobFunc()->currentIndex(), 1);
    {
        TOperator op(*FForm, [](int) { return true; });
        Q_EMIT FForm->LbFunGenCtrl()->linkActivated(QStringLiteral("0"));
        WaitIdle();
        EXPECT_TRUE(op.Detected);
    }
    EXPECT_TRUE(FForm->FuncGen().Connected());
    EXPECT_TRUE(FSim.Commands().contains(QStringLiteral("*RST")));
    EXPECT_EQ(FForm->CobFunc()->currentIndex(), 0);
    EXPECT_EQ(FForm->CobBurstMode()->currentIndex(), int(bmContinuous));
    EXPECT_EQ(FForm->BurstTrigger().Mode(), bmContinuous);
    EXPECT_FALSE(FForm->BtnTrigger()->isEnabled());
}

// After a guided test the Manual Control page shows the test's last output:
// the start and end pulse, a 200 ns Dirac of 2 V on a bus trigger.
TEST_F(BrevikSequencing, AfterATestManualControlShowsItsLastOutput) {
    Detect();
    TOperator op(*FForm, [](int Page) { return Page < 3; });
    FForm->BtnEndFlt2()->click();
    WaitIdle();
    EXPECT_EQ(Status(), QStringLiteral("Channel Verification: 2nd Filter completed"));
    EXPECT_EQ(FForm->CobFunc()->currentIndex(), 6);
    EXPECT_TRUE(FForm->DiracMode());
    EXPECT_EQ(FForm->CobBurstMode()->currentIndex(), int(bmBurstSW));
    EXPECT_EQ(FForm->EdAmp()->text(), QStringLiteral("2.000"));
    EXPECT_EQ(FForm->EdDiracWidth()->text(), QStringLiteral("200"));
    EXPECT_EQ(FForm->EdCycles()->text(), QStringLiteral("1"));
    // "Trigger Now!" triggers what the page shows.
    FSim.ClearLog();
    FForm->BtnTrigger()->click();
    WaitIdle();
    ASSERT_EQ(FSim.Triggers().size(), 1);
    const TScpiSimulator::TTrigger t = FSim.Triggers().front();
    EXPECT_EQ(t.Shape, QStringLiteral("USER DIRAC"));
    EXPECT_DOUBLE_EQ(t.Frequency, 12500);
    EXPECT_DOUBLE_EQ(t.Amplitude, 2.0);
    EXPECT_EQ(t.Cycles, 1);
}

// A request that waits its turn goes out with the values shown when it was
// asked, not with those typed or chosen afterwards.
TEST_F(BrevikSequencing, ARequestTakesTheValuesShownWhenItWasAsked) {
    struct TRow {
        const char* Name;
        std::function<void()> Ask;
        std::function<void()> ThenTyped;
        std::function<void(const QStringList&)> Check;
    };
    const auto frequency = [this] { Enter(FForm->EdFrq(), QStringLiteral("50")); };
    const TRow rows[] = {
        {"Apply, then the frequency typed", [this] { FForm->BtnApply()->click(); }, frequency,
         [this](const QStringList& C) {
             EXPECT_TRUE(C.contains(QStringLiteral("FREQ 200000")));
             EXPECT_FALSE(C.contains(QStringLiteral("FREQ 50000")));
             // What was typed is still shown, for the next request.
             EXPECT_EQ(FForm->EdFrq()->text(), QStringLiteral("50.0"));
         }},
        {"Apply, then the amplitude typed", [this] { FForm->BtnApply()->click(); },
         [this] { Enter(FForm->EdAmp(), QStringLiteral("0.5")); },
         [](const QStringList& C) {
             EXPECT_TRUE(C.contains(QStringLiteral("SOUR:VOLT 0.1")));
             EXPECT_FALSE(C.contains(QStringLiteral("SOUR:VOLT 0.5")));
         }},
        {"Trigger Now!, then three bursts per trigger typed",
         [this] {
             ChooseBurstMode(bmBurstSW);
             FForm->BtnTrigger()->click();
         },
         [this] { Enter(FForm->EdTrigCnt(), QStringLiteral("3")); },
         [](const QStringList& C) { EXPECT_EQ(C.count(QStringLiteral("*TRG")), 1); }},
        {"Square, then Burst (SW) chosen",
         [this] {
             FForm->CobFunc()->setCurrentIndex(1);
             Q_EMIT FForm->CobFunc()->activated(1);
         },
         [this] { ChooseBurstMode(bmBurstSW); },
         [](const QStringList& C) {
             // The function goes out with the mode shown when it was asked, then
             // the mode chosen after it.
             const qsizetype shape = C.indexOf(QStringLiteral("FUNC:SHAP SQU"));
             const qsizetype off = C.indexOf(QStringLiteral("BM:STAT OFF"), shape);
             const qsizetype bus = C.indexOf(QStringLiteral("TRIG:SOUR BUS"), shape);
             ASSERT_GE(shape, 0);
             EXPECT_GT(off, shape);
             EXPECT_GT(bus, off);
             EXPECT_EQ(C.count(QStringLiteral("BM:STAT ON")), 1);
         }},
    };
    Detect();
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        FSim.SetMisbehaviour(TMisbehaviour::kNone);
        Enter(FForm->EdFrq(), QStringLiteral("200"));
        Enter(FForm->EdAmp(), QStringLiteral("0.1"));
        Enter(FForm->EdTrigCnt(), QStringLiteral("1"));
        FForm->CobFunc()->setCurrentIndex(0);
        FForm->BtnApply()->click();
        ChooseBurstMode(bmContinuous);
        WaitIdle();
        qsizetype from = -1;
        ASSERT_TRUE(InsideALinksReplyWait([&] {
            from = FSim.CommandCount();
            row.Ask();
            row.ThenTyped();
        }));
        row.Check(CommandsFrom(from));
    }
}

// What is asked while a test runs (at its last page here) is refused with a
// status that names it, and nothing goes out.
TEST_F(BrevikSequencing, WhatIsAskedDuringATestIsRefusedWithAStatus) {
    Detect();
    QStringList statuses;
    qsizetype from = -1;
    qsizetype bytes = -1;
    TOperator op(*FForm, [&](int Page) {
        if (Page == 1)
            return true;
        from = FSim.CommandCount();
        bytes = FAdapter->Bytes().size();
        for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
                 FForm->BtnApply(), FForm->BtnRecEnb(), FForm->BtnEndTest()}) {
            Q_EMIT b->clicked();
            statuses << Status();
        }
        Q_EMIT FForm->LbFunGenCtrl()->linkActivated(QStringLiteral("7"));
        statuses << Status();
        EXPECT_EQ(FSim.CommandCount(), from);
        EXPECT_EQ(FAdapter->Bytes().size(), bytes);
        return false;
    });
    FForm->BtnAutoCal()->click();
    WaitIdle();
    const QString test = QStringLiteral("Channel Verification: Pulse-through in progress: ");
    EXPECT_EQ(statuses,
              (QStringList{test + QStringLiteral("\"Sine wave\" not carried out."),
                           test + QStringLiteral("\"Ext.RecordEnable\" not carried out."),
                           test + QStringLiteral("\"Channel Verification: Tests@Freq\" not "
                                                 "carried out."),
                           test + QStringLiteral("\"Self Test\" not carried out.")}));
    EXPECT_EQ(Status(), QStringLiteral("Channel Verification: Pulse-through completed"));
    // After the test nothing of it goes out.
    const QStringList after = CommandsFrom(from);
    EXPECT_FALSE(after.contains(QStringLiteral("*TST?")));
    EXPECT_FALSE(after.contains(QStringLiteral("FUNC:SHAP SIN")));
}

// Stop while system step 1 looks for its calibrator on nine silent ports ends
// the search in the wait for the port tried, at the first port and at a later
// one, and the step does not begin; the window closed there ends it the same
// way. (Each port waits a second for an identification that never comes.)
TEST_F(BrevikSequencing, StopEndsTheCalibratorSearchAtThePortItWaitsFor) {
    std::vector<std::unique_ptr<TScpiSimulator>> silent;
    FComPorts.clear();
    for (int n = 0; n < 9; ++n) {
        silent.push_back(std::make_unique<TScpiSimulator>(TScpiSimulator::TKind::kM2000));
        silent.back()->SetSilent(true);
        FComPorts << silent.back()->OpenPty();
        silent.back()->Start();
    }
    FSourceAnswer = 0; // look for the calibrator
    const TKeepApplication keep;
    const struct {
        const char* Name;
        int Port; // index of the port whose wait is broken off
        bool Close;
    } rows[] = {{"Stop at COM1", 0, false},
                {"Stop at COM3", 2, false},
                {"closed at COM1", 0, true},
                {"closed at COM3", 2, true}};
    const auto queried = [&silent](int Port) {
        return silent[size_t(Port)]->Commands().contains(QStringLiteral("*IDN?"));
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        MakeForm();
        Detect();
        for (auto& sim : silent)
            sim->ClearLog();
        FBoxes.Clear();
        FOptions.clear();
        int stoppedAt = -1;
        FRig.OnPump = [&] {
            if (stoppedAt >= 0 || !queried(row.Port))
                return;
            // The identification of this port is awaited (a later one may be by
            // now on a loaded machine).
            stoppedAt = row.Port;
            while (stoppedAt + 1 < 9 && queried(stoppedAt + 1))
                ++stoppedAt;
            EXPECT_TRUE(FForm->BtnBreak()->isEnabled());
            if (row.Close)
                FForm->close();
            else
                FForm->BtnBreak()->click();
        };
        FForm->BtnSFTest()->click();
        FRig.OnPump = nullptr;
        ASSERT_GE(stoppedAt, row.Port);
        // No port after the one whose wait was broken off (or the next, opened
        // as Stop came) was tried.
        for (int n = stoppedAt + 2; n < 9; ++n)
            EXPECT_EQ(silent[size_t(n)]->CommandCount(), 0) << "COM" << n + 1;
        EXPECT_EQ(FBoxes.Count(), 0) << (FBoxes.Count() ? FBoxes.Last().Text.toStdString() : "");
        EXPECT_EQ(FOptions, QStringList{QStringLiteral(
                                "Select: Detect an M200x calibrator attached.|Use other DC voltage "
                                "source with manual control.")})
            << "the step did not begin";
        EXPECT_EQ(FForm->TestWizard(), nullptr);
        EXPECT_FALSE(FForm->Running());
        if (!row.Close) {
            EXPECT_EQ(Status(), QStringLiteral("User Break detected."));
            EXPECT_EQ(FForm->Session().BusyState(), TStimulatorSession::bsIdle);
            EXPECT_TRUE(FForm->BtnSFTest()->isEnabled());
        }
        FSim.AttachAdapter(nullptr);
        FForm.reset();
    }
}

} // namespace
} // namespace korvex
