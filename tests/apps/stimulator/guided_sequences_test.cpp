// The guided test sequences with scripted operator answers on the virtual
// clock: every operator message, record-enable change, flag change, trigger and
// calibrator setting in order with its time, compared with a golden trace.
// KORVEX_UPDATE_GOLDEN=1 writes the traces anew.

#include "apps/stimulator/core/m200x_calibrator.h"
#include "apps/stimulator/core/verification_run.h"
#include "apps/stimulator/marker_table.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "platform/rtl/format.h"
#include "tests/apps/stimulator/signals_rig.h"
#include "tests/support/acqsim/wait_until.h"
#include "tests/support/instsim/trace_log.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <chrono>
#include <deque>
#include <functional>

namespace korvex {
namespace {

namespace mk = markers;
using test::TScpiSimulator;

const char* const CancelDoneNames[] = {"cdCancel", "cdNextDone", "cdDoneOnly"};

// The rig with a trace, an operator who answers from a script, and a calibrator
// on a pseudo-terminal when asked for.
struct TSequenceRig : test::TSignalsRig {
    test::TTraceLog Trace{Clock, test::TVirtualClock::Start};
    std::deque<bool> Answers;
    int Prompts = 0;
    QList<TCancelDone> Kinds;
    std::unique_ptr<TScpiSimulator> CalSim;
    std::unique_ptr<TM200xCalibrator> Calib;

    TSequenceRig(TAESystemType System, bool Generator, bool Calibrator) : TSignalsRig(Generator) {
        Signals->SetAESystemType(System);
        if (Calibrator) {
            CalSim = std::make_unique<TScpiSimulator>(TScpiSimulator::TKind::kM2000);
            const QString path = CalSim->OpenPty();
            CalSim->Start();
            Calib = std::make_unique<TM200xCalibrator>(test::TInstrumentBench::Key(), Ports({path}),
                                                       &StimClock);
            EXPECT_TRUE(Calib->Connect(false, true, false, QString(), QString()));
            // Traced as they are sent: over the serial line nothing answers
            // "*WAI", so the simulator may take them a little later.
            Calib->ConnectionInterface().SetWriteTrace([this](const QByteArray& Line) {
                const QString command = QString::fromLatin1(Line).trimmed();
                if (!command.startsWith(QLatin1Char('*')))
                    Trace.Add(QStringLiteral("cal ") + command);
            });
        }
        Sim.SetTrace(&Trace);
        Adapter->SetTrace(&Trace);
        Signals->SetOnTestMessage([this](const QString& Text, TCancelDone Kind, bool Wait) {
            if (!Wait) {
                Trace.Add(QStringLiteral("show ") + Text);
                return true;
            }
            ++Prompts;
            Kinds.append(Kind);
            const bool answer = !Answers.empty() && Answers.front();
            if (!Answers.empty())
                Answers.pop_front();
            Trace.Add(QStringLiteral("ask  %1 -> %2: %3")
                          .arg(QLatin1String(CancelDoneNames[Kind]),
                               answer ? QStringLiteral("Next") : QStringLiteral("refused"), Text));
            return answer;
        });
    }
    ~TSequenceRig() {
        Sim.SetTrace(nullptr);
        Adapter->SetTrace(nullptr);
    }
    int TriggersAt(int Marker) const { return int(TriggerMarkers().count(Marker)); }
};

struct TSequence {
    const char* Name;
    TAESystemType System;
    bool Generator;
    bool Calibrator;
    std::vector<bool> Answers;
    std::function<void(TSequenceRig&)> Run;
    bool BreakAfter; // the procedure ends broken off
};

// "<instrument> lost on <connection>: <reason> (command "<command>")." at the end
// of a text.
QRegularExpression LostPattern(const TIEEE488Instrument& Instrument, const QString& Reason) {
    return QRegularExpression(QRegularExpression::escape(rtl::Format(
                                  QStringLiteral("%s lost on %s: %s (command \""),
                                  {Instrument.IDDescription(), Instrument.Connection(), Reason})) +
                              QStringLiteral("[^\"]+\"\\)\\.$"));
}

void CompareGolden(const QString& Name, const QString& Trace) {
    const QString path = QStringLiteral(STIM_GOLDEN_DIR "/") + Name + QStringLiteral(".txt");
    QFile f(path);
    if (qEnvironmentVariableIsSet("KORVEX_UPDATE_GOLDEN")) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(Trace.toUtf8());
        return;
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    const QStringList expected = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    const QStringList actual = Trace.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < std::min(expected.size(), actual.size()); ++i)
        ASSERT_EQ(actual[i].toStdString(), expected[i].toStdString())
            << Name.toStdString() << " line " << i + 1;
    EXPECT_EQ(actual.size(), expected.size()) << Name.toStdString();
}

TEST(StimSequences, GoldenTracesWithScriptedAnswers) {
    const auto next = [](int N) { return std::vector<bool>(size_t(N), true); };
    const auto plus = [](std::vector<bool> A, std::initializer_list<bool> B) {
        A.insert(A.end(), B);
        return A;
    };
    const QList<TSequence> rows = {
        {"sys1_calibrator_krym6", stKrym6, true, true, next(2),
         [](auto& r) { r.Signals->SysStep1_TestProcSF(r.Calib.get()); }, false},
        {"sys1_manual_krym5", stKrym5, true, false, next(22),
         [](auto& r) { r.Signals->SysStep1_TestProcSF(nullptr); }, false},
        {"sys1_cancel_invert",
         stKrym6,
         true,
         true,
         {true, false},
         [](auto& r) { r.Signals->SysStep1_TestProcSF(r.Calib.get()); },
         true},
        {"sys2_pulser_krym6", stKrym6, true, false, next(5),
         [](auto& r) { r.Signals->SysStep2_TestProcPulser(); }, false},
        {"chan1_two_channels_krym6", stKrym6, true, false, plus(next(3), {false}),
         [](auto& r) { r.Signals->ChanStep1_TestProcEndTest(200000); }, false},
        {"chan1_cancel_first",
         stKrym5,
         true,
         false,
         {false},
         [](auto& r) { r.Signals->ChanStep1_TestProcEndTest(200000); },
         true},
        {"chan1_no_generator",
         stKrym6,
         false,
         false,
         {true, true, false},
         [](auto& r) { r.Signals->ChanStep1_TestProcEndTest(150000); },
         false},
        {"chan2_one_channel_krym5",
         stKrym5,
         true,
         false,
         {true, true, false},
         [](auto& r) { r.Signals->ChanStep2_TestProcEndTestFilter2(); },
         false},
        {"chan3_pulse_through_krym5",
         stKrym5,
         true,
         false,
         {true, false},
         [](auto& r) { r.Signals->ChanStep3_TestProcPulseThrough(); },
         false},
    };
    for (const TSequence& row : rows) {
        TSequenceRig rig(row.System, row.Generator, row.Calibrator);
        rig.Answers.assign(row.Answers.begin(), row.Answers.end());
        row.Run(rig);
        EXPECT_TRUE(rig.Answers.empty()) << row.Name << ": answers left";
        EXPECT_EQ(rig.Prompts, int(row.Answers.size())) << row.Name;
        EXPECT_EQ(rig.Signals->UserBreak(), row.BreakAfter) << row.Name;
        EXPECT_FALSE(rig.Adapter->State().Recording) << row.Name;
        CompareGolden(QLatin1String(row.Name), rig.Trace.Text());
    }
}

TEST(StimSequences, TheVersionGoesOutOncePerRunAndEveryChannelGetsItsBlocks) {
    TSequenceRig rig(stKrym6, true, false);
    rig.Answers = {true, true, true, true, false};
    rig.Signals->ChanStep1_TestProcEndTest(200000);
    EXPECT_EQ(rig.TriggersAt(mk::VersionHigh), 1);
    EXPECT_EQ(rig.TriggersAt(mk::ChannelStart), 3);
    EXPECT_EQ(rig.TriggersAt(mk::FrequencySteps.Last()), 3);
    EXPECT_EQ(rig.Kinds.count(cdNextDone), 4);
    EXPECT_FALSE(rig.Signals->UserBreak());
}

TEST(StimSequences, ABreakDuringAChannelEndsTheChannelLoop) {
    for (const bool step2 : {false, true}) {
        TSequenceRig rig(stKrym6, true, false);
        rig.Answers = {true, true, true};
        rig.OnPump = [&] {
            if (rig.TriggersAt(mk::FrequencySteps.Value(3)) > 0)
                rig.Signals->SetUserBreak(true);
        };
        if (step2)
            rig.Signals->ChanStep2_TestProcEndTestFilter2();
        else
            rig.Signals->ChanStep1_TestProcEndTest(200000);
        EXPECT_TRUE(rig.Signals->UserBreak());
        EXPECT_EQ(rig.Kinds.count(cdNextDone), 1) << "the next channel is not offered";
        EXPECT_EQ(rig.TriggerMarkers().last(), mk::EndOfTest);
    }
}

TEST(StimSequences, ALostGeneratorStopsChannelStepOneWithinOneTimeOut) {
    using TMisbehaviour = TScpiSimulator::TMisbehaviour;
    for (const TMisbehaviour what : {TMisbehaviour::kSilent, TMisbehaviour::kClose}) {
        SCOPED_TRACE(int(what));
        TSequenceRig rig(stKrym6, true, false);
        const int timeOut = 300;
        rig.Gen->ConnectionInterface().SetTimeOut(timeOut);
        rig.Answers = {true, true, true};
        TTestRun run(*rig.Signals, nullptr);
        run.BeginTest(QStringLiteral("Channel Verification: Tests@Freq"));
        // The generator falls silent (or hangs up) in the middle of the duration block.
        qsizetype sentAtLoss = -1;
        rig.OnPump = [&] {
            if (sentAtLoss < 0 && rig.TriggersAt(mk::DurationSteps.Value(2)) > 0) {
                sentAtLoss = rig.Sim.CommandCount();
                rig.Sim.SetMisbehaviour(what);
            }
        };
        const auto start = std::chrono::steady_clock::now();
        rig.Signals->ChanStep1_TestProcEndTest(200000);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
        ASSERT_GE(sentAtLoss, 0);
        // One time-out, and generous room for a loaded machine.
        EXPECT_LT(ms, timeOut + 5000);
        // The command under way and its handshake at most; then nothing.
        EXPECT_LE(rig.Sim.CommandCount() - sentAtLoss, 3);
        EXPECT_EQ(rig.Kinds.count(cdNextDone), 1) << "the next channel is not offered";
        EXPECT_TRUE(rig.Signals->UserBreak());
        // The failure names the command under way.
        const QString failure = rig.Signals->InstrumentFailure();
        EXPECT_TRUE(LostPattern(*rig.Gen, what == TMisbehaviour::kSilent
                                              ? QStringLiteral("no reply")
                                              : QStringLiteral("connection failed"))
                        .match(failure)
                        .hasMatch())
            << failure.toStdString();
        EXPECT_EQ(run.EndTest(),
                  QStringLiteral("Channel Verification: Tests@Freq aborted. ") + failure);
        EXPECT_FALSE(rig.Adapter->State().Recording);
    }
}

TEST(StimSequences, EveryStepWithASilentInstrumentEndsAbortedNamingIt) {
    struct TRow {
        const char* Name;
        bool Calibrator;
        int Prompts;
        std::function<void(TSequenceRig&)> Run;
        // Markers recorded: the flag steps of system step 1 need no generator,
        // but run only once the version has reached a connected one; a step
        // whose generator is silent plays no block at all.
        bool Markers;
    };
    const TRow rows[] = {
        {"system step 1, generator", false, 1,
         [](auto& r) { r.Signals->SysStep1_TestProcSF(nullptr); }, false},
        {"system step 1, calibrator", true, 1,
         [](auto& r) { r.Signals->SysStep1_TestProcSF(r.Calib.get()); }, true},
        {"channel step 1", false, 1, [](auto& r) { r.Signals->ChanStep1_TestProcEndTest(200000); },
         false},
        {"channel step 2", false, 2, [](auto& r) { r.Signals->ChanStep2_TestProcEndTestFilter2(); },
         false},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TSequenceRig rig(stKrym6, true, row.Calibrator);
        TIEEE488Instrument& silent =
            row.Calibrator ? static_cast<TIEEE488Instrument&>(*rig.Calib) : *rig.Gen;
        silent.ConnectionInterface().SetTimeOut(300);
        (row.Calibrator ? *rig.CalSim : rig.Sim).SetSilent(true);
        rig.Answers = {true, true, true, true};
        TTestRun run(*rig.Signals, nullptr);
        run.BeginTest(QStringLiteral("Step"));
        const auto start = std::chrono::steady_clock::now();
        row.Run(rig);
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start)
                      .count(),
                  5000);
        EXPECT_EQ(rig.Prompts, row.Prompts);
        const QString status = run.EndTest();
        EXPECT_TRUE(status.startsWith(QStringLiteral("Step aborted. "))) << status.toStdString();
        EXPECT_TRUE(LostPattern(silent, QStringLiteral("no reply")).match(status).hasMatch())
            << status.toStdString();
        EXPECT_FALSE(rig.Adapter->State().Recording);
        if (!row.Markers) {
            EXPECT_TRUE(rig.Adapter->RecordStarts().isEmpty());
        } else {
            EXPECT_FALSE(rig.Adapter->RecordStarts().isEmpty());
        }
    }
}

// A command that did not reach the generator fails its step, whatever the
// reason: sent while a reply to another command was awaited (the whole step
// run inside that wait), not taken (an error reply to the handshake of a
// trigger in the middle of the run, and to all after it) or lost (the
// generator hangs up there). The step stops naming the
// command; once the failure is known (at the next wait) only recording is
// switched off: no counter step and no recording for a signal that was not
// played.
TEST(StimSequences, ACommandThatDidNotReachTheGeneratorFailsItsStep) {
    struct TStep {
        const char* Name;
        std::function<void(TSequenceRig&)> Run;
        std::vector<bool> Answers;
    };
    const TStep steps[] = {
        {"channel step 1",
         [](auto& r) { r.Signals->ChanStep1_TestProcEndTest(200000); },
         {true, true, false}},
        {"channel step 2",
         [](auto& r) { r.Signals->ChanStep2_TestProcEndTestFilter2(); },
         {true, true, false}},
    };
    enum TCause { cNotSent, cNotTaken, cLost };
    struct TCauseRow {
        const char* Name;
        TCause Cause;
        // What the failure names the command with.
        const char* Pattern;
    };
    const TCauseRow causes[] = {
        {"not sent during a reply wait", cNotSent,
         " was not sent \"[^\"]+\": it was still answering an earlier command\\.$"},
        {"not taken at a trigger", cNotTaken,
         " answered \"[^\"]+\" with -113,\"Undefined header\"\\.$"},
        {"lost at a trigger", cLost, ": connection failed \\(command \"[^\"]+\"\\)\\.$"},
    };
    for (const TStep& step : steps) {
        QList<uint8_t> normal;
        // The replies before the handshake of the trigger in the middle of a
        // run without fault.
        int triggerReply = 0;
        {
            TSequenceRig rig(stKrym6, true, false);
            rig.Answers.assign(step.Answers.begin(), step.Answers.end());
            step.Run(rig);
            normal = rig.Adapter->Bytes();
            const QStringList c = rig.Sim.Commands();
            const int middle = int(c.count(QStringLiteral("*TRG"))) / 2;
            qsizetype at = -1;
            for (int k = 0; k <= middle; ++k)
                at = c.indexOf(QStringLiteral("*TRG"), at + 1);
            for (qsizetype i = 0; i < at; ++i)
                triggerReply += c[i].endsWith(QLatin1Char('?')) ? 1 : 0;
            ASSERT_EQ(c.value(at + 1), QStringLiteral("*OPC?"));
        }
        for (const TCauseRow& cause : causes) {
            SCOPED_TRACE(testing::Message() << step.Name << ", " << cause.Name);
            dialogs::TScriptedResponder boxes;
            dialogs::TScopedMessageService scope(boxes);
            TSequenceRig rig(stKrym6, true, false);
            rig.Answers.assign(step.Answers.begin(), step.Answers.end());
            TTestRun run(*rig.Signals, nullptr);
            run.BeginTest(QStringLiteral("Step"));
            // The adapter's bytes when the failure was first seen.
            qsizetype failedAt = -1;
            bool ran = false;
            rig.OnPump = [&] {
                if (failedAt < 0 && !rig.Gen->FailureText().isEmpty())
                    failedAt = rig.Adapter->Bytes().size();
                if (cause.Cause != cNotSent || ran || !rig.Gen->ConnectionInterface().Reading())
                    return;
                // The step runs inside the wait for the reply to a handshake:
                // its first command already cannot be sent.
                ran = true;
                failedAt = rig.Adapter->Bytes().size();
                step.Run(rig);
            };
            if (cause.Cause == cNotSent) {
                // Held until the wait has pumped once.
                rig.Sim.SetMisbehaviour(TScpiSimulator::TMisbehaviour::kHeld);
                rig.Gen->QuickOPC();
                ASSERT_TRUE(ran);
            } else {
                rig.Sim.SetMisbehaviour(cause.Cause == cNotTaken
                                            ? TScpiSimulator::TMisbehaviour::kError
                                            : TScpiSimulator::TMisbehaviour::kClose,
                                        triggerReply);
                step.Run(rig);
            }
            rig.OnPump = nullptr;
            const QString failure = rig.Signals->InstrumentFailure();
            EXPECT_TRUE(
                QRegularExpression(QString::fromUtf8(cause.Pattern)).match(failure).hasMatch())
                << failure.toStdString();
            EXPECT_EQ(run.EndTest(), QStringLiteral("Step aborted. ") + failure);
            EXPECT_TRUE(rig.Signals->UserBreak());
            // The adapter after the failure: recording switched off, and that
            // is all.
            const QList<uint8_t> bytes = rig.Adapter->Bytes();
            ASSERT_GE(failedAt, 0);
            EXPECT_LT(bytes.size(), normal.size()) << "the step ran to its end";
            for (qsizetype i = failedAt; i < bytes.size(); ++i)
                EXPECT_EQ(bytes[i] & 0x0F, 0) << "byte " << i << ": " << int(bytes[i]);
            EXPECT_FALSE(rig.Adapter->State().Recording);
            if (cause.Cause == cNotSent) {
                EXPECT_TRUE(bytes.isEmpty());
                EXPECT_TRUE(rig.Sim.Triggers().isEmpty());
            }
            EXPECT_EQ(boxes.Count(), 0);
        }
    }
}

// A marker that does not reach the adapter fails its step, in every test and at
// several markers of each: the adapter takes no byte more once its counter has
// held a value (unplugged there), or drops only the next one (a glitch). The
// step ends aborted naming the marker that the byte dropped was for (the next
// one when it was the first of a counter step); after the byte dropped nothing
// is triggered, recording is not enabled again and no flag changes, and an
// adapter that takes bytes again ends recording; the calibrator still ends at
// zero and unlocked.
TEST(StimSequences, AMarkerThatDidNotReachTheAdapterFailsItsStep) {
    struct TRow {
        const char* Name;
        bool Calibrator;
        std::vector<bool> Answers;
        std::function<void(TSequenceRig&)> Run;
        // The counter value from which the adapter fails, and the marker named.
        std::vector<std::pair<int, int>> Markers;
    };
    const TRow rows[] = {
        {"system step 1",
         true,
         {true, true},
         [](auto& r) { r.Signals->SysStep1_TestProcSF(r.Calib.get()); },
         {{mk::VersionHigh, mk::VersionHigh},
          {mk::FlagSteps.First, mk::FlagSteps.First},
          {mk::FlagSteps.Value(3), mk::FlagSteps.Value(3)},
          {mk::DCSteps.First, mk::DCSteps.First},
          {mk::DCSteps.Value(7), mk::DCSteps.Value(7)}}},
        {"system step 2",
         false,
         {true, true, true, true, true},
         [](auto& r) { r.Signals->SysStep2_TestProcPulser(); },
         {{mk::PulserSteps.Value(0), mk::PulserSteps.Value(0)},
          {mk::PulserSteps.Value(1), mk::PulserSteps.Value(1)},
          {mk::PulserSteps.Value(2), mk::PulserSteps.Value(2)}}},
        {"channel step 1",
         false,
         {true, true, false},
         [](auto& r) { r.Signals->ChanStep1_TestProcEndTest(200000); },
         {{mk::VersionMarker(0), mk::VersionMarker(0)},
          {mk::CascadeTest + 2, mk::CascadeTest + 2},
          {mk::DurationSteps.Value(1), mk::DurationSteps.Value(2)},
          {mk::FrequencySteps.Value(1), mk::FrequencySteps.Value(2)},
          {mk::ContinuousSteps.Value(2), mk::ContinuousSteps.Value(2)}}},
        {"channel step 2",
         false,
         {true, true, false},
         [](auto& r) { r.Signals->ChanStep2_TestProcEndTestFilter2(); },
         {{mk::FrequencyCode, mk::FrequencyCode},
          {mk::FrequencySteps.First, mk::FrequencySteps.First},
          {mk::FrequencySteps.Value(18), mk::FrequencySteps.Value(19)},
          {mk::FrequencySteps.Last(), mk::FrequencySteps.PastLast()}}},
        {"channel step 3",
         false,
         {true, false},
         [](auto& r) { r.Signals->ChanStep3_TestProcPulseThrough(); },
         {{mk::PulseThrough, mk::PulseThrough}}},
    };
    for (const TRow& row : rows) {
        for (const auto& [from, marker] : row.Markers) {
            for (const bool glitch : {false, true}) {
                SCOPED_TRACE(testing::Message() << row.Name << ", from " << from
                                                << (glitch ? ", one byte dropped" : ""));
                dialogs::TScriptedResponder boxes;
                dialogs::TScopedMessageService scope(boxes);
                TSequenceRig rig(stKrym6, true, row.Calibrator);
                rig.Answers.assign(row.Answers.begin(), row.Answers.end());
                rig.Adapter->StopTakingAt(from, glitch);
                TTestRun run(*rig.Signals, nullptr);
                run.BeginTest(QStringLiteral("Step"));
                row.Run(rig);
                const QString failure = rig.Signals->InstrumentFailure();
                EXPECT_TRUE(QRegularExpression(
                                QStringLiteral("^The marker %1 did not reach the Endtest Adapter "
                                               "on LPT1 \\(/dev/parport0\\): it did not take the "
                                               "byte 0x[0-9A-F]{2}\\.$")
                                    .arg(marker))
                                .match(failure)
                                .hasMatch())
                    << failure.toStdString();
                EXPECT_EQ(run.EndTest(), QStringLiteral("Step aborted. ") + failure);
                EXPECT_GE(rig.Adapter->Dropped(), 1);
                const QStringList lines = rig.Trace.Lines();
                qsizetype at = 0;
                while (at < lines.size() && !lines[at].contains(QStringLiteral("dropped 0x")))
                    ++at;
                ASSERT_LT(at, lines.size());
                for (const QString& line : lines.mid(at + 1)) {
                    EXPECT_FALSE(line.contains(QStringLiteral("trg PCTD=")) ||
                                 line.contains(QStringLiteral("rec on ")) ||
                                 line.contains(QStringLiteral("flags active")))
                        << line.toStdString();
                }
                // One unplugged keeps what it had last.
                if (glitch) {
                    EXPECT_FALSE(rig.Adapter->State().Recording);
                }
                EXPECT_LE(rig.Kinds.count(cdNextDone), 1) << "the next channel is offered";
                EXPECT_EQ(rig.Kinds.count(cdDoneOnly), 0) << "pulsing is asked for";
                if (rig.CalSim) {
                    EXPECT_TRUE(test::WaitUntil([&] { return !rig.CalSim->RangeLocked(); }));
                    EXPECT_EQ(rig.CalSim->DCOutput(), 0.0);
                }
                EXPECT_EQ(boxes.Count(), 0);
            }
        }
    }
}

// A frequency that the generator refuses (-113 to the handshake of FREQ) in the
// frequency block, at its first, a middle and its last step, is not triggered:
// the step stops before that step's *TRG, naming the command.
TEST(StimSequences, AFrequencyTheGeneratorRefusedIsNotTriggered) {
    QStringList normal;
    {
        TSequenceRig rig(stKrym6, true, false);
        rig.Answers = {true, true, false};
        rig.Signals->ChanStep2_TestProcEndTestFilter2();
        normal = rig.Sim.Commands();
    }
    // The FREQ commands of the block's steps: after its waveform is made active,
    // all but the end pulse's.
    QList<qsizetype> steps;
    for (qsizetype i = normal.indexOf(QStringLiteral("FUNC:USER HIAMPV2")); i < normal.size();
         ++i) {
        if (normal[i].startsWith(QStringLiteral("FREQ ")) &&
            normal[i] != QStringLiteral("FREQ 12500"))
            steps.append(i);
    }
    ASSERT_EQ(steps.size(), mk::FrequencySteps.Count);
    for (const int j : {0, mk::FrequencySteps.Count / 2, mk::FrequencySteps.Count - 1}) {
        SCOPED_TRACE(testing::Message() << "step " << j);
        const qsizetype at = steps[j];
        ASSERT_EQ(normal.value(at + 1), QStringLiteral("*OPC?"));
        int replies = 0;
        for (qsizetype i = 0; i < at; ++i)
            replies += normal[i].endsWith(QLatin1Char('?')) ? 1 : 0;
        dialogs::TScriptedResponder boxes;
        dialogs::TScopedMessageService scope(boxes);
        TSequenceRig rig(stKrym6, true, false);
        rig.Answers = {true, true, false};
        rig.Sim.SetMisbehaviour(TScpiSimulator::TMisbehaviour::kError, replies);
        TTestRun run(*rig.Signals, nullptr);
        run.BeginTest(QStringLiteral("Step"));
        rig.Signals->ChanStep2_TestProcEndTestFilter2();
        const QStringList c = rig.Sim.Commands();
        ASSERT_GT(c.size(), at);
        EXPECT_EQ(c[at], normal[at]);
        EXPECT_FALSE(c.mid(at).contains(QStringLiteral("*TRG")))
            << c.mid(at).join(' ').toStdString();
        EXPECT_EQ(rig.TriggersAt(mk::FrequencySteps.Value(j)), 0);
        const QString failure = rig.Signals->InstrumentFailure();
        EXPECT_TRUE(failure.endsWith(QStringLiteral(" answered \"") + normal[at] +
                                     QStringLiteral("\" with -113,\"Undefined header\".")))
            << failure.toStdString();
        EXPECT_EQ(run.EndTest(), QStringLiteral("Step aborted. ") + failure);
        EXPECT_FALSE(rig.Adapter->State().Recording);
        EXPECT_EQ(boxes.Count(), 0);
    }
}

TEST(StimSequences, PulserSettlingCountsDownForTwentySecondsOnKrym5) {
    TSequenceRig rig(stKrym5, true, false);
    rig.Answers = {true, true, true, false};
    rig.Signals->SysStep2_TestProcPulser();
    const QStringList countdown =
        rig.Trace.Lines().filter(QStringLiteral("for pulser amplitude settling"));
    // Each pass waits 100 ms and a little more (the wait sleeps in growing steps).
    EXPECT_GE(countdown.size(), 100);
    EXPECT_LE(countdown.size(), 201);
    EXPECT_TRUE(countdown.first().endsWith(QStringLiteral(
        "Please wait 20 seconds for pulser amplitude settling, time left: 20 second(s) ...")));
    EXPECT_TRUE(countdown.last().contains(QStringLiteral("time left: 0 second(s)")));
    EXPECT_GE(rig.Clock.Elapsed(), 20000u);
    EXPECT_TRUE(rig.Signals->UserBreak());
}

TEST(StimSequences, ACalibratorThatReadsBackWrongIsSetAgainOnRetry) {
    TSequenceRig rig(stKrym6, true, true);
    dialogs::TScriptedResponder boxes;
    dialogs::TScopedMessageService scope(boxes);
    boxes.Push(dialogs::mrRetry);
    boxes.Push(dialogs::mrAbort);
    rig.CalSim->SetMisreads(1);
    rig.Answers = {true};
    rig.OnPump = [&] {
        // After the first DC step the read-back fails for good.
        if (rig.Adapter->State().Counter == mk::DCSteps.Value(1))
            rig.CalSim->SetMisreads(100);
    };
    rig.Signals->SysStep1_TestProcSF(rig.Calib.get());
    // Retry at zero volts, then Abort at step 1, then the closing step to zero
    // volts fails once more (its box is left unanswered).
    ASSERT_EQ(boxes.Count(), 3);
    for (const auto& box : boxes.Records())
        EXPECT_EQ(box.Text, QStringLiteral("Error setting output voltage!"));
    EXPECT_TRUE(rig.Signals->UserBreak());
    EXPECT_EQ(rig.TriggersAt(mk::DCSteps.Value(1)), 0);
    ASSERT_TRUE(rig.Calib->QuickOPC()); // the simulator has taken every command
    // Broken off: counter reset, calibrator at zero and unlocked.
    EXPECT_EQ(rig.Adapter->State().Counter, 0);
    EXPECT_EQ(rig.CalSim->DCOutput(), 0.0);
    EXPECT_FALSE(rig.CalSim->RangeLocked());
}

} // namespace
} // namespace korvex
