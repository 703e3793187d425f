// The function generator and the calibrator against the SCPI simulator:
// detection over the pseudo-terminal and TCP, command transcripts, uploads and
// the error queue, and peers that misbehave: detection ends within its
// time-outs, and a generator that stops answering is lost; behind the closed
// gate nothing is searched for.

#include "apps/stimulator/core/hp_func_gen.h"
#include "apps/stimulator/core/m200x_calibrator.h"
#include "lib/settings/user_registry.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "tests/apps/stimulator/stim_rig.h"
#include "tests/support/acqsim/wait_until.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <chrono>
#include <functional>

namespace korvex {
namespace {

using test::TScpiSimulator;
using TKind = TScpiSimulator::TKind;
using TMisbehaviour = TScpiSimulator::TMisbehaviour;

int64_t MSSince(std::chrono::steady_clock::time_point Start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 Start)
        .count();
}

// A generator whose replies are waited for QuickTimeOut ms from its
// initialisation on, in place of ten seconds.
class TQuickGen : public THPFuncGen {
public:
    using THPFuncGen::THPFuncGen;
    static constexpr int QuickTimeOut = 300;
    bool Initialize() override {
        ConnectionInterface().SetTimeOut(QuickTimeOut);
        return THPFuncGen::Initialize();
    }
};

class StimInstruments : public ::testing::Test {
protected:
    test::TStimRig Rig;
    dialogs::TScriptedResponder Boxes;
    dialogs::TScopedMessageService Scope{Boxes};
    QStringList Status;

    template <class T> std::unique_ptr<T> Make(const TInstrumentPorts& Ports) {
        auto instrument = std::make_unique<T>(test::TInstrumentBench::Key(), Ports, &Rig.StimClock);
        instrument->SetOnSendStatus([this](const QString& s) { Status.append(s); });
        return instrument;
    }
    // Waits until the simulator has taken every command sent so far, and drops the
    // "*OPC?" that proved it.
    static QStringList Settled(TIEEE488Instrument& I, TScpiSimulator& Sim) {
        EXPECT_TRUE(I.QuickOPC());
        QStringList c = Sim.Commands();
        c.removeLast();
        return c;
    }
};

TEST_F(StimInstruments, SerialDetectionSkipsADecoyAndKeepsTheFirstAcceptedPort) {
    TScpiSimulator decoy(TKind::k33220A, QStringLiteral("Ostler,DM-45,0,1.0"));
    TScpiSimulator gen(TKind::k33220A);
    const QString decoyPath = decoy.OpenPty();
    const QString genPath = gen.OpenPty();
    decoy.Start();
    gen.Start();
    auto fg = Make<THPFuncGen>(Rig.Ports({Rig.Missing(1), decoyPath, genPath}));
    ASSERT_TRUE(fg->Connect(false, true, false, QString(), QStringLiteral("AUTO")));
    EXPECT_TRUE(fg->Connected());
    EXPECT_EQ(fg->Connection(), QStringLiteral("COM3"));
    EXPECT_EQ(fg->ConnectionInterface().ConnectType(), ctSerial);
    EXPECT_EQ(fg->IDIndex(), 1);
    // Items are separated by commas and blanks, so the maker's two words make
    // the model the third item.
    EXPECT_EQ(fg->IDSerial(), QStringLiteral("33220A"));
    EXPECT_EQ(fg->ConnectionInterface().TimeOut(), 10000);
    EXPECT_EQ(decoy.Commands(), QStringList{QStringLiteral("*IDN?")});
    EXPECT_EQ(Status.mid(0, 3),
              (QStringList{QStringLiteral("Opening port COM1"), QStringLiteral("Can't open COM1"),
                           QStringLiteral("Opening port COM2")}));
    EXPECT_TRUE(Status.contains(
        QStringLiteral("Requesting identification. Please wait. Time out after 1 second...")));
    // Initialise: reset and remote mode, each with its handshake.
    const QStringList c = gen.Commands();
    EXPECT_EQ(c.mid(0, 5), (QStringList{"*IDN?", "*RST", "*OPC?", "SYST:REM", "*OPC?"}));

    // Disconnect forgets the connect type.
    fg->ConnectionInterface().Disconnect();
    EXPECT_EQ(fg->ConnectionInterface().ConnectType(), ctNotConected);
    EXPECT_FALSE(fg->Connected());
}

TEST_F(StimInstruments, AComPortNameTriesOnlyThatPort) {
    TScpiSimulator other(TKind::k33120A);
    TScpiSimulator gen(TKind::k33120A);
    const QString otherPath = other.OpenPty();
    QStringList ports;
    for (int i = 1; i <= 11; ++i)
        ports.append(otherPath);
    ports.append(gen.OpenPty());
    other.Start();
    gen.Start();
    auto fg = Make<THPFuncGen>(Rig.Ports(ports));
    ASSERT_TRUE(fg->Connect(false, true, false, QString(), QStringLiteral("COM12")));
    EXPECT_EQ(fg->Connection(), QStringLiteral("COM12"));
    EXPECT_EQ(other.CommandCount(), 0);
    // Its identification has no serial number: the calibration string gives it.
    EXPECT_EQ(fg->IDSerial(), QStringLiteral("MY99"));
    EXPECT_EQ(Status.first(), QStringLiteral("Opening port COM12"));
}

TEST_F(StimInstruments, TheAutomaticSerialSearchStopsAtCom9) {
    TScpiSimulator gen(TKind::k33120A);
    QStringList ports;
    for (int i = 1; i <= 9; ++i)
        ports.append(Rig.Missing(i));
    ports.append(gen.OpenPty());
    gen.Start();
    auto fg = Make<THPFuncGen>(Rig.Ports(ports));
    EXPECT_FALSE(fg->Connect(false, true, false, QString(), QString()));
    EXPECT_EQ(fg->ConnectionInterface().ConnectType(), ctNotConected);
    EXPECT_EQ(Status.last(), QStringLiteral("Can't open COM9"));
    EXPECT_EQ(gen.CommandCount(), 0);
}

TEST_F(StimInstruments, NetworkScanSkipsADecoyAndSmallNetworksOnly) {
    TScpiSimulator decoy(TKind::k33120A, QStringLiteral("Brindle,DM-45,0,1"));
    TScpiSimulator gen(TKind::k33120A);
    const uint16_t port = decoy.ListenTcp(QStringLiteral("127.0.0.1"));
    ASSERT_NE(port, 0);
    ASSERT_EQ(gen.ListenTcp(QStringLiteral("127.0.0.2"), port), port);
    decoy.Start();
    gen.Start();
    TInstrumentPorts ports = Rig.Ports({}, port);
    uint32_t loopback = 0;
    ASSERT_TRUE(instruments::ParseIPv4(QStringLiteral("127.0.0.0"), loopback));
    ports.Networks = [&] {
        return QList<instruments::TIPv4Network>{{loopback, 0xFFFF0000}, {loopback, 0xFFFFFFFC}};
    };
    auto fg = Make<THPFuncGen>(ports);
    ASSERT_TRUE(fg->Connect(false, false, true, QStringLiteral("*"), QString()));
    EXPECT_EQ(fg->Connection(), QStringLiteral("127.0.0.2:%1").arg(port));
    EXPECT_EQ(fg->ConnectionInterface().ConnectType(), ctSocket);
    EXPECT_EQ(decoy.Commands(), QStringList{QStringLiteral("*IDN?")});
    // The /16 network is not scanned: the first address tried is of the /30.
    QStringList tried = Status.filter(QStringLiteral("Trying IP "));
    EXPECT_EQ(tried,
              (QStringList{"Trying IP 127.0.0.0", "Trying IP 127.0.0.1", "Trying IP 127.0.0.2"}));

    // Only a /16: nothing is scanned.
    Status.clear();
    ports.Networks = [&] { return QList<instruments::TIPv4Network>{{loopback, 0xFFFF0000}}; };
    auto none = Make<THPFuncGen>(ports);
    EXPECT_FALSE(none->Connect(false, false, true, QStringLiteral("*"), QString()));
    EXPECT_TRUE(Status.filter(QStringLiteral("Trying IP")).isEmpty());
}

TEST_F(StimInstruments, UsbSearchComesFirstAndNamesTheResource) {
    // A USB instrument: the sysfs entry of usbtmc0 with its identification, and
    // a device file that leads to the simulator.
    TScpiSimulator gen(TKind::k33220A);
    const QString pty = gen.OpenPty();
    gen.Start();
    TInstrumentPorts ports = Rig.Ports({Rig.Missing(1)});
    ports.UsbTmc.SysClassDir = Rig.Dir.path() + "/usbmisc";
    ports.UsbTmc.DevDir = Rig.Dir.path() + "/dev";
    QDir().mkpath(ports.UsbTmc.SysClassDir + "/usbtmc0/device");
    QDir().mkpath(ports.UsbTmc.DevDir);
    for (auto [name, text] :
         {std::pair{"idVendor", "4711"}, {"idProduct", "0815"}, {"serial", "BR00012345"}}) {
        QFile f(ports.UsbTmc.SysClassDir + "/usbtmc0/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    ASSERT_TRUE(QFile::link(pty, ports.UsbTmc.DevDir + "/usbtmc0"));
    auto fg = Make<THPFuncGen>(ports);
    ASSERT_TRUE(fg->Connect(true, true, true, QStringLiteral("127.0.0.1"), QString()));
    EXPECT_EQ(fg->ConnectionInterface().ConnectType(), ctVisaCom);
    EXPECT_EQ(fg->Connection(), QStringLiteral("USB0::0x4711::0x0815::BR00012345::INSTR"));
    EXPECT_EQ(Status.first(), QStringLiteral("Searching USB devices"));
    EXPECT_TRUE(Status.filter(QStringLiteral("Opening port")).isEmpty());
}

TEST_F(StimInstruments, AReplyWithoutTerminatorComesAfterTheTimeOutOnSerialOnly) {
    TScpiSimulator serial(TKind::k33220A);
    TScpiSimulator tcp(TKind::k33220A);
    const QString path = serial.OpenPty();
    const uint16_t port = tcp.ListenTcp();
    serial.Start();
    tcp.Start();
    auto onSerial = Make<THPFuncGen>(Rig.Ports({path}));
    auto onTcp = Make<THPFuncGen>(Rig.Ports({}, port));
    ASSERT_TRUE(onSerial->Connect(false, true, false, QString(), QStringLiteral("COM1")));
    ASSERT_TRUE(onTcp->Connect(false, false, true, QStringLiteral("127.0.0.1"), QString()));
    for (TScpiSimulator* sim : {&serial, &tcp})
        sim->SetUnterminated(true);
    for (THPFuncGen* fg : {onSerial.get(), onTcp.get()}) {
        fg->ConnectionInterface().SetTimeOut(150);
        ASSERT_TRUE(fg->SendCommand(QStringLiteral("*IDN?")));
    }
    EXPECT_EQ(onSerial->GetReply(),
              QStringLiteral("Brindle Instruments,33220A,BR00012345,2.02-2.02-22-2"));
    EXPECT_EQ(onTcp->GetReply(), QString());
}

TEST_F(StimInstruments, DetectionEndsWithinItsTimeOutsAgainstMisbehavingPeers) {
    // Each peer on COM1 and on the network: a streaming device, a flood, one that
    // answers too late, one that never answers and one that hangs up.
    for (const TMisbehaviour what :
         {TMisbehaviour::kDrip, TMisbehaviour::kFlood, TMisbehaviour::kLate, TMisbehaviour::kSilent,
          TMisbehaviour::kClose}) {
        SCOPED_TRACE(int(what));
        TScpiSimulator sim(TKind::k33220A);
        sim.SetMisbehaviour(what, 0, what == TMisbehaviour::kLate ? 3000 : 20);
        const QString path = sim.OpenPty();
        const uint16_t port = sim.ListenTcp();
        sim.Start();
        auto fg = Make<THPFuncGen>(Rig.Ports({path}, port));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(fg->Connect(false, true, true, QStringLiteral("127.0.0.1"), QString()));
        // One identification time-out on the serial port and 100 ms on the network;
        // the peers would go on for many seconds.
        EXPECT_LT(MSSince(start), TIEEE488DeviceInterface::IdentifyTimeOut + 6000);
        EXPECT_FALSE(fg->Connected());
        EXPECT_TRUE(sim.Commands().contains(QStringLiteral("*IDN?")));
    }
}

TEST_F(StimInstruments, AGeneratorThatAnswersOnlyItsIdentificationIsNotKept) {
    TScpiSimulator sim(TKind::k33220A);
    sim.SetMisbehaviour(TMisbehaviour::kSilent, 1);
    const uint16_t port = sim.ListenTcp();
    sim.Start();
    auto fg = Make<TQuickGen>(Rig.Ports({}, port));
    EXPECT_FALSE(fg->Connect(false, false, true, QStringLiteral("127.0.0.1"), QString()));
    EXPECT_FALSE(fg->Connected());
    // The reset's handshake goes unanswered; nothing more is asked.
    EXPECT_EQ(sim.Commands(), (QStringList{"*IDN?", "*RST", "*OPC?"}));
    EXPECT_TRUE(Status.contains(
        QStringLiteral("Function Generator lost on 127.0.0.1:%1: no reply (command \"*OPC?\").")
            .arg(port)));
}

TEST_F(StimInstruments, ALostGeneratorAnswersEveryLaterQueryAtOnce) {
    struct TRow {
        TMisbehaviour What;
        const char* Reason;
    };
    const TRow rows[] = {{TMisbehaviour::kSilent, "no reply"},
                         {TMisbehaviour::kClose, "connection failed"}};
    for (const bool serial : {true, false}) {
        for (const TRow& row : rows) {
            SCOPED_TRACE(testing::Message() << (serial ? "serial " : "tcp ") << row.Reason);
            TScpiSimulator sim(TKind::k33220A);
            const QString path = sim.OpenPty();
            const uint16_t port = sim.ListenTcp();
            sim.Start();
            auto fg = Make<TQuickGen>(Rig.Ports({path}, port));
            ASSERT_TRUE(fg->Connect(false, serial, !serial, QStringLiteral("127.0.0.1"),
                                    QStringLiteral("COM1")));
            sim.SetMisbehaviour(row.What);
            EXPECT_FALSE(fg->QuickOPC());
            EXPECT_TRUE(fg->Lost());
            EXPECT_FALSE(fg->Connected());
            EXPECT_EQ(fg->ConnectionInterface().LostReason(), QLatin1String(row.Reason));
            EXPECT_EQ(Status.last(),
                      QStringLiteral("Function Generator lost on %1: %2 (command \"*OPC?\").")
                          .arg(fg->Connection(), QLatin1String(row.Reason)));
            // Twenty more queries would wait a time-out each; none reaches the peer.
            const int sent = sim.CommandCount();
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < 10; ++i) {
                EXPECT_FALSE(fg->QuickOPC());
                EXPECT_EQ(fg->ArbWavePeak(QStringLiteral("LOAMPV2")), -1.0f);
            }
            EXPECT_LT(MSSince(start), 20 * TQuickGen::QuickTimeOut / 2);
            EXPECT_EQ(sim.CommandCount(), sent);
        }
    }
}

TEST_F(StimInstruments, ASecondSearchWaitsNoLongerThanTheFirst) {
    TScpiSimulator silent(TKind::k33220A);
    TScpiSimulator gen(TKind::k33220A);
    silent.SetSilent(true);
    const QString silentPath = silent.OpenPty();
    const QString genPath = gen.OpenPty();
    silent.Start();
    gen.Start();
    auto fg = Make<THPFuncGen>(Rig.Ports({silentPath, genPath}));
    QList<int> timeOuts;
    fg->SetOnSendStatus([&](const QString& Text) {
        if (Text.startsWith(QStringLiteral("Opening port")))
            timeOuts.append(fg->ConnectionInterface().TimeOut());
    });
    for (int search = 0; search < 2; ++search) {
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(fg->Connect(false, true, false, QString(), QStringLiteral("AUTO")));
        EXPECT_EQ(fg->Connection(), QStringLiteral("COM2"));
        EXPECT_EQ(fg->ConnectionInterface().TimeOut(), 10000);
        // The silent COM1 costs one identification time-out, not ten seconds.
        EXPECT_LT(MSSince(start), 8000) << search;
    }
    EXPECT_EQ(timeOuts, (QList<int>{1000, 1000, 1000, 1000}));
}

TEST_F(StimInstruments, AReadThatWaitsLetsTheWindowWork) {
    for (const bool serial : {true, false}) {
        TScpiSimulator sim(TKind::k33220A);
        const QString path = sim.OpenPty();
        const uint16_t port = sim.ListenTcp();
        sim.Start();
        // The system's clock: its pump processes the application's events.
        THPFuncGen fg(test::TInstrumentBench::Key(), Rig.Ports({path}, port));
        ASSERT_TRUE(fg.Connect(false, serial, !serial, QStringLiteral("127.0.0.1"),
                               QStringLiteral("COM1")));
        sim.SetMisbehaviour(TMisbehaviour::kLate, 0, 400);
        bool reading = false;
        bool firedDuringRead = false;
        QTimer::singleShot(0, qApp, [&] { firedDuringRead = reading; });
        reading = true;
        EXPECT_TRUE(fg.QuickOPC()) << serial;
        reading = false;
        EXPECT_TRUE(firedDuringRead) << serial;
        // A second exchange asked for while the reply is awaited is refused, not mixed in.
        QTimer::singleShot(0, qApp, [&] { EXPECT_FALSE(fg.QuickOPC()); });
        EXPECT_TRUE(fg.QuickOPC()) << serial;
        QCoreApplication::processEvents();
        EXPECT_TRUE(fg.Connected());
    }
}

// One operation and the commands it sends over a serial line; over TCP every
// "*WAI" of the handshake is an "*OPC?" instead.
struct TTranscript {
    const char* Name;
    TKind Model;
    std::function<void(TIEEE488Instrument&)> Run;
    QStringList Serial;
};

THPFuncGen& Gen(TIEEE488Instrument& I) {
    return static_cast<THPFuncGen&>(I);
}
TM200xCalibrator& Cal(TIEEE488Instrument& I) {
    return static_cast<TM200xCalibrator&>(I);
}

const QList<TTranscript>& Transcripts() {
    static const QList<TTranscript> rows = {
        {"frequency",
         TKind::k33220A,
         [](auto& i) { Gen(i).SetFreq(12500); },
         {"FREQ 12500", "*WAI"}},
        {"amplitude",
         TKind::k33220A,
         [](auto& i) { Gen(i).SetAmp(0.18); },
         {"SOUR:VOLT 0.18", "*WAI"}},
        {"load 50 Ohm",
         TKind::k33220A,
         [](auto& i) { Gen(i).SetOutputLoad(50); },
         {"OUTP:LOAD 50", "*WAI"}},
        {"load infinite",
         TKind::k33220A,
         [](auto& i) { Gen(i).SetOutputLoad(0); },
         {"OUTP:LOAD INF", "*WAI"}},
        {"output on a 33220A",
         TKind::k33220A,
         [](auto& i) { Gen(i).SetOutput(true); },
         {"OUTPut ON", "*WAI"}},
        {"output on a 33120A sends nothing",
         TKind::k33120A,
         [](auto& i) { EXPECT_TRUE(Gen(i).SetOutput(true)); },
         {}},
        {"sine",
         TKind::k33220A,
         [](auto& i) { Gen(i).SetSinFreq(200000, 0.1, 0); },
         {"OUTPut OFF", "*WAI", "APPL:SIN 200000, 0.1, 0", "OUTPut ON", "*WAI"}},
        {"noise",
         TKind::k33120A,
         [](auto& i) { Gen(i).SetNoise(0.5, 0.25); },
         {"APPL:NOIS DEF, 0.5, 0.25"}},
        {"bus-triggered bursts",
         TKind::k33120A,
         [](auto& i) { Gen(i).TriggerModeSingle(true, 3); },
         {"*OPC?", "BM:NCYC 3", "*WAI", "TRIG:SOUR BUS", "*WAI", "BM:SOUR INT", "*WAI",
          "BM:STAT ON", "*WAI", "*OPC?"}},
        {"bursts off",
         TKind::k33120A,
         [](auto& i) { Gen(i).TriggerModeSingle(false, 1); },
         {"*OPC?", "BM:STAT OFF", "*WAI", "TRIG:SOUR IMM", "*WAI", "*OPC?"}},
        {"internal bursts",
         TKind::k33120A,
         [](auto& i) { Gen(i).TriggerModeInternal(10, 5); },
         {"BM:NCYC 5", "*WAI", "BM:PHAS 0", "*WAI", "Volt:OFFS 0", "*WAI", "TRIG:SOUR IMM", "*WAI",
          "BM:SOUR INT", "*WAI", "BM:INT:RATE 10", "*WAI", "BM:STAT ON", "*WAI", "*OPC?"}},
        {"trigger", TKind::k33120A, [](auto& i) { Gen(i).TriggerSingle(); }, {"*TRG", "*WAI"}},
        {"active waveform",
         TKind::k33220A,
         [](auto& i) { Gen(i).ArbWaveSetActive(QStringLiteral("DIRAC"), true); },
         {"FUNC:USER DIRAC", "FUNC:SHAP USER", "OUTPut ON", "*WAI", "*OPC?"}},
        {"delete all waveforms",
         TKind::k33120A,
         [](auto& i) { Gen(i).ArbWaveDeleteAll(); },
         {"FUNC:USER SINC", "FUNC:SHAP USER", "*OPC?", "DATA:DEL:ALL", "*OPC?"}},
        {"display text",
         TKind::k33220A,
         [](auto& i) { i.DisplayMessage(QStringLiteral("I am ready")); },
         {"DISP:TEXT 'I am ready'", "*WAI"}},
        {"calibrator DC",
         TKind::kM2000,
         [](auto& i) { Cal(i).SetDC_V(10, true); },
         {"OUT 10.000000 V", "*WAI", "OPER", "*OPC?"}},
        {"calibrator range lock",
         TKind::kM2000,
         [](auto& i) { Cal(i).SetRangeLock(true); },
         {"RANGELCK ON", "*WAI"}},
        {"calibrator has no display",
         TKind::kM2000,
         [](auto& i) { EXPECT_FALSE(i.DisplayMessage(QStringLiteral("x"))); },
         {}},
    };
    return rows;
}

std::unique_ptr<TIEEE488Instrument> MakeModel(TKind Kind, const TInstrumentPorts& Ports,
                                              const TStimClock& Clock) {
    if (Kind == TKind::kM2000)
        return std::make_unique<TM200xCalibrator>(test::TInstrumentBench::Key(), Ports, &Clock);
    return std::make_unique<THPFuncGen>(test::TInstrumentBench::Key(), Ports, &Clock);
}

TEST_F(StimInstruments, CommandTranscriptsWithWaiOnSerialAndOpcOnTcp) {
    for (const TTranscript& row : Transcripts()) {
        for (const bool serial : {true, false}) {
            if (!serial && row.Model == TKind::kM2000)
                continue; // the calibrator is found on serial ports only
            TScpiSimulator sim(row.Model);
            const QString path = sim.OpenPty();
            const uint16_t port = sim.ListenTcp();
            sim.Start();
            auto inst = MakeModel(row.Model, Rig.Ports({path}, port), Rig.StimClock);
            ASSERT_TRUE(inst->Connect(false, serial, !serial, QStringLiteral("127.0.0.1"),
                                      QStringLiteral("COM1")))
                << row.Name;
            sim.ClearLog();
            row.Run(*inst);
            QStringList expected = row.Serial;
            if (!serial)
                expected.replaceInStrings(QStringLiteral("*WAI"), QStringLiteral("*OPC?"));
            EXPECT_EQ(Settled(*inst, sim), expected) << row.Name << (serial ? " serial" : " tcp");
        }
    }
}

TEST_F(StimInstruments, UploadsInPiecesOf500PointsFromTheEnd) {
    TScpiSimulator sim(TKind::k33220A);
    const uint16_t port = sim.ListenTcp();
    sim.Start();
    auto fg = Make<THPFuncGen>(Rig.Ports({}, port));
    ASSERT_TRUE(fg->Connect(false, false, true, QStringLiteral("127.0.0.1"), QString()));
    QList<QByteArray> writes;
    fg->ConnectionInterface().SetWriteTrace([&](const QByteArray& d) { writes.append(d); });
    const auto pieces = [&](int Count) {
        writes.clear();
        EXPECT_TRUE(fg->ArbWaveLoad(QString(), std::vector<float>(size_t(Count), 0.5f)));
        QList<int> points;
        for (const QByteArray& w : writes) {
            if (w.startsWith("*OPC?"))
                break;
            points.append(int(w.count(',')));
        }
        return points;
    };
    EXPECT_EQ(pieces(1968), (QList<int>{468, 500, 500, 500}));
    EXPECT_TRUE(writes[0].startsWith("DATA VOLATILE,.5,.5"));
    EXPECT_FALSE(writes[2].endsWith("\r\n"));
    EXPECT_TRUE(writes[3].endsWith(".5\r\n"));
    EXPECT_EQ(pieces(400), (QList<int>{400}));

    // A named upload is copied into the non-volatile catalogue.
    sim.ClearLog();
    const std::vector<float> points = {0.5f, -0.25f, 0.0f, 1.0f};
    ASSERT_TRUE(fg->ArbWaveLoad(QStringLiteral("DIRAC"), points));
    EXPECT_EQ(sim.Commands(), (QStringList{"DATA VOLATILE,.5,-.25,.0,1.0", "*OPC?",
                                           "DATA:COPY DIRAC, VOLATILE", "*OPC?", "*OPC?"}));
    EXPECT_TRUE(Status.endsWith(QStringLiteral("Waveform loaded.")));
}

TEST_F(StimInstruments, ErrorQueueIsReadUntilEmptyButNotForEver) {
    TScpiSimulator sim(TKind::k33120A);
    const uint16_t port = sim.ListenTcp();
    sim.Start();
    auto fg = Make<THPFuncGen>(Rig.Ports({}, port));
    ASSERT_TRUE(fg->Connect(false, false, true, QStringLiteral("127.0.0.1"), QString()));
    sim.PushError(QStringLiteral("-113,\"Undefined header\""));
    sim.PushError(QStringLiteral("-222,\"Data out of range\""));
    EXPECT_TRUE(fg->GetError());
    ASSERT_EQ(Boxes.Count(), 1);
    EXPECT_EQ(Boxes.Last().Text, QStringLiteral("Device error: -113,\"Undefined header\"\rDevice "
                                                "error: -222,\"Data out of range\""));

    // A queue that never runs empty ends after a bounded number of entries.
    sim.SetEndlessErrors(true);
    sim.ClearLog();
    EXPECT_FALSE(fg->GetError());
    EXPECT_EQ(sim.Commands().count(QStringLiteral("SYST:ERR?")),
              TIEEE488Instrument::MaxErrorEntries);
    EXPECT_EQ(Boxes.Last().Text.count(QStringLiteral("Device error: ")),
              TIEEE488Instrument::MaxErrorEntries);
    EXPECT_EQ(Status.last(), QStringLiteral("Checking for error messages complete."));

    // A device that does not answer the error query.
    sim.SetEndlessErrors(false);
    sim.SetSilent(true);
    fg->ConnectionInterface().SetTimeOut(100);
    EXPECT_FALSE(fg->GetError());
    EXPECT_EQ(Boxes.Last().Text,
              QStringLiteral("Device error detected. Time out while receiving error code."));
    // It is lost, and found again by the next search.
    EXPECT_TRUE(fg->Lost());
    sim.SetSilent(false);
    ASSERT_TRUE(fg->Connect(false, false, true, QStringLiteral("127.0.0.1"), QString()));
    sim.SetEndlessErrors(true);

    // The self test refuses to run on a device whose queue does not run empty.
    EXPECT_FALSE(fg->SelfTest());
    EXPECT_EQ(Boxes.Last().Text, QStringLiteral("Instrument does not work properly."));
    sim.SetEndlessErrors(false);
    EXPECT_TRUE(fg->SelfTest());
    EXPECT_EQ(Status.last(), QStringLiteral("Self test OK."));
}

TEST_F(StimInstruments, VoltageRangeAndTheCalibratorsReadBack) {
    TScpiSimulator gen(TKind::k33120A);
    TScpiSimulator cal(TKind::kM2000);
    const uint16_t port = gen.ListenTcp();
    const QString path = cal.OpenPty();
    gen.Start();
    cal.Start();
    auto fg = Make<THPFuncGen>(Rig.Ports({}, port));
    ASSERT_TRUE(fg->Connect(false, false, true, QStringLiteral("127.0.0.1"), QString()));
    double lo = -1;
    double hi = -1;
    ASSERT_TRUE(fg->CurrentVoltageRange(lo, hi));
    EXPECT_DOUBLE_EQ(lo, 0.010);
    EXPECT_DOUBLE_EQ(hi, 10.000);

    auto m = Make<TM200xCalibrator>(Rig.Ports({path}));
    ASSERT_TRUE(m->Connect(false, true, false, QString(), QString()));
    EXPECT_EQ(m->IDSerial(), QStringLiteral("512003"));
    EXPECT_EQ(m->ConnectionInterface().Terminator(), QStringLiteral("\r"));
    ASSERT_TRUE(m->SetDC_V(-2.5, true));
    EXPECT_FLOAT_EQ(m->GetOutputValue(), -2.5f);
    EXPECT_FALSE(m->Refused());
    // An error entry in place of the value is no value (its "-113" least of all)
    // and is named with the reply.
    cal.SetMisbehaviour(TScpiSimulator::TMisbehaviour::kError);
    EXPECT_FLOAT_EQ(m->GetOutputValue(), 0.0f);
    EXPECT_EQ(m->Refusal(), QStringLiteral("M200x Calibrator on COM1 answered \"OUT?\" with "
                                           "-113,\"Undefined header\"."));
}

TEST_F(StimInstruments, PortsFromTheSettings) {
    const TInstrumentPorts defaults = TInstrumentPorts::FromSettings();
    EXPECT_EQ(defaults.ComPorts.size(), 9);
    EXPECT_EQ(defaults.ComPortDevice(QStringLiteral("COM1")), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(defaults.MarkerDevice, QStringLiteral("/dev/parport0"));
    {
        auto reg = TUserRegistry::CreateGeneral(QStringLiteral("FuncGenInterface"), true);
        reg->WriteString(QStringLiteral("SerialPorts"),
                         QStringLiteral("/dev/ttyUSB0;/dev/ttyUSB1"));
        reg->WriteString(QStringLiteral("MarkerAdapter"), QStringLiteral("/dev/parport1"));
    }
    const TInstrumentPorts set = TInstrumentPorts::FromSettings();
    EXPECT_EQ(set.ComPortDevice(QStringLiteral("COM2")), QStringLiteral("/dev/ttyUSB1"));
    EXPECT_EQ(set.ComPortDevice(QStringLiteral("COM3")), QString());
    EXPECT_EQ(set.ComPortDevice(QStringLiteral("com1")), QString());
    EXPECT_EQ(set.MarkerDevice, QStringLiteral("/dev/parport1"));
}

// Behind the closed gate no device is searched for, over any interface: the
// calibrator found stays connected, nothing is told, and what leaves it at rest
// still reaches it.
TEST_F(StimInstruments, BehindTheClosedGateNothingIsSearchedForAndTheDeviceStays) {
    TScpiSimulator cal(TKind::kM2000);
    const QString path = cal.OpenPty();
    cal.Start();
    const TInstrumentPorts ports = Rig.Ports({path});
    auto m = Make<TM200xCalibrator>(ports);
    ASSERT_TRUE(m->Connect(false, true, false, QString(), QString()));
    ASSERT_TRUE(m->SetDC_V(2.5, true));
    ports.Gate->Close();
    Status.clear();
    const int commands = cal.CommandCount();
    const struct {
        bool Visa, Com, Tcp;
        const char* ComPort;
    } tries[] = {{true, false, false, ""},
                 {false, true, false, ""},
                 {false, true, false, "COM1"},
                 {false, false, true, ""}};
    for (const auto& t : tries) {
        EXPECT_FALSE(m->Connect(t.Visa, t.Com, t.Tcp, QStringLiteral("127.0.0.1"),
                                QString::fromLatin1(t.ComPort)));
        EXPECT_TRUE(m->Connected());
    }
    EXPECT_EQ(Status, QStringList());
    EXPECT_EQ(cal.CommandCount(), commands);
    EXPECT_EQ(m->Connection(), QStringLiteral("COM1"));
    EXPECT_TRUE(m->SetDC_V(0, false));
    EXPECT_TRUE(test::WaitUntil([&] { return cal.DCOutput() == 0.0; }));
}

} // namespace
} // namespace korvex
