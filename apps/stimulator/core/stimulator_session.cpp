#include "apps/stimulator/core/stimulator_session.h"

#include "apps/stimulator/core/arb_waveforms.h"
#include "apps/stimulator/core/burst_trigger.h"
#include "apps/stimulator/core/m200x_calibrator.h"
#include "apps/stimulator/core/signal_blocks.h"
#include "apps/stimulator/core/verification_run.h"
#include "lib/settings/user_registry.h"
#include "platform/rtl/format.h"

#include <algorithm>
#include <utility>

namespace korvex {

using dialogs::TMsgDlgType;

namespace {

template <typename T> T Clamp(T Value, T Low, T High) {
    return std::max(Low, std::min(High, Value));
}

} // namespace

QStringList FunctionNames() {
    return {QStringLiteral("Sine wave"), QStringLiteral("Square"),     QStringLiteral("Triangle"),
            QStringLiteral("Ramp"),      QStringLiteral("Noise"),      QStringLiteral("DC"),
            QStringLiteral("Dirac"),     QStringLiteral("Sin²-HiAmp"), QStringLiteral("Sin²-LoAmp"),
            QStringLiteral("Sin-LoAmp")};
}

int ManualFunctionOf(const TGeneratorSetting& Setting) {
    static const char* const shapes[] = {"SIN", "SQU", "TRI", "RAMP", "NOIS", "DC"};
    for (int i = fnSine; i <= fnDC; ++i) {
        if (Setting.Shape == QLatin1String(shapes[i]))
            return i;
    }
    if (Setting.Shape != QStringLiteral("USER"))
        return -1;
    const std::pair<const char*, int> waveforms[] = {{"DIRAC", fnDirac},
                                                     {"HIAMPV2", fnSin2HiAmp},
                                                     {"LOAMPV2", fnSin2LoAmp},
                                                     {"SINLOW", fnSinLoAmp}};
    for (const auto& [name, function] : waveforms) {
        if (Setting.UserWaveform.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return function;
    }
    return -1;
}

QString UnnamedFunctionOf(const TGeneratorSetting& Setting) {
    if (Setting.Shape.isEmpty() || ManualFunctionOf(Setting) >= 0)
        return {};
    if (Setting.Shape == QStringLiteral("USER"))
        return Setting.UserWaveform;
    return Setting.Shape;
}

void ShowSettingValues(const TGeneratorSetting& Setting, float AmpMax, TShown& Values) {
    const int function = ManualFunctionOf(Setting);
    if (Setting.Amplitude)
        Values.Amp = Clamp(float(*Setting.Amplitude), 0.001f, std::max(0.001f, AmpMax));
    if (Setting.Frequency && *Setting.Frequency > 0) {
        const double f = *Setting.Frequency;
        switch (function) {
        case fnDirac:
            Values.DiracW = Clamp(float(DiracFreqToWidth(f)), 10.0f, 10000.0f);
            break;
        case fnSin2HiAmp:
        case fnSin2LoAmp:
            Values.Frq = Clamp(float(Sin2SignalFreq(f)), 1.0f, 2000000.0f);
            break;
        case fnNoise:
        case fnDC:
            break;
        default:
            if (function >= 0)
                Values.Frq = Clamp(float(f), 1.0f, 2000000.0f);
            break;
        }
    }
    if (Setting.Cycles)
        Values.Cycles = Clamp(*Setting.Cycles, 1, 10000);
    if (BurstModeOf(Setting, bmContinuous) == bmBurstFG && Setting.BurstRate &&
        *Setting.BurstRate > 0)
        Values.TrigPer = Clamp(float(1.0 / *Setting.BurstRate), 0.000001f, 10000.0f);
}

bool ReadAppInteger(const QString& Application, const QString& Name, int& Value) {
    try {
        TUserRegistry reg(Application);
        if (!reg.OpenApplicationKey(false) || !reg.ValueExists(Name))
            return false;
        Value = reg.ReadInteger(Name);
        return true;
    } catch (...) {
        return false;
    }
}

int DefReadAppInteger(const QString& Application, const QString& Name, int Default) {
    int value = Default;
    return ReadAppInteger(Application, Name, value) ? value : Default;
}

bool WriteAppInteger(const QString& Application, const QString& Name, int Value) {
    try {
        TUserRegistry reg(Application);
        if (!reg.OpenApplicationKey(true))
            return false;
        reg.WriteInteger(Name, Value);
        return true;
    } catch (...) {
        return false;
    }
}

int ReadAcqSystemType() {
    int value = -1;
    try {
        TUserRegistry reg(QStringLiteral("General Settings"));
        if (reg.OpenApplicationSubKey(TUserRegistry::TGeneralSubKey::kAcq, false))
            value = reg.DefReadInteger(QStringLiteral("SystemType"), -1);
    } catch (...) {
        value = -1;
    }
    return value == stKrym5 || value == stKrym6 ? value : int(stKrym6);
}

TStimulatorSession::TStimulatorSession(TSequencerSetup Setup, TSessionWindow Window,
                                       QObject* Parent)
    : QObject(Parent), FWindow(std::move(Window)),
      FSequencer(std::make_unique<TInstrumentSequencer>(std::move(Setup))) {}

TStimulatorSession::~TStimulatorSession() {
    FSequencer->Shutdown();
    FTestRun.reset();
    FSequencer.reset();
}

void TStimulatorSession::Changed() {
    if (FWindow.Changed)
        FWindow.Changed();
}

void TStimulatorSession::Box(const QString& Text, TMsgDlgType Type) {
    // A window that closes ends without waiting for an answer.
    if (!IsShutDown() && FWindow.Box)
        FWindow.Box(Text, Type);
}

TStimulatorSession::TBusyState TStimulatorSession::BusyState() const {
    if (FSearching)
        return bsSearching;
    if (FRunning && FSearchEnded)
        return bsSearchEnded;
    if (FRunning)
        return !FTestStr.isEmpty() ? bsTest : FUpload ? bsUpload : bsLink;
    if (!FTestWaiting.isEmpty() || FSequencer->Waiting(TInstrumentSequencer::skRun) > 0)
        return bsRunAsked;
    return bsIdle;
}

bool TStimulatorSession::Busy() const {
    const TBusyState state = BusyState();
    return state != bsIdle && state != bsSearchEnded;
}

bool TStimulatorSession::StopOffered() const {
    // A link runs to its end (an upload is one command to the generator that
    // cannot be cut short, the others a few short exchanges), so Stop is not
    // offered for one; a test, a test asked for and a search break off.
    const TBusyState state = BusyState();
    return Busy() && state != bsUpload && state != bsLink;
}

QString TStimulatorSession::TestAsked() const {
    return !FTestWaiting.isEmpty() ? FTestWaiting : FRunning ? FTestStr : QString();
}

void TStimulatorSession::SetSearching(bool Searching, bool Ended) {
    FSearching = Searching;
    FSearchEnded = Ended;
    Changed();
}

bool TStimulatorSession::RefusedDuringTest(const QString& What) {
    const QString test = TestAsked();
    if (test.isEmpty())
        return false;
    if (FWindow.Status)
        FWindow.Status(
            rtl::Format(QStringLiteral("%s in progress: \"%s\" not carried out."), {test, What}));
    // A box that was chosen shows the generator's setting again.
    if (FWindow.Refused)
        FWindow.Refused();
    return true;
}

bool TStimulatorSession::Ask(const QString& What, TKind Kind, TRequest Request) {
    return !RefusedDuringTest(What) && Queue(Kind, std::move(Request));
}

bool TStimulatorSession::AskTest(const QString& Title, TRequest Procedure) {
    if (RefusedDuringTest(Title))
        return false;
    // A burst would send its triggers into the test's marked blocks; it stops
    // now, and what it owes is not sent.
    FSequencer->StopBurst();
    FTestWaiting = Title;
    Changed();
    // (It may begin at once, inside Queue.)
    const bool asked =
        Queue(TInstrumentSequencer::skRun,
              [this, Procedure = std::move(Procedure)](TInstruments& I, const TShown& S) {
                  Procedure(I, S);
                  FTestWaiting.clear();
              });
    if (!asked)
        FTestWaiting.clear();
    return asked;
}

void TStimulatorSession::AskLEDCheck(const QString& What) {
    // One check at a time: the button stays disabled from the press until the
    // check has run, and a press meanwhile asks for no second one.
    if (FLEDCheckAsked)
        return;
    FLEDCheckAsked = true;
    Changed();
    if (!Ask(What, TInstrumentSequencer::skRequest, [this](TInstruments& I, const TShown&) {
            I.Signals.LPT_LEDCheck();
            FLEDCheckAsked = false;
        })) {
        FLEDCheckAsked = false;
        Changed();
    }
}

bool TStimulatorSession::Queue(TKind Kind, TRequest Request) {
    const TShown shown = FWindow.Shown ? FWindow.Shown() : TShown();
    const bool asked = FSequencer->Ask(
        [this, shown, Request = std::move(Request)](TInstruments& I) {
            // The adapter's delays as they were shown.
            I.Signals.SetCntDelay(shown.CntDelay);
            I.Signals.SetRMSDelay(shown.RMSDelay);
            Request(I, shown);
            if (FWindow.RequestDone)
                FWindow.RequestDone();
        },
        Kind);
    // A run that waits disables the tests and the links meanwhile.
    Changed();
    return asked;
}

void TStimulatorSession::Break() {
    // A test asked that has not begun yet does not begin.
    if (FSequencer->Break() > 0)
        FTestWaiting.clear();
    Changed();
}

void TStimulatorSession::TriggerPeriod() {
    FSequencer->TriggerPeriod();
}

void TStimulatorSession::Shutdown() {
    FSequencer->Shutdown();
    FTestWaiting.clear();
}

void TStimulatorSession::AskSystemType(TInstruments& I) {
    if (I.Signals.AESystemType() != stUnknown)
        return;
    const int preselection = Clamp(
        DefReadAppInteger(ApplicationTitle(), QStringLiteral("SystemType"), ReadAcqSystemType()),
        int(stKrym5), int(stKrym6));
    int index = preselection - stKrym5;
    if (!FWindow.ChooseOption ||
        !FWindow.ChooseOption(QStringLiteral("Select system type"),
                              QStringLiteral("Please select the system generation you would "
                                             "like to verify"),
                              {AESystemTypeName(stKrym5), AESystemTypeName(stKrym6)}, index) ||
        index < 0 || index > 1)
        index = preselection - stKrym5;
    I.Signals.SetAESystemType(TAESystemType(index + stKrym5));
    WriteAppInteger(ApplicationTitle(), QStringLiteral("SystemType"), index + stKrym5);
}

void TStimulatorSession::BeginTest(TInstruments& I, const QString& Title) {
    FRunning = true;
    FTestWaiting.clear();
    FSettingBeforeTest = I.Gen.Setting();
    if (!Title.isEmpty()) {
        AskSystemType(I);
        if (FWindow.TestBegins)
            FWindow.TestBegins(I.Signals, Title,
                               QStringLiteral("(") + AESystemTypeName(I.Signals.AESystemType()) +
                                   QStringLiteral(")"));
    }
    FTestRun = std::make_unique<TTestRun>(I.Signals, &I.Burst);
    const QString status = FTestRun->BeginTest(Title);
    // A window that closes breaks off what begins meanwhile.
    if (IsShutDown())
        I.Signals.SetUserBreak(true);
    FTestStr = Title;
    if (!status.isEmpty() && FWindow.Status)
        FWindow.Status(status);
    Changed();
}

void TStimulatorSession::EndTest(TInstruments& I) {
    FRunning = false;
    FUpload = false;
    if (FWindow.TestEnds)
        FWindow.TestEnds();
    const QString status = FTestRun ? FTestRun->EndTest() : QString();
    FTestRun.reset();
    if (!status.isEmpty() && FWindow.Status)
        FWindow.Status(status);
    // The boxes show the test's last output: what it left the generator at.
    if (!FTestStr.isEmpty() && I.Gen.Setting() != FSettingBeforeTest && FWindow.TestOutput &&
        FWindow.Shown) {
        TShown values = FWindow.Shown();
        ShowSettingValues(I.Gen.Setting(), FAmpMax, values);
        FWindow.TestOutput(values);
    }
    Changed();
    // A run that an instrument stopped says why, also where the tests are
    // disabled afterwards (a lost generator waits for the next detection).
    const QString& failure = I.Signals.InstrumentFailure();
    if (!FTestStr.isEmpty() && !failure.isEmpty())
        Box(FTestStr + QStringLiteral(" aborted.\r") + failure, TMsgDlgType::mtError);
}

void TStimulatorSession::RunTest(TInstruments& I, const QString& Title,
                                 const std::function<void()>& Procedure) {
    BeginTest(I, Title);
    Procedure();
    EndTest(I);
}

void TStimulatorSession::RunLink(TInstruments& I, int LinkNumber) {
    FUpload = LinkNumber >= 1 && LinkNumber <= 4;
    BeginTest(I, QString());
    THPFuncGen& gen = I.Gen;
    switch (LinkNumber) {
    case 0:
        if (FWindow.Detect)
            FWindow.Detect(I);
        break;
    case 1:
        LoadSin2Wave(gen, true, false);
        break;
    case 2:
        LoadSin2Wave(gen, true, true);
        break;
    case 3:
        LoadDiracWave(gen, true);
        break;
    case 4:
        LoadSinLowWave(gen, true);
        break;
    case 5: {
        QString names;
        if (gen.ArbWaveList(names))
            Box(QStringLiteral("Waveforms: ") + names, TMsgDlgType::mtInformation);
        break;
    }
    case 6:
        gen.ArbWaveDeleteAll();
        break;
    case 7:
        gen.SelfTest();
        break;
    case 8:
        gen.GetError();
        break;
    default:
        break;
    }
    EndTest(I);
}

void TStimulatorSession::AfterDetection(TInstruments& I) {
    THPFuncGen& gen = I.Gen;
    if (gen.Connected()) {
        gen.SetOutputLoad(50);
        // A catalogue that could not be read is no list of the generator's: the
        // status tells why when the generator was lost.
        QString names;
        const bool listed = gen.ArbWaveList(names);
        bool complete = true;
        for (const char* wave : {"HIAMPV2", "LOAMPV2", "DIRAC", "SINLOW"})
            complete = complete && names.contains(QLatin1String(wave), Qt::CaseInsensitive);
        if (listed && !complete)
            Box(QStringLiteral("Not all required waveforms are loaded into the function "
                               "generator.\rPlease load them before using."),
                TMsgDlgType::mtWarning);
    }
    I.Signals.ConnectToLPT();
}

void TStimulatorSession::RunSystemStep1(TInstruments& I, const QString& Title) {
    // A Stop pressed from here on (the search for the calibrator processes the
    // window's messages) keeps the test from beginning.
    I.Signals.SetUserBreak(false);
    int choice = 0;
    if (!FWindow.ChooseOption ||
        !FWindow.ChooseOption(QStringLiteral("Select"),
                              QStringLiteral("This test needs a calibrated DC source. Please "
                                             "select one option:"),
                              {QStringLiteral("Detect an M200x calibrator attached."),
                               QStringLiteral("Use other DC voltage source with manual control.")},
                              choice) ||
        IsShutDown())
        return;
    std::unique_ptr<TM200xCalibrator> calibrator;
    if (choice == 0) {
        calibrator = std::make_unique<TM200xCalibrator>(I.Ports, I.Clock);
        const bool found = calibrator->Connect(false, true, false, QString(), QString());
        if (I.Signals.UserBreak() || IsShutDown())
            return;
        if (!found) {
            Box(QStringLiteral("M200x calibrator not detected on any serial port.\rVerification "
                               "cannot be performed."),
                TMsgDlgType::mtError);
            return;
        }
        Box(rtl::Format(QStringLiteral("%s detected on %s"),
                        {calibrator->IDDescription(), calibrator->Connection()}),
            TMsgDlgType::mtInformation);
    }
    RunTest(I, Title, [&I, &calibrator] { I.Signals.SysStep1_TestProcSF(calibrator.get()); });
}

void TStimulatorSession::SetOutputFunction(TInstruments& I, const TShown& S) {
    THPFuncGen& gen = I.Gen;
    const int type = S.Function;
    double frequency = S.Frq;
    gen.ClearRefusal();
    gen.ShowDisplay();
    bool set = true;
    switch (type) {
    case fnDirac:
        frequency = DiracWidthToFreq(S.DiracW);
        set = gen.ArbWaveSetActive(QStringLiteral("DIRAC"), true);
        break;
    case fnSin2HiAmp:
    case fnSin2LoAmp:
        set = gen.ArbWaveSetActive(
            type == fnSin2HiAmp ? QStringLiteral("HIAMPV2") : QStringLiteral("LOAMPV2"), true);
        frequency = Sin2WaveFreq(S.Frq);
        break;
    case fnSinLoAmp:
        set = gen.ArbWaveSetActive(QStringLiteral("SINLOW"), true);
        break;
    default:
        if (type >= fnSine && type <= fnDC)
            set = gen.ApplyFunction(TApplyFunc(type));
        break;
    }
    double low = 0;
    double high = 0;
    float amplitude = S.Amp;
    if (gen.CurrentVoltageRange(low, high)) {
        FAmpMax = float(high);
        amplitude = Clamp(amplitude, float(low), float(high));
        if (FWindow.RangeRead)
            FWindow.RangeRead(float(low), float(high));
    }
    set = gen.SetAmp(amplitude) && set;
    set = gen.SetFreq(frequency) && set;
    // A refusal of a command without a handshake shows at the next handshake.
    set = set && !gen.Refused();
    const QString name = FunctionNames().value(type);
    if (!set && (gen.Connected() || gen.Lost())) {
        // The box shows the function the generator was last set to.
        const QString text = rtl::Format(QStringLiteral("Output function \"%s\" not set."), {name});
        const QString failure = gen.FailureText();
        gen.SendStatusMessage(text);
        Box(text + QLatin1Char('\r') +
                (failure.isEmpty() ? QStringLiteral("The function was not taken.") : failure),
            TMsgDlgType::mtError);
    }
    // A generator that refused the function keeps its burst mode: one box says
    // what it did not take.
    if (!set)
        return;
    if (I.Burst.ApplyBurstMode(TBurstMode(S.BurstMode), S.TrigPer, S.Cycles, S.TrigCnt,
                               S.Endless) &&
        FWindow.SettingTaken)
        FWindow.SettingTaken(rtl::Format(QStringLiteral("Output function \"%s\" set."), {name}));
}

void TStimulatorSession::SetBurstMode(TInstruments& I, const TShown& S, bool TriggerNow) {
    const TBurstMode mode = TBurstMode(S.BurstMode);
    const bool set = TriggerNow
                         ? I.Burst.TriggerNow(mode, S.TrigPer, S.Cycles, S.TrigCnt, S.Endless)
                         : I.Burst.ApplyBurstMode(mode, S.TrigPer, S.Cycles, S.TrigCnt, S.Endless);
    if (set && FWindow.SettingTaken)
        FWindow.SettingTaken(
            rtl::Format(QStringLiteral("Burst mode \"%s\" set."), {TBurstTrigger::ModeName(mode)}));
}

} // namespace korvex
