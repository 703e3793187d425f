#pragma once

// Brevik's window: the page "Automatic Tests" starts the guided test
// sequences in a test wizard, the page "Manual Control" sets the function
// generator's output, its burst mode and the marker adapter's lines by hand;
// the link panel on the left detects the generator, uploads the waveforms and
// sends generator commands. The window also copies the templates of a
// verification's files next to a base name the operator chooses.
//
// The window holds no instrument: every control that talks to one asks the
// instrument sequencer through Ask (or AskTest), with the values shown when it
// was asked, and the sequencer runs it in turn. While a test runs or waits to
// run, whatever else is asked is refused with a status text.

#include "apps/stimulator/core/burst_trigger.h"
#include "apps/stimulator/core/instrument_ports.h"
#include "apps/stimulator/core/instrument_sequencer.h"
#include "apps/stimulator/core/signal_blocks.h"
#include "apps/stimulator/ui/hp_init.h"
#include "apps/stimulator/ui/w2k_wizard.h"
#include "platform/dialogs/messages/message_service.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace korvex {

class TBtnHelp;
class TBtnInfo;
class TPanelStatus;
class TStimClock;
class TTestRun;

// Where the window finds its instruments and templates (tests and the demo
// set their own).
struct TBrevikSetup {
    TInstrumentPorts Ports = TInstrumentPorts::FromSettings();
    // Not owned; nullptr: the system's clock.
    const TStimClock* Clock = nullptr;
    // The marker adapter's port; empty: the ppdev device of Ports.
    std::function<std::unique_ptr<instruments::IMarkerPort>()> MarkerPort;
    // Folder of the templates (ends with "/"); empty: TemplateFolder().
    QString AppPath;
    // The local printers; empty: the print system's list.
    TPrinterPortLister PrinterPorts;
};

// A selection among Texts (the selection dialog): True with the chosen Index.
using TOptionChooser = std::function<bool(const QString& Caption, const QString& Prompt,
                                          const QStringList& Texts, int& Index)>;
// The save dialog: the chosen file name, empty when cancelled.
using TSaveChooser =
    std::function<QString(QWidget* Parent, const QString& Folder, const QString& FileName)>;

class TMainFormBrevik;

// The test wizard: the message area over the wizard's client area; its Cancel
// breaks the running sequence off.
class TSysTamselWizard : public TfmMSISetupSeq {
    Q_OBJECT
public:
    TSysTamselWizard(QWidget* AOwner, TTestSignals& ASignals);
    QLabel* TestInfo() const { return FTestInfo; }
    void DoCancel() override;

private:
    QLabel* FTestInfo;
    TTestSignals* FSignals;
};

class TMainFormBrevik : public QWidget {
    Q_OBJECT
public:
    explicit TMainFormBrevik(TBrevikSetup Setup = TBrevikSetup(), QWidget* Parent = nullptr);
    ~TMainFormBrevik() override;

    void SetOptionChooser(TOptionChooser Value) { FChooseOption = std::move(Value); }
    void SetSaveChooser(TSaveChooser Value) { FChooseSave = std::move(Value); }

    // The first activation detects the instruments (once).
    void FormActivate();
    void UpdateControls();
    // Asks for the output function Type with the values shown, and the burst
    // mode shown.
    void ApplyOutputFunction(int Type);
    // Asks for the burst mode shown.
    void ApplyBurstMode();
    bool WizardTestMessage(const QString& AMessage, TCancelDone ACancelDone, bool Wait);
    bool CopyTemplateFile(const QString& Template, const QString& Extension);
    // Stores the value of one of the ten edits.
    void EdExit(QLineEdit* Edit);
    // One period of the software burst trigger.
    void TmrTriggerTimer();
    void LbFunGenCtrlLinkClick(int LinkNumber);

    // Values of the window.
    float Frq() const { return FFrq; }
    float FrqAuto() const { return FFrqAuto; }
    float Amp() const { return FAmp; }
    float Offs() const { return FOffs; }
    int Cycles() const { return FCycles; }
    int TrigCnt() const { return FTrigCnt; }
    float TrigPer() const { return FTrigPer; }
    float DiracW() const { return FDiracW; }
    bool DiracMode() const { return FDiracMode; }
    int RMSDelay() const { return FRMSDelay; }
    int CntDelay() const { return FCntDelay; }
    bool Running() const { return FRunning; }
    // The instruments, to look at; what talks to them asks the sequencer.
    TInstrumentSequencer& Sequencer() { return *FSequencer; }
    const THPFuncGen& FuncGen() const { return FSequencer->Gen(); }
    const TTestSignals& TestSignals() const { return FSequencer->Signals(); }
    const TBurstTrigger& BurstTrigger() const { return FSequencer->Burst(); }
    TSysTamselWizard* TestWizard() const { return FTestWizard; }
    const QString& AppPath() const { return FAppPath; }

    TPanelStatus* PnStatus() const { return FPnStatus; }
    // The whole status text; the panel shows it wrapped into its lines.
    const QString& StatusText() const { return FStatusText; }
    QLabel* LbFunGenCtrl() const { return FLbFunGenCtrl; }
    QTabWidget* PageControl() const { return FPages; }
    QPushButton* BtnBreak() const { return FBtnBreak; }
    QGroupBox* GbSystem() const { return FGbSystem; }
    QGroupBox* GbPelkp() const { return FGbPelkp; }
    QGroupBox* GbParamAuto() const { return FGbParamAuto; }
    QPushButton* BtnSFTest() const { return FBtnSFTest; }
    QPushButton* BtnPulserTest() const { return FBtnPulserTest; }
    QPushButton* BtnEndTest() const { return FBtnEndTest; }
    QPushButton* BtnEndFlt2() const { return FBtnEndFlt2; }
    QPushButton* BtnAutoCal() const { return FBtnAutoCal; }
    QLineEdit* EdFreqAuto() const { return FEdFreqAuto; }
    QLineEdit* EdRMSDelay() const { return FEdRMSDelay; }
    QLineEdit* EdCntDelay() const { return FEdCntDelay; }
    QPushButton* BtnSaveVAC() const { return FBtnSaveVAC; }
    QComboBox* CobFunc() const { return FCobFunc; }
    QLineEdit* EdFrq() const { return FEdFrq; }
    QLineEdit* EdAmp() const { return FEdAmp; }
    QLineEdit* EdOffs() const { return FEdOffs; }
    QLineEdit* EdDiracWidth() const { return FEdDiracWidth; }
    QPushButton* BtnApply() const { return FBtnApply; }
    QPushButton* BtnSP0Clk() const { return FBtnSP0Clk; }
    QPushButton* BtnLEDChk() const { return FBtnLEDChk; }
    QPushButton* BtnRecDis() const { return FBtnRecDis; }
    QPushButton* BtnRecEnb() const { return FBtnRecEnb; }
    QPushButton* BtnPCTDInc() const { return FBtnPCTDInc; }
    QGroupBox* GrpBurstMode() const { return FGrpBurstMode; }
    QComboBox* CobBurstMode() const { return FCobBurstMode; }
    QLineEdit* EdIntval() const { return FEdIntval; }
    QLineEdit* EdCycles() const { return FEdCycles; }
    QLineEdit* EdTrigCnt() const { return FEdTrigCnt; }
    QCheckBox* ChkCont() const { return FChkCont; }
    QPushButton* BtnTrigger() const { return FBtnTrigger; }
    QPushButton* BtnClose() const { return FBtnClose; }
    TBtnHelp* BtnHelp() const { return FBtnHelp; }

    // The manual functions in the order of the combo box.
    static QStringList FunctionNames();
    // The links of the function-generator panel, numbered from 0.
    static QStringList LinkNames();
    // The status after a search that found no generator, and after one cancelled.
    static QString NotFound(const THPFuncGen& Gen);
    static QString SearchCancelled();

Q_SIGNALS:
    // The status shows Text (each text shown, in turn).
    void StatusChanged(const QString& Text);

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // The values of the window as they are shown when something is asked; what
    // is asked is carried out with them, also when it waits its turn.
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
    using TRequest = std::function<void(TInstruments& I, const TShown& S)>;
    TShown Shown() const;
    // The one entry of the controls that talk to an instrument: asks the
    // sequencer for Request, named What in a status that refuses it while a test
    // runs or waits. A run (a link) counts as running while it waits. False
    // when it was refused (or the window closes).
    bool Ask(const QString& What, TInstrumentSequencer::TKind Kind, TRequest Request);
    // A test: the burst stops at once, and the test runs once the exchange
    // under way has ended.
    void AskTest(QPushButton* Button, TRequest Procedure);
    // Hands Request to the sequencer with the values shown now; false once the
    // window closes.
    bool Queue(TInstrumentSequencer::TKind Kind, TRequest Request);
    // True, with a status naming What, while a test runs or waits to run.
    bool RefusedDuringTest(const QString& What);
    // The window after a request: the controls, and the boxes with what the
    // generator was last set to once no request waits.
    void AfterRequest();

    void BuildWindow();
    QString TestTitle(const QPushButton* Button) const;
    void RunTest(TInstruments& I, const QString& Title, const std::function<void()>& Procedure);
    void BeginTest(TInstruments& I, const QString& Title);
    void EndTest(TInstruments& I);
    void BtnSFTestClick(TInstruments& I, const TShown& S);
    void BtnBreakClick();
    void BtnSaveVACClick();
    void CobFuncChange();
    void CobBurstClick();
    void DetectDevices(TInstruments& I);
    // Carry out what ApplyOutputFunction, ApplyBurstMode and the links ask.
    void SetOutputFunction(TInstruments& I, const TShown& S);
    void SetBurstMode(TInstruments& I, const TShown& S);
    void RunLink(TInstruments& I, int LinkNumber);
    // The boxes show the function and burst mode the generator was last set
    // to (the last ones known when the generator does not say).
    void ShowGeneratorSetting();
    // After a test that set the generator: the values it left it at.
    void ShowTestOutput();
    void BtnLEDChkClick(TInstruments& I);
    void BtnTriggerClick();
    void AskSystemType(TInstruments& I);
    void ShowArbWaveList(TInstruments& I);
    void FuncGenStatus(const QString& Text);
    void SetStatus(const QString& Text);
    void ShowStatusText();
    // A box of the window's own; none while the window closes.
    void ShowWindowBox(const QString& Text, dialogs::TMsgDlgType Type);
    QString FunctionName() const;

    TBrevikSetup FSetup;
    std::unique_ptr<TInstrumentSequencer> FSequencer;
    float FFrqAuto = 200000;
    float FFrq = 200000;
    float FAmp = 0.1f;
    float FAmpMin = 0;
    float FAmpMax = 10;
    float FOffs = 0;
    int FCycles = 1;
    int FTrigCnt = 1;
    float FTrigPer = 0.1f;
    float FDiracW = 50;
    bool FDiracMode = false;
    QString FAppPath;
    int FBurstMode = 0;
    int FFunctionIdx = 0;
    int FRMSDelay = 0;
    int FCntDelay = 0;
    // The function and burst mode the generator was known to be set to last.
    int FShownFunction = 0;
    int FShownBurstMode = 0;
    bool FRunning = false;
    // Where the search of the detection dialog open now stands (ssNone: no
    // dialog, or no search begun in it).
    TfmHPInit::TSearchState FSearch = TfmHPInit::ssNone;
    QString FTestStr;
    // The test asked that waits for its turn; empty when none does.
    QString FTestWaiting;
    QPointer<TSysTamselWizard> FTestWizard;
    std::unique_ptr<TTestRun> FTestRun;
    // The generator's setting when the running test began.
    TGeneratorSetting FSettingBeforeTest;
    // A LED check was asked and has not run yet.
    bool FLEDCheckAsked = false;
    bool FActivated = false;
    bool FClosing = false;
    bool FCentred = false;
    QString FStatusText;
    QString FSaveFolder;
    QString FSaveName;
    // The chosen folder and base name of the copies.
    QString FCopyBase;
    TOptionChooser FChooseOption;
    TSaveChooser FChooseSave;

    QLabel* FLbFunGenCtrl = nullptr;
    QTabWidget* FPages = nullptr;
    TPanelStatus* FPnStatus = nullptr;
    TBtnHelp* FBtnHelp = nullptr;
    TBtnInfo* FBtnInfo = nullptr;
    QPushButton* FBtnClose = nullptr;
    QPushButton* FBtnBreak = nullptr;
    QGroupBox* FGbSystem = nullptr;
    QPushButton* FBtnSFTest = nullptr;
    QPushButton* FBtnPulserTest = nullptr;
    QGroupBox* FGbPelkp = nullptr;
    QPushButton* FBtnEndTest = nullptr;
    QPushButton* FBtnEndFlt2 = nullptr;
    QPushButton* FBtnAutoCal = nullptr;
    QGroupBox* FGbParamAuto = nullptr;
    QLineEdit* FEdFreqAuto = nullptr;
    QLineEdit* FEdRMSDelay = nullptr;
    QLineEdit* FEdCntDelay = nullptr;
    QPushButton* FBtnSaveVAC = nullptr;
    QComboBox* FCobFunc = nullptr;
    QLineEdit* FEdFrq = nullptr;
    QLineEdit* FEdAmp = nullptr;
    QLineEdit* FEdOffs = nullptr;
    QLineEdit* FEdDiracWidth = nullptr;
    QPushButton* FBtnApply = nullptr;
    QGroupBox* FGbOther = nullptr;
    QPushButton* FBtnSP0Clk = nullptr;
    QPushButton* FBtnLEDChk = nullptr;
    QPushButton* FBtnRecDis = nullptr;
    QPushButton* FBtnRecEnb = nullptr;
    QPushButton* FBtnPCTDInc = nullptr;
    QGroupBox* FGrpBurstMode = nullptr;
    QComboBox* FCobBurstMode = nullptr;
    QLineEdit* FEdIntval = nullptr;
    QLineEdit* FEdCycles = nullptr;
    QLineEdit* FEdTrigCnt = nullptr;
    QCheckBox* FChkCont = nullptr;
    QPushButton* FBtnTrigger = nullptr;
};

// The program's settings: an integer value of the application key.
bool ReadAppInteger(const QString& Application, const QString& Name, int& Value);
int DefReadAppInteger(const QString& Application, const QString& Name, int Default);
bool WriteAppInteger(const QString& Application, const QString& Name, int Value);
// The acquisition program's "SystemType" when it is 3 or 4, else 4.
int ReadAcqSystemType();

} // namespace korvex
