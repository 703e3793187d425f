#include "apps/stimulator/core/m200x_calibrator.h"

#include "platform/instruments/serial_port.h"

namespace korvex {

namespace {

const QString VoltsFormat = QStringLiteral("OUT %.6f V");
const QString MilliampsFormat = QStringLiteral("OUT %.6f mA");
const QString RangeLockCommand = QStringLiteral("RANGELCK");
const QString OutputQuery = QStringLiteral("OUT?");

} // namespace

TM200xCalibrator::TM200xCalibrator(TInstrumentKey Key, TInstrumentPorts Ports,
                                   const TStimClock* Clock)
    : TIEEE488Instrument(Key, std::move(Ports), Clock) {
    FIDReq = QStringLiteral("M2000,M2001");
    FIDDesc = QStringLiteral("M200x Calibrator");
    FCmd_Remote = QStringLiteral("remote");
    FCmd_Error = QStringLiteral("fault?");
    FCmd_Cal.clear();
    FIntf->SetTerminator(QStringLiteral("\r"));
}

void TM200xCalibrator::SetupComState(instruments::TSerialSettings& Settings) {
    Settings = {};
    Settings.Baud = 9600;
    Settings.DataBits = 8;
    Settings.Parity = instruments::TParity::paNone;
    Settings.StopBits = 1;
    Settings.DtrEnable = true;
    Settings.RtsEnable = true;
    Settings.XonXoffOutput = true;
    Settings.XonXoffInput = true;
}

bool TM200xCalibrator::DisplayMessage(const QString&) {
    return false;
}

bool TM200xCalibrator::DisplayOff() {
    return false;
}

bool TM200xCalibrator::ShowDisplay() {
    return false;
}

bool TM200xCalibrator::LeavesAtRest(const QString& Command) const {
    return Command == Num(VoltsFormat, 0) || Command == Num(MilliampsFormat, 0) ||
           Command == RangeLockCommand + QStringLiteral(" OFF") || Command == OutputQuery;
}

bool TM200xCalibrator::SetDC(const QString& Fmt, double Value, bool Sync) {
    bool result = SendCommand(Num(Fmt, Value), Sync);
    if (Sync)
        result = SetOutput(true) && result;
    return result;
}

bool TM200xCalibrator::SetDC_V(double V, bool Sync) {
    return SetDC(VoltsFormat, V, Sync);
}

bool TM200xCalibrator::SetDC_mA(double mA, bool Sync) {
    return SetDC(MilliampsFormat, mA, Sync);
}

float TM200xCalibrator::GetOutputValue() {
    const QString& query = OutputQuery;
    if (!SendCommand(query))
        return 0;
    // The value comes with its unit ("-2.500000,V"); an error entry in its place
    // (-113,"Undefined header") has a number too, but a quoted text after it, and
    // is named with the reply received.
    const QString reply = GetReply();
    const bool entry = reply.section(QLatin1Char(','), 1).trimmed().startsWith(QLatin1Char('"'));
    double value = 0;
    if (!entry && ParseNumber(reply.section(QLatin1Char(','), 0, 0), value))
        return float(value);
    if (!reply.isEmpty())
        NoteRefusal(query, reply);
    return 0;
}

bool TM200xCalibrator::SetOutput(bool Active) {
    return SendCommand(Active ? QStringLiteral("OPER") : QStringLiteral("STBY")) && WaitOPC();
}

bool TM200xCalibrator::SetRangeLock(bool SetLock) {
    return SendCommandOnOff(RangeLockCommand, SetLock, true);
}

} // namespace korvex
