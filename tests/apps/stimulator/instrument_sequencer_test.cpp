// The instrument sequencer on the simulated generator and marker adapter: an
// action asked inside another's reply wait or pumped delay starts only once
// that one has ended, and the one under way sends what it sends alone; the
// software burst's owed triggers come after the requests, an endless burst owes
// one at most, a bounded one sends all it was asked for; Stop drops the runs
// that wait, and a shut-down sequencer drops what waits and starts nothing; a
// test under way when it shuts down plays nothing more and ends at once.

#include "apps/stimulator/core/burst_trigger.h"
#include "apps/stimulator/core/instrument_sequencer.h"
#include "apps/stimulator/core/m200x_calibrator.h"
#include "apps/stimulator/core/verification_run.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "tests/apps/stimulator/stim_rig.h"
#include "tests/support/acqsim/wait_until.h"
#include "tests/support/instsim/fake_marker_adapter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>
#include <memory>

namespace korvex {
namespace {

using test::TScpiSimulator;
using TMisbehaviour = TScpiSimulator::TMisbehaviour;

// A sequencer whose generator is found on the simulator over loopback TCP and
// whose adapter is the fake one; the waits run on the rig's virtual clock, and
// every message pump of a wait lets the test act (OnPumped), processes the
// events, as the window's does, and lets a reply that the simulator holds go:
// with replies held, every reply wait pumps at least once. The operator
// messages of a test go to OnMessage (none: refused); a calibrator is looked
// for on ComPorts.
struct TSequencerRig : test::TStimRig {
    TScpiSimulator Sim{TScpiSimulator::TKind::k33220A};
    test::TFakeMarkerAdapter* Adapter = nullptr; // owned by the sequencer's test signals
    std::unique_ptr<TInstrumentSequencer> Seq;
    std::function<void()> OnPumped;
    TSysTamselTestMessage OnMessage;

    explicit TSequencerRig(const QStringList& ComPorts = {}) {
        const uint16_t port = Sim.ListenTcp();
        Sim.Start();
        TSequencerSetup setup;
        setup.Ports = Ports(ComPorts, port);
        setup.Clock = &StimClock;
        setup.OnTestMessage = [this](const QString& Text, TCancelDone Kind, bool Wait) {
            return OnMessage && OnMessage(Text, Kind, Wait);
        };
        auto adapter = std::make_unique<test::TFakeMarkerAdapter>(&Clock);
        Adapter = adapter.get();
        setup.MarkerPort = std::move(adapter);
        setup.PrinterPorts = [] { return QStringList(); };
        Seq =
            std::make_unique<TInstrumentSequencer>(test::TInstrumentBench::Key(), std::move(setup));
        Sim.AttachAdapter(Adapter);
        Run([](TInstruments& I) {
            // The search waits 100 ms for the identification, which a loaded
            // machine may let pass: it searches again, a few times at most.
            bool found = false;
            for (int attempt = 0; attempt < 5 && !found; ++attempt)
                found = I.Gen.Connect(false, false, true, QStringLiteral("127.0.0.1"), QString());
            EXPECT_TRUE(found);
            EXPECT_TRUE(I.Signals.ConnectToLPT());
        });
        Sim.ClearLog();
        Adapter->ClearLog();
        OnPump = [this] {
            if (OnPumped)
                OnPumped();
            QCoreApplication::processEvents();
        };
        // A reply the simulator holds goes once the wait has pumped.
        AfterPump = [this] { Sim.ReleaseHeld(); };
    }
    ~TSequencerRig() {
        OnPump = nullptr;
        AfterPump = nullptr;
        Seq->Shutdown();
        test::WaitUntil([this] { return !Seq->Busy(); });
        Sim.AttachAdapter(nullptr);
    }
    // Asks for Action and waits until it has run.
    void Run(const TInstrumentSequencer::TAction& Action) {
        const int before = Seq->Finished();
        ASSERT_TRUE(Seq->Ask(Action));
        ASSERT_TRUE(test::WaitUntil([&] { return Seq->Finished() > before && !Seq->Busy(); }));
    }
    bool Idle() const {
        return !Seq->Busy() && Seq->Waiting() == 0 && Seq->Burst().Owed() == 0 &&
               !Seq->Burst().Active();
    }
    int Triggers(qsizetype From = 0) const {
        return int(Sim.Commands().mid(From).count(QStringLiteral("*TRG")));
    }
};

// What one action sent: the generator's commands and the adapter's bytes.
struct TSent {
    QStringList Commands;
    QList<uint8_t> Bytes;
    bool operator==(const TSent&) const = default;
};

TEST(StimSequencer, AnActionAskedInsideAnotherStartsOnceThatHasEnded) {
    struct TRow {
        const char* Name;
        // The action under way.
        TInstrumentSequencer::TAction Action;
        // Where the second one is asked: inside a reply wait or a pumped delay.
        bool InReplyWait;
    };
    const auto burstMode = [](TInstruments& I) { I.Gen.TriggerModeSingle(true, 3); };
    const auto ledCheck = [](TInstruments& I) { I.Signals.LPT_LEDCheck(); };
    const TRow rows[] = {
        {"burst mode, inside a reply wait", burstMode, true},
        {"burst mode, inside its 250 ms delay", burstMode, false},
        {"LED check, inside its delay", ledCheck, false},
    };
    // The action asked meanwhile: a generator command and an adapter step.
    const TInstrumentSequencer::TAction asked = [](TInstruments& I) {
        I.Gen.SendCommand(QStringLiteral("DISP:TEXT:CLEAR"), true);
        I.Signals.LPT_IncPCTD2x();
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TSent alone;
        {
            TSequencerRig rig;
            rig.Sim.SetMisbehaviour(TMisbehaviour::kHeld);
            rig.Run(row.Action);
            alone = {rig.Sim.Commands(), rig.Adapter->Bytes()};
        }
        TSequencerRig rig;
        rig.Sim.SetMisbehaviour(TMisbehaviour::kHeld);
        bool askedInside = false;
        bool startedInside = false;
        TSent underWay;
        int finished = -1;
        rig.OnPumped = [&] {
            if (askedInside || !rig.Seq->Busy() ||
                rig.Seq->Gen().ConnectionInterface().Reading() != row.InReplyWait)
                return;
            askedInside = true;
            finished = rig.Seq->Finished();
            EXPECT_TRUE(rig.Seq->Ask([&](TInstruments& I) {
                startedInside = rig.Seq->Finished() == finished;
                underWay = {rig.Sim.Commands(), rig.Adapter->Bytes()};
                asked(I);
            }));
        };
        rig.Run(row.Action);
        ASSERT_TRUE(test::WaitUntil([&] { return rig.Idle() && rig.Seq->Finished() > finished; }));
        rig.OnPumped = nullptr;
        ASSERT_TRUE(askedInside);
        EXPECT_FALSE(startedInside);
        EXPECT_EQ(underWay, alone) << "the action under way sends what it sends alone";
        const QStringList after = rig.Sim.Commands().mid(alone.Commands.size());
        EXPECT_EQ(after, (QStringList{"DISP:TEXT:CLEAR", "*OPC?"}));
        EXPECT_EQ(rig.Adapter->Bytes().size(), alone.Bytes.size() + 3);
    }
}

TEST(StimSequencer, RequestsGoBeforeOwedTriggersAndAnEndlessBurstOwesOneAtMost) {
    dialogs::TScriptedResponder boxes;
    dialogs::TScopedMessageService scope(boxes);
    TSequencerRig rig;
    // Three periods end while each trigger's handshake is awaited (ended by
    // hand; the timer's would come in 100 s).
    rig.Sim.SetMisbehaviour(TMisbehaviour::kHeld);
    int mostOwed = 0;
    qsizetype askedAt = -1;
    rig.OnPumped = [&] {
        if (!rig.Seq->Gen().ConnectionInterface().Reading())
            return;
        for (int period = 0; period < 3 && askedAt < 0; ++period)
            rig.Seq->TriggerPeriod();
        mostOwed = std::max(mostOwed, rig.Seq->Burst().Owed());
        // Counted once the simulator holds the reply awaited: the commands sent
        // before it are all in its log.
        if (askedAt >= 0 || rig.Seq->Burst().Sent() < 10 || !rig.Sim.Delaying())
            return;
        askedAt = rig.Sim.CommandCount();
        rig.Seq->Ask(
            [](TInstruments& I) { I.Burst.ApplyBurstMode(bmContinuous, 100.0f, 1, 1, false); });
    };
    ASSERT_TRUE(
        rig.Seq->Ask([](TInstruments& I) { I.Burst.TriggerNow(bmBurstSW, 100.0f, 1, 1, true); }));
    ASSERT_TRUE(test::WaitUntil([&] { return askedAt >= 0 && rig.Idle(); }));
    rig.OnPumped = nullptr;
    EXPECT_EQ(mostOwed, 1);
    const QStringList c = rig.Sim.Commands();
    const qsizetype off = c.indexOf(QStringLiteral("BM:STAT OFF"), askedAt);
    ASSERT_GT(off, askedAt);
    // No trigger after the request; before its mode went out two replies were
    // awaited at most: the one awaited when it was asked and the mode's own
    // first handshake.
    EXPECT_EQ(rig.Triggers(askedAt), 0);
    EXPECT_EQ(c.mid(askedAt, off - askedAt), QStringList{QStringLiteral("*OPC?")});
    EXPECT_EQ(rig.Seq->Burst().Mode(), bmContinuous);
    EXPECT_EQ(boxes.Count(), 0);
}

TEST(StimSequencer, ABoundedBurstSendsEveryTriggerAskedForInOrder) {
    dialogs::TScriptedResponder boxes;
    dialogs::TScopedMessageService scope(boxes);
    TSequencerRig rig;
    // Two periods end while the handshake of each trigger is awaited (ended by
    // hand; the timer's would come in 100 s).
    rig.Sim.SetMisbehaviour(TMisbehaviour::kHeld);
    int mostOwed = 0;
    int lookedAt = -1;
    rig.OnPumped = [&] {
        const TBurstTrigger& burst = rig.Seq->Burst();
        if (!rig.Seq->Gen().ConnectionInterface().Reading() || !burst.Active() ||
            burst.Sent() == lookedAt)
            return;
        lookedAt = burst.Sent();
        for (int period = 0; period < 2 && burst.Active(); ++period)
            rig.Seq->TriggerPeriod();
        mostOwed = std::max(mostOwed, burst.Owed());
    };
    ASSERT_TRUE(
        rig.Seq->Ask([](TInstruments& I) { I.Burst.TriggerNow(bmBurstSW, 100.0f, 1, 10, false); }));
    ASSERT_TRUE(test::WaitUntil([&] { return rig.Idle(); }));
    rig.OnPumped = nullptr;
    EXPECT_EQ(rig.Seq->Burst().Sent(), 10);
    EXPECT_GT(mostOwed, 1) << "the periods did end during the exchanges";
    EXPECT_EQ(boxes.Count(), 0);
    // Each trigger with its own handshake, none refused or mixed into another.
    QStringList afterMode = rig.Sim.Commands();
    afterMode.erase(afterMode.begin(),
                    afterMode.begin() + afterMode.indexOf(QStringLiteral("*TRG")));
    ASSERT_EQ(afterMode.size(), 20);
    for (int i = 0; i < 20; i += 2) {
        EXPECT_EQ(afterMode[i], QStringLiteral("*TRG")) << i;
        EXPECT_EQ(afterMode[i + 1], QStringLiteral("*OPC?")) << i;
    }
}

TEST(StimSequencer, SoftwareBurstsCountDownAndStopWhenATestBegins) {
    TSequencerRig rig;
    // Three bursts per press: the first at once, then one per period (the
    // periods ended by hand here, the timer's would come in 100 s).
    rig.Run([](TInstruments& I) { I.Burst.TriggerNow(bmBurstSW, 100.0f, 5, 3, false); });
    EXPECT_EQ(rig.Seq->Burst().Interval(), 100000);
    EXPECT_TRUE(rig.Seq->Burst().Active());
    rig.Seq->TriggerPeriod();
    rig.Seq->TriggerPeriod();
    ASSERT_TRUE(test::WaitUntil([&] { return rig.Idle(); }));
    EXPECT_EQ(rig.Triggers(), 3);
    EXPECT_TRUE(rig.Sim.Commands().contains(QStringLiteral("BM:NCYC 5")));

    // Endless bursts run until a test begins; what they owe is not sent.
    rig.Run([](TInstruments& I) { I.Burst.TriggerNow(bmBurstSW, 100.0f, 1, 1, true); });
    EXPECT_TRUE(rig.Seq->Burst().Active());
    rig.Run([](TInstruments& I) {
        I.Burst.TriggerTimer();
        EXPECT_EQ(I.Burst.Owed(), 1);
        TTestRun run(I.Signals, &I.Burst);
        I.Signals.SetUserBreak(true);
        EXPECT_EQ(run.BeginTest(QStringLiteral("Channel Verification: Tests@Freq")),
                  QStringLiteral("Channel Verification: Tests@Freq in progress..."));
        EXPECT_FALSE(I.Burst.Active());
        EXPECT_EQ(I.Burst.Owed(), 0);
        EXPECT_FALSE(I.Signals.UserBreak());
        EXPECT_EQ(run.EndTest(), QStringLiteral("Channel Verification: Tests@Freq completed"));
        run.BeginTest(QStringLiteral("System Verification: Pulser test"));
        I.Signals.SetUserBreak(true);
        EXPECT_EQ(run.EndTest(), QStringLiteral("System Verification: Pulser test aborted"));
    });
    EXPECT_EQ(rig.Triggers(), 4);
}

TEST(StimSequencer, AGeneratorThatTakesNoTriggerStopsTheBurstWithAMessage) {
    dialogs::TScriptedResponder boxes;
    dialogs::TScopedMessageService scope(boxes);
    TSequencerRig rig;
    // The count is the one asked for (10), the endless burst has none; the
    // generator refuses the third trigger.
    struct TRow {
        const char* Name;
        bool Endless;
        const char* Start;
    };
    const TRow rows[] = {
        {"ten asked", false, "Burst (SW) stopped after 2 of 10 triggers.\rFunction Generator on "},
        {"endless", true, "Burst (SW) stopped after 2 triggers.\rFunction Generator on "},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        boxes.Clear();
        rig.Sim.SetMisbehaviour(TMisbehaviour::kNone);
        rig.Run([&](TInstruments& I) {
            ASSERT_TRUE(I.Burst.ApplyBurstMode(bmBurstSW, 100.0f, 1, 10, row.Endless));
        });
        rig.Seq->TriggerPeriod();
        rig.Seq->TriggerPeriod();
        rig.Run([&](TInstruments&) { rig.Sim.SetMisbehaviour(TMisbehaviour::kError); });
        rig.Seq->TriggerPeriod();
        ASSERT_TRUE(test::WaitUntil([&] { return !rig.Seq->Busy() && boxes.Count() > 0; }));
        EXPECT_FALSE(rig.Seq->Burst().Active());
        EXPECT_EQ(rig.Seq->Burst().Owed(), 0);
        EXPECT_EQ(rig.Seq->Burst().Sent(), 2);
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_TRUE(boxes.Last().Text.startsWith(QString::fromUtf8(row.Start)))
            << boxes.Last().Text.toStdString();
        EXPECT_TRUE(boxes.Last().Text.endsWith(
            QStringLiteral(" answered \"*TRG\" with -113,\"Undefined header\".")));
    }
}

TEST(StimSequencer, StopDropsTheRunsThatWaitAndAShutDownStartsNothing) {
    dialogs::TScriptedResponder boxes;
    dialogs::TScopedMessageService scope(boxes);
    struct TRow {
        const char* Name;
        bool Shutdown; // else the operator's Stop
    };
    for (const TRow& row : {TRow{"Stop", false}, TRow{"shut down", true}}) {
        SCOPED_TRACE(row.Name);
        TSequencerRig rig;
        rig.Sim.SetMisbehaviour(TMisbehaviour::kHeld);
        QStringList ran;
        qsizetype actedAt = -1;
        rig.OnPumped = [&] {
            if (actedAt >= 0 || rig.Seq->Burst().Sent() < 2 ||
                !rig.Seq->Gen().ConnectionInterface().Reading() || !rig.Sim.Delaying())
                return;
            actedAt = rig.Sim.CommandCount();
            rig.Seq->Ask([&](TInstruments&) { ran << QStringLiteral("request"); });
            rig.Seq->Ask([&](TInstruments&) { ran << QStringLiteral("run"); },
                         TInstrumentSequencer::skRun);
            rig.Seq->Ask([&](TInstruments&) { ran << QStringLiteral("request"); });
            if (row.Shutdown) {
                rig.Seq->Shutdown();
            } else {
                EXPECT_EQ(rig.Seq->Break(), 1);
                rig.Seq->StopBurst();
            }
        };
        ASSERT_TRUE(rig.Seq->Ask(
            [](TInstruments& I) { I.Burst.TriggerNow(bmBurstSW, 0.02f, 1, 1, true); }));
        ASSERT_TRUE(test::WaitUntil([&] { return actedAt >= 0 && !rig.Seq->Busy(); }));
        ASSERT_TRUE(test::WaitUntil(
            [&] { return row.Shutdown || (rig.Seq->Waiting() == 0 && !rig.Seq->Busy()); }));
        rig.OnPumped = nullptr;
        // The exchange under way ended; no trigger went out after.
        EXPECT_EQ(rig.Triggers(actedAt), 0);
        EXPECT_EQ(rig.Seq->Burst().Owed(), 0);
        EXPECT_FALSE(rig.Seq->Burst().Active());
        const QStringList expected =
            row.Shutdown ? QStringList() : QStringList{"request", "request"};
        EXPECT_EQ(ran, expected);
        EXPECT_EQ(rig.Seq->Ask([&](TInstruments&) { ran << QStringLiteral("late"); }),
                  !row.Shutdown);
        EXPECT_EQ(boxes.Count(), 0);
    }
}

// The window closes (the sequencer shuts down) while a test runs, inside a
// reply wait of the generator or the calibrator whose reply is 100 or 250 ms
// (and once 9.5 s) late, at moments spread over channel step 1, channel step 2
// and system step 1
// with its calibrator (the replies are late from the moment on): from the close
// on the generator gets no line at all, the calibrator only what sets it to
// zero, reads it back and unlocks its range, the adapter only the byte that
// ends recording;
// the run ends aborted without a box, and the action under way returns within
// 2 s of the close, counting the program's waits on the rig's clock with the
// time that passed.
TEST(StimSequencer, ATestClosedAtAnyMomentPlaysNothingMoreAndEndsWithin2s) {
    dialogs::TScriptedResponder boxes;
    dialogs::TScopedMessageService scope(boxes);
    struct TStep {
        const char* Name;
        bool Calibrator;
        std::function<void(TTestSignals&, TM200xCalibrator*)> Run;
        // Test time (ms on the rig's clock from the start of the run) from which
        // the replies are late and the window closes in the next reply wait.
        std::vector<int> Moments;
    };
    const TStep steps[] = {
        {"channel step 1",
         false,
         [](TTestSignals& S, TM200xCalibrator*) { S.ChanStep1_TestProcEndTest(200000); },
         {300, 2700, 7800, 12000, 16500, 21000, 33000, 42000}},
        {"channel step 2",
         false,
         [](TTestSignals& S, TM200xCalibrator*) { S.ChanStep2_TestProcEndTestFilter2(); },
         {300, 900, 1500, 2100, 2700, 3300, 4500, 6000, 8400}},
        {"system step 1 with the calibrator",
         true,
         [](TTestSignals& S, TM200xCalibrator* C) { S.SysStep1_TestProcSF(C); },
         {300, 1500, 3000, 6000, 12000, 45300, 60000, 80000}},
    };
    const QStringList atRest = {QStringLiteral("OUT 0.000000 V"), QStringLiteral("OUT?"),
                                QStringLiteral("*WAI"), QStringLiteral("RANGELCK OFF")};
    for (const TStep& step : steps) {
        // Replies just within the 10 s time-out, at one moment of each step.
        for (const int late : {100, 250, 9500}) {
            for (const int moment : step.Moments) {
                if (late > 250 && moment != step.Moments[1])
                    continue;
                SCOPED_TRACE(testing::Message() << step.Name << ", replies " << late
                                                << " ms late, from " << moment << " ms");
                TScpiSimulator calSim(TScpiSimulator::TKind::kM2000);
                const QStringList comPorts =
                    step.Calibrator ? QStringList{calSim.OpenPty()} : QStringList();
                calSim.Start();
                TSequencerRig rig(comPorts);
                rig.OnMessage = [](const QString&, TCancelDone, bool) { return true; };
                // What went out: the lines as they are written, the adapter's bytes.
                QStringList genLines;
                QStringList calLines;
                TM200xCalibrator* calibrator = nullptr;
                uint32_t startedAt = 0;
                bool repliesLate = false;
                qsizetype genAt = -1;
                qsizetype calAt = -1;
                qsizetype bytesAt = -1;
                QElapsedTimer sinceClose;
                uint32_t waitedAtClose = 0;
                qint64 ms = -1;
                QString status;
                const auto delayed = [&] {
                    return (rig.Seq->Gen().ConnectionInterface().Reading() && rig.Sim.Delaying()) ||
                           (calibrator && calibrator->ConnectionInterface().Reading() &&
                            calSim.Delaying());
                };
                rig.OnPumped = [&] {
                    if (genAt >= 0 || startedAt == 0)
                        return;
                    if (!repliesLate && rig.Clock.TickCount() - startedAt >= uint32_t(moment)) {
                        repliesLate = true;
                        rig.Sim.SetMisbehaviour(TMisbehaviour::kLate, 0, late);
                        calSim.SetMisbehaviour(TMisbehaviour::kLate, 0, late);
                    }
                    if (!repliesLate || !delayed())
                        return;
                    genAt = genLines.size();
                    calAt = calLines.size();
                    bytesAt = rig.Adapter->Bytes().size();
                    waitedAtClose = rig.Clock.Elapsed();
                    sinceClose.start();
                    rig.Seq->Shutdown();
                };
                const auto trace = [](QStringList& Lines) {
                    return [&Lines](const QByteArray& Line) {
                        Lines.append(QString::fromLatin1(Line).trimmed());
                    };
                };
                ASSERT_TRUE(rig.Seq->Ask(
                    [&](TInstruments& I) {
                        I.Gen.ConnectionInterface().SetWriteTrace(trace(genLines));
                        // Looked for as the window does, on the ports handed out.
                        std::unique_ptr<TM200xCalibrator> cal;
                        if (step.Calibrator) {
                            cal = std::make_unique<TM200xCalibrator>(I.Key, I.Ports, I.Clock);
                            ASSERT_TRUE(cal->Connect(false, true, false, QString(), QString()));
                            cal->ConnectionInterface().SetWriteTrace(trace(calLines));
                            calibrator = cal.get();
                        }
                        TTestRun run(I.Signals, &I.Burst);
                        run.BeginTest(QStringLiteral("Step"));
                        startedAt = rig.Clock.TickCount();
                        step.Run(I.Signals, cal.get());
                        status = run.EndTest();
                        if (sinceClose.isValid())
                            ms = sinceClose.elapsed() + (rig.Clock.Elapsed() - waitedAtClose);
                        calibrator = nullptr;
                    },
                    TInstrumentSequencer::skRun));
                ASSERT_TRUE(test::WaitUntil([&] { return !rig.Seq->Busy(); }, 120000));
                rig.OnPumped = nullptr;
                ASSERT_GE(genAt, 0) << "the step ended before the moment";
                EXPECT_GE(ms, 0);
                EXPECT_LT(ms, 2000) << "from the close to the end of the run";
                EXPECT_EQ(status, QStringLiteral("Step aborted"));
                EXPECT_EQ(boxes.Count(), 0);
                EXPECT_EQ(genLines.mid(genAt), QStringList());
                for (const QString& line : calLines.mid(calAt))
                    EXPECT_TRUE(atRest.contains(line)) << line.toStdString();
                const QList<uint8_t> bytes = rig.Adapter->Bytes().mid(bytesAt);
                EXPECT_LE(bytes.size(), 1);
                for (const uint8_t b : bytes)
                    EXPECT_EQ(b & 0x0F, 0) << int(b);
                EXPECT_FALSE(rig.Adapter->State().Recording);
                if (step.Calibrator) {
                    // The last line goes out without a reply: the simulator may
                    // take it a little after the run has ended.
                    EXPECT_TRUE(test::WaitUntil([&] { return !calSim.RangeLocked(); }));
                    EXPECT_EQ(calSim.DCOutput(), 0.0)
                        << calLines.mid(calAt).join(' ').toStdString();
                }
                rig.Sim.SetMisbehaviour(TMisbehaviour::kNone);
                calSim.SetMisbehaviour(TMisbehaviour::kNone);
            }
        }
    }
}

} // namespace
} // namespace korvex
