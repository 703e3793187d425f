// The line transports on a pseudo-terminal, a loopback socket and a fake sysfs
// tree: replies, time-outs, the serial settings and the USB resource names, and
// peers that drip bytes without a line end, flood or answer late.

#include "platform/instruments/marker_port.h"
#include "platform/instruments/network_scan.h"
#include "platform/instruments/serial_port.h"
#include "platform/instruments/tcp_transport.h"
#include "platform/instruments/usbtmc.h"
#include "tests/support/instsim/scpi_simulator.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace korvex::instruments {
namespace {

using test::TScpiSimulator;
using TMisbehaviour = TScpiSimulator::TMisbehaviour;

int64_t MSSince(std::chrono::steady_clock::time_point Start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 Start)
        .count();
}

// A serial port on the simulator's pseudo-terminal, or a loopback connection.
std::unique_ptr<TLineTransport> OpenTo(TScpiSimulator& Sim, bool Serial) {
    if (Serial) {
        auto port = std::make_unique<TSerialPort>();
        const QString path = Sim.OpenPty();
        Sim.Start();
        EXPECT_TRUE(port->Open(path));
        EXPECT_TRUE(port->Apply({}));
        return port;
    }
    const uint16_t number = Sim.ListenTcp();
    Sim.Start();
    auto socket = std::make_unique<TTcpTransport>();
    EXPECT_TRUE(socket->Connect(QStringLiteral("127.0.0.1"), number, 2000));
    return socket;
}

TEST(SerialPort, ReadsAReplyUpToItsTerminator) {
    TScpiSimulator sim(TScpiSimulator::TKind::k33220A);
    const QString path = sim.OpenPty();
    sim.Start();
    TSerialPort port;
    ASSERT_TRUE(port.Open(path));
    ASSERT_TRUE(port.Apply({}));
    ASSERT_TRUE(port.Send("*IDN?\r\n"));
    const TReadResult r = port.ReadLine("\n", 2000);
    EXPECT_EQ(r.Status, TReadStatus::rsData);
    EXPECT_EQ(r.Data, QByteArray("Brindle Instruments,33220A,BR00012345,2.02-2.02-22-2\n"));
}

// The last command written before the port is let go (a calibrator set to
// zero and unlocked, then freed) reaches the device: a purge and a close drop
// what waits to be read, not what was written. The simulator reads only once
// the port has been closed.
TEST(SerialPort, APurgeAndACloseKeepWhatWasWritten) {
    for (const bool purge : {true, false}) {
        SCOPED_TRACE(purge ? "purge, then close" : "close");
        TScpiSimulator sim(TScpiSimulator::TKind::kM2000);
        const QString path = sim.OpenPty();
        {
            TSerialPort port;
            ASSERT_TRUE(port.Open(path));
            ASSERT_TRUE(port.Apply({}));
            ASSERT_TRUE(port.Send("RANGELCK OFF\r\n*WAI\r\n"));
            if (purge)
                port.Purge();
        }
        sim.Start();
        const auto start = std::chrono::steady_clock::now();
        while (sim.CommandCount() < 2 && MSSince(start) < 10000)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(sim.Commands(), (QStringList{"RANGELCK OFF", "*WAI"}));
    }
}

TEST(SerialPort, ReturnsAReplyWithoutTerminatorAfterTheTimeOut) {
    TScpiSimulator sim(TScpiSimulator::TKind::k33220A);
    const QString path = sim.OpenPty();
    sim.SetUnterminated(true);
    sim.Start();
    TSerialPort port;
    ASSERT_TRUE(port.Open(path));
    ASSERT_TRUE(port.Apply({}));
    ASSERT_TRUE(port.Send("*OPC?\r\n"));
    const TReadResult r = port.ReadLine("\n", 150);
    EXPECT_EQ(r.Status, TReadStatus::rsTimeOut);
    EXPECT_EQ(r.Data, QByteArray("1"));
}

TEST(LineTransport, AReadEndsByItsTimeOutFromItsStartAndAFloodIsAnIOError) {
    // A peer that sends a byte every 20 ms would keep a time-out that starts
    // again with every byte from ever running out; a flood would fill memory.
    struct TRow {
        TMisbehaviour What;
        int TimeOutMS;
        TReadStatus Status;
    };
    const TRow rows[] = {
        {TMisbehaviour::kDrip, 300, TReadStatus::rsTimeOut},
        {TMisbehaviour::kFlood, 8000, TReadStatus::rsIOError},
    };
    for (const bool serial : {true, false}) {
        for (const TRow& row : rows) {
            SCOPED_TRACE(testing::Message() << (serial ? "serial " : "tcp ") << int(row.What));
            TScpiSimulator sim(TScpiSimulator::TKind::k33220A);
            sim.SetMisbehaviour(row.What, 0, 20);
            std::unique_ptr<TLineTransport> t = OpenTo(sim, serial);
            ASSERT_TRUE(t->Send("*IDN?\r\n"));
            const auto start = std::chrono::steady_clock::now();
            const TReadResult r = t->ReadLine("\n", row.TimeOutMS);
            EXPECT_EQ(r.Status, row.Status);
            // Generous: the peers go on for many seconds more.
            EXPECT_LT(MSSince(start), row.TimeOutMS + 4000);
            if (row.What == TMisbehaviour::kDrip) {
                EXPECT_TRUE(r.Data.startsWith("+0.0001,")) << r.Data.constData();
            } else {
                EXPECT_TRUE(r.Data.isEmpty());
            }
            EXPECT_LE(r.Data.size(), TLineTransport::MaxReplyLength);
        }
    }
}

TEST(LineTransport, AReadThatWaitsCallsItsWaitingHandler) {
    for (const bool serial : {true, false}) {
        TScpiSimulator sim(TScpiSimulator::TKind::k33120A);
        sim.SetMisbehaviour(TMisbehaviour::kLate, 0, 300);
        std::unique_ptr<TLineTransport> t = OpenTo(sim, serial);
        int calls = 0;
        t->SetOnWaiting([&calls] { ++calls; });
        ASSERT_TRUE(t->Send("*OPC?\r\n"));
        const TReadResult r = t->ReadLine("\n", 5000);
        EXPECT_EQ(r.Data, QByteArray("1\n"));
        // The reply came no sooner than 300 ms later: 25 ms slices at least a few times.
        EXPECT_GE(calls, 3) << serial;
    }
}

// A read given up while it waits (the program ends) ends at once, not at the
// reply 5 s later nor at its time-out, and hands out nothing of the reply.
TEST(LineTransport, AReadGivenUpWhileItWaitsEndsAtOnce) {
    for (const bool serial : {true, false}) {
        TScpiSimulator sim(TScpiSimulator::TKind::k33120A);
        sim.SetMisbehaviour(TMisbehaviour::kLate, 0, 5000);
        std::unique_ptr<TLineTransport> t = OpenTo(sim, serial);
        int calls = 0;
        bool abandoned = false;
        t->SetOnWaiting([&] { abandoned = ++calls == 3; });
        t->SetAbandoned([&] { return abandoned; });
        ASSERT_TRUE(t->Send("*OPC?\r\n"));
        const auto start = std::chrono::steady_clock::now();
        const TReadResult r = t->ReadLine("\n", 10000);
        EXPECT_EQ(r.Status, TReadStatus::rsAbandoned) << serial;
        EXPECT_TRUE(r.Data.isEmpty());
        // The handler that gave the read up was the last one called.
        EXPECT_EQ(calls, 3) << serial;
        EXPECT_LT(MSSince(start), 4000) << serial;
        // A read asked once it is given up does not wait at all.
        calls = 0;
        EXPECT_EQ(t->ReadBytes(2, 10000).Status, TReadStatus::rsAbandoned);
        EXPECT_EQ(calls, 0);
    }
}

TEST(SerialPort, GivesBackTheTerminalSettingsFoundAtOpen) {
    TScpiSimulator sim(TScpiSimulator::TKind::k33220A);
    const QString path = sim.OpenPty();
    const int observer = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOCTTY);
    ASSERT_GE(observer, 0);
    // A terminal as a login shell leaves it: canonical input with echo, 4800 baud.
    termios before{};
    ASSERT_EQ(::tcgetattr(observer, &before), 0);
    before.c_lflag |= ICANON | ECHO;
    ::cfsetispeed(&before, B4800);
    ::cfsetospeed(&before, B4800);
    ASSERT_EQ(::tcsetattr(observer, TCSANOW, &before), 0);
    for (const bool byDestructor : {false, true}) {
        {
            TSerialPort port;
            ASSERT_TRUE(port.Open(path));
            ASSERT_TRUE(port.Apply({}));
            termios raw{};
            ASSERT_EQ(::tcgetattr(observer, &raw), 0);
            EXPECT_FALSE(raw.c_lflag & ICANON);
            EXPECT_EQ(::cfgetospeed(&raw), speed_t(B9600));
            if (!byDestructor)
                port.Close();
        }
        termios after{};
        ASSERT_EQ(::tcgetattr(observer, &after), 0);
        EXPECT_TRUE(after.c_lflag & ICANON) << byDestructor;
        EXPECT_TRUE(after.c_lflag & ECHO) << byDestructor;
        EXPECT_EQ(::cfgetospeed(&after), speed_t(B4800)) << byDestructor;
    }
    ::close(observer);
}

TEST(SerialPort, AppliesTheLineSettingsAndOpensExclusively) {
    TScpiSimulator sim(TScpiSimulator::TKind::kM2000);
    const QString path = sim.OpenPty();
    // A descriptor opened before the port sees the terminal's settings.
    const int observer = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOCTTY);
    ASSERT_GE(observer, 0);
    TSerialPort port;
    ASSERT_TRUE(port.Open(path));
    TSerialSettings s;
    s.StopBits = 2;
    s.XonXoffOutput = true;
    ASSERT_TRUE(port.Apply(s));
    termios t{};
    ASSERT_EQ(::tcgetattr(observer, &t), 0);
    ::close(observer);
    EXPECT_EQ(::cfgetospeed(&t), speed_t(B9600));
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_FALSE(t.c_cflag & PARENB);
    EXPECT_TRUE(t.c_iflag & IXON);
    EXPECT_FALSE(t.c_iflag & IXOFF);
    // A second open of the same terminal is refused while the first holds it.
    TSerialPort second;
    EXPECT_FALSE(second.Open(path));
    port.Close();
    EXPECT_TRUE(second.Open(path));
    s.Baud = 12345;
    EXPECT_FALSE(second.Apply(s));
}

TEST(TcpTransport, ConnectsToALoopbackPeerAndRefusesAClosedPort) {
    auto sim = std::make_unique<TScpiSimulator>(TScpiSimulator::TKind::k33120A);
    const uint16_t port = sim->ListenTcp();
    ASSERT_NE(port, 0);
    sim->Start();
    TTcpTransport t;
    ASSERT_TRUE(t.Connect(QStringLiteral("127.0.0.1"), port, 500));
    ASSERT_TRUE(t.Send("*IDN?\r\n"));
    EXPECT_EQ(t.ReadLine("\n", 2000).Data, QByteArray("BRINDLE,33120A,0,7.0-5.0-1.0\n"));
    sim.reset();
    EXPECT_EQ(t.ReadLine("\n", 200).Status, TReadStatus::rsIOError);
    TTcpTransport closed;
    EXPECT_FALSE(closed.Connect(QStringLiteral("127.0.0.1"), port, 200));
    EXPECT_FALSE(closed.Connect(QStringLiteral("no address"), port, 200));
}

TEST(NetworkScan, ScansOnlyNetworksOfTwoTo256Addresses) {
    struct TRow {
        const char* Name;
        uint32_t Mask;
        int Count;
        const char* First;
        const char* Last;
    };
    const TRow rows[] = {
        {"/24", 0xFFFFFF00, 256, "192.168.7.0", "192.168.7.255"},
        {"/30", 0xFFFFFFFC, 4, "192.168.7.4", "192.168.7.7"},
        {"/16 is too large", 0xFFFF0000, 0, "", ""},
        {"/32 is a single address", 0xFFFFFFFF, 0, "", ""},
    };
    uint32_t address = 0;
    ASSERT_TRUE(ParseIPv4(QStringLiteral("192.168.7.5"), address));
    for (const TRow& row : rows) {
        const QStringList hosts = NetworkHosts({address, row.Mask});
        ASSERT_EQ(hosts.size(), row.Count) << row.Name;
        if (row.Count) {
            EXPECT_EQ(hosts.first(), QLatin1String(row.First)) << row.Name;
            EXPECT_EQ(hosts.last(), QLatin1String(row.Last)) << row.Name;
        }
    }
}

TEST(UsbTmc, NamesEachDeviceByItsUsbIdentification) {
    QTemporaryDir dir;
    const QString sys = dir.path() + "/usbmisc";
    const auto device = [&](const QString& Name, const char* Vendor, const char* Product,
                            const char* Serial) {
        QDir().mkpath(sys + "/" + Name + "/device");
        for (auto [file, text] :
             {std::pair{"idVendor", Vendor}, {"idProduct", Product}, {"serial", Serial}}) {
            QFile f(sys + "/" + Name + "/" + file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(text) + "\n");
        }
    };
    device("usbtmc1", "4711", "0815", "BR00012345");
    device("usbtmc0", "0957", "0400", "my1");
    QDir().mkpath(sys + "/hiddev0");
    const QList<TUsbTmcResource> r = UsbTmcResources({sys, "/dev"});
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].Resource, QStringLiteral("USB0::0x0957::0x0400::my1::INSTR"));
    EXPECT_EQ(r[0].DevicePath, QStringLiteral("/dev/usbtmc0"));
    EXPECT_EQ(r[1].Resource, QStringLiteral("USB0::0x4711::0x0815::BR00012345::INSTR"));
    EXPECT_TRUE(UsbTmcAvailable({sys, "/dev"}));
    EXPECT_FALSE(UsbTmcAvailable({dir.path() + "/none", "/dev"}));
}

// A stand-in for the kernel driver on the simulator's pseudo-terminal whose
// transfers, as the driver's do, wait for the device far longer than a
// waiting slice: 1.5 s at least when nothing comes.
long SlowDriverTransfer(int Fd, char* Buffer, long Size, int TimeOutMS) {
    pollfd p{Fd, POLLIN, 0};
    int r;
    do {
        r = ::poll(&p, 1, std::max(TimeOutMS, 1500));
    } while (r < 0 && errno == EINTR);
    if (r < 0)
        return -1;
    if (r == 0)
        return 0;
    const ssize_t n = ::read(Fd, Buffer, size_t(Size));
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return 0;
    return n > 0 ? long(n) : -1;
}

TEST(UsbTmc, AReadWaitsInTheSlicesAndUpToTheDeadlineOfTheOtherTransports) {
    TScpiSimulator sim(TScpiSimulator::TKind::k33220A);
    const QString path = sim.OpenPty();
    // Every reply comes 300 ms late.
    sim.SetMisbehaviour(TMisbehaviour::kLate, 0, 300);
    sim.Start();
    TUsbTmcTransport usb(&SlowDriverTransfer);
    ASSERT_TRUE(usb.Open(path));
    int calls = 0;
    usb.SetOnWaiting([&calls] { ++calls; });

    // The read ends at its deadline, though a transfer still waits.
    ASSERT_TRUE(usb.SendMessage("*OPC?\n", true));
    const auto start = std::chrono::steady_clock::now();
    const TReadResult late = usb.ReadLine("\n", 200);
    EXPECT_EQ(late.Status, TReadStatus::rsTimeOut);
    EXPECT_LT(MSSince(start), 1200) << "the read waited for the transfer";
    EXPECT_GE(calls, 2);
    // What that transfer brings is the next read's.
    const TReadResult kept = usb.ReadLine("\n", 5000);
    EXPECT_EQ(kept.Data, QByteArray("1\n"));

    // Meanwhile the window's messages are processed every slice.
    calls = 0;
    ASSERT_TRUE(usb.SendMessage("*OPC?\n", true));
    const TReadResult r = usb.ReadLine("\n", 5000);
    EXPECT_EQ(r.Data, QByteArray("1\n"));
    EXPECT_GE(calls, 3);
}

TEST(PpdevMarkerPort, AFileThatIsNoParallelPortCannotBeOpened) {
    QTemporaryDir dir;
    QFile plain(dir.path() + "/parport0");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    for (const QString& path : {plain.fileName(), dir.path() + "/none"}) {
        TPpdevMarkerPort port(path);
        EXPECT_EQ(port.Open(), TMarkerOpen::moCannotOpen);
        EXPECT_FALSE(port.IsOpen());
        EXPECT_EQ(port.Write(0xFE), 0);
        EXPECT_EQ(port.DevicePath(), path);
        // The system's reason: the device is missing, or the file takes no claim.
        EXPECT_EQ(port.OpenError(), path == plain.fileName()
                                        ? QString::fromLocal8Bit(std::strerror(ENOTTY))
                                        : QString::fromLocal8Bit(std::strerror(ENOENT)));
    }
}

} // namespace
} // namespace korvex::instruments
