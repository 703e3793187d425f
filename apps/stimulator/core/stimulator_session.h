#pragma once

// What Brevik's window asks of its instruments, without the window: the one
// entry of its controls (the Ask... operations), the window's busy state, the
// life cycle of a test or a link (begin, end, the failure box), system step
// 1's choice of its DC source, the protocol that sets the output function, the
// adapter's manual commands, and the mapping of a generator setting to the
// values the window shows.
//
// The session owns the instrument sequencer, and with it the ports, the
// instruments and the test signals, and lends them out to look at only: the
// window names what it wants done (a test, a link, a function, an adapter
// command), never how, and gets no instrument to do it with. Whatever is
// asked is refused while a test runs or waits to run and is carried out with
// the window's values as they were shown when it was asked (the session takes
// them itself, from the window's source). The window builds its controls,
// shows the session's state and answers its calls (status, boxes, the test
// wizard, the detection dialog with the target it is lent).

#include "apps/stimulator/core/detection_target.h"
#include "apps/stimulator/core/hp_func_gen.h"
#include "apps/stimulator/core/instrument_sequencer.h"
#include "platform/dialogs/messages/message_service.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace korvex {

class TTestRun;

namespace test {
struct TSessionProbe;
} // namespace test

// The manual functions of the window, in the order of its combo box.
enum TFunction {
    fnSine,
    fnSquare,
    fnTriangle,
    fnRamp,
    fnNoise,
    fnDC,
    fnDirac,
    fnSin2HiAmp,
    fnSin2LoAmp,
    fnSinLoAmp
};
QStringList FunctionNames();

// The guided test sequences of the window's test buttons.
enum TVerification {
    vfSystemFlags,
    vfSystemPulser,
    vfChannelTests,
    vfChannelFilter2,
    vfChannelPulseThrough
};

// The adapter buttons of manual control.
enum TAdapterCommand { acSP0Clk, acIncPCTD2x, acRecordEnable, acRecordDisable, acLEDCheck };

// The window's values as they are shown when something is asked; what is
// asked is carried out with them, also when it waits its turn.
struct TShown {
    int Function = 0;
    float Frq = 0;
    float Amp = 0;
    float DiracW = 0;
    int BurstMode = 0;
    float TrigPer = 0;
    int Cycles = 1;
    int TrigCnt = 1;
    bool Endless = false;
    float FrqAuto = 0;
    int RMSDelay = 0;
    int CntDelay = 0;
};

// The manual function that a generator setting plays; -1 for none of them (an
// arbitrary waveform of its own, another shape, or a setting not known).
int ManualFunctionOf(const TGeneratorSetting& Setting);
// What a known setting plays that is none of the manual functions: the
// arbitrary waveform's name ("SINC"), else the shape; empty when the setting
// plays a manual function or is not known.
QString UnnamedFunctionOf(const TGeneratorSetting& Setting);
// The values of the boxes after a test that left the generator at Setting:
// amplitude (clamped to 0.001..AmpMax), frequency or Dirac width, cycles and
// the internal burst period where the setting tells them.
void ShowSettingValues(const TGeneratorSetting& Setting, float AmpMax, TShown& Values);

// A selection among Texts (the selection dialog): True with the chosen Index.
using TOptionChooser = std::function<bool(const QString& Caption, const QString& Prompt,
                                          const QStringList& Texts, int& Index)>;

// What the session asks of the window.
struct TSessionWindow {
    // The window's values now.
    std::function<TShown()> Shown;
    std::function<void(const QString& Text)> Status;
    // A box of the window's own (none while the window closes).
    std::function<void(const QString& Text, dialogs::TMsgDlgType Type)> Box;
    TOptionChooser ChooseOption;
    // The busy state or what the boxes should show may have changed.
    std::function<void()> Changed;
    // A request has been carried out.
    std::function<void()> RequestDone;
    // A request was refused: the boxes show the generator's setting again.
    std::function<void()> Refused;
    // A test begins with its wizard (Title, the generation's name), and ends.
    std::function<void(const QString& Title, const QString& Header)> TestBegins;
    std::function<void()> TestEnds;
    // The detection dialog with its search ("Detect Now!") on Target.
    std::function<void(TDetectionTarget& Target)> Detect;
    // The generator's voltage range, read while setting a function.
    std::function<void(float Low, float High)> RangeRead;
    // The generator's setting changed under a test: the boxes take Values.
    std::function<void(const TShown& Values)> TestOutput;
    // A setting the generator took (Text: what it took, for a status).
    std::function<void(const QString& Text)> SettingTaken;
};

class TStimulatorSession : public QObject {
    Q_OBJECT
public:
    using TKind = TInstrumentSequencer::TKind;
    // What the window is busy with: a test or a link asked that waits its
    // turn, a test, a link, an upload (a link that Stop cannot break off), a
    // detection's search, or a detection whose dialog shows how its search
    // ended (finished, also while the dialog stays open).
    enum TBusyState { bsIdle, bsRunAsked, bsTest, bsLink, bsUpload, bsSearching, bsSearchEnded };

    TStimulatorSession(TSequencerSetup Setup, TSessionWindow Window, QObject* Parent = nullptr);
    // Must not be destroyed while an action runs.
    ~TStimulatorSession() override;

    // The entry of the controls that talk to an instrument. Each asks the
    // sequencer for its action, named What (or Title) in a status that refuses
    // it while a test runs or waits, and is false when it was refused (or the
    // window closes). A run (a test, a link, a detection) counts as running
    // while it waits.
    //
    // The test Title: the burst stops at once, and the test runs once the
    // exchange under way has ended. It counts as asked until it begins (also
    // while system step 1 chooses and looks for its DC source, a search that
    // Stop ends within the wait for one port).
    bool AskTest(const QString& Title, TVerification Test);
    // The link LinkNumber of the function-generator panel (0 "Detect Now!" ..
    // 8 "Error Messages"), run as a run without a title; Stop is not offered
    // during an upload.
    bool AskLink(const QString& What, int LinkNumber);
    // The detection of the first activation: the detection dialog, then the
    // generator's output load, its catalogue and the adapter.
    bool AskDetection(const QString& What);
    // The output function Function with the values shown, then the burst mode
    // shown; a function the generator did not take says so in the status and a
    // box, and its burst mode is not sent.
    bool AskOutputFunction(const QString& What, int Function);
    // The burst mode shown (with TriggerNow the trigger series of "Trigger
    // Now!").
    bool AskBurstMode(const QString& What, bool TriggerNow = false);
    // An adapter button. After an adapter failure it tries the adapter again;
    // one that is not open, or fails again, is told in the status and a box
    // (the port, what failed, "Detect Now!"). A second LED check asked before
    // the first has run asks for none.
    bool AskAdapter(const QString& What, TAdapterCommand Command);
    // The operator's Stop: a running test breaks off at its next break test,
    // and the tests and links that wait are dropped.
    void Break();
    void TriggerPeriod();
    // The window closes: the burst stops, what waits is dropped, a running
    // test breaks off and nothing starts after.
    void Shutdown();
    // Where the search of the detection dialog open now stands.
    void SetSearching(bool Searching, bool Ended);

    // The one busy state: the window's controls follow it (every change of it
    // is told through Changed), through Busy and StopOffered.
    TBusyState BusyState() const { return FState; }
    // Tests, links and Close are not offered.
    static bool Busy(TBusyState State);
    bool Busy() const { return Busy(FState); }
    // Stop is offered: a test runs or is asked, or a run that it breaks off.
    static bool StopOffered(TBusyState State);
    bool StopOffered() const { return StopOffered(FState); }
    // A test or link has begun and not ended.
    bool Running() const { return FRunning; }
    // The test that runs or waits to run; empty when none.
    QString TestAsked() const;
    bool LEDCheckAsked() const { return FLEDCheckAsked; }
    bool IsShutDown() const { return FSequencer->IsShutDown(); }
    // The instruments to look at; what talks to them is asked through Ask.
    const TInstrumentSequencer& Sequencer() const { return *FSequencer; }

private:
    // (The tests' requests of their own.)
    friend struct test::TSessionProbe;
    using TRequest = std::function<void(TInstruments& I, const TShown& S)>;

    // Asks the sequencer for Request, named What.
    bool Ask(const QString& What, TKind Kind, TRequest Request);
    // Asks for the test Title, run by Procedure.
    bool AskTest(const QString& Title, TRequest Procedure);
    bool RefusedDuringTest(const QString& What);
    // Hands Request to the sequencer with the values shown now.
    bool Queue(TKind Kind, TRequest Request);
    // Runs Procedure as the test Title (BeginTest, the procedure, EndTest); a
    // run broken off before it began (Stop during the choice of the system
    // generation) runs no procedure and ends aborted.
    void RunTest(TInstruments& I, const QString& Title, const std::function<void()>& Procedure);
    void RunVerification(TInstruments& I, const TShown& S, const QString& Title,
                         TVerification Test);
    // System step 1: the choice of its DC source, the search for a calibrator,
    // then the test with it or without.
    void RunSystemStep1(TInstruments& I, const QString& Title);
    void RunLink(TInstruments& I, int LinkNumber);
    // The detection dialog on the generator, then AfterDetection.
    void RunDetection(TInstruments& I);
    // After the detection dialog: a connected generator gets its output load
    // and its catalogue is checked for the four waveforms of the tests; then
    // the adapter is connected.
    void AfterDetection(TInstruments& I);
    void SetOutputFunction(TInstruments& I, const TShown& S);
    void SetBurstMode(TInstruments& I, const TShown& S, bool TriggerNow);
    void RunAdapterCommand(TInstruments& I, const QString& What, TAdapterCommand Command);
    // The system generation, asked once per program run (before the first test).
    void AskSystemType(TInstruments& I);
    void BeginTest(TInstruments& I, const QString& Title);
    void EndTest(TInstruments& I);
    void Box(const QString& Text, dialogs::TMsgDlgType Type);
    // The busy state from what runs, waits and searches, told to the window.
    void UpdateState();
    TBusyState StateNow() const;

    TSessionWindow FWindow;
    std::unique_ptr<TInstrumentSequencer> FSequencer;
    TBusyState FState = bsIdle;
    TDetectionTarget FDetection;
    bool FRunning = false;
    bool FUpload = false;
    bool FSearching = false;
    bool FSearchEnded = false;
    bool FLEDCheckAsked = false;
    // The status said last that an adapter command was not carried out.
    bool FAdapterFailureTold = false;
    // The title of the running test (empty for a link).
    QString FTestStr;
    // The test asked that waits for its turn; empty when none does.
    QString FTestWaiting;
    std::unique_ptr<TTestRun> FTestRun;
    // The generator's setting when the running test began.
    TGeneratorSetting FSettingBeforeTest;
    float FAmpMax = 10;
};

// The program's settings: an integer value of the application key.
bool ReadAppInteger(const QString& Application, const QString& Name, int& Value);
int DefReadAppInteger(const QString& Application, const QString& Name, int Default);
bool WriteAppInteger(const QString& Application, const QString& Name, int Value);
// The acquisition program's "SystemType" when it is 3 or 4, else 4.
int ReadAcqSystemType();

} // namespace korvex
