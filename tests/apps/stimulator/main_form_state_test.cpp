// Brevik's window shows what is true: an edit being typed into keeps its text,
// the status follows the setting taken last, a waveform the boxes cannot name
// is shown by its name, and Stop is offered only for what it breaks off. Its
// controls reach the instruments one way only, the session's operations, and
// nothing in its reach makes, keeps or is handed an instrument (shown at
// compile time).

#include "apps/stimulator/core/burst_trigger.h"
#include "apps/stimulator/core/m200x_calibrator.h"
#include "apps/stimulator/core/stim_clock.h"
#include "apps/stimulator/core/stimulator_session.h"
#include "apps/stimulator/ui/hp_init.h"
#include "apps/stimulator/ui/main_form_brevik.h"
#include "tests/apps/stimulator/brevik_window_rig.h"
#include "tests/apps/stimulator/session_probe.h"
#include "tests/support/shellfake/shell_fakes.h"
#include "tests/support/shellfake/stand_in_viewer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <concepts>

namespace korvex {
namespace {

using test::TScpiSimulator;

// The sequencer's own asking interface is out of reach of the window and of
// the session's users: both lend the sequencer out to look at only, and the
// session's entry takes the values shown from the window itself, never from
// its caller.
template <typename TOwner>
concept AsksTheSequencerItself = requires(TOwner& Owner, TInstrumentSequencer::TAction Action) {
    Owner.Sequencer().Ask(std::move(Action));
};
template <typename TOwner>
concept AsksWithValuesOfItsOwn = requires(TOwner& Owner, const TShown& Values,
                                          test::TSessionProbe::TRequest Request) {
    Owner.Ask(QString(), TInstrumentSequencer::skRequest, Values, std::move(Request));
};
static_assert(!AsksTheSequencerItself<TMainFormBrevik>);
static_assert(!AsksTheSequencerItself<TStimulatorSession>);
static_assert(!AsksWithValuesOfItsOwn<TStimulatorSession>);
static_assert(std::same_as<decltype(std::declval<TMainFormBrevik&>().Sequencer()),
                           const TInstrumentSequencer&>);
// (The concept does find a sequencer that can be asked.)
struct TOwnsASequencer {
    TInstrumentSequencer& Sequencer();
};
static_assert(AsksTheSequencerItself<TOwnsASequencer>);

// Nor can the window reach an instrument any other way.
// - It cannot make one of its own (from the ports it was set up with, or any
//   other): an instrument and the test signals take the key that only the
//   sequencer (and a test bench) holds.
template <typename TInstrument>
concept MadeFromPorts = std::constructible_from<TInstrument, const TInstrumentPorts&> ||
    std::constructible_from<TInstrument, const TInstrumentPorts&, const TStimClock*> ||
    std::default_initializable<TInstrument>;
static_assert(!MadeFromPorts<THPFuncGen>);
static_assert(!MadeFromPorts<TM200xCalibrator>);
static_assert(!MadeFromPorts<TIEEE488Instrument>);
static_assert(!std::default_initializable<TInstrumentKey>);
// (nor a sequencer that would make them)
static_assert(!std::constructible_from<TInstrumentSequencer, TSequencerSetup>);
static_assert(std::constructible_from<TInstrumentSequencer, TInstrumentKey, TSequencerSetup>);
static_assert(
    !std::constructible_from<TTestSignals, THPFuncGen*, std::unique_ptr<instruments::IMarkerPort>>);
// (With the key they are made.)
static_assert(std::constructible_from<THPFuncGen, TInstrumentKey, const TInstrumentPorts&>);
static_assert(std::constructible_from<TTestSignals, TInstrumentKey, THPFuncGen*,
                                      std::unique_ptr<instruments::IMarkerPort>>);
// - The session hands no request the instruments: its entry takes what is to be
//   done, and nothing it calls back gets an instrument or the test signals.
using TInstrumentsRequest = std::function<void(TInstruments&, const TShown&)>;
template <typename TSession>
concept LendsTheInstruments = requires(TSession& Session, TInstrumentsRequest Request) {
    Session.Ask(QString(), TInstrumentSequencer::skRequest, Request);
}
|| requires(TSession& Session, TInstrumentsRequest Request) {
    Session.AskTest(QString(), Request);
};
static_assert(!LendsTheInstruments<TStimulatorSession>);
static_assert(
    !std::constructible_from<decltype(TSessionWindow::Detect), std::function<void(TInstruments&)>>);
static_assert(
    !std::constructible_from<decltype(TSessionWindow::Detect), std::function<void(THPFuncGen&)>>);
static_assert(!std::constructible_from<decltype(TSessionWindow::Detect),
                                       std::function<void(TIEEE488Instrument&)>>);
static_assert(
    !std::constructible_from<decltype(TSessionWindow::TestBegins),
                             std::function<void(TTestSignals&, const QString&, const QString&)>>);
// (The target of a detection lends the instrument to the detection dialog only.)
template <typename TTarget>
concept HandsOutItsInstrument = requires(TTarget& Target) {
    Target.FInstrument;
};
static_assert(!HandsOutItsInstrument<TDetectionTarget>);
static_assert(!std::default_initializable<TDetectionTarget>);
// - Nor does it run what it is handed: a run, a link, a setting or a detection
//   with instruments kept from somewhere.
template <typename TSession>
concept RunsOnInstrumentsHanded = requires(TSession& Session, TInstruments& I) {
    Session.RunLink(I, 0);
}
|| requires(TSession& Session, TInstruments& I) {
    Session.RunTest(I, QString(), std::function<void()>());
}
|| requires(TSession& Session, TInstruments& I) {
    Session.RunSystemStep1(I, QString());
}
|| requires(TSession& Session, TInstruments& I) {
    Session.SetOutputFunction(I, TShown());
}
|| requires(TSession& Session, TInstruments& I) {
    Session.SetBurstMode(I, TShown(), false);
}
|| requires(TSession& Session, TInstruments& I) {
    Session.AfterDetection(I);
}
|| requires(TSession& Session, TInstruments& I) {
    Session.AskSystemType(I);
};
static_assert(!RunsOnInstrumentsHanded<TStimulatorSession>);
// - The test wizard breaks a test off through the session, not the test signals.
static_assert(!std::constructible_from<TSysTamselWizard, QWidget*, TTestSignals&>);
static_assert(std::constructible_from<TSysTamselWizard, QWidget*, std::function<void()>>);
// - What the window shows of the instruments it only looks at.
static_assert(
    std::same_as<decltype(std::declval<TMainFormBrevik&>().FuncGen()), const THPFuncGen&>);
static_assert(
    std::same_as<decltype(std::declval<TMainFormBrevik&>().TestSignals()), const TTestSignals&>);
static_assert(
    std::same_as<decltype(std::declval<TMainFormBrevik&>().BurstTrigger()), const TBurstTrigger&>);
// (The concepts do find what is in reach.)
struct TWithPublicParts {
    bool Ask(const QString&, TInstrumentSequencer::TKind, TInstrumentsRequest);
    void RunLink(TInstruments&, int);
    TIEEE488Instrument* FInstrument;
};
static_assert(LendsTheInstruments<TWithPublicParts>);
static_assert(RunsOnInstrumentsHanded<TWithPublicParts>);
static_assert(HandsOutItsInstrument<TWithPublicParts>);
struct TFromPorts {
    explicit TFromPorts(const TInstrumentPorts&);
};
static_assert(MadeFromPorts<TFromPorts>);
static_assert(std::constructible_from<decltype(TSessionWindow::Detect),
                                      std::function<void(TDetectionTarget&)>>);

void TypeInto(QLineEdit* Edit, const char* Text) {
    QTest::keyClick(Edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Edit, QString::fromLatin1(Text));
}

// What the operator types stays while requests end around it; leaving the
// edit stores it and shows the stored value.
TEST_F(BrevikWindow, AnEditBeingTypedIntoKeepsItsTextWhenARequestEnds) {
    Detect();
    ChooseBurstMode(bmBurstFG);
    TypeInto(FForm->EdFrq(), "50");
    TypeInto(FForm->EdCycles(), "7");
    ASSERT_TRUE(FForm->EdFrq()->isModified());
    FForm->BtnApply()->click();
    EXPECT_EQ(FForm->BurstTrigger().Mode(), bmBurstFG);
    ASSERT_TRUE(Flush());
    EXPECT_EQ(FForm->EdFrq()->text(), QStringLiteral("50"));
    EXPECT_EQ(FForm->EdCycles()->text(), QStringLiteral("7"));
    // The value applied was the one stored, not the one being typed.
    EXPECT_FLOAT_EQ(FForm->Frq(), 200000.0f);
    Q_EMIT FForm->EdFrq()->editingFinished();
    EXPECT_EQ(FForm->EdFrq()->text(), QStringLiteral("50.0"));
    EXPECT_FLOAT_EQ(FForm->Frq(), 50000.0f);
    // The other edit still holds what is typed into it.
    EXPECT_EQ(FForm->EdCycles()->text(), QStringLiteral("7"));
    EXPECT_EQ(FForm->Cycles(), 1);
}

// A setting taken after one that was refused: the status says what was taken.
TEST_F(BrevikWindow, TheStatusFollowsASettingTakenAfterOneRefused) {
    struct TRow {
        const char* Name;
        std::function<void()> Refused;
        std::function<void()> Taken;
        const char* RefusedText;
        const char* TakenText;
    };
    const auto function = [this](int Index) {
        return [this, Index] {
            FForm->CobFunc()->setCurrentIndex(Index);
            Q_EMIT FForm->CobFunc()->activated(Index);
        };
    };
    const TRow rows[] = {
        {"Square refused, Triangle taken", function(fnSquare), function(fnTriangle),
         "Output function \"Square\" not set.", "Output function \"Triangle\" set."},
        {"Burst (SW) refused, Continuous taken", [this] { ChooseBurstMode(bmBurstSW); },
         [this] { ChooseBurstMode(bmContinuous); }, "Burst mode \"Burst (SW)\" not set.",
         "Burst mode \"Continuous\" set."},
    };
    Detect();
    const QString gen = QStringLiteral("Func. Gen.: ");
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        FSim.SetMisbehaviour(TScpiSimulator::TMisbehaviour::kError);
        row.Refused();
        EXPECT_EQ(Status(), gen + QString::fromUtf8(row.RefusedText));
        FSim.SetMisbehaviour(TScpiSimulator::TMisbehaviour::kNone);
        row.Taken();
        EXPECT_EQ(Status(), gen + QString::fromUtf8(row.TakenText));
    }
    EXPECT_EQ(FForm->CobFunc()->currentIndex(), int(fnTriangle));
    // A taken setting leaves any other status as it is.
    function(fnRamp)();
    EXPECT_EQ(Status(), gen + QStringLiteral("Burst mode \"Continuous\" set."));
}

// After "Delete all" the generator plays its built-in waveform: the box names
// it, Apply on it sets nothing, and a manual function chosen then replaces it.
TEST_F(BrevikWindow, AWaveformTheBoxesCannotNameIsShownByItsName) {
    Detect();
    Q_EMIT FForm->LbFunGenCtrl()->linkActivated(QStringLiteral("6"));
    ASSERT_TRUE(FSim.Commands().contains(QStringLiteral("DATA:DEL:ALL")));
    EXPECT_EQ(FForm->CobFunc()->currentText(), QStringLiteral("SINC"));
    EXPECT_NE(FForm->CobFunc()->currentText(), QStringLiteral("Sine wave"));
    FSim.ClearLog();
    FForm->BtnApply()->click();
    EXPECT_TRUE(FSim.Commands().isEmpty()) << FSim.Commands().join(' ').toStdString();
    EXPECT_EQ(FForm->CobFunc()->currentText(), QStringLiteral("SINC"));
    FForm->CobFunc()->setCurrentIndex(fnSquare);
    Q_EMIT FForm->CobFunc()->activated(fnSquare);
    EXPECT_EQ(FForm->CobFunc()->currentText(), QStringLiteral("Square"));
    EXPECT_EQ(FForm->CobFunc()->count(), TMainFormBrevik::FunctionNames().size());
}

// An upload is one command that runs to its end: Stop is not offered for it
// (nor Close); a test still offers Stop, which breaks it off.
TEST_F(BrevikWindow, StopIsNotOfferedForAnUpload) {
    Detect();
    bool looked = false;
    FRig.OnPump = [&] {
        if (looked || !FForm->Running())
            return;
        looked = true;
        EXPECT_FALSE(FForm->BtnBreak()->isEnabled());
        EXPECT_FALSE(FForm->BtnClose()->isEnabled());
        EXPECT_FALSE(FForm->LbFunGenCtrl()->isEnabled());
    };
    Q_EMIT FForm->LbFunGenCtrl()->linkActivated(QStringLiteral("1"));
    FRig.OnPump = nullptr;
    EXPECT_TRUE(looked);
    EXPECT_FALSE(FForm->Running());
    EXPECT_NE(Status(), QStringLiteral("User Break detected."));
    EXPECT_FALSE(FForm->BtnBreak()->isEnabled());
    EXPECT_TRUE(FForm->BtnClose()->isEnabled());
}

// Stop during a detection's search breaks it off as the dialog's Esc does.
TEST_F(BrevikWindow, StopDuringADetectionCancelsItsSearch) {
    FSim.SetSilent(true);
    MakeForm();
    bool stopped = false;
    FRig.OnPump = [&] {
        auto* dialog = qobject_cast<TfmHPInit*>(QApplication::activeModalWidget());
        if (stopped || !dialog || !FForm->FuncGen().ConnectionInterface().Reading())
            return;
        stopped = true;
        ASSERT_TRUE(FForm->BtnBreak()->isEnabled());
        FForm->BtnBreak()->click();
    };
    QTimer operatorTimer;
    QObject::connect(&operatorTimer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<TfmHPInit*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->BtnPrev()->isEnabled())
            return;
        if (!stopped && dialog->Page() == 1)
            dialog->BtnNext()->click(); // "&Start"
        // A search that went on to its end: the dialog is closed all the same.
        else if (dialog->Page() == 2)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else if (stopped)
            dialog->BtnPrev()->click();
    });
    operatorTimer.start(1);
    FForm->FormActivate();
    operatorTimer.stop();
    FRig.OnPump = nullptr;
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(FForm->FuncGen().Connected());
    EXPECT_EQ(Status(), QStringLiteral("Func. Gen.: Search cancelled."));
    EXPECT_FALSE(FForm->BtnBreak()->isEnabled());
    EXPECT_TRUE(FForm->BtnClose()->isEnabled());
}

// The print system's list of printers is asked while the window goes on: a
// look-up that never answers leaves the window taking its timer's ticks, and
// is stopped at its limit with nothing listed, so that the adapter connects.
TEST_F(BrevikWindow, APrinterLookUpThatNeverAnswersDoesNotHoldUpTheWindow) {
    const QString folder = test::FreshDir();
    test::TStandInViewer lpstat(folder, test::TViewerEnd::Never, QStringLiteral("lpstat"));
    const test::TScopedPath path({folder});
    FPrinterPorts = nullptr;
    MakeForm();
    int ticksWhileAsked = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (!lpstat.Starts().isEmpty())
            ++ticksWhileAsked;
    });
    ticker.start(50);
    Detect();
    ticker.stop();
    ASSERT_EQ(lpstat.Starts().size(), 1);
    EXPECT_EQ(lpstat.Starts().front(), QStringList{QStringLiteral("-v")});
    EXPECT_GE(ticksWhileAsked, 3);
    EXPECT_TRUE(FForm->TestSignals().LPT_Connected());
    EXPECT_EQ(FBoxes.Count(), 0) << (FBoxes.Count() ? FBoxes.Last().Text.toStdString() : "");
}

// The look-up is part of the detection, which holds the instruments: what the
// operator asks while it runs waits its turn, and nothing reaches the generator
// before the look-up has ended.
TEST_F(BrevikWindow, WhatIsAskedDuringAPrinterLookUpWaitsForIt) {
    const QString folder = test::FreshDir();
    test::TStandInViewer lpstat(folder, test::TViewerEnd::Never, QStringLiteral("lpstat"));
    const test::TScopedPath path({folder});
    FPrinterPorts = nullptr;
    MakeForm();
    qsizetype sentWhenAsked = -1;
    qsizetype sentAtTheEnd = -1;
    int waitingAtTheEnd = -1;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (lpstat.Starts().isEmpty() || sentAtTheEnd >= 0)
            return;
        if (sentWhenAsked < 0) {
            sentWhenAsked = FSim.Commands().size();
            FForm->BtnApply()->click();
        } else if (++ticks == 3) {
            sentAtTheEnd = FSim.Commands().size();
            waitingAtTheEnd = FForm->Sequencer().Waiting();
            lpstat.Release();
        }
    });
    ticker.start(50);
    Detect();
    ticker.stop();
    ASSERT_GE(sentAtTheEnd, 0);
    EXPECT_EQ(sentAtTheEnd, sentWhenAsked);
    EXPECT_EQ(waitingAtTheEnd, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return FForm->Sequencer().Waiting() == 0; }));
}

// A look-up under way when the window closes ends at once.
TEST_F(BrevikWindow, APrinterLookUpEndsWhenTheWindowCloses) {
    const QString folder = test::FreshDir();
    test::TStandInViewer lpstat(folder, test::TViewerEnd::Never, QStringLiteral("lpstat"));
    const test::TScopedPath path({folder});
    FPrinterPorts = nullptr;
    MakeForm();
    bool closed = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (!closed && !lpstat.Starts().isEmpty()) {
            closed = true;
            FForm->close();
        }
    });
    closer.start(10);
    int ticksAfterClose = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (closed)
            ++ticksAfterClose;
    });
    ticker.start(50);
    Detect();
    EXPECT_TRUE(closed);
    // Far fewer ticks than the look-up's limit would take.
    EXPECT_LT(ticksAfterClose, PrinterLookupLimitMs / 50 / 2);
    EXPECT_TRUE(FForm->Sequencer().IsShutDown());
}

} // namespace
} // namespace korvex
