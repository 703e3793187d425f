#include "apps/stimulator/core/ieee488_device_interface.h"

#include "apps/stimulator/core/ieee488_instrument.h"
#include "apps/stimulator/core/stim_clock.h"
#include "platform/instruments/serial_port.h"
#include "platform/instruments/tcp_transport.h"
#include "platform/instruments/usbtmc.h"
#include "platform/rtl/ansi.h"
#include "platform/rtl/format.h"

#include <algorithm>
#include <chrono>

namespace korvex {

using namespace instruments;

namespace {

// Time-out of a connect to a network address while searching.
constexpr int TcpConnectTimeOut = 100;
// Time-out of each write to a serial port.
constexpr int SerialWriteTimeOut = 100;

// Clears the flag at the end of a scope, also when an exception leaves it.
struct TFlagGuard {
    bool& Flag;
    ~TFlagGuard() { Flag = false; }
};

const QString NoReply = QStringLiteral("no reply");
const QString ConnectionFailed = QStringLiteral("connection failed");

} // namespace

TIEEE488DeviceInterface::TIEEE488DeviceInterface(TIEEE488Instrument& AOwner,
                                                 TInstrumentPorts APorts)
    : FOwner(&AOwner), FPorts(std::move(APorts)) {}

TIEEE488DeviceInterface::~TIEEE488DeviceInterface() {
    Disconnect();
}

bool TIEEE488DeviceInterface::Connect(bool TryVisa, bool TryCom, bool TryTCPIP, const QString& IP,
                                      const QString& ComPort) {
    // The old device would be closed under the read that waits; a program that
    // ends searches for nothing, and neither does a search stopped already.
    if (FReading || Closed() || (FSearchStop && FSearchStop()))
        return false;
    FConnecting = true;
    FLost = false;
    FLostReason.clear();
    FLostCommand.clear();
    FOwedReplies = 0;
    // A search after a successful one waits no longer than the first.
    FTimeOut = IdentifyTimeOut;
    FSessionTimeOut = 100;
    bool result = false;
    {
        TFlagGuard guard{FConnecting};
        result = TryVisa && ConnectVisa();
        if (!result && TryCom && !SearchEnds())
            result = ConnectSerial(ComPort);
        if (!result && TryTCPIP && !SearchEnds())
            result = ConnectTcp(IP);
    }
    if (result) {
        SetTimeOut(10000);
        FOwner->Initialize();
        // A device that answers its identification and then nothing more is no
        // instrument to keep.
        if (FLost) {
            Disconnect();
            result = false;
        }
    } else {
        FConnectType = ctNotConected;
    }
    return result;
}

void TIEEE488DeviceInterface::Disconnect() {
    if (FReading) {
        FDisconnectPending = true;
        MarkLost(ConnectionFailed);
        return;
    }
    FLost = false;
    FLostReason.clear();
    FLostCommand.clear();
    if (FComPort) {
        FComPort->Purge();
        FComPort.reset();
    }
    FUsb.reset();
    FSocket.reset();
    FConnectType = ctNotConected;
}

void TIEEE488DeviceInterface::SetTimeOut(int Value) {
    FTimeOut = Value;
    // The serial port's own time-out of each write stays short whatever the reply
    // time-out is; a reply is waited for up to FTimeOut.
    if (FComPort)
        FComPort->SetWriteTimeOut(300);
    FSessionTimeOut = Value;
}

TLineTransport* TIEEE488DeviceInterface::Transport() const {
    switch (FConnectType) {
    case ctSerial:
        return FComPort.get();
    case ctVisaCom:
        return FUsb.get();
    case ctSocket:
        return FSocket.get();
    case ctNotConected:
        break;
    }
    return nullptr;
}

int TIEEE488DeviceInterface::ReplyTimeOut() const {
    return FConnectType == ctSerial ? FTimeOut : FSessionTimeOut;
}

void TIEEE488DeviceInterface::WatchWaits(TLineTransport& Transport) {
    Transport.SetOnWaiting([this] { FOwner->Clock().Pump(); });
    // The window that closes while a reply is awaited ends the wait at once, and
    // so does a Stop while a search waits for an identification.
    Transport.SetAbandoned([this] {
        return (!FReadBegunClosed && Closed()) || (FConnecting && FSearchStop && FSearchStop());
    });
}

bool TIEEE488DeviceInterface::Closed() const {
    return FPorts.Gate && FPorts.Gate->Closed();
}

bool TIEEE488DeviceInterface::SearchEnds() const {
    return Closed() || (FSearchStop && FSearchStop());
}

void TIEEE488DeviceInterface::MarkLost(const QString& Reason) {
    if (FConnecting || FConnectType == ctNotConected || FLost)
        return;
    FLostReason = Reason;
    FLostCommand = FCommand;
    // Told while the device still counts as connected, so that the status goes out.
    FOwner->SendStatusMessage(LostMessage());
    FLost = true;
}

QString TIEEE488DeviceInterface::LostMessage() const {
    if (FLostReason.isEmpty())
        return {};
    if (FLostCommand.isEmpty())
        return rtl::Format(QStringLiteral("%s lost on %s: %s."),
                           {FOwner->IDDescription(), FConnection, FLostReason});
    return rtl::Format(QStringLiteral("%s lost on %s: %s (command \"%s\")."),
                       {FOwner->IDDescription(), FConnection, FLostReason, FLostCommand});
}

bool TIEEE488DeviceInterface::ConnectVisa() {
    FConnectType = ctVisaCom;
    FUsb.reset();
    const QList<TUsbTmcResource> resources = UsbTmcResources(FPorts.UsbTmc);
    FOwner->SendStatusMessage(QStringLiteral("Searching USB devices"));
    for (const TUsbTmcResource& r : resources) {
        if (SearchEnds())
            break;
        auto usb = std::make_unique<TUsbTmcTransport>();
        if (!usb->Open(r.DevicePath))
            continue;
        if (!FTerminator.isEmpty())
            usb->SetTermChar(char(FTerminator[0].toLatin1()));
        WatchWaits(*usb);
        FUsb = std::move(usb);
        FSessionTimeOut = 100;
        if (FOwner->RequestSystemID()) {
            FConnection = r.Resource;
            return true;
        }
        FUsb.reset();
    }
    return false;
}

bool TIEEE488DeviceInterface::ConnectSerial(const QString& ComPort) {
    if (ComPort.startsWith(QStringLiteral("COM"))) {
        const int n = TInstrumentPorts::ComPortNumber(ComPort);
        return n > 0 && OpenComPort(n);
    }
    for (int n = 1; n <= 9 && !SearchEnds(); ++n) {
        if (OpenComPort(n))
            return true;
    }
    return false;
}

bool TIEEE488DeviceInterface::OpenComPort(int N) {
    const QString name = QStringLiteral("COM%1").arg(N);
    FOwner->SendStatusMessage(QStringLiteral("Opening port ") + name);
    Disconnect();
    const QString device = FPorts.ComPortDevice(name);
    auto port = std::make_unique<TSerialPort>();
    TSerialSettings settings;
    FOwner->SetupComState(settings);
    if (device.isEmpty() || !port->Open(device) || !port->Apply(settings)) {
        FOwner->SendStatusMessage(QStringLiteral("Can't open ") + name);
        return false;
    }
    port->SetWriteTimeOut(SerialWriteTimeOut);
    WatchWaits(*port);
    FComPort = std::move(port);
    FConnection = name;
    FConnectType = ctSerial;
    if (FOwner->RequestSystemID())
        return true;
    Disconnect();
    return false;
}

bool TIEEE488DeviceInterface::ConnectTcp(const QString& IP) {
    FConnectType = ctSocket;
    FSessionTimeOut = 100;
    const bool result = IP == QStringLiteral("*") ? ScanLocalNetworks() : TryTcpHost(IP);
    if (!result)
        FSocket.reset();
    return result;
}

bool TIEEE488DeviceInterface::ScanLocalNetworks() {
    for (const TIPv4Network& network : FPorts.ListNetworks()) {
        for (const QString& host : NetworkHosts(network)) {
            if (SearchEnds())
                return false;
            if (TryTcpHost(host))
                return true;
        }
    }
    return false;
}

bool TIEEE488DeviceInterface::TryTcpHost(const QString& Host) {
    FOwner->SendStatusMessage(QStringLiteral("Trying IP ") + Host);
    auto socket = std::make_unique<TTcpTransport>();
    if (!socket->Connect(Host, FPorts.TcpPort, TcpConnectTimeOut))
        return false;
    WatchWaits(*socket);
    FSocket = std::move(socket);
    if (FOwner->RequestSystemID()) {
        FConnection = QStringLiteral("%1:%2").arg(Host).arg(FPorts.TcpPort);
        return true;
    }
    FSocket.reset();
    return false;
}

bool TIEEE488DeviceInterface::WriteLine(const QString& Text, bool LineEnd) {
    TLineTransport* t = Transport();
    if (!t || FLost || FReading)
        return false;
    // Behind a closed gate only the lines of a command that leaves the instrument
    // at rest go out (a handshake names its command).
    if (Closed() && !FOwner->LeavesAtRest(FCommand))
        return false;
    // A USB message ends with the transfer's end flag; a line end marks it for a
    // device file that stands in for a USB instrument as well.
    QByteArray data = rtl::StringToAnsi(Text);
    if (LineEnd)
        data += FConnectType == ctVisaCom ? QByteArray("\n") : QByteArray("\r\n");
    if (FWriteTrace)
        FWriteTrace(data);
    const bool sent = FConnectType == ctVisaCom ? FUsb->SendMessage(data, LineEnd) : t->Send(data);
    if (!sent)
        MarkLost(ConnectionFailed);
    return sent;
}

TReadResult TIEEE488DeviceInterface::ReadClosed(TLineTransport& Transport) {
    const QByteArray terminator = rtl::StringToAnsi(FTerminator);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(ClosedReplyTimeOut);
    const auto left = [&deadline] {
        return int(std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(
                                            deadline - std::chrono::steady_clock::now())
                                            .count()));
    };
    // The replies to reads given up come first: the one awaited is the next.
    while (FOwedReplies > 0) {
        TReadResult owed = Transport.ReadLine(terminator, left());
        if (!owed.Ok())
            return owed;
        --FOwedReplies;
    }
    return Transport.ReadLine(terminator, std::min(left(), ReplyTimeOut()));
}

QString TIEEE488DeviceInterface::ReadLine() {
    TLineTransport* t = Transport();
    if (!t || FLost || FReading)
        return {};
    // Behind the closed gate only the reply to a command that leaves the
    // instrument at rest is awaited, and briefly.
    const bool closed = Closed();
    if (closed && !FOwner->LeavesAtRest(FCommand))
        return {};
    TReadResult r;
    {
        FReading = true;
        FReadBegunClosed = closed;
        TFlagGuard guard{FReading};
        r = closed ? ReadClosed(*t) : t->ReadLine(rtl::StringToAnsi(FTerminator), ReplyTimeOut());
    }
    if (FDisconnectPending) {
        FDisconnectPending = false;
        Disconnect();
        return {};
    }
    // Given up because the program ends: the device did not fail, and its reply
    // still comes.
    if (r.Status == TReadStatus::rsAbandoned) {
        ++FOwedReplies;
        return {};
    }
    // The program ends: a device that does not answer in time is not lost, so
    // that the rest of what leaves it at rest still goes out.
    if (closed)
        return r.Ok() ? rtl::AnsiToString(r.Data) : QString();
    if (r.Status == TReadStatus::rsIOError) {
        MarkLost(ConnectionFailed);
        return {};
    }
    // Every read follows a query: a time-out without a byte is a device that no
    // longer answers. A serial line or USB device hands out a reply without its
    // terminator as it came.
    if (r.Status == TReadStatus::rsTimeOut && (FConnectType == ctSocket || r.Data.isEmpty())) {
        MarkLost(NoReply);
        return {};
    }
    return rtl::AnsiToString(r.Data);
}

} // namespace korvex
