#include "apps/stimulator/core/stimulator_session.h"

#include "apps/stimulator/core/arb_waveforms.h"
#include "apps/stimulator/core/burst_trigger.h"
#include "apps/stimulator/core/m200x_calibrator.h"
#include "apps/stimulator/core/signal_blocks.h"
#include "apps/stimulator/core/verification_run.h"
#include "lib/settings/user_registry.h"
#include "platform/rtl/format.h"

#include <QScopeGuard>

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
      FSequencer(std::make_unique<TInstrumentSequencer>(TInstrumentKey(), std::move(Setup))) {}

TStimulatorSession::~TStimulatorSession() {
    FSequencer->Shutdown();
    FTestRun.reset();
    FSequencer.reset();
}

TStimulatorSession::TBusyState TStimulatorSession::StateNow() const {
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

void TStimulatorSession::UpdateState() {
    FState = StateNow();
    if (FWindow.Changed)
        FWindow.Changed();
}

void TStimulatorSession::Box(const QString& Text, TMsgDlgType Type) {
    // A window that closes ends without waiting for an answer.
    if (!IsShutDown() && FWindow.Box)
        FWindow.Box(Text, Type);
}

bool TStimulatorSession::Busy(TBusyState State) {
    return State != bsIdle && State != bsSearchEnded;
}

bool TStimulatorSession::StopOffered(TBusyState State) {
    // A link runs to its end (an upload is one command to the generator that
    // cannot be cut short, the others a few short exchanges), so Stop is not
    // offered for one; a test, a test asked for and a search break off.
    return Busy(State) && State != bsUpload && State != bsLink;
}

QString TStimulatorSession::TestAsked() const {
    return !FTestWaiting.isEmpty() ? FTestWaiting : FRunning ? FTestStr : QString();
}

void TStimulatorSession::SetSearching(bool Searching, bool Ended) {
    FSearching = Searching;
    FSearchEnded = Ended;
    UpdateState();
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
    UpdateState();
    // (It may begin at once, inside Queue.)
    const bool asked =
        Queue(TInstrumentSequencer::skRun,
              [this, Procedure = std::move(Procedure)](TInstruments& I, const TShown& S) {
                  Procedure(I, S);
                  FTestWaiting.clear();
              });
    if (!asked) {
        FTestWaiting.clear();
        UpdateState();
    }
    return asked;
}

bool TStimulatorSession::AskTest(const QString& Title, TVerification Test) {
    return AskTest(Title, [this, Title, Test](TInstruments& I, const TShown& S) {
        RunVerification(I, S, Title, Test);
    });
}

bool TStimulatorSession::AskLink(const QString& What, int LinkNumber) {
    // A link clicked during an exchange with the generator (a detection would
    // find the device busy, a command would be refused) runs once it has ended.
    return Ask(What, TInstrumentSequencer::skRun,
               [this, LinkNumber](TInstruments& I, const TShown&) { RunLink(I, LinkNumber); });
}

bool TStimulatorSession::AskDetection(const QString& What) {
    return Ask(What, TInstrumentSequencer::skRun,
               [this](TInstruments& I, const TShown&) { RunDetection(I); });
}

bool TStimulatorSession::AskOutputFunction(const QString& What, int Function) {
    // Asked during an exchange with the generator, it is carried out once that
    // has ended, in turn with the other requests, with the values shown now.
    return Ask(What, TInstrumentSequencer::skRequest,
               [this, Function](TInstruments& I, const TShown& S) {
                   TShown asked = S;
                   asked.Function = Function;
                   SetOutputFunction(I, asked);
               });
}

bool TStimulatorSession::AskBurstMode(const QString& What, bool TriggerNow) {
    // The mode and its values as they are when asked, also when carried out
    // after an exchange.
    return Ask(
        What, TInstrumentSequencer::skRequest,
        [this, TriggerNow](TInstruments& I, const TShown& S) { SetBurstMode(I, S, TriggerNow); });
}

bool TStimulatorSession::AskAdapter(const QString& What, TAdapterCommand Command) {
    if (Command != acLEDCheck)
        return Ask(What, TInstrumentSequencer::skRequest,
                   [this, What, Command](TInstruments& I, const TShown&) {
                       RunAdapterCommand(I, What, Command);
                   });
    // One check at a time: the button stays disabled from the press until the
    // check has run, and a press meanwhile asks for no second one.
    if (FLEDCheckAsked)
        return false;
    FLEDCheckAsked = true;
    UpdateState();
    const bool asked =
        Ask(What, TInstrumentSequencer::skRequest, [this, What](TInstruments& I, const TShown&) {
            RunAdapterCommand(I, What, acLEDCheck);
            FLEDCheckAsked = false;
        });
    if (!asked) {
        FLEDCheckAsked = false;
        UpdateState();
    }
    return asked;
}

void TStimulatorSession::RunAdapterCommand(TInstruments& I, const QString& What,
                                           TAdapterCommand Command) {
    TTestSignals& signals = I.Signals;
    // A failure met before (in a test, or by an earlier button) does not hold
    // the command back: it tries the adapter again, and says what failed.
    QString why;
    if (signals.RetryAdapter(why)) {
        switch (Command) {
        case acSP0Clk:
            signals.LPT_SP0Clk();
            break;
        case acIncPCTD2x:
            signals.LPT_IncPCTD2x();
            break;
        case acRecordEnable:
            signals.LPT_SetRecordEnable(true);
            break;
        case acRecordDisable:
            signals.LPT_SetRecordEnable(false);
            break;
        case acLEDCheck:
            signals.LPT_LEDCheck();
            break;
        }
        if (!signals.AdapterFailure().isEmpty())
            why = signals.AdapterFailure() +
                  QStringLiteral("\rCheck the cable connection on the printer port, then press "
                                 "the button again or connect the adapter with \"Detect Now!\".");
    }
    if (IsShutDown())
        return;
    if (why.isEmpty()) {
        // A status that still says an earlier command was not carried out
        // follows the one carried out now.
        if (FAdapterFailureTold && FWindow.Status)
            FWindow.Status(rtl::Format(QStringLiteral("\"%s\" carried out."), {What}));
        FAdapterFailureTold = false;
        return;
    }
    const QString text = rtl::Format(QStringLiteral("\"%s\" not carried out. %s"), {What, why});
    FAdapterFailureTold = true;
    if (FWindow.Status)
        FWindow.Status(text.section(QLatin1Char('\r'), 0, 0));
    Box(text, TMsgDlgType::mtError);
}

bool TStimulatorSession::Queue(TKind Kind, TRequest Request) {
    const TShown shown = FWindow.Shown ? FWindow.Shown() : TShown();
    const bool asked = FSequencer->Ask(
        [this, shown, Request = std::move(Request)](TInstruments& I) {
            // A run that no longer waits is under way.
            UpdateState();
            // The adapter's delays as they were shown.
            I.Signals.SetCntDelay(shown.CntDelay);
            I.Signals.SetRMSDelay(shown.RMSDelay);
            Request(I, shown);
            UpdateState();
            if (FWindow.RequestDone)
                FWindow.RequestDone();
        },
        Kind);
    // A run that waits disables the tests and the links meanwhile.
    UpdateState();
    return asked;
}

void TStimulatorSession::Break() {
    // A test asked that has not begun yet does not begin.
    if (FSequencer->Break() > 0)
        FTestWaiting.clear();
    UpdateState();
}

void TStimulatorSession::TriggerPeriod() {
    FSequencer->TriggerPeriod();
}

void TStimulatorSession::Shutdown() {
    FSequencer->Shutdown();
    FTestWaiting.clear();
    UpdateState();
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
    FTestWaiting.clear();
    // The run's statuses follow.
    FAdapterFailureTold = false;
    FSettingBeforeTest = I.Gen.Setting();
    // The run begins before the operator is asked anything: the burst stops, a
    // break of before is forgotten, and the window shows the run (Stop offered
    // for a test), so that a Stop pressed while the system generation is
    // chosen breaks the test off.
    FTestRun = std::make_unique<TTestRun>(I.Signals, &I.Burst);
    const QString status = FTestRun->BeginTest(Title);
    FRunning = true;
    FTestStr = Title;
    UpdateState();
    if (!Title.isEmpty()) {
        AskSystemType(I);
        if (FWindow.TestBegins && !I.Signals.UserBreak() && !IsShutDown())
            FWindow.TestBegins(Title, QStringLiteral("(") +
                                          AESystemTypeName(I.Signals.AESystemType()) +
                                          QStringLiteral(")"));
    }
    // A window that closes breaks off what begins meanwhile.
    if (IsShutDown())
        I.Signals.SetUserBreak(true);
    if (!status.isEmpty() && FWindow.Status)
        FWindow.Status(status);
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
    UpdateState();
    // A run that an instrument stopped says why, also where the tests are
    // disabled afterwards (a lost generator waits for the next detection).
    const QString& failure = I.Signals.InstrumentFailure();
    if (!FTestStr.isEmpty() && !failure.isEmpty())
        Box(FTestStr + QStringLiteral(" aborted.\r") + failure, TMsgDlgType::mtError);
}

void TStimulatorSession::RunTest(TInstruments& I, const QString& Title,
                                 const std::function<void()>& Procedure) {
    BeginTest(I, Title);
    if (!I.Signals.UserBreak())
        Procedure();
    EndTest(I);
}

void TStimulatorSession::RunVerification(TInstruments& I, const TShown& S, const QString& Title,
                                         TVerification Test) {
    TTestSignals& signals = I.Signals;
    switch (Test) {
    case vfSystemFlags:
        RunSystemStep1(I, Title);
        break;
    case vfSystemPulser:
        RunTest(I, Title, [&signals] { signals.SysStep2_TestProcPulser(); });
        break;
    case vfChannelTests:
        RunTest(I, Title, [&signals, &S] { signals.ChanStep1_TestProcEndTest(S.FrqAuto); });
        break;
    case vfChannelFilter2:
        RunTest(I, Title, [&signals] { signals.ChanStep2_TestProcEndTestFilter2(); });
        break;
    case vfChannelPulseThrough:
        RunTest(I, Title, [&signals] { signals.ChanStep3_TestProcPulseThrough(); });
        break;
    }
}

void TStimulatorSession::RunLink(TInstruments& I, int LinkNumber) {
    FUpload = LinkNumber >= 1 && LinkNumber <= 4;
    BeginTest(I, QString());
    THPFuncGen& gen = I.Gen;
    switch (LinkNumber) {
    case 0:
        RunDetection(I);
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

void TStimulatorSession::RunDetection(TInstruments& I) {
    I.Signals.LPT_SetPCTDto(0);
    // The dialog reaches the generator through the target while it runs only.
    FDetection.FInstrument = &I.Gen;
    const auto close = qScopeGuard([this] { FDetection.FInstrument = nullptr; });
    if (FWindow.Detect)
        FWindow.Detect(FDetection);
    FDetection.FInstrument = nullptr;
    AfterDetection(I);
    UpdateState();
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
        calibrator = std::make_unique<TM200xCalibrator>(I.Key, I.Ports, I.Clock);
        // Stop ends the search within the wait for one port's identification.
        calibrator->ConnectionInterface().SetSearchStop(
            [&signals = I.Signals] { return signals.UserBreak(); });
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
