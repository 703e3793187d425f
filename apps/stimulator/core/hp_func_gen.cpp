#include "apps/stimulator/core/hp_func_gen.h"

#include "apps/stimulator/core/stim_clock.h"
#include "platform/dialogs/messages/message_service.h"
#include "platform/rtl/format.h"

#include <cmath>

namespace korvex {

namespace {

constexpr THPDelayItem DelayTable[2] = {
    {100, 50, 50, 150, 30, 150}, // 33120A
    {120, 7, 45, 150, 30, 150},  // 33220A
};

// Smallest amplitude by model, V peak-to-peak into 50 Ohm.
constexpr double MinAmplitudeTable[2] = {0.05, 0.01};

const char* const ShapeNames[] = {"SIN", "SQU", "TRI", "RAMP", "NOIS", "DC", "USER"};

// Rounds half away from zero to 0.001 and then moves the value in steps of 0.001
// until it lies within [Min, Max].
double RoundIntoRange(double Value, double Min, double Max) {
    double v = std::round(Value * 1000.0) / 1000.0;
    for (int i = 0; i < 10 && v < Min; ++i)
        v += 0.001;
    for (int i = 0; i < 10 && v > Max; ++i)
        v -= 0.001;
    return v;
}

} // namespace

TGeneratorSetting TGeneratorSetting::Reset() {
    TGeneratorSetting s;
    s.Shape = QStringLiteral("SIN");
    s.Burst = false;
    s.BusTrigger = false;
    s.Cycles = 1;
    return s;
}

void THPFuncGen::CommandSending(const QString& Command) {
    // The commands as this class writes them: a header, a blank, the values.
    const QString line = Command.trimmed().toUpper();
    const QString header = line.section(QLatin1Char(' '), 0, 0);
    const QString values = line.section(QLatin1Char(' '), 1).trimmed();
    const auto number = [](const QString& Text) {
        double v = 0;
        return ParseNumber(Text, v) ? std::optional<double>(v) : std::nullopt;
    };
    TGeneratorSetting& s = FPending;
    if (header == QStringLiteral("*RST")) {
        s = TGeneratorSetting::Reset();
    } else if (header == QStringLiteral("FUNC:SHAP")) {
        s.Shape = values;
    } else if (header == QStringLiteral("FUNC:USER")) {
        s.UserWaveform = values;
    } else if (header.startsWith(QStringLiteral("APPL:"))) {
        s.Shape = header.mid(5);
        const QStringList v = values.split(QLatin1Char(','));
        if (s.Shape != QStringLiteral("DC") && v.size() == 3) {
            if (s.Shape != QStringLiteral("NOIS"))
                s.Frequency = number(v[0]);
            s.Amplitude = number(v[1]);
        }
    } else if (header == QStringLiteral("FREQ")) {
        s.Frequency = number(values);
    } else if (header == QStringLiteral("SOUR:VOLT")) {
        s.Amplitude = number(values);
    } else if (header == QStringLiteral("BM:NCYC")) {
        const std::optional<double> n = number(values);
        s.Cycles = n ? std::optional<int>(int(*n)) : std::nullopt;
    } else if (header == QStringLiteral("BM:STAT")) {
        s.Burst = values == QStringLiteral("ON");
    } else if (header == QStringLiteral("TRIG:SOUR")) {
        s.BusTrigger = values == QStringLiteral("BUS");
    } else if (header == QStringLiteral("BM:INT:RATE")) {
        s.BurstRate = number(values);
    }
}

void THPFuncGen::CommandsConfirmed(bool Taken) {
    if (Taken)
        FSetting = FPending;
    else
        FPending = FSetting;
}

THPFuncGen::THPFuncGen(TInstrumentKey Key, TInstrumentPorts Ports, const TStimClock* Clock)
    : TIEEE488Instrument(Key, std::move(Ports), Clock) {
    FIDReq = QStringLiteral("33120A,33220A");
    FIDDesc = QStringLiteral("Function Generator");
}

double THPFuncGen::MinAmplitude() const {
    return FReportedMinAmplitude > 0 ? FReportedMinAmplitude
                                     : MinAmplitudeTable[FIDIndex == 1 ? 1 : 0];
}

THPDelayItem THPFuncGen::GetSetupDelay() const {
    return DelayTable[FIDIndex == 1 ? 1 : 0];
}

bool THPFuncGen::Initialize() {
    FLastWaveform.clear();
    FReportedMinAmplitude = -1;
    const bool result = TIEEE488Instrument::Initialize();
    if (result && FIDIndex != 0 && FIDIndex != 1) {
        Tell(QStringLiteral("Unknown function generator. Some operations might not work properly."),
             dialogs::TMsgDlgType::mtWarning);
        FIDIndex = 0;
    }
    return result;
}

bool THPFuncGen::SetOutput(bool Active) {
    // The 33120A has no output switch: its output is always on.
    if (FIDIndex != 1)
        return true;
    return SendCommandOnOff(QStringLiteral("OUTPut"), Active, true);
}

bool THPFuncGen::ApplyFunction(TApplyFunc AppFunc) {
    SetOutput(false);
    FLastWaveform.clear();
    const bool result =
        SendCommand(QStringLiteral("FUNC:SHAP ") + QLatin1String(ShapeNames[AppFunc]));
    Delay(GetSetupDelay().diArbSelect, true);
    SetOutput(true);
    return result;
}

bool THPFuncGen::ApplyFunction(TApplyFunc AppFunc, double FreqHz, double AmpV, double OffsetV) {
    SetOutput(false);
    const auto& fs = rtl::InvariantFormatSettings();
    QString command;
    switch (AppFunc) {
    case afNoise:
        command = rtl::Format(fs, QStringLiteral("APPL:NOIS DEF, %.6g, %.6g"), {AmpV, OffsetV});
        break;
    case afDC:
        command = rtl::Format(fs, QStringLiteral("APPL:DC DEF, DEF, %.6g"), {OffsetV});
        break;
    default:
        command = rtl::Format(fs, QStringLiteral("APPL:%s %.8g, %.6g, %.6g"),
                              {QString::fromLatin1(ShapeNames[AppFunc]), FreqHz, AmpV, OffsetV});
        break;
    }
    FLastWaveform.clear();
    const bool result = SendCommand(command);
    Delay(GetSetupDelay().diApplyAll, true);
    SetOutput(true);
    return result;
}

bool THPFuncGen::SetSinFreq(double FreqHz, double AmpV, double OffsetV) {
    return ApplyFunction(afSinusoid, FreqHz, AmpV, OffsetV);
}

bool THPFuncGen::SetSquareFreq(double FreqHz, double AmpV, double OffsetV) {
    return ApplyFunction(afSquare, FreqHz, AmpV, OffsetV);
}

bool THPFuncGen::SetNoise(double AmpV, double OffsetV) {
    return ApplyFunction(afNoise, 0, AmpV, OffsetV);
}

bool THPFuncGen::SetDC(double OffsetV) {
    return ApplyFunction(afDC, 0, 0, OffsetV);
}

bool THPFuncGen::SetFreq(double FreqHz) {
    const bool result = SendCommand(Num(QStringLiteral("FREQ %.8g"), FreqHz), true);
    Delay(GetSetupDelay().diFrequency, false);
    return result;
}

bool THPFuncGen::SetAmp(double AmpV) {
    const bool result = SendCommand(Num(QStringLiteral("SOUR:VOLT %.6g"), AmpV), true);
    Delay(GetSetupDelay().diAmplitude, false);
    return result;
}

bool THPFuncGen::SetOutputLoad(int Ohms) {
    return SendCommand(Ohms <= 0 ? QStringLiteral("OUTP:LOAD INF")
                                 : QStringLiteral("OUTP:LOAD %1").arg(Ohms),
                       true);
}

bool THPFuncGen::SetOutputUnit(THPOutputUnit Unit) {
    static const char* const units[] = {"VPP", "VRMS", "DBM"};
    return SendCommand(QStringLiteral("VOLT:UNIT ") + QLatin1String(units[Unit]), true);
}

bool THPFuncGen::GetFreqAmpShape(double& Freq, double& Amp, QString& Shape) {
    Freq = -1;
    Amp = 0;
    Shape.clear();
    bool result = SendCommand(QStringLiteral("FREQ?")) && ParseNumber(GetReply(), Freq);
    result = result && SendCommand(QStringLiteral("VOLT?")) && ParseNumber(GetReply(), Amp);
    if (result && SendCommand(QStringLiteral("FUNC:SHAP?")))
        Shape = GetReply();
    return result && !Shape.isEmpty();
}

bool THPFuncGen::ArbWaveList(QString& Names) {
    Names.clear();
    if (!SendCommand(QStringLiteral("DATA:NVOL:CAT?")))
        return false;
    Names = GetReply();
    return !Names.isEmpty();
}

bool THPFuncGen::ArbWaveDelete(const QString& Name) {
    return SendCommand(QStringLiteral("DATA:DEL ") + Name, true);
}

bool THPFuncGen::ArbWaveDeleteAll() {
    ArbWaveSetActive(QStringLiteral("SINC"), false);
    return SendCommand(QStringLiteral("DATA:DEL:ALL")) && WaitOPC();
}

bool THPFuncGen::ArbWaveLoad(const QString& Name, const float* Data, int Count) {
    if (Count < 1)
        return false;
    SendStatusMessage(QStringLiteral("Transferring data..."));
    const auto& fs = rtl::InvariantFormatSettings();
    // A piece goes out whenever the number of points still to follow is a
    // multiple of UploadPiece, so that all pieces but the first are full.
    QString piece = QStringLiteral("DATA VOLATILE");
    bool result = true;
    ConnectionInterface().SetCommand(piece);
    for (int i = 0; i < Count && result; ++i) {
        piece += QLatin1Char(',') + rtl::FormatFloat(QStringLiteral("#.0#####"), Data[i], fs);
        const int remaining = Count - 1 - i;
        if (remaining % UploadPiece == 0) {
            result = ConnectionInterface().WriteLine(piece, remaining == 0);
            piece.clear();
        }
    }
    result = result && WaitOPC();
    if (result && !Name.isEmpty()) {
        SendStatusMessage(QStringLiteral("Copy data to non-volatile RAM..."));
        result = SendCommand(QStringLiteral("DATA:COPY %1, VOLATILE").arg(Name), true) && WaitOPC();
    }
    SendStatusMessage(result ? QStringLiteral("Waveform loaded.")
                             : QStringLiteral("Waveform loading FAILED."));
    return result;
}

bool THPFuncGen::ArbWaveSetActive(const QString& Name, bool Output) {
    SendStatusMessage(QStringLiteral("Select active waveform..."));
    bool result = SendCommand(QStringLiteral("FUNC:USER ") + Name);
    SendStatusMessage(QStringLiteral("Output waveform..."));
    result = SendCommand(QStringLiteral("FUNC:SHAP USER")) && result;
    FLastWaveform = Name;
    Delay(GetSetupDelay().diArbSelect, true);
    if (Output)
        SetOutput(true);
    QuickOPC();
    SendStatusMessage(result ? QStringLiteral("Waveform active.")
                             : QStringLiteral("Waveform activation FAILED."));
    return result;
}

float THPFuncGen::ArbWavePeak(const QString& Name) {
    const QString query = QStringLiteral("DATA:ATTR:PTPeak? ") + Name;
    if (!SendCommand(query))
        return -1;
    const QString reply = GetReply();
    double value = -1;
    if (ParseNumber(reply, value))
        return float(value);
    if (!reply.isEmpty())
        NoteRefusal(query, reply);
    return -1;
}

bool THPFuncGen::SendAll(const QStringList& Commands) {
    for (const QString& c : Commands) {
        if (!SendCommand(c, true))
            return false;
    }
    return true;
}

bool THPFuncGen::TriggerModeSingle(bool Enable, int NCYC) {
    QuickOPC();
    const bool result =
        Enable ? SendAll({QStringLiteral("BM:NCYC %1").arg(NCYC), QStringLiteral("TRIG:SOUR BUS"),
                          QStringLiteral("BM:SOUR INT"), QStringLiteral("BM:STAT ON")})
               : SendAll({QStringLiteral("BM:STAT OFF"), QStringLiteral("TRIG:SOUR IMM")});
    return result && WaitOPC();
}

bool THPFuncGen::TriggerModeInternal(double FreqHz, int NCYC) {
    const bool result =
        SendAll({QStringLiteral("BM:NCYC %1").arg(NCYC), QStringLiteral("BM:PHAS 0"),
                 QStringLiteral("Volt:OFFS 0"), QStringLiteral("TRIG:SOUR IMM"),
                 QStringLiteral("BM:SOUR INT"), Num(QStringLiteral("BM:INT:RATE %.8g"), FreqHz),
                 QStringLiteral("BM:STAT ON")});
    return result && WaitOPC();
}

bool THPFuncGen::TriggerSingle() {
    return SendCommand(QStringLiteral("*TRG"), true);
}

bool THPFuncGen::CurrentVoltageRange(double& AMin, double& AMax) {
    double lo = 0;
    double hi = 0;
    const bool okLo = SendCommand(QStringLiteral("VOLT? MIN")) && ParseNumber(GetReply(), lo);
    if (!okLo)
        lo = 0;
    const bool okHi = SendCommand(QStringLiteral("VOLT? MAX")) && ParseNumber(GetReply(), hi);
    if (!okHi)
        hi = 0;
    AMin = RoundIntoRange(lo, lo, hi);
    AMax = RoundIntoRange(hi, lo, hi);
    if (okLo && okHi && AMin > 0)
        FReportedMinAmplitude = AMin;
    return okLo && okHi;
}

} // namespace korvex
