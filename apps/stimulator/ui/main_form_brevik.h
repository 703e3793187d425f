#pragma once

// Brevik's window: the page "Automatic Tests" starts the guided test
// sequences in a test wizard, the page "Manual Control" sets the function
// generator's output, its burst mode and the marker adapter's lines by hand;
// the link panel on the left detects the generator, uploads the waveforms and
// sends generator commands. The window also copies the templates of a
// verification's files next to a base name the operator chooses.
//
// The window holds no instrument, no port and no sequencer, and gets none: its
// setup goes to the session, which owns them. Every control that talks to an
// instrument names what it wants of the session (AskTest, AskLink, AskAdapter,
// ...), which refuses it while a test runs or waits to run and carries it out
// in turn with the values shown when it was asked. The session runs the tests;
// the window shows its state, its statuses and boxes, the test wizard, and the
// detection dialog on the target the session lends it.

#include "apps/stimulator/core/burst_trigger.h"
#include "apps/stimulator/core/instrument_ports.h"
#include "apps/stimulator/core/instrument_sequencer.h"
#include "apps/stimulator/core/signal_blocks.h"
#include "apps/stimulator/core/stimulator_session.h"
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

// Where the window's session finds the instruments, and the window its
// templates (tests and the demo set their own).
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

// The save dialog: the chosen file name, empty when cancelled.
using TSaveChooser =
    std::function<QString(QWidget* Parent, const QString& Folder, const QString& FileName)>;

class TMainFormBrevik;

// The test wizard: the message area over the wizard's client area; its Cancel
// breaks the running sequence off (OnCancel, the session's break).
class TSysTamselWizard : public TfmMSISetupSeq {
    Q_OBJECT
public:
    TSysTamselWizard(QWidget* AOwner, std::function<void()> OnCancel);
    QLabel* TestInfo() const { return FTestInfo; }
    void DoCancel() override;

private:
    QLabel* FTestInfo;
    std::function<void()> FOnCancel;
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
    bool Running() const { return FSession->Running(); }
    // The one way to the instruments: what talks to them is asked here.
    TStimulatorSession& Session() { return *FSession; }
    const TStimulatorSession& Session() const { return *FSession; }
    // The instruments, to look at only.
    const TInstrumentSequencer& Sequencer() const { return FSession->Sequencer(); }
    const THPFuncGen& FuncGen() const { return Sequencer().Gen(); }
    const TTestSignals& TestSignals() const { return Sequencer().Signals(); }
    const TBurstTrigger& BurstTrigger() const { return Sequencer().Burst(); }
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
    static QStringList FunctionNames() { return korvex::FunctionNames(); }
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
    TShown Shown() const;
    // A test: the burst stops at once, and the test runs once the exchange
    // under way has ended.
    void AskTest(QPushButton* Button, TVerification Test);
    // The window after a request: the controls, and the boxes with what the
    // generator was last set to once no request waits.
    void AfterRequest();

    void BuildWindow();
    QString TestTitle(const QPushButton* Button) const;
    // The test wizard of the test that begins (Title, Header), and its end.
    void OpenTestWizard(const QString& Title, const QString& Header);
    void CloseTestWizard();
    void BtnBreakClick();
    void BtnSaveVACClick();
    void CobFuncChange();
    void CobBurstClick();
    // The detection dialog on Target (lent by the session for its detection).
    void DetectDevices(TDetectionTarget& Target);
    // The boxes show the function and burst mode the generator was last set
    // to (the last ones known when the generator does not say).
    void ShowGeneratorSetting();
    // After a test that set the generator: the values it left it at.
    void ShowTestOutput(const TShown& Values);
    void BtnTriggerClick();
    void FuncGenStatus(const QString& Text);
    void SetStatus(const QString& Text);
    void ShowStatusText();
    // A box of the window's own; none while the window closes.
    void ShowWindowBox(const QString& Text, dialogs::TMsgDlgType Type);
    QString FunctionName() const;

    std::unique_ptr<TStimulatorSession> FSession;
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
    // What the generator plays besides the manual functions ("SINC"); empty
    // when it plays one of them.
    QString FShownUnnamed;
    // The status says that a setting was not taken.
    bool FSettingRefused = false;
    QPointer<TSysTamselWizard> FTestWizard;
    // The detection dialog open now; none otherwise.
    QPointer<TfmHPInit> FDetection;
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

} // namespace korvex
