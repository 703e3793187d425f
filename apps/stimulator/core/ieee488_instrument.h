#pragma once

// An IEEE-488.2 instrument: commands with the operation-complete handshake,
// identification by a list of accepted models, the error queue, the self test
// and the display. It owns its transport, which finds the device.

#include "apps/stimulator/core/ieee488_device_interface.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace korvex {

namespace dialogs {
enum class TMsgDlgType;
}

namespace instruments {
struct TSerialSettings;
}

class TStimClock;

using TStatusProc = std::function<void(const QString& Status)>;
using TProgressEvent = std::function<void(int Progress, const QString& Status)>;

class TIEEE488Instrument {
public:
    // Key: only the holder of one makes an instrument (TInstrumentKey). Clock is
    // not owned and must outlive the instrument; nullptr: the system's.
    TIEEE488Instrument(TInstrumentKey Key, TInstrumentPorts Ports = TInstrumentPorts::Defaults(),
                       const TStimClock* Clock = nullptr);
    virtual ~TIEEE488Instrument();
    TIEEE488Instrument(const TIEEE488Instrument&) = delete;
    TIEEE488Instrument& operator=(const TIEEE488Instrument&) = delete;

    // Fills a serial port's settings: 9600 baud, 8 data bits, no parity, two stop
    // bits, output flow on DSR, DTR on.
    virtual void SetupComState(instruments::TSerialSettings& Settings);
    // Reset, then remote mode.
    virtual bool Initialize();
    virtual bool DisplayMessage(const QString& AMessage);
    virtual bool DisplayOff();
    virtual bool ShowDisplay();
    // Whether Command leaves the instrument at rest or reads back that it is, so
    // that it still goes out once the program ends (see TInstrumentGate); none
    // does here.
    virtual bool LeavesAtRest(const QString& Command) const;

    bool SendCommand(const QString& ACommand, bool UseOPC = false);
    bool SendCommandOnOff(const QString& ACommand, bool IsOn, bool UseOPC = false);
    bool QuickOPC();
    bool Wait();
    // 250 ms with the window's messages, then QuickOPC.
    bool WaitOPC();
    bool SendCmdReset();
    bool SendCmdRemote();
    bool SendCmdSelfTest();
    QString GetReply();
    bool RequestSystemID();
    bool GetError();
    bool SelfTest();
    bool CheckConnection();
    QString GetCalibrationString();
    // The configured serial ports that exist ("COM1", ...), sorted as text.
    QStringList EnumComPorts() const;
    bool Connect(bool TryVisa, bool TryCom, bool TryTCPIP, const QString& IP,
                 const QString& ComPort);
    void SendStatusMessage(const QString& Text);

    void SetOnSendStatus(TStatusProc Value) { FOnSendStatus = std::move(Value); }
    void SetOnReceiveStatus(TStatusProc Value) { FOnReceiveStatus = std::move(Value); }
    void SetOnProgress(TProgressEvent Value) { FOnProgress = std::move(Value); }
    QString Connection() const { return FIntf->Connection(); }
    const QString& IDDesc() const { return FIDDesc; }
    const QString& IDDescription() const { return FIDDesc; }
    const QString& IDString() const { return FIDString; }
    const QString& IDSerial() const { return FIDSerial; }
    const QString& IDRequested() const { return FIDReq; }
    int IDIndex() const { return FIDIndex; }
    int TimeOut() const { return FTimeOut; }
    bool Connected() const { return FIntf->Connected(); }
    // The device failed once connected (see the transport); Connected is false.
    bool Lost() const { return FIntf->Lost(); }
    // "Function Generator lost on COM1: no reply."; empty while not lost.
    QString LostMessage() const { return FIntf->LostMessage(); }
    // The first command since ClearRefusal that the device did not take: a
    // handshake or query answered with something other than the answer expected
    // (an error entry, say): "Function Generator on COM1 answered \"BM:NCYC 1\"
    // with -113,\"Undefined header\"."; or a command not sent because a reply to
    // an earlier one was still awaited: "Function Generator on COM1 was not sent
    // \"FREQ 12500\": it was still answering an earlier command."; empty when none
    // was. A refused command did not take effect.
    const QString& Refusal() const { return FRefusal; }
    bool Refused() const { return !FRefusal.isEmpty(); }
    void ClearRefusal() { FRefusal.clear(); }
    // Why the device cannot be relied on: LostMessage when it was lost, else
    // the Refusal; empty when neither happened.
    QString FailureText() const { return Lost() ? LostMessage() : FRefusal; }
    TIEEE488DeviceInterface& ConnectionInterface() { return *FIntf; }
    const TIEEE488DeviceInterface& ConnectionInterface() const { return *FIntf; }
    const TStimClock& Clock() const { return *FClock; }
    // The program ends: the instrument's own boxes (device errors, the self
    // test, an unknown model) are not shown any more.
    void SetQuiet(bool Value) { FQuiet = Value; }

    // Error entries read by GetError before it gives up on a queue that does not
    // run empty.
    static constexpr int MaxErrorEntries = 32;

protected:
    // Every command line passes here before it is written (a derived class keeps
    // what it sets), and every handshake or write says afterwards whether the
    // device took what was sent since the last call: Taken when a handshake was
    // answered "1" or, on a serial line, a command with its handshake was
    // written; not Taken when a line was not sent or a handshake not answered so.
    virtual void CommandSending(const QString& Command);
    virtual void CommandsConfirmed(bool Taken);
    void SendReceiveStatus(const QString& Text);
    // Notes that the device answered Command with Reply, which is not the
    // answer expected (kept only when no refusal is noted yet).
    void NoteRefusal(const QString& Command, const QString& Reply);
    // Keeps Text as the refusal unless one is noted already.
    void NoteFailure(const QString& Text);
    // A box of the instrument's own; none once it is quiet.
    void Tell(const QString& Text, dialogs::TMsgDlgType Type) const;
    // Waits MS ms on the instrument's clock (with Pump the window's messages are
    // processed); ends at once when the program ends.
    void Delay(int MS, bool Pump) const;
    // Numbers sent to and read from the instrument: "." as decimal separator.
    static QString Num(const QString& Fmt, double Value);
    static bool ParseNumber(const QString& Text, double& Value);

    QString FIDString;
    int FIDIndex = -1;
    QString FIDSerial;
    int FTimeOut = 10000;
    std::unique_ptr<TIEEE488DeviceInterface> FIntf;
    QString FIDReq;
    QString FIDDesc = QStringLiteral("Generic Instrument");
    QString FCmd_Error = QStringLiteral("SYST:ERR?");
    QString FCmd_Remote = QStringLiteral("SYST:REM");
    QString FCmd_Cal = QStringLiteral("CAL:STR?");

private:
    TStatusProc FOnSendStatus;
    TStatusProc FOnReceiveStatus;
    TProgressEvent FOnProgress;
    const TStimClock* FClock;
    QString FRefusal;
    bool FQuiet = false;
    // The command whose operation-complete handshake runs; empty for a
    // handshake of its own.
    QString FHandshakeFor;
};

} // namespace korvex
