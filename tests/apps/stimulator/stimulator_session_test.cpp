// The session without a window: what is asked while a test waits is refused
// naming the test, a request takes the window's values of the moment it was
// asked, Stop drops the test that waits, a test's life cycle shows in the busy
// state and its statuses, and Stop is not offered during an upload. The
// generator is not connected: the session's own logic is under test.

#include "apps/stimulator/core/burst_trigger.h"
#include "apps/stimulator/core/stim_clock.h"
#include "apps/stimulator/core/stimulator_session.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "tests/apps/stimulator/session_probe.h"
#include "tests/apps/stimulator/stim_rig.h"
#include "tests/support/acqsim/wait_until.h"
#include "tests/support/instsim/fake_marker_adapter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <functional>
#include <memory>

namespace korvex {
namespace {

using TBusyState = TStimulatorSession::TBusyState;

struct TSessionRig : test::TStimRig {
    TShown Values;
    QStringList Statuses;
    QStringList Wizards;
    QList<TBusyState> States;
    std::function<void()> OnChanged;
    std::unique_ptr<TStimulatorSession> Session;
    std::function<void()> OnPumped;
    dialogs::TScriptedResponder Boxes;
    dialogs::TScopedMessageService BoxService{Boxes};

    TSessionRig() {
        TSequencerSetup setup;
        setup.Ports = Ports();
        setup.Clock = &StimClock;
        setup.MarkerPort = std::make_unique<test::TFakeMarkerAdapter>(&Clock);
        setup.PrinterPorts = [] { return QStringList(); };
        TSessionWindow window;
        window.Shown = [this] { return Values; };
        window.Status = [this](const QString& Text) { Statuses << Text; };
        window.ChooseOption = [](const QString&, const QString&, const QStringList&, int& Index) {
            Index = 1;
            return true;
        };
        window.Changed = [this] {
            if (Session)
                States << Session->BusyState();
            if (Session && OnChanged)
                OnChanged();
        };
        window.TestBegins = [this](const QString& Title, const QString& Header) {
            Wizards << Title + QLatin1Char(' ') + Header;
        };
        window.TestEnds = [this] { Wizards << QStringLiteral("closed"); };
        Session = std::make_unique<TStimulatorSession>(std::move(setup), std::move(window));
        OnPump = [this] {
            if (OnPumped)
                OnPumped();
            QCoreApplication::processEvents();
        };
    }
    ~TSessionRig() {
        OnPump = nullptr;
        Session->Shutdown();
        test::WaitUntil([this] { return !Session->Sequencer().Busy(); });
    }
};

TEST(StimSession, WhatIsAskedWhileATestWaitsIsRefusedAndARequestTakesTheValuesAsked) {
    TSessionRig rig;
    const QString title = QStringLiteral("Channel Verification: 2nd Filter");
    float taken = 0;
    bool refused = false;
    bool testRan = false;
    rig.Values.Frq = 1000;
    bool acted = false;
    rig.OnPumped = [&] {
        if (acted)
            return;
        acted = true;
        // Asked inside the wait of the request under way: each waits its turn.
        EXPECT_TRUE(test::TSessionProbe::Ask(
            *rig.Session, QStringLiteral("Apply"), TInstrumentSequencer::skRequest,
            [&](TInstruments&, const TShown& S) { taken = S.Frq; }));
        rig.Values.Frq = 2000;
        EXPECT_TRUE(test::TSessionProbe::AskTest(
            *rig.Session, title, [&](TInstruments&, const TShown&) { testRan = true; }));
        EXPECT_EQ(rig.Session->BusyState(), TStimulatorSession::bsRunAsked);
        EXPECT_TRUE(rig.Session->StopOffered());
        EXPECT_EQ(rig.Session->TestAsked(), title);
        refused = !test::TSessionProbe::Ask(*rig.Session, QStringLiteral("Self Test"),
                                            TInstrumentSequencer::skRun,
                                            [](TInstruments&, const TShown&) { ADD_FAILURE(); });
        rig.Session->Break();
    };
    ASSERT_TRUE(test::TSessionProbe::Ask(
        *rig.Session, QStringLiteral("wait"), TInstrumentSequencer::skRequest,
        [&](TInstruments& I, const TShown&) { I.Clock->DelayMS(50); }));
    ASSERT_TRUE(test::WaitUntil([&] {
        return !rig.Session->Sequencer().Busy() && rig.Session->Sequencer().Waiting() == 0;
    }));
    rig.OnPumped = nullptr;
    EXPECT_TRUE(acted);
    EXPECT_TRUE(refused);
    EXPECT_EQ(rig.Statuses, QStringList{title + QStringLiteral(" in progress: \"Self Test\" not "
                                                               "carried out.")});
    EXPECT_FLOAT_EQ(taken, 1000);
    EXPECT_FALSE(testRan) << "Stop drops the test that waits";
    EXPECT_EQ(rig.Session->BusyState(), TStimulatorSession::bsIdle);
    EXPECT_TRUE(rig.Session->TestAsked().isEmpty());
}

TEST(StimSession, ATestRunsBetweenItsWizardAndItsStatuses) {
    TSessionRig rig;
    const QString title = QStringLiteral("System Verification: Pulser test");
    TBusyState during = TStimulatorSession::bsIdle;
    ASSERT_TRUE(
        test::TSessionProbe::AskTest(*rig.Session, title, [&](TInstruments& I, const TShown&) {
            test::TSessionProbe::RunTest(*rig.Session, I, title,
                                         [&] { during = rig.Session->BusyState(); });
        }));
    ASSERT_TRUE(test::WaitUntil([&] { return !rig.Session->Sequencer().Busy(); }));
    EXPECT_EQ(during, TStimulatorSession::bsTest);
    EXPECT_EQ(rig.Wizards,
              (QStringList{title + QStringLiteral(" (Krym-6)"), QStringLiteral("closed")}));
    EXPECT_EQ(rig.Statuses, (QStringList{title + QStringLiteral(" in progress..."),
                                         title + QStringLiteral(" completed")}));
    EXPECT_FALSE(rig.Session->Running());
    EXPECT_FALSE(rig.Session->Busy());
}

TEST(StimSession, StopIsNotOfferedDuringALink) {
    const struct {
        int Link;
        bool Upload;
    } rows[] = {{1, true}, {2, true}, {3, true}, {4, true}, {5, false}, {7, false}, {8, false}};
    TSessionRig rig;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Link);
        rig.States.clear();
        bool stopOffered = false;
        rig.OnChanged = [&] { stopOffered = stopOffered || rig.Session->StopOffered(); };
        ASSERT_TRUE(test::TSessionProbe::Ask(*rig.Session, QString(), TInstrumentSequencer::skRun,
                                             [&](TInstruments& I, const TShown&) {
                                                 test::TSessionProbe::RunLink(*rig.Session, I,
                                                                              row.Link);
                                             }));
        ASSERT_TRUE(test::WaitUntil([&] { return !rig.Session->Sequencer().Busy(); }));
        rig.OnChanged = nullptr;
        // The state told once the link had begun.
        EXPECT_EQ(rig.States.contains(TStimulatorSession::bsUpload), row.Upload);
        EXPECT_EQ(rig.States.contains(TStimulatorSession::bsLink), !row.Upload);
        EXPECT_FALSE(stopOffered);
        EXPECT_FALSE(rig.Session->Busy());
        EXPECT_FALSE(rig.Session->StopOffered());
    }
}

TEST(StimSession, ASettingTheBoxesCannotNameIsNamedByItsWaveformOrShape) {
    const struct {
        const char* Shape;
        const char* Waveform;
        int Function;
        const char* Unnamed;
    } rows[] = {
        {"SIN", "", fnSine, ""},
        {"USER", "DIRAC", fnDirac, ""},
        {"USER", "hiampv2", fnSin2HiAmp, ""},
        {"USER", "SINC", -1, "SINC"},
        {"PULS", "", -1, "PULS"},
        {"", "", -1, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Shape);
        TGeneratorSetting setting;
        setting.Shape = QString::fromLatin1(row.Shape);
        setting.UserWaveform = QString::fromLatin1(row.Waveform);
        EXPECT_EQ(ManualFunctionOf(setting), row.Function);
        EXPECT_EQ(UnnamedFunctionOf(setting), QString::fromLatin1(row.Unnamed));
    }
}

} // namespace
} // namespace korvex
