#include "apps/stimulator/core/signal_blocks.h"

#include "apps/stimulator/core/arb_waveforms.h"
#include "apps/stimulator/core/hp_func_gen.h"
#include "apps/stimulator/core/stim_clock.h"
#include "apps/stimulator/marker_table.h"
#include "platform/dialogs/messages/message_service.h"
#include "platform/rtl/format.h"
#include "platform/shell/folders/program_path.h"

#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace korvex {

using dialogs::MessageDlg;
using dialogs::TMsgDlgBtn;
using dialogs::TMsgDlgType;
namespace mk = markers;

namespace {

// Adapter byte: bit 0 record enable, bit 1 counter clock, bit 2 counter control,
// bit 3 counter reset, bits 4-7 the flags Alarm, Warning, SP0, SP1 (active low).
constexpr uint8_t RecordEnableBit = 0x01;
constexpr uint8_t ClockBit = 0x02;
constexpr uint8_t ControlBit = 0x04;
constexpr uint8_t ResetBit = 0x08;
constexpr uint8_t AlarmBit = 0x10;
constexpr uint8_t WarningBit = 0x20;
constexpr uint8_t SP0Bit = 0x40;
constexpr uint8_t SP1Bit = 0x80;
constexpr uint8_t ProbeByte = 0xFE;

const QString PortName = QStringLiteral("LPT1");

} // namespace

TTestSignals::TTestSignals(TInstrumentKey, THPFuncGen* AHPFuncGen,
                           std::unique_ptr<instruments::IMarkerPort> APort, const TStimClock* Clock)
    : FHPFuncGen(AHPFuncGen), FPort(std::move(APort)),
      FClock(Clock ? Clock : &TStimClock::System()),
      FGate(AHPFuncGen && AHPFuncGen->ConnectionInterface().Ports().Gate
                ? AHPFuncGen->ConnectionInterface().Ports().Gate
                : std::make_shared<TInstrumentGate>()),
      FPrinterPorts([this] { return GetPrinterPorts([this] { return Abandoned(); }); }) {}

TTestSignals::~TTestSignals() {
    if (FPort)
        FPort->Close();
}

bool TTestSignals::GeneratorConnected() const {
    return FHPFuncGen && FHPFuncGen->Connected();
}

bool TTestSignals::CheckInstrument(const TIEEE488Instrument* Instrument) {
    if (!Instrument)
        return false;
    const QString failure = Instrument->FailureText();
    if (failure.isEmpty())
        return false;
    if (FInstrumentFailure.isEmpty())
        FInstrumentFailure = failure;
    FUserBreak = true;
    return true;
}

bool TTestSignals::RunFailed() {
    if (!CheckInstrument(FHPFuncGen) && !FAdapterFailed)
        return false;
    // The adapter may still record where a byte that ended recording was lost.
    if ((FLPTByte | FPortByte) & RecordEnableBit)
        LPT_SetRecordEnable(false);
    return true;
}

bool TTestSignals::Trigger() {
    if (RunFailed())
        return false;
    return FHPFuncGen->TriggerSingle();
}

void TTestSignals::ClearInstrumentFailure() {
    FInstrumentFailure.clear();
    FAdapterFailed = false;
    FAdapterFailure.clear();
    if (FHPFuncGen)
        FHPFuncGen->ClearRefusal();
}

bool TTestSignals::Broken() {
    CheckInstrument(FHPFuncGen);
    return FUserBreak;
}

bool TTestSignals::AmplitudeLimit(const QString& Waveform, float& Limit) {
    // A peak-to-peak value of the arbitrary-waveform scale (-1 to +1) whose
    // limit, the smallest level the block may clip to, the generator can give.
    // Anything else (-1 for a reply that could not be read above all, or a peak
    // so small that its limit lies below the generator's minimum) would turn
    // levels of the block into ones the generator cannot give.
    const float peak = FHPFuncGen->ArbWavePeak(Waveform);
    if (std::isfinite(peak) && peak > 0 && peak <= 2 &&
        10.0 * double(peak) >= FHPFuncGen->MinAmplitude()) {
        Limit = 10.0f * peak;
        return true;
    }
    if (!CheckInstrument(FHPFuncGen)) {
        FUserBreak = true;
        // A value read says so, with the value and what it does not fit.
        QString cause;
        if (!std::isfinite(peak) || peak > 2)
            cause = rtl::Format(QStringLiteral("The peak value of the waveform \"%s\" was read "
                                               "as %s, outside the waveform scale of 0 to 2."),
                                {Waveform, QString::number(double(peak), 'g', 6)});
        else if (peak >= 0)
            cause = rtl::Format(QStringLiteral("The peak value of the waveform \"%s\" was read "
                                               "as %s and is too small: its levels would lie below "
                                               "the generator's %s Vpp."),
                                {Waveform, QString::number(double(peak), 'g', 6),
                                 QString::number(FHPFuncGen->MinAmplitude(), 'g', 6)});
        else
            cause = rtl::Format(
                QStringLiteral("Cannot read the peak value of the waveform \"%s\"."), {Waveform});
        if (!Abandoned())
            MessageDlg(cause + QStringLiteral("\rThe amplitude variation is stopped."),
                       TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    }
    return false;
}

void TTestSignals::Wait(int MS, bool Pump) {
    // Once abandoned nothing is waited for: the program ends.
    FClock->DelayMS(MS, Pump, [this] { return Abandoned(); });
}

void TTestSignals::Abandon() {
    FGate->Close();
    FUserBreak = true;
}

bool TTestSignals::DoTestMessage(const QString& AMessage, TCancelDone ACancelDone,
                                 bool WaitForUserInput) {
    bool result;
    if (FOnTestMessage) {
        result = FOnTestMessage(AMessage, ACancelDone, WaitForUserInput);
    } else {
        const dialogs::TMsgDlgButtons buttons =
            WaitForUserInput ? dialogs::TMsgDlgButtons{TMsgDlgBtn::mbOK, TMsgDlgBtn::mbAbort}
                             : dialogs::TMsgDlgButtons{TMsgDlgBtn::mbOK};
        result = MessageDlg(AMessage, TMsgDlgType::mtConfirmation, buttons) == dialogs::mrOk;
    }
    // A refused message breaks the run off; only the caller clears the flag.
    FUserBreak = FUserBreak || !result;
    return result;
}

// ---- Adapter ----

bool TTestSignals::ConnectToLPT() {
    // A program that ends opens nothing and shows no box.
    if (!FPort || Abandoned())
        return false;
    FPort->Close();
    const instruments::TMarkerOpen opened = FPort->Open();
    const auto fail = [this](const QString& Text, TMsgDlgType Type) {
        FPort->Close();
        FConnectFailure = Text;
        MessageDlg(Text, Type, {TMsgDlgBtn::mbOK});
        return false;
    };
    if (opened == instruments::TMarkerOpen::moCannotOpen) {
        // The device tried and the system's reason; a start and every detection
        // after it try again, but the same failure is told once.
        QString detail = FPort->DevicePath();
        const QString reason = FPort->OpenError();
        if (!reason.isEmpty())
            detail += (detail.isEmpty() ? QString() : QStringLiteral(": ")) + reason;
        const QString text = QStringLiteral("Cannot open LPT1") +
                             (detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(detail));
        if (text == FCannotOpenTold) {
            FPort->Close();
            FConnectFailure = text;
            return false;
        }
        FCannotOpenTold = text;
        return fail(text, TMsgDlgType::mtError);
    }
    FCannotOpenTold.clear();
    const QString portKey = PortName + QLatin1Char(':');
    for (const QString& entry : FPrinterPorts ? FPrinterPorts() : QStringList()) {
        if (entry.section(QLatin1Char('='), 0, 0) == portKey)
            return fail(rtl::Format(QStringLiteral("There is a printer connected to %s: "
                                                   "\"%s\"\rCan't control the parallel port."),
                                    {PortName, entry.section(QLatin1Char('='), 1)}),
                        TMsgDlgType::mtWarning);
    }
    // The look-up processes the window's messages: a window closed meanwhile
    // gets no box and keeps no port open.
    if (Abandoned()) {
        FPort->Close();
        FConnectFailure.clear();
        return false;
    }
    if (opened == instruments::TMarkerOpen::moTimeOutFailed)
        return fail(QStringLiteral("Error setting timeout value. Check connection at LPT1"),
                    TMsgDlgType::mtError);
    if (FPort->Write(ProbeByte) == 0)
        return fail(QStringLiteral("Failed to connect to Endtest Adapter on LPT1.\rCheck cable "
                                   "connection on printer port."),
                    TMsgDlgType::mtError);
    FPortByte = ProbeByte;
    FAdapterFailed = false;
    FAdapterFailure.clear();
    FConnectFailure.clear();
    return true;
}

bool TTestSignals::RetryAdapter(QString& Why) {
    Why.clear();
    FAdapterFailed = false;
    FAdapterFailure.clear();
    if (LPT_Connected())
        return true;
    const QString device = FPort && !FPort->DevicePath().isEmpty()
                               ? QStringLiteral(" (%1)").arg(FPort->DevicePath())
                               : QString();
    QString failure = FConnectFailure;
    failure.replace(QLatin1Char('\r'), QLatin1Char(' '));
    Why = rtl::Format(QStringLiteral("The Endtest Adapter on LPT1%s is not connected%s.\r"
                                     "\"Detect Now!\" connects it again."),
                      {device, failure.isEmpty() ? QString() : QStringLiteral(": ") + failure});
    return false;
}

bool TTestSignals::LPT_Connected() const {
    return FPort && FPort->IsOpen();
}

void TTestSignals::AdapterFailed(uint8_t b) {
    FAdapterFailed = true;
    FUserBreak = true;
    const QString adapter =
        QStringLiteral("Endtest Adapter on LPT1") +
        (FPort->DevicePath().isEmpty() ? QString()
                                       : QStringLiteral(" (%1)").arg(FPort->DevicePath()));
    const QString byte =
        QStringLiteral("0x") + QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    FAdapterFailure =
        rtl::Format(QStringLiteral("The %s did not take the byte %s."), {adapter, byte});
    if (!FInstrumentFailure.isEmpty())
        return;
    FInstrumentFailure =
        FMarker >= 0
            ? rtl::Format(QStringLiteral("The marker %d did not reach the %s: it did not take "
                                         "the byte %s."),
                          {FMarker, adapter, byte})
            : rtl::Format(QStringLiteral("The %s did not take the byte %s."), {adapter, byte});
}

unsigned TTestSignals::LPTWrite(uint8_t b) {
    if (!LPT_Connected())
        return 0;
    // Once the program ends, or once the adapter has failed in this run, nothing
    // more may be recorded: only recording goes off, in a byte with the flags as
    // the adapter holds them (the remembered byte may have moved on meanwhile)
    // and the counter lines at rest. A clock line left high moves the counter
    // once more in it: nothing is recorded under that value.
    if (Abandoned() || FAdapterFailed) {
        if ((b & RecordEnableBit) || !(FPortByte & RecordEnableBit))
            return 0;
        b = FPortByte & (AlarmBit | WarningBit | SP0Bit | SP1Bit);
    }
    const unsigned written = unsigned(std::max(FPort->Write(b), 0));
    if (written > 0)
        FPortByte = b;
    else if (!Abandoned() && !FAdapterFailed)
        AdapterFailed(b);
    if (FCntDelay > 0 && (b & ControlBit))
        Wait(FCntDelay, false);
    return written;
}

void TTestSignals::LPT_SetRecordEnable(bool Yes) {
    if (!LPT_Connected())
        return;
    FLPTByte = Yes ? (FLPTByte | RecordEnableBit) : (FLPTByte & ~RecordEnableBit);
    LPTWrite(FLPTByte);
    Wait(200, false);
}

void TTestSignals::LPT_SetPCTDto(int CtrValue) {
    if (!LPT_Connected() || CtrValue < 0)
        return;
    FMarker = CtrValue;
    // No set may be recorded while the counter runs through the values below n.
    if (FLPTByte & RecordEnableBit) {
        LPT_SetRecordEnable(false);
        Wait(100);
    }
    const uint8_t a = (FLPTByte & 0xF1) | ControlBit;
    const uint8_t b = a | ((CtrValue & 1) ? ClockBit : 0);
    LPTWrite(b | ResetBit);
    LPTWrite(b);
    LPTWrite(a);
    for (int i = 0; i < CtrValue / 2; ++i) {
        LPTWrite(b | ClockBit);
        LPTWrite(a);
    }
}

void TTestSignals::LPT_IncPCTD2x() {
    if (!LPT_Connected())
        return;
    if (FMarker >= 0)
        FMarker += 2;
    const uint8_t a = FLPTByte & 0xF1;
    LPTWrite(a + 4);
    LPTWrite(a + 6);
    LPTWrite(a + 4);
}

void TTestSignals::SetFlag(uint8_t Bit, bool Yes) {
    FLPTByte = Yes ? (FLPTByte & ~Bit) : (FLPTByte | Bit);
    LPTWrite(FLPTByte);
}

void TTestSignals::LPT_SetAlarm(bool Yes) {
    if (LPT_Connected())
        SetFlag(AlarmBit, Yes);
}

void TTestSignals::LPT_SetWarning(bool Yes) {
    SetFlag(WarningBit, Yes);
}

void TTestSignals::LPT_SetSP0(bool Yes) {
    SetFlag(SP0Bit, Yes);
}

void TTestSignals::LPT_SetSP1(bool Yes) {
    SetFlag(SP1Bit, Yes);
}

void TTestSignals::LPT_SP0Clk() {
    if (!LPT_Connected())
        return;
    LPTWrite(0xFE);
    LPTWrite(0xF7);
    Wait(10);
    LPTWrite(0xB5);
    LPTWrite(0xF7);
    Wait(10);
    LPTWrite(FLPTByte);
}

void TTestSignals::LPT_LEDCheck() {
    if (!LPT_Connected())
        return;
    const uint8_t saved = FLPTByte;
    for (int round = 0; round < 3; ++round) {
        LPT_SetRecordEnable(false);
        Wait(300);
        LPT_SetRecordEnable(true);
    }
    using TSetter = void (TTestSignals::*)(bool);
    for (TSetter set : {&TTestSignals::LPT_SetAlarm, &TTestSignals::LPT_SetWarning,
                        &TTestSignals::LPT_SetSP0, &TTestSignals::LPT_SetSP1}) {
        (this->*set)(true);
        Wait(300);
        (this->*set)(false);
    }
    LPTWrite(saved);
}

// ---- Signal primitives ----

bool TTestSignals::InitDirac(int APCTD) {
    if (!GeneratorConnected()) {
        // A block broken off by a lost generator ends here too: nothing more may
        // be recorded under its marker.
        if (FHPFuncGen && FHPFuncGen->Lost() && (FLPTByte & RecordEnableBit))
            LPT_SetRecordEnable(false);
        return false;
    }
    // A run that failed already, or a generator that fails the burst mode, plays
    // no pulse: the marker is not set and nothing is recorded.
    if (RunFailed())
        return false;
    FHPFuncGen->TriggerModeSingle(true, 1);
    if (RunFailed())
        return false;
    LPT_SetRecordEnable(false);
    Wait(50);
    LPT_SetPCTDto(APCTD);
    LPT_SetRecordEnable(true);
    Wait(50);
    FHPFuncGen->SetAmp(2.0);
    if (FHPFuncGen->LastWaveform().compare(QStringLiteral("DIRAC"), Qt::CaseInsensitive) != 0)
        FHPFuncGen->ArbWaveSetActive(QStringLiteral("DIRAC"), true);
    FHPFuncGen->SetFreq(12500); // a 200 ns pulse
    if (RunFailed())
        return false;
    Wait(50);
    const bool played = Trigger();
    Wait(50);
    LPT_SetRecordEnable(false);
    Wait(50);
    // A pulse that the program's end held back did not play either.
    return played && !RunFailed();
}

void TTestSignals::DiracSteps(float AAmplitude, float AFrequency, int Triggers) {
    if (!GeneratorConnected())
        return;
    LPT_SetRecordEnable(false);
    Wait(50);
    FHPFuncGen->TriggerModeSingle(true, Triggers);
    FHPFuncGen->SetFreq(AFrequency);
    FHPFuncGen->SetAmp(AAmplitude);
    Wait(50);
    if (RunFailed())
        return;
    LPT_SetRecordEnable(true);
    Wait(20);
    Trigger();
    Wait(50);
    // No step for a burst that did not play.
    if (RunFailed())
        return;
    LPT_SetRecordEnable(false);
    LPT_IncPCTD2x();
}

void TTestSignals::DurationVariation(float AAmplitude, float AFrequency) {
    if (!GeneratorConnected())
        return;
    // A block whose start fails records nothing further.
    if (!InitDirac(mk::DurationCode))
        return;
    LPT_SetPCTDto(mk::DurationSteps.First);
    FHPFuncGen->SetSinFreq(AFrequency, AAmplitude, 0);
    FHPFuncGen->TriggerModeSingle(true, 1);
    if (RunFailed())
        return;
    LPT_SetRecordEnable(true);
    const float factor = 2.1147f;
    float width = 200.0f; // us
    for (int k = 0; k < mk::DurationSteps.Count; ++k) {
        const double cycles = std::trunc(double(width) * double(AFrequency) * 1e-6) + 1;
        FHPFuncGen->TriggerModeSingle(true, int(std::min(cycles, 50000.0)));
        Trigger();
        Wait(int(std::trunc(width / 1000.0f)) + 100);
        if (RunFailed())
            break;
        LPT_IncPCTD2x();
        Wait(50);
        if (Broken())
            break;
        width *= factor;
    }
    // A generator that failed gets no more commands.
    if (InitDirac(mk::EndOfTest))
        FHPFuncGen->TriggerModeSingle(true, 1);
}

void TTestSignals::FrequencyVariation(float AAmplitude) {
    if (!GeneratorConnected())
        return;
    if (!InitDirac(mk::FrequencyCode))
        return;
    LPT_SetPCTDto(mk::FrequencySteps.First);
    FHPFuncGen->ArbWaveSetActive(QStringLiteral("HIAMPV2"), false);
    FHPFuncGen->SetAmp(AAmplitude);
    FHPFuncGen->TriggerModeSingle(true, 1);
    Wait(100);
    if (RunFailed())
        return;
    LPT_SetRecordEnable(true);
    float f = float(Sin2WaveFreq(2000000.0f));
    for (int j = 0; j < mk::FrequencySteps.Count; ++j) {
        FHPFuncGen->SetFreq(f);
        Wait(20);
        Trigger();
        f = f * 0.9f;
        Wait(50);
        if (RunFailed())
            break;
        LPT_IncPCTD2x();
        if (Broken())
            break;
    }
    InitDirac(mk::EndOfTest);
}

void TTestSignals::AmplitudeVariation(float AFrequency) {
    if (!GeneratorConnected())
        return;
    if (!InitDirac(mk::AmplitudeCode))
        return;
    LPT_SetPCTDto(mk::AmplitudeSteps.First);
    const float f = float(Sin2WaveFreq(AFrequency));
    const float g = float(std::pow(10.0, 0.05)); // 1 dB
    FHPFuncGen->ArbWaveSetActive(QStringLiteral("LOAMPV2"), false);
    // Without its limit no level of the block is sent, and not the closing ones:
    // the generator that failed the query gets no more commands.
    float limit = 0;
    if (!AmplitudeLimit(QStringLiteral("LOAMPV2"), limit))
        return;
    float a = float(std::pow(10.0, 1.45) * 50.0 * 2.0 / 1e6);
    FHPFuncGen->SetAmp(a);
    FHPFuncGen->SetFreq(f);
    Wait(100);
    a = a * g;
    if (RunFailed())
        return;
    LPT_SetRecordEnable(true);
    bool switched = false;
    for (int i = 29; i <= 100; ++i) {
        if (i % 2 == 0) {
            a = std::min(a, limit);
            FHPFuncGen->SetAmp(a);
            if (i > 95)
                Wait(20);
            Trigger();
            a = a * g * g; // +2 dB
            Wait(50);
            if (RunFailed())
                return;
            if (!switched && a > 0.1f * limit) {
                // The low waveform cannot reach the next levels: the high one takes over.
                switched = true;
                LPT_SetRecordEnable(false);
                Wait(400);
                FHPFuncGen->ArbWaveSetActive(QStringLiteral("HIAMPV2"), false);
                if (RunFailed() || !AmplitudeLimit(QStringLiteral("HIAMPV2"), limit))
                    return;
                Wait(200);
                LPT_SetRecordEnable(true);
            }
            LPT_IncPCTD2x();
        }
        if (Broken())
            break;
    }
    if (RunFailed())
        return;
    FHPFuncGen->SetAmp(0.05);
    InitDirac(mk::EndOfTest);
}

void TTestSignals::ContinuousVariation(float AFrequency) {
    if (!GeneratorConnected())
        return;
    if (!InitDirac(mk::ContinuousCode))
        return;
    LPT_SetPCTDto(mk::ContinuousReference);
    LPT_SetRecordEnable(true);
    if (FRMSDelay >= 1)
        Wait(FRMSDelay);
    Wait(600);
    LPT_IncPCTD2x();
    LPT_SetRecordEnable(false);
    // The reference without a signal must have reached the adapter before the
    // signal plays.
    if (RunFailed())
        return;
    float a = 0.05f;
    FHPFuncGen->SetSinFreq(AFrequency, a, 0);
    FHPFuncGen->TriggerModeSingle(false, 1);
    for (int m = 1; m < mk::ContinuousSteps.Count; ++m) {
        FHPFuncGen->SetAmp(a);
        Wait(50);
        if (FRMSDelay >= 1)
            Wait(FRMSDelay);
        if (RunFailed())
            break;
        LPT_SetRecordEnable(true);
        Wait(600);
        LPT_IncPCTD2x();
        LPT_SetRecordEnable(false);
        a = a * 3.98107f; // +12 dB
        if (Broken())
            break;
    }
    // The continuous signal plays until the generator bursts again: a run that
    // the adapter stopped, whose end pulse does not play, silences it here.
    if (FAdapterFailed && !CheckInstrument(FHPFuncGen) && !Abandoned())
        FHPFuncGen->TriggerModeSingle(true, 1);
    Wait(100);
    InitDirac(mk::EndOfTest);
}

void TTestSignals::SendVersion() {
    if (!GeneratorConnected())
        return;
    // A version byte without its code before it would be read as a step.
    InitDirac(mk::VersionHigh) && InitDirac(mk::VersionMarker(FVersion >> 8)) &&
        InitDirac(mk::VersionLow) && InitDirac(mk::VersionMarker(FVersion & 0xFF));
}

// ---- Printers ----

QStringList PrinterPortsFromDeviceList(const QString& Devices) {
    static const QRegularExpression line(
        QStringLiteral("^device for (.+): parallel:/dev/(?:lp|parport)(\\d+)"));
    QStringList entries;
    for (const QString& l : Devices.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = line.match(l);
        if (m.hasMatch())
            entries.append(
                QStringLiteral("LPT%1:=%2").arg(m.captured(2).toInt() + 1).arg(m.captured(1)));
    }
    return entries;
}

QStringList GetPrinterPorts(const std::function<bool()>& Stop) {
    // The print system is asked without holding up the window: its messages
    // (timers, the operator's buttons) are processed while the look-up runs,
    // and one that does not answer in time, or is not wanted any more (the
    // program ends), is stopped and lists nothing.
    // Found as every program the suite starts is found, never in the current folder.
    const QString program = FindProgramOnPath(QStringLiteral("lpstat"));
    if (program.isEmpty())
        return {};
    QProcess lpstat;
    lpstat.setStandardInputFile(QProcess::nullDevice());
    lpstat.setStandardErrorFile(QProcess::nullDevice());
    QEventLoop loop;
    bool ended = false;
    QObject::connect(&lpstat, &QProcess::finished, &loop, [&] {
        ended = true;
        loop.quit();
    });
    QObject::connect(&lpstat, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError Error) {
        if (Error == QProcess::FailedToStart) {
            ended = true;
            loop.quit();
        }
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (Stop && Stop())
            loop.quit();
    });
    lpstat.start(program, {QStringLiteral("-v")});
    limit.start(PrinterLookupLimitMs);
    poll.start(20);
    if (!ended && !(Stop && Stop()))
        loop.exec();
    if (!ended || lpstat.exitStatus() != QProcess::NormalExit) {
        lpstat.kill();
        lpstat.waitForFinished(1000);
        return {};
    }
    // A device list is a few lines per printer.
    return PrinterPortsFromDeviceList(QString::fromLocal8Bit(lpstat.read(1024 * 1024)));
}

} // namespace korvex
