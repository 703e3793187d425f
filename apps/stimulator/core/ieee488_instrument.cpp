#include "apps/stimulator/core/ieee488_instrument.h"

#include "apps/stimulator/core/stim_clock.h"
#include "platform/dialogs/messages/message_service.h"
#include "platform/instruments/serial_port.h"
#include "platform/rtl/format.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace korvex {

using dialogs::MessageDlg;
using dialogs::TMsgDlgBtn;
using dialogs::TMsgDlgType;

namespace {

// Trims blanks and control characters at both ends.
QString TrimControls(const QString& Text) {
    qsizetype first = 0;
    qsizetype last = Text.size();
    while (first < last && Text[first].unicode() <= 32)
        ++first;
    while (last > first && Text[last - 1].unicode() <= 32)
        --last;
    return Text.mid(first, last - first);
}

// Items separated by commas or blanks; an item in double quotes may hold both.
QStringList SplitItems(const QString& Text) {
    QStringList items;
    QString item;
    bool quoted = false;
    bool have = false;
    for (QChar c : Text) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            have = true;
        } else if (!quoted && (c == QLatin1Char(',') || c == QLatin1Char(' '))) {
            if (have || !item.isEmpty())
                items.append(item);
            item.clear();
            have = false;
        } else {
            item += c;
            have = true;
        }
    }
    if (have || !item.isEmpty())
        items.append(item);
    return items;
}

} // namespace

TIEEE488Instrument::TIEEE488Instrument(TInstrumentKey, TInstrumentPorts Ports,
                                       const TStimClock* Clock)
    : FIntf(std::make_unique<TIEEE488DeviceInterface>(*this, std::move(Ports))),
      FClock(Clock ? Clock : &TStimClock::System()) {}

TIEEE488Instrument::~TIEEE488Instrument() = default;

void TIEEE488Instrument::SetupComState(instruments::TSerialSettings& Settings) {
    Settings = {};
    Settings.Baud = 9600;
    Settings.DataBits = 8;
    Settings.Parity = instruments::TParity::paNone;
    Settings.StopBits = 2;
    Settings.DsrOutputFlow = true;
    Settings.DtrEnable = true;
}

QString TIEEE488Instrument::Num(const QString& Fmt, double Value) {
    return rtl::Format(rtl::InvariantFormatSettings(), Fmt, {Value});
}

bool TIEEE488Instrument::ParseNumber(const QString& Text, double& Value) {
    return rtl::TryStrToFloat(Text.trimmed(), Value, rtl::InvariantFormatSettings());
}

void TIEEE488Instrument::SendStatusMessage(const QString& Text) {
    if (FOnSendStatus && (FIntf->Connected() || FIntf->Connecting()))
        FOnSendStatus(Text);
}

void TIEEE488Instrument::SendReceiveStatus(const QString& Text) {
    if (FOnReceiveStatus && (FIntf->Connected() || FIntf->Connecting()))
        FOnReceiveStatus(Text);
}

void TIEEE488Instrument::NoteRefusal(const QString& Command, const QString& Reply) {
    NoteFailure(rtl::Format(QStringLiteral("%s on %s answered \"%s\" with %s."),
                            {FIDDesc, FIntf->Connection(), Command, Reply}));
}

void TIEEE488Instrument::NoteFailure(const QString& Text) {
    if (FRefusal.isEmpty())
        FRefusal = Text;
}

void TIEEE488Instrument::CommandSending(const QString&) {}

void TIEEE488Instrument::CommandsConfirmed(bool) {}

bool TIEEE488Instrument::SendCommand(const QString& ACommand, bool UseOPC) {
    if (ACommand.isEmpty())
        return false;
    // A write asked for while a reply to an earlier command is awaited would mix
    // with that reply: the transport refuses it, nothing of it is sent, and the
    // command is named as not sent.
    if (FIntf->Reading()) {
        if (!Lost())
            NoteFailure(rtl::Format(QStringLiteral("%s on %s was not sent \"%s\": it was still "
                                                   "answering an earlier command."),
                                    {FIDDesc, FIntf->Connection(), ACommand}));
        return false;
    }
    FIntf->SetCommand(FHandshakeFor.isEmpty() ? ACommand : FHandshakeFor);
    CommandSending(ACommand);
    bool result = FIntf->WriteLine(ACommand, true);
    if (!result) {
        // The command did not reach the device; a lost one names it in its
        // message.
        CommandsConfirmed(false);
        return false;
    }
    if (UseOPC) {
        // A serial line has no reply to wait for cheaply: the device is told to
        // finish the command before it takes the next one.
        FHandshakeFor = ACommand;
        if (FIntf->ConnectType() == ctSerial) {
            if (Wait())
                CommandsConfirmed(true);
        } else {
            result = QuickOPC();
        }
        FHandshakeFor.clear();
    }
    return result;
}

bool TIEEE488Instrument::SendCommandOnOff(const QString& ACommand, bool IsOn, bool UseOPC) {
    return SendCommand(ACommand + (IsOn ? QStringLiteral(" ON") : QStringLiteral(" OFF")), UseOPC);
}

bool TIEEE488Instrument::QuickOPC() {
    const QString handshake = QStringLiteral("*OPC?");
    const QString command = FHandshakeFor.isEmpty() ? handshake : FHandshakeFor;
    if (!SendCommand(handshake))
        return false;
    const QString reply = GetReply();
    const bool taken = reply == QStringLiteral("1");
    // No reply at all loses the device (the transport tells that); any other
    // reply says that the command before did not complete.
    if (!taken && !reply.isEmpty())
        NoteRefusal(command, reply);
    CommandsConfirmed(taken);
    return taken;
}

bool TIEEE488Instrument::Wait() {
    return SendCommand(QStringLiteral("*WAI"));
}

bool TIEEE488Instrument::WaitOPC() {
    Delay(250, true);
    return QuickOPC();
}

void TIEEE488Instrument::Delay(int MS, bool Pump) const {
    const std::shared_ptr<TInstrumentGate>& gate = FIntf->Ports().Gate;
    FClock->DelayMS(MS, Pump, [&gate] { return gate && gate->Closed(); });
}

bool TIEEE488Instrument::LeavesAtRest(const QString&) const {
    return false;
}

bool TIEEE488Instrument::SendCmdReset() {
    return SendCommand(QStringLiteral("*RST")) && WaitOPC();
}

bool TIEEE488Instrument::SendCmdRemote() {
    return SendCommand(FCmd_Remote) && WaitOPC();
}

bool TIEEE488Instrument::SendCmdSelfTest() {
    return SendCommand(QStringLiteral("*TST?"));
}

bool TIEEE488Instrument::Initialize() {
    SendStatusMessage(QStringLiteral("Initialize..."));
    if (!SendCmdReset())
        return false;
    SendStatusMessage(QStringLiteral("Setting remote mode..."));
    return SendCmdRemote();
}

bool TIEEE488Instrument::DisplayMessage(const QString& AMessage) {
    return SendCommand(QStringLiteral("DISP:TEXT '%1'").arg(AMessage), true);
}

bool TIEEE488Instrument::DisplayOff() {
    return SendCommandOnOff(QStringLiteral("DISPLAY"), false, true);
}

bool TIEEE488Instrument::ShowDisplay() {
    return SendCommand(QStringLiteral("DISP:TEXT:CLEAR"), true);
}

QString TIEEE488Instrument::GetReply() {
    SendReceiveStatus(QStringLiteral("Waiting for Message"));
    const QString reply = TrimControls(FIntf->ReadLine());
    SendReceiveStatus(reply.isEmpty() ? QStringLiteral("Receive message timed out.")
                                      : QStringLiteral("Received:") + reply);
    return reply;
}

bool TIEEE488Instrument::RequestSystemID() {
    // The wait named is the one the transport gives the reply: 1 s on a serial
    // port, 0.1 s on the network and on USB while searching.
    const int wait = FIntf->ReplyTimeOut();
    SendStatusMessage(
        QStringLiteral("Requesting identification. Please wait. Time out after %1 %2...")
            .arg(QString::number(wait / 1000.0, 'g', 3),
                 wait == 1000 ? QStringLiteral("second") : QStringLiteral("seconds")));
    FIDString.clear();
    FIDIndex = -1;
    if (!SendCommand(QStringLiteral("*IDN?")))
        return false;
    FIDString = GetReply();
    if (FIDString.isEmpty())
        return false;
    const QStringList models = FIDReq.split(QLatin1Char(','));
    for (int i = 0; i < models.size(); ++i) {
        if (!models[i].isEmpty() && FIDString.contains(models[i], Qt::CaseSensitive)) {
            FIDIndex = i;
            break;
        }
    }
    if (FIDIndex < 0)
        return false;
    const QStringList items = SplitItems(FIDString);
    FIDSerial = items.size() >= 3 && items[2].size() >= 3 ? items[2] : QString();
    if (FIDSerial.isEmpty() && !FCmd_Cal.isEmpty() && SendCommand(FCmd_Cal)) {
        QString cal = GetReply();
        if (cal.size() >= 2 && cal.startsWith(QLatin1Char('"')) && cal.endsWith(QLatin1Char('"')))
            cal = cal.mid(1, cal.size() - 2);
        FIDSerial = cal.section(QLatin1Char(':'), 0, 0);
    }
    return true;
}

bool TIEEE488Instrument::GetError() {
    SendStatusMessage(QStringLiteral("Checking for error messages..."));
    QStringList errors;
    bool result = false;
    // A device that never reports "no error" would keep this loop going for
    // ever; after MaxErrorEntries entries the queue counts as not emptied.
    for (int entry = 0; entry < MaxErrorEntries; ++entry) {
        if (!SendCommand(FCmd_Error))
            break;
        const QString reply = GetReply();
        if (reply.isEmpty()) {
            Tell(QStringLiteral("Device error detected. Time out while receiving error code."),
                 TMsgDlgType::mtError);
            break;
        }
        double code = 0;
        if (!ParseNumber(reply.section(QLatin1Char(','), 0, 0), code))
            code = 0;
        if (code == 0) {
            result = true;
            break;
        }
        errors.append(QStringLiteral("Device error: ") + reply);
        SendStatusMessage(errors.last());
    }
    if (!errors.isEmpty())
        Tell(errors.join(QLatin1Char('\r')), TMsgDlgType::mtInformation);
    SendStatusMessage(QStringLiteral("Checking for error messages complete."));
    return result;
}

bool TIEEE488Instrument::SelfTest() {
    if (!GetError()) {
        Tell(QStringLiteral("Instrument does not work properly."), TMsgDlgType::mtError);
        return false;
    }
    SendStatusMessage(QStringLiteral("Performing self test..."));
    SendCmdSelfTest();
    QString reply;
    for (int i = 0; i < 4 && reply.isEmpty(); ++i)
        reply = GetReply();
    double value = -1;
    if (!reply.isEmpty() && ParseNumber(reply, value) && value == 0) {
        SendStatusMessage(QStringLiteral("Self test OK."));
        return true;
    }
    const QString text =
        QStringLiteral("Self test failed. Function generator does not work properly.");
    SendStatusMessage(text);
    Tell(text, TMsgDlgType::mtError);
    return false;
}

void TIEEE488Instrument::Tell(const QString& Text, TMsgDlgType Type) const {
    if (!FQuiet)
        MessageDlg(Text, Type, {TMsgDlgBtn::mbOK});
}

bool TIEEE488Instrument::CheckConnection() {
    const int old = FIntf->TimeOut();
    FIntf->SetTimeOut(1000);
    const bool result = SendCommand(QStringLiteral("*IDN?")) && !GetReply().isEmpty();
    FIntf->SetTimeOut(old);
    return result;
}

QString TIEEE488Instrument::GetCalibrationString() {
    SendStatusMessage(QStringLiteral("Waiting for Calibration String"));
    SendCommand(FCmd_Cal);
    const QString reply = TrimControls(FIntf->ReadLine());
    SendStatusMessage(reply.isEmpty() ? QStringLiteral("Receive message timed out.")
                                      : QStringLiteral("Received:") + reply);
    return reply;
}

QStringList TIEEE488Instrument::EnumComPorts() const {
    QStringList names;
    const QStringList& ports = FIntf->Ports().ComPorts;
    for (int i = 0; i < ports.size(); ++i) {
        if (QFileInfo::exists(ports[i]))
            names.append(QStringLiteral("COM%1").arg(i + 1));
    }
    names.sort();
    return names;
}

bool TIEEE488Instrument::Connect(bool TryVisa, bool TryCom, bool TryTCPIP, const QString& IP,
                                 const QString& ComPort) {
    return FIntf->Connect(TryVisa, TryCom, TryTCPIP, IP, ComPort);
}

} // namespace korvex
