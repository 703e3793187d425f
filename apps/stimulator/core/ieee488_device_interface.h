#pragma once

// The line transport between one instrument and its device. The device is found
// while connecting: every candidate (USB instrument, serial port, network
// address) is opened and asked for its identification, and the first that names
// one of the instrument's models is kept. The USB instruments are those of the
// kernel's USBTMC driver; they take the place of the VISA resources.
//
// A device that fails once connected (an I/O error, a closed connection, no
// reply to a query within the time-out) is lost: it counts as not connected and
// every later write and read fails at once, until the next Connect. Every read
// processes the window's messages while it waits; a write or read asked for from
// inside those messages is refused, as it would mix with the reply awaited.
//
// Every line and every read passes the gate of the ports (TInstrumentGate):
// once it is closed, only the lines of a command that leaves the instrument at
// rest go out (TIEEE488Instrument::LeavesAtRest), only their replies are waited
// for, at most ClosedReplyTimeOut, a reply wait under way ends at once (its
// reply, still owed, is dropped when it comes) and nothing is searched for. A
// device is not lost behind the closed gate.

#include "apps/stimulator/core/instrument_ports.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace korvex {

namespace instruments {
struct TReadResult;
class TLineTransport;
class TSerialPort;
class TUsbTmcTransport;
} // namespace instruments

class TIEEE488Instrument;

enum TConnectType { ctNotConected, ctSerial, ctVisaCom, ctSocket };

class TIEEE488DeviceInterface {
public:
    // AOwner is not owned; it owns this transport.
    TIEEE488DeviceInterface(TIEEE488Instrument& AOwner, TInstrumentPorts APorts);
    ~TIEEE488DeviceInterface();
    TIEEE488DeviceInterface(const TIEEE488DeviceInterface&) = delete;
    TIEEE488DeviceInterface& operator=(const TIEEE488DeviceInterface&) = delete;

    // Tries USB, then the serial ports, then the network. ComPort "COMn" tries
    // only that port, any other text COM1 to COM9; IP "*" scans the small local
    // networks. Every search waits IdentifyTimeOut for an identification on a
    // serial port. A device lost already while it is initialised is not kept.
    bool Connect(bool TryVisa, bool TryCom, bool TryTCPIP, const QString& IP,
                 const QString& ComPort);
    bool Connect() { return Connect(true, true, true, QString(), QString()); }
    // Asked before every candidate of a search and while one is waited for:
    // once it holds (the operator's Stop), the search ends at once and finds
    // nothing.
    void SetSearchStop(std::function<bool()> Value) { FSearchStop = std::move(Value); }
    // Drops what waits on a serial port, closes the device and forgets the
    // connect type.
    void Disconnect();

    // False when the device did not take the line (it is then lost), and at once
    // for a lost device and for a line that the closed gate holds back.
    bool WriteLine(const QString& Text, bool LineEnd);
    // The reply up to the terminator, terminator included; on a serial port or a
    // USB device whatever arrived before the time-out; empty on a time-out over
    // the network, on a time-out without a byte or on an error, which lose a
    // connected device, and at once for a lost one.
    QString ReadLine();

    const QString& Connection() const { return FConnection; }
    int TimeOut() const { return FTimeOut; }
    // How long one reply is waited for in ms on the transport in use (during a
    // search the identification's wait).
    int ReplyTimeOut() const;
    void SetTimeOut(int Value);
    bool Connected() const { return FConnectType != ctNotConected && !FConnecting && !FLost; }
    bool Lost() const { return FLost; }
    // A read waits for the device (the window's messages are being processed).
    bool Reading() const { return FReading; }
    // Why the device was lost: "no reply", "connection failed".
    const QString& LostReason() const { return FLostReason; }
    // "Function Generator lost on COM1: no reply (command \"FREQ 12500\")."; empty
    // while not lost. The command is the one under way when the device failed.
    QString LostMessage() const;
    // The command that the instrument is carrying out (a handshake names the
    // command it completes), for the message of a device lost meanwhile.
    void SetCommand(const QString& Command) { FCommand = Command; }
    bool Connecting() const { return FConnecting; }
    TConnectType ConnectType() const { return FConnectType; }
    const QString& Terminator() const { return FTerminator; }
    void SetTerminator(const QString& Value) { FTerminator = Value; }
    const TInstrumentPorts& Ports() const { return FPorts; }

    // The reply time-out on a serial port while searching.
    static constexpr int IdentifyTimeOut = 1000;
    // The longest wait for a reply behind the closed gate, the replies owed
    // included: what leaves an instrument at rest must not hold the end up.
    static constexpr int ClosedReplyTimeOut = 300;

    // Sees every piece of text that goes out (for diagnostics).
    void SetWriteTrace(std::function<void(const QByteArray&)> Trace) {
        FWriteTrace = std::move(Trace);
    }

private:
    bool ConnectVisa();
    bool ConnectSerial(const QString& ComPort);
    bool OpenComPort(int N);
    bool ConnectTcp(const QString& IP);
    bool TryTcpHost(const QString& Host);
    bool ScanLocalNetworks();
    instruments::TLineTransport* Transport() const;
    // Lets a new transport process the window's messages while it waits.
    void WatchWaits(instruments::TLineTransport& Transport);
    // Marks a connected device lost (not while searching).
    void MarkLost(const QString& Reason);
    // The gate of the ports is closed: the program ends.
    bool Closed() const;
    // The search under way ends here: the program ends or the search is stopped.
    bool SearchEnds() const;
    // A read behind the closed gate (see ClosedReplyTimeOut).
    instruments::TReadResult ReadClosed(instruments::TLineTransport& Transport);

    TIEEE488Instrument* FOwner;
    TInstrumentPorts FPorts;
    std::unique_ptr<instruments::TSerialPort> FComPort;
    std::unique_ptr<instruments::TUsbTmcTransport> FUsb;
    std::unique_ptr<instruments::TLineTransport> FSocket;
    QString FConnection;
    int FTimeOut = 1000;
    // Reply time-out of the USB and network transports: 100 ms while searching.
    int FSessionTimeOut = 100;
    TConnectType FConnectType = ctNotConected;
    bool FConnecting = false;
    bool FLost = false;
    QString FLostReason;
    QString FCommand;
    // The command under way when the device was lost.
    QString FLostCommand;
    // A read waits; a disconnect asked for meanwhile is done when it returns.
    bool FReading = false;
    bool FDisconnectPending = false;
    // The read under way began behind the closed gate: it is not given up.
    bool FReadBegunClosed = false;
    // Replies to reads given up when the gate closed, which the device still sends.
    int FOwedReplies = 0;
    QString FTerminator = QStringLiteral("\n");
    std::function<void(const QByteArray&)> FWriteTrace;
    std::function<bool()> FSearchStop;
};

} // namespace korvex
