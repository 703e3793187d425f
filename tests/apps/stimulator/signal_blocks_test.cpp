// The test signals on the simulated generator and marker adapter: the adapter
// bytes of the counter protocol, and the markers and triggers of each signal
// primitive against the counter-marker table.

#include "apps/stimulator/core/arb_waveforms.h"
#include "apps/stimulator/marker_table.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "tests/apps/stimulator/signals_rig.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <functional>

namespace korvex {
namespace {

namespace mk = markers;
using test::TSignalsRig;

QList<int> Values(const mk::TMarkerRun& R) {
    QList<int> v;
    for (int k = 0; k < R.Count; ++k)
        v.append(R.Value(k));
    return v;
}

TEST(StimAdapter, CounterProtocolBytes) {
    struct TRow {
        const char* Name;
        int Value;
        QList<uint8_t> Bytes;
    };
    const TRow rows[] = {
        {"0: reset only", 0, {0xFC, 0xF4, 0xF4}},
        {"1: one edge after the reset", 1, {0xFE, 0xF6, 0xF4}},
        {"5: one edge and two pulses", 5, {0xFE, 0xF6, 0xF4, 0xF6, 0xF4, 0xF6, 0xF4}},
    };
    for (const TRow& row : rows) {
        TSignalsRig rig;
        rig.Signals->LPT_SetPCTDto(row.Value);
        EXPECT_EQ(rig.Adapter->Bytes(), row.Bytes) << row.Name;
        EXPECT_EQ(rig.Adapter->State().Counter, row.Value) << row.Name;
    }
    for (const int value : {52, 164, 320, 360}) {
        TSignalsRig rig;
        rig.Signals->LPT_SetPCTDto(value);
        rig.Signals->LPT_IncPCTD2x();
        EXPECT_EQ(rig.Adapter->State().Counter, value + 2);
        EXPECT_EQ(rig.Signals->LPTByte(), 0xF0);
    }
}

TEST(StimAdapter, FlagsManualClockAndLedCheck) {
    {
        TSignalsRig rig;
        rig.Signals->LPT_SetSP0(true);
        rig.Signals->LPT_SetWarning(true);
        rig.Signals->LPT_SetAlarm(true);
        EXPECT_EQ(rig.Adapter->Bytes(), (QList<uint8_t>{0xB0, 0x90, 0x80}));
        rig.Signals->LPT_SetAlarm(false);
        rig.Signals->LPT_SetSP0(false);
        rig.Signals->LPT_SetWarning(false);
        EXPECT_EQ(rig.Signals->LPTByte(), 0xF0);
    }
    {
        TSignalsRig rig;
        rig.Signals->LPT_SetRecordEnable(true);
        rig.Adapter->ClearLog();
        rig.Signals->LPT_SP0Clk();
        EXPECT_EQ(rig.Adapter->Bytes(), (QList<uint8_t>{0xFE, 0xF7, 0xB5, 0xF7, 0xF1}));
        // Three record-enable rounds, then each flag active for a while.
        rig.Signals->LPT_SetRecordEnable(false);
        rig.Adapter->ClearLog();
        rig.Signals->LPT_LEDCheck();
        EXPECT_EQ(rig.Adapter->Bytes(),
                  (QList<uint8_t>{0xF0, 0xF1, 0xF0, 0xF1, 0xF0, 0xF1, 0xE1, 0xF1, 0xD1, 0xF1, 0xB1,
                                  0xF1, 0x71, 0xF1, 0xF0}));
        EXPECT_EQ(rig.Signals->LPTByte(), 0xF1);
    }
    {
        // A counter delay follows every byte of a reset or clock sequence.
        TSignalsRig rig;
        rig.Signals->SetCntDelay(7);
        const uint32_t before = rig.Clock.Elapsed();
        rig.Signals->LPT_SetPCTDto(1);
        EXPECT_GE(rig.Clock.Elapsed() - before, 21u);
    }
}

TEST(StimAdapter, AClosedPortTakesNothingButTheFlagLevelsAreKept) {
    test::TStimRig clock;
    auto adapter = std::make_unique<test::TFakeMarkerAdapter>(&clock.Clock);
    test::TFakeMarkerAdapter* fake = adapter.get();
    TTestSignals signals(test::TInstrumentBench::Key(), nullptr, std::move(adapter),
                         &clock.StimClock);
    signals.LPT_SetRecordEnable(true);
    signals.LPT_SetPCTDto(52);
    signals.LPT_SetAlarm(true);
    signals.LPT_SetSP1(true);
    EXPECT_TRUE(fake->Bytes().isEmpty());
    EXPECT_EQ(signals.LPTByte(), 0x70);
    EXPECT_EQ(signals.LPTWrite(0xF0), 0u);
}

TEST(StimAdapter, SettingTheCounterWhileRecordingDisablesRecordingFirst) {
    TSignalsRig rig;
    rig.Signals->LPT_SetRecordEnable(true);
    const uint32_t before = rig.Clock.Elapsed();
    rig.Signals->LPT_SetPCTDto(1);
    EXPECT_GE(rig.Clock.Elapsed() - before, 300u);
    EXPECT_EQ(rig.Adapter->Bytes(), (QList<uint8_t>{0xF1, 0xF0, 0xFE, 0xF6, 0xF4}));
    EXPECT_FALSE(rig.Adapter->State().Recording);
}

TEST(StimAdapter, ConnectProbesTheAdapterAndNamesEachFailure) {
    struct TRow {
        const char* Name;
        std::function<void(test::TFakeMarkerAdapter&, TTestSignals&)> Setup;
        QString Box;
    };
    const TRow rows[] = {
        {"cannot open",
         [](auto& a, auto&) {
             a.SetOpenResult(instruments::TMarkerOpen::moCannotOpen,
                             QStringLiteral("Permission denied"));
         },
         QStringLiteral("Cannot open LPT1 (/dev/parport0: Permission denied)")},
        {"printer on the port",
         [](auto&, auto& s) {
             s.SetPrinterPortLister([] { return QStringList{QStringLiteral("LPT1:=Office")}; });
         },
         QStringLiteral("There is a printer connected to LPT1: \"Office\"\rCan't control the "
                        "parallel port.")},
        {"time-out refused",
         [](auto& a, auto&) { a.SetOpenResult(instruments::TMarkerOpen::moTimeOutFailed); },
         QStringLiteral("Error setting timeout value. Check connection at LPT1")},
        {"no adapter on the cable", [](auto& a, auto&) { a.SetMissing(true); },
         QStringLiteral("Failed to connect to Endtest Adapter on LPT1.\rCheck cable connection on "
                        "printer port.")},
    };
    for (const TRow& row : rows) {
        TSignalsRig rig;
        dialogs::TScriptedResponder boxes;
        dialogs::TScopedMessageService scope(boxes);
        row.Setup(*rig.Adapter, *rig.Signals);
        EXPECT_FALSE(rig.Signals->ConnectToLPT()) << row.Name;
        EXPECT_FALSE(rig.Signals->LPT_Connected()) << row.Name;
        ASSERT_EQ(boxes.Count(), 1) << row.Name;
        EXPECT_EQ(boxes.Last().Text, row.Box) << row.Name;
    }
    TSignalsRig rig;
    EXPECT_TRUE(rig.Signals->ConnectToLPT());
    EXPECT_EQ(rig.Adapter->Bytes(), QList<uint8_t>{0xFE});
}

TEST(StimAdapter, AWindowClosedDuringThePrinterLookUpGetsNoBoxAndKeepsNoPort) {
    // The look-up processes the window's messages; the window closes inside it,
    // and the missing adapter found after it is told to no one.
    TSignalsRig rig;
    dialogs::TScriptedResponder boxes;
    dialogs::TScopedMessageService scope(boxes);
    rig.Adapter->SetMissing(true);
    rig.Signals->SetPrinterPortLister([&] {
        rig.Signals->Abandon();
        return QStringList();
    });
    EXPECT_FALSE(rig.Signals->ConnectToLPT());
    EXPECT_FALSE(rig.Signals->LPT_Connected());
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_TRUE(rig.Adapter->Bytes().isEmpty());
}

TEST(StimAdapter, APortThatCannotBeOpenedIsNamedWithTheReasonOncePerStart) {
    // The real port on a device that is missing, then on a file that is no
    // parallel port: each failure is told once, however often it is tried.
    QTemporaryDir dir;
    const QString missing = dir.path() + QStringLiteral("/parport0");
    auto port = std::make_unique<instruments::TPpdevMarkerPort>(missing);
    instruments::TPpdevMarkerPort* real = port.get();
    TTestSignals signals(test::TInstrumentBench::Key(), nullptr, std::move(port));
    signals.SetPrinterPortLister([] { return QStringList(); });
    dialogs::TScriptedResponder boxes;
    dialogs::TScopedMessageService scope(boxes);
    for (int detection = 0; detection < 3; ++detection)
        EXPECT_FALSE(signals.ConnectToLPT());
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().Text,
              QStringLiteral("Cannot open LPT1 (%1: No such file or directory)").arg(missing));
    EXPECT_EQ(boxes.Last().Type, dialogs::TMsgDlgType::mtError);

    QFile plain(missing);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_FALSE(signals.ConnectToLPT());
    EXPECT_FALSE(signals.ConnectToLPT());
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Last().Text,
              QStringLiteral("Cannot open LPT1 (%1: %2)").arg(missing, real->OpenError()));
    EXPECT_FALSE(real->OpenError().isEmpty());
    EXPECT_FALSE(signals.LPT_Connected());
}

TEST(StimAdapter, PrintersOnParallelPortsAreNamedByPort) {
    EXPECT_EQ(PrinterPortsFromDeviceList(
                  QStringLiteral("device for Office: parallel:/dev/lp0\n"
                                 "device for Lab Printer: ipp://printer.local/ipp/print\n"
                                 "device for Old: parallel:/dev/parport1\n")),
              (QStringList{QStringLiteral("LPT1:=Office"), QStringLiteral("LPT2:=Old")}));
}

// Each primitive: the marker recorded with each trigger, and the markers at
// which recording starts.
struct TPrimitive {
    const char* Name;
    std::function<void(TTestSignals&)> Run;
    QList<int> Triggers;
    QList<int> RecordStarts;
};

QList<int> Join(std::initializer_list<QList<int>> Parts) {
    QList<int> all;
    for (const QList<int>& p : Parts)
        all += p;
    return all;
}

TEST(StimPrimitives, MarkersAndTriggersFollowTheMarkerTable) {
    const QList<int> end = {mk::EndOfTest};
    const QList<TPrimitive> rows = {
        {"duration", [](auto& s) { s.DurationVariation(0.1f, 200000); },
         Join({{mk::DurationCode}, Values(mk::DurationSteps), end}),
         Join({{mk::DurationCode, mk::DurationSteps.First}, end})},
        {"amplitude",
         [](auto& s) { s.AmplitudeVariation(200000); },
         Join({{mk::AmplitudeCode}, Values(mk::AmplitudeSteps), end}),
         {}},
        {"frequency", [](auto& s) { s.FrequencyVariation(0.25f); },
         Join({{mk::FrequencyCode}, Values(mk::FrequencySteps), end}),
         Join({{mk::FrequencyCode, mk::FrequencySteps.First}, end})},
        {"continuous", [](auto& s) { s.ContinuousVariation(200000); },
         Join({{mk::ContinuousCode}, end}),
         Join({{mk::ContinuousCode}, Values(mk::ContinuousSteps), end})},
        {"dirac steps",
         [](auto& s) {
             s.LPT_SetPCTDto(mk::CascadeTest);
             s.DiracSteps(0.18f, 6250, 3);
             s.DiracSteps(0.12f, 3500, 12);
         },
         {mk::CascadeTest, mk::DiracTest},
         {mk::CascadeTest, mk::DiracTest}},
        {"version 1",
         [](auto& s) { s.SendVersion(); },
         {mk::VersionHigh, mk::VersionMarker(0), mk::VersionLow, mk::VersionMarker(1)},
         {mk::VersionHigh, mk::VersionMarker(0), mk::VersionLow, mk::VersionMarker(1)}},
    };
    for (const TPrimitive& row : rows) {
        TSignalsRig rig;
        row.Run(*rig.Signals);
        EXPECT_EQ(rig.TriggerMarkers(), row.Triggers) << row.Name;
        for (const auto& t : rig.Sim.Triggers())
            EXPECT_TRUE(t.Recording) << row.Name << " at " << t.Counter;
        if (!row.RecordStarts.isEmpty()) {
            EXPECT_EQ(rig.Adapter->RecordStarts(), row.RecordStarts) << row.Name;
        }
        EXPECT_FALSE(rig.Adapter->State().Recording) << row.Name;
    }
}

TEST(StimPrimitives, BurstCyclesFrequenciesAndLevelsOfTheBlocks) {
    {
        TSignalsRig rig;
        rig.Signals->DurationVariation(0.1f, 200000);
        const auto t = rig.Sim.Triggers();
        ASSERT_EQ(t.size(), 11);
        // The start pulse: one cycle of "DIRAC" at 12.5 kHz, 2 V.
        EXPECT_EQ(t[0].Shape, QStringLiteral("USER DIRAC"));
        EXPECT_EQ(t[0].Cycles, 1);
        EXPECT_DOUBLE_EQ(t[0].Frequency, 12500);
        EXPECT_DOUBLE_EQ(t[0].Amplitude, 2.0);
        // 200 us at 200 kHz: 40 periods and one more.
        EXPECT_EQ(t[1].Shape, QStringLiteral("SIN"));
        EXPECT_EQ(t[1].Cycles, 41);
        for (int k = 2; k < 10; ++k)
            EXPECT_GT(t[k].Cycles, t[k - 1].Cycles);
        EXPECT_LE(t[9].Cycles, 50000);
    }
    {
        TSignalsRig rig;
        rig.Signals->FrequencyVariation(0.25f);
        const auto t = rig.Sim.Triggers();
        ASSERT_EQ(t.size(), 55);
        EXPECT_DOUBLE_EQ(t[1].Frequency, Sin2WaveFreq(2000000.0f));
        EXPECT_EQ(t[1].Shape, QStringLiteral("USER HIAMPV2"));
        EXPECT_NEAR(t[53].Frequency, Sin2WaveFreq(2000000.0f) * std::pow(0.9, 52), 0.01);
    }
    {
        TSignalsRig rig;
        rig.Signals->AmplitudeVariation(200000);
        const auto t = rig.Sim.Triggers().mid(1, 36);
        // The low waveform until the next level would pass a tenth of its
        // limit (10 x its peak-to-peak value of 0.1), then the high one.
        int low = 0;
        while (low < t.size() && t[low].Shape == QStringLiteral("USER LOAMPV2"))
            ++low;
        ASSERT_GT(low, 1);
        for (int k = low; k < t.size(); ++k)
            EXPECT_EQ(t[k].Shape, QStringLiteral("USER HIAMPV2"));
        const double g2 = std::pow(10.0, 0.1);
        EXPECT_GT(t[low - 1].Amplitude * g2, 0.1 * 0.99);
        EXPECT_LE(t[low - 2].Amplitude * g2, 0.1);
        EXPECT_NEAR(t[1].Amplitude / t[0].Amplitude, g2, 1e-4);
        EXPECT_NEAR(t[0].Amplitude, std::pow(10.0, 1.45) * 100 / 1e6 * std::pow(10.0, 0.05), 1e-6);
    }
}

TEST(StimPrimitives, ABreakDuringTheFrequencyBlockStillEndsWithMarker2) {
    TSignalsRig rig;
    rig.OnPump = [&] {
        if (rig.Sim.Triggers().size() >= 5)
            rig.Signals->SetUserBreak(true);
    };
    rig.Signals->FrequencyVariation(0.25f);
    const QList<int> m = rig.TriggerMarkers();
    ASSERT_GE(m.size(), 3);
    EXPECT_LT(m.size(), 20);
    EXPECT_EQ(m.last(), mk::EndOfTest);
}

TEST(StimPrimitives, AFailedPeakQuerySendsNoLevelAtAll) {
    struct TRow {
        const char* Name;
        std::function<void(test::TScpiSimulator&)> Arrange;
        const char* Waveform; // whose peak query fails
        // The end of the instrument failure noted: the query went unanswered (the
        // generator is lost) or was answered with an error; none: a box says why.
        const char* Failure;
        // The box's first line: the value read and what it does not fit.
        const char* Box = nullptr;
    };
    const TRow rows[] = {
        {"low waveform missing",
         [](auto& sim) { sim.SetCatalogue(QStringLiteral("\"SINC\",\"HIAMPV2\",\"DIRAC\"")); },
         "LOAMPV2", ": no reply (command \"DATA:ATTR:PTPeak? LOAMPV2\")."},
        {"low peak refused",
         [](auto& sim) {
             sim.SetPeakReply(QStringLiteral("LOAMPV2"),
                              QStringLiteral("-113,\"Undefined header\""));
         },
         "LOAMPV2", " answered \"DATA:ATTR:PTPeak? LOAMPV2\" with -113,\"Undefined header\"."},
        {"low peak out of scale",
         [](auto& sim) { sim.SetPeakReply(QStringLiteral("LOAMPV2"), QStringLiteral("+9.9E+37")); },
         "LOAMPV2", nullptr,
         "The peak value of the waveform \"LOAMPV2\" was read as 9.9e+37, outside the waveform "
         "scale of 0 to 2."},
        // Its limit, 1e-6 V, lies below the generator's 10 mV.
        {"low peak tiny",
         [](auto& sim) { sim.SetPeakReply(QStringLiteral("LOAMPV2"), QStringLiteral("+1.0E-07")); },
         "LOAMPV2", nullptr,
         "The peak value of the waveform \"LOAMPV2\" was read as 1e-07 and is too small: its "
         "levels would lie below the generator's 0.01 Vpp."},
        {"high peak zero",
         [](auto& sim) { sim.SetPeakReply(QStringLiteral("HIAMPV2"), QStringLiteral("+0.0E+00")); },
         "HIAMPV2", nullptr,
         "The peak value of the waveform \"HIAMPV2\" was read as 0 and is too small: its levels "
         "would lie below the generator's 0.01 Vpp."},
        {"high peak tiny",
         [](auto& sim) { sim.SetPeakReply(QStringLiteral("HIAMPV2"), QStringLiteral("+1.0E-07")); },
         "HIAMPV2", nullptr,
         "The peak value of the waveform \"HIAMPV2\" was read as 1e-07 and is too small: its "
         "levels would lie below the generator's 0.01 Vpp."},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        dialogs::TScriptedResponder boxes;
        dialogs::TScopedMessageService scope(boxes);
        TSignalsRig rig;
        rig.Gen->ConnectionInterface().SetTimeOut(300);
        row.Arrange(rig.Sim);
        rig.Signals->AmplitudeVariation(200000);
        EXPECT_TRUE(rig.Signals->UserBreak());
        const QStringList c = rig.Sim.Commands();
        const qsizetype query =
            c.lastIndexOf(QStringLiteral("DATA:ATTR:PTPeak? ") + QLatin1String(row.Waveform));
        ASSERT_GE(query, 0);
        for (qsizetype i = 0; i < c.size(); ++i) {
            if (!c[i].startsWith(QStringLiteral("SOUR:VOLT ")))
                continue;
            EXPECT_LT(i, query) << "a level after the failed query: " << c[i].toStdString();
            const double level = c[i].mid(10).toDouble();
            EXPECT_GT(level, 0) << c[i].toStdString();
            EXPECT_LE(level, 10) << c[i].toStdString();
        }
        if (row.Failure) {
            EXPECT_EQ(boxes.Count(), 0);
            EXPECT_TRUE(rig.Signals->InstrumentFailure().endsWith(QLatin1String(row.Failure)))
                << rig.Signals->InstrumentFailure().toStdString();
            EXPECT_EQ(c.size(), query + 1) << "nothing more goes to a failed generator";
        } else {
            ASSERT_EQ(boxes.Count(), 1);
            EXPECT_EQ(boxes.Last().Text,
                      QString::fromUtf8(row.Box) +
                          QStringLiteral("\rThe amplitude variation is stopped."));
            EXPECT_TRUE(rig.Signals->InstrumentFailure().isEmpty());
        }
        EXPECT_FALSE(rig.Adapter->State().Recording);
    }
}

TEST(StimPrimitives, AGeneratorThatFailsABlocksFirstCommandGetsNoMarkerRecorded) {
    // The block's first command is the burst mode of its start pulse; the
    // generator is lost there (no reply) or refuses it (an error reply).
    const std::pair<const char*, std::function<void(TTestSignals&)>> blocks[] = {
        {"start pulse", [](auto& s) { s.InitDirac(mk::ChannelStart); }},
        {"version", [](auto& s) { s.SendVersion(); }},
        {"dirac steps", [](auto& s) { s.DiracSteps(0.18f, 6250, 3); }},
        {"duration", [](auto& s) { s.DurationVariation(0.1f, 200000); }},
        {"frequency", [](auto& s) { s.FrequencyVariation(0.25f); }},
        {"amplitude", [](auto& s) { s.AmplitudeVariation(200000); }},
        {"continuous", [](auto& s) { s.ContinuousVariation(200000); }},
    };
    const std::pair<test::TScpiSimulator::TMisbehaviour, const char*> failures[] = {
        {test::TScpiSimulator::TMisbehaviour::kSilent, ": no reply (command \"*OPC?\")."},
        {test::TScpiSimulator::TMisbehaviour::kError,
         " answered \"*OPC?\" with -113,\"Undefined header\"."},
    };
    for (const auto& [name, run] : blocks) {
        for (const auto& [failure, noted] : failures) {
            SCOPED_TRACE(testing::Message() << name << " " << noted);
            dialogs::TScriptedResponder boxes;
            dialogs::TScopedMessageService scope(boxes);
            TSignalsRig rig;
            rig.Gen->ConnectionInterface().SetTimeOut(300);
            rig.Sim.SetMisbehaviour(failure);
            run(*rig.Signals);
            EXPECT_TRUE(rig.Signals->UserBreak());
            EXPECT_TRUE(rig.Signals->InstrumentFailure().endsWith(QLatin1String(noted)))
                << rig.Signals->InstrumentFailure().toStdString();
            EXPECT_TRUE(rig.Sim.Triggers().isEmpty());
            // The marker log: recording never started, the counter never moved.
            EXPECT_TRUE(rig.Adapter->RecordStarts().isEmpty())
                << rig.Adapter->RecordStarts().size();
            for (const test::TFakeMarkerAdapter::TEvent& e : rig.Adapter->Events())
                EXPECT_EQ(e.Byte & 0x0E, 0) << "counter byte " << int(e.Byte);
            EXPECT_FALSE(rig.Adapter->State().Recording);
            EXPECT_EQ(boxes.Count(), 0);
        }
    }
}

TEST(StimPrimitives, NothingHappensWithoutAConnectedGenerator) {
    const std::function<void(TTestSignals&)> primitives[] = {
        [](auto& s) { s.InitDirac(mk::ChannelStart); },
        [](auto& s) { s.DiracSteps(0.18f, 6250, 3); },
        [](auto& s) { s.DurationVariation(0.1f, 200000); },
        [](auto& s) { s.FrequencyVariation(0.25f); },
        [](auto& s) { s.AmplitudeVariation(200000); },
        [](auto& s) { s.ContinuousVariation(200000); },
        [](auto& s) { s.SendVersion(); },
    };
    for (const auto& run : primitives) {
        TSignalsRig rig(false);
        const uint32_t before = rig.Clock.Elapsed();
        run(*rig.Signals);
        EXPECT_TRUE(rig.Adapter->Bytes().isEmpty());
        EXPECT_EQ(rig.Sim.CommandCount(), 0);
        EXPECT_EQ(rig.Clock.Elapsed(), before);
    }
}

TEST(StimWaveforms, PointsAndFrequencies) {
    const std::vector<float> hi = Sin2Wave(false);
    const std::vector<float> lo = Sin2Wave(true);
    ASSERT_EQ(hi.size(), 1968u);
    EXPECT_EQ(hi[0], 0.0f);
    EXPECT_NEAR(*std::max_element(hi.begin(), hi.end()), 1.0f, 0.01f);
    EXPECT_FLOAT_EQ(lo[700], 0.05f * hi[700]);
    EXPECT_EQ(DiracWave()[20], 1.0f);
    EXPECT_EQ(DiracWave()[21], 0.0f);
    EXPECT_EQ(SinLowWave().size(), 48u);
    EXPECT_FLOAT_EQ(SinLowWave()[12], 0.05f);
    EXPECT_EQ(DiracWidthToFreq(200), 12500);
    EXPECT_EQ(DiracWidthToFreq(0.01f), 20000000);
    EXPECT_EQ(DiracWidthToFreq(1e12f), 1);
    EXPECT_EQ(Sin2WaveFreq(2000000), 48780);
}

} // namespace
} // namespace korvex
