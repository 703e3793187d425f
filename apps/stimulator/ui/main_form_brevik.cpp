#include "apps/stimulator/ui/main_form_brevik.h"

#include "apps/stimulator/core/arb_waveforms.h"
#include "apps/stimulator/core/burst_trigger.h"
#include "apps/stimulator/core/hp_func_gen.h"
#include "apps/stimulator/core/m200x_calibrator.h"
#include "apps/stimulator/core/stim_clock.h"
#include "apps/stimulator/core/verification_run.h"
#include "apps/stimulator/ui/hp_init.h"
#include "lib/settings/user_registry.h"
#include "lib/ui/parts/info/btn_info.h"
#include "lib/ui/parts/version/version_info.h"
#include "lib/ui/parts/widgets/btn_help.h"
#include "lib/ui/parts/widgets/choose_file.h"
#include "lib/ui/parts/widgets/hdc_tools.h"
#include "lib/ui/parts/widgets/local_message_dlg.h"
#include "lib/ui/parts/widgets/panel_status.h"
#include "platform/rtl/format.h"
#include "platform/shell/desktop/resource_folders.h"
#include "report/helpers/window/window_helpers.h"
#include "report/shellops/fileops/shell_file_operation.h"
#include "report/wait/select_option_dialog.h"
#include "resources/templates/builder/document_templates.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <utility>

namespace korvex {
namespace {

using dialogs::TMsgDlgBtn;
using dialogs::TMsgDlgType;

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

const QString SystemGroup = QStringLiteral("System Verification:");
const QString ChannelGroup = QStringLiteral("Channel Verification:");

template <typename T> T Clamp(T Value, T Low, T High) {
    return std::max(Low, std::min(High, Value));
}

float FloatOf(const QLineEdit* Edit, float Default) {
    return float(rtl::StrToFloatDef(Edit->text().trimmed(), Default));
}

int IntOf(const QLineEdit* Edit, int Default) {
    return rtl::StrToIntDef(Edit->text().trimmed(), Default);
}

void ShowBox(const QString& Text, TMsgDlgType Type, QWidget* Parent) {
    LocalMessageDlg(Text, Type, {TMsgDlgBtn::mbOK}, 0, Parent);
}

// The manual function that a generator setting plays; -1 for none of them
// (an arbitrary waveform of its own, or a setting not known).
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

QString Link(int Number, const QString& Text) {
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(Number).arg(Text);
}

// The window's client area and the width of the link panel on its left.
constexpr int ClientWidth = 746;
constexpr int ClientHeight = 428;
constexpr int FunGenWidth = 180;
constexpr int StatusLines = 2;

// Narrow margins and spacing, so that both pages fit into the client area.
void Compact(QLayout* Layout) {
    Layout->setContentsMargins(6, 4, 6, 4);
    Layout->setSpacing(3);
}

} // namespace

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

TSysTamselWizard::TSysTamselWizard(QWidget* AOwner, TTestSignals& ASignals)
    : TfmMSISetupSeq(AOwner), FTestInfo(new QLabel(this)), FSignals(&ASignals) {
    FTestInfo->setTextFormat(Qt::RichText);
    FTestInfo->setWordWrap(true);
    FTestInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FTestInfo->setGeometry(ClientAreaRect().adjusted(8, 8, -8, -8));
    FTestInfo->show();
}

void TSysTamselWizard::DoCancel() {
    TfmMSISetupSeq::DoCancel();
    FSignals->SetUserBreak(true);
    BtnCancel()->setEnabled(false);
}

QStringList TMainFormBrevik::FunctionNames() {
    return {QStringLiteral("Sine wave"), QStringLiteral("Square"),     QStringLiteral("Triangle"),
            QStringLiteral("Ramp"),      QStringLiteral("Noise"),      QStringLiteral("DC"),
            QStringLiteral("Dirac"),     QStringLiteral("Sin²-HiAmp"), QStringLiteral("Sin²-LoAmp"),
            QStringLiteral("Sin-LoAmp")};
}

QStringList TMainFormBrevik::LinkNames() {
    return {QStringLiteral("Detect Now!"),    QStringLiteral("Upload: HiAmp"),
            QStringLiteral("Upload: LoAmp"),  QStringLiteral("Upload: Dirac"),
            QStringLiteral("Upload: LowSin"), QStringLiteral("List arb. functions"),
            QStringLiteral("Delete all"),     QStringLiteral("Self Test"),
            QStringLiteral("Error Messages")};
}

TMainFormBrevik::TMainFormBrevik(TBrevikSetup Setup, QWidget* Parent)
    : QWidget(Parent), FSetup(std::move(Setup)) {
    setObjectName(QStringLiteral("TMainForm"));
    setWindowTitle(TitleWithRelease(ApplicationTitle()));
    TSequencerSetup instruments;
    instruments.Ports = FSetup.Ports;
    instruments.Clock = FSetup.Clock;
    instruments.MarkerPort =
        FSetup.MarkerPort
            ? FSetup.MarkerPort()
            : std::make_unique<instruments::TPpdevMarkerPort>(FSetup.Ports.MarkerDevice);
    instruments.PrinterPorts = FSetup.PrinterPorts;
    instruments.OnGenStatus = [this](const QString& Text) { FuncGenStatus(Text); };
    instruments.OnTestMessage = [this](const QString& AMessage, TCancelDone ACancelDone,
                                       bool Wait) {
        return WizardTestMessage(AMessage, ACancelDone, Wait);
    };
    FSequencer = std::make_unique<TInstrumentSequencer>(std::move(instruments));
    FAppPath = FSetup.AppPath.isEmpty() ? TemplateFolder() + QLatin1Char('/') : FSetup.AppPath;
    FChooseOption = [](const QString& Caption, const QString& Prompt, const QStringList& Texts,
                       int& Index) { return SelectOptionDialog(Caption, Prompt, Texts, Index); };
    FChooseSave = [](QWidget* Parent, const QString& Folder, const QString& FileName) {
        QFileDialog dialog(Parent, QStringLiteral("Select base name for verification files"),
                           NearestExistingFolder(Folder));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.selectFile(FileName);
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                   ? dialog.selectedFiles().front()
                   : QString();
    };
    BuildWindow();
    SetStatus(QString());
    UpdateControls();
    FSaveName = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    FSaveFolder =
        ReadApplicationStringDef(ApplicationTitle(), QStringLiteral("LastDir"), QString());
    FPages->setCurrentIndex(0);
    FCobFunc->setCurrentIndex(0);
    FBtnHelp->SetHelpJump(QStringLiteral("pondra/SysTamsel/SysTamsel_Brevik"));
}

TMainFormBrevik::~TMainFormBrevik() {
    WriteApplicationString(ApplicationTitle(), QStringLiteral("LastDir"), FSaveFolder);
    delete FTestWizard.data();
    FSequencer->Shutdown();
    FTestRun.reset();
    FSequencer.reset();
}

void TMainFormBrevik::BuildWindow() {
    QFont dialogFont(QStringLiteral("MS Sans Serif"));
    dialogFont.setPixelSize(13);
    setFont(dialogFont);
    // A dialog border: the client area keeps its size, and everything is laid
    // out to fit into it.
    setFixedSize(ClientWidth, ClientHeight);

    auto* grpFunGen = new QGroupBox(QStringLiteral("Function Generator:"), this);
    grpFunGen->setFixedWidth(FunGenWidth);
    FLbFunGenCtrl = new QLabel(grpFunGen);
    FLbFunGenCtrl->setTextFormat(Qt::RichText);
    FLbFunGenCtrl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FLbFunGenCtrl->setWordWrap(true);
    const QStringList links = LinkNames();
    FLbFunGenCtrl->setText(
        QStringLiteral("<b>Auto Detection:</b><br>") + Link(0, links[0]) +
        QStringLiteral("<br><br><b>Arbitrary Functions:</b><br>Sine² modulated sine wave, high "
                       "amplitude:<br>") +
        Link(1, links[1]) + QStringLiteral("<br>Low amplitude (-26dB):<br>") + Link(2, links[2]) +
        QStringLiteral("<br>Dirac pulse signal:<br>") + Link(3, links[3]) +
        QStringLiteral("<br>Low sinwave (-26dB):<br>") + Link(4, links[4]) +
        QStringLiteral("<br><br>") + Link(5, links[5]) + QStringLiteral("<br>") +
        Link(6, links[6]) + QStringLiteral("<br><br><b>Other commands:</b><br>") +
        Link(7, links[7]) + QStringLiteral("<br>") + Link(8, links[8]));
    connect(FLbFunGenCtrl, &QLabel::linkActivated, this,
            [this](const QString& Href) { LbFunGenCtrlLinkClick(Href.toInt()); });
    auto* funGenLayout = new QVBoxLayout(grpFunGen);
    Compact(funGenLayout);
    funGenLayout->addWidget(FLbFunGenCtrl);
    funGenLayout->addStretch();

    FPages = new QTabWidget(this);
    // Page "Automatic Tests".
    auto* pageAuto = new QWidget;
    FBtnBreak = new QPushButton(QStringLiteral("Stop"), pageAuto);
    FGbSystem = new QGroupBox(SystemGroup, pageAuto);
    FBtnSFTest = new QPushButton(QStringLiteral("Step 1: PAx, Flags"), FGbSystem);
    FBtnPulserTest = new QPushButton(QStringLiteral("Step 2: Pulser"), FGbSystem);
    auto* systemLayout = new QVBoxLayout(FGbSystem);
    Compact(systemLayout);
    systemLayout->addWidget(FBtnSFTest);
    systemLayout->addWidget(FBtnPulserTest);
    FGbPelkp = new QGroupBox(ChannelGroup, pageAuto);
    FBtnEndTest = new QPushButton(QStringLiteral("Step 1: Tests@Freq "), FGbPelkp);
    FBtnEndFlt2 = new QPushButton(QStringLiteral("Step 2: 2nd Filter "), FGbPelkp);
    FBtnAutoCal = new QPushButton(QStringLiteral("Step 3: Pulse-through"), FGbPelkp);
    auto* channelLayout = new QVBoxLayout(FGbPelkp);
    Compact(channelLayout);
    channelLayout->addWidget(FBtnEndTest);
    channelLayout->addWidget(FBtnEndFlt2);
    channelLayout->addWidget(FBtnAutoCal);
    FGbParamAuto = new QGroupBox(QStringLiteral("Parameters:"), pageAuto);
    FEdFreqAuto = new QLineEdit(FGbParamAuto);
    FEdRMSDelay = new QLineEdit(FGbParamAuto);
    FEdCntDelay = new QLineEdit(FGbParamAuto);
    auto* paramLayout = new QFormLayout(FGbParamAuto);
    Compact(paramLayout);
    paramLayout->addRow(QStringLiteral("Working Freq [kHz]:"), FEdFreqAuto);
    paramLayout->addRow(QStringLiteral("RMS Delay [ms]:"), FEdRMSDelay);
    paramLayout->addRow(QStringLiteral("Counter Delay [ms]:"), FEdCntDelay);
    FBtnSaveVAC = new QPushButton(QStringLiteral("Create Tamsel-files..."), pageAuto);
    auto* autoLayout = new QGridLayout(pageAuto);
    Compact(autoLayout);
    autoLayout->addWidget(FGbSystem, 0, 0);
    autoLayout->addWidget(FGbPelkp, 1, 0);
    autoLayout->addWidget(FGbParamAuto, 0, 1);
    autoLayout->addWidget(FBtnSaveVAC, 1, 1, Qt::AlignTop);
    autoLayout->addWidget(FBtnBreak, 2, 1, Qt::AlignRight);
    FPages->addTab(pageAuto, QStringLiteral("Automatic Tests"));

    // Page "Manual Control".
    auto* pageManual = new QWidget;
    auto* grpOutput = new QGroupBox(QStringLiteral("Output Function:"), pageManual);
    FCobFunc = new QComboBox(grpOutput);
    FCobFunc->addItems(FunctionNames());
    FEdFrq = new QLineEdit(grpOutput);
    FEdAmp = new QLineEdit(grpOutput);
    FEdOffs = new QLineEdit(grpOutput);
    FEdDiracWidth = new QLineEdit(grpOutput);
    FBtnApply = new QPushButton(QStringLiteral("Apply"), grpOutput);
    auto* ampRow = new QHBoxLayout;
    ampRow->addWidget(FEdAmp);
    ampRow->addWidget(new QLabel(QStringLiteral("@50R"), grpOutput));
    auto* outputLayout = new QFormLayout(grpOutput);
    Compact(outputLayout);
    outputLayout->addRow(QStringLiteral("Type of function:"), FCobFunc);
    outputLayout->addRow(QStringLiteral("Freq [kHz]:"), FEdFrq);
    outputLayout->addRow(QStringLiteral("Amp [Vpp]:"), ampRow);
    outputLayout->addRow(QStringLiteral("Offs. [V]:"), FEdOffs);
    outputLayout->addRow(QStringLiteral("Dirac width[ns]:"), FEdDiracWidth);
    outputLayout->addRow(FBtnApply);
    FGbOther = new QGroupBox(QStringLiteral("Other:"), pageManual);
    FBtnSP0Clk = new QPushButton(QStringLiteral("SP0+PCTD-Clk"), FGbOther);
    FBtnLEDChk = new QPushButton(QStringLiteral("5 LED-Check"), FGbOther);
    FBtnRecDis = new QPushButton(QStringLiteral("Ext.RecordDisable"), FGbOther);
    FBtnRecEnb = new QPushButton(QStringLiteral("Ext.RecordEnable"), FGbOther);
    FBtnPCTDInc = new QPushButton(QStringLiteral("Inc 2xPCTD"), FGbOther);
    auto* otherLayout = new QGridLayout(FGbOther);
    Compact(otherLayout);
    int otherAt = 0;
    for (QPushButton* button : {FBtnSP0Clk, FBtnLEDChk, FBtnRecDis, FBtnRecEnb, FBtnPCTDInc}) {
        otherLayout->addWidget(button, otherAt / 3, otherAt % 3);
        ++otherAt;
    }
    FGrpBurstMode = new QGroupBox(QStringLiteral("Burst Mode Settings:"), pageManual);
    FCobBurstMode = new QComboBox(FGrpBurstMode);
    for (TBurstMode mode : {bmContinuous, bmBurstFG, bmBurstSW})
        FCobBurstMode->addItem(TBurstTrigger::ModeName(mode));
    FEdIntval = new QLineEdit(FGrpBurstMode);
    FEdCycles = new QLineEdit(FGrpBurstMode);
    FEdTrigCnt = new QLineEdit(FGrpBurstMode);
    FChkCont = new QCheckBox(QStringLiteral("Endless"), FGrpBurstMode);
    FBtnTrigger = new QPushButton(QStringLiteral("Trigger Now!"), FGrpBurstMode);
    auto* burstLayout = new QFormLayout(FGrpBurstMode);
    Compact(burstLayout);
    burstLayout->addRow(QStringLiteral("Burst Mode:"), FCobBurstMode);
    burstLayout->addRow(QStringLiteral("Burst Period [s]"), FEdIntval);
    burstLayout->addRow(QStringLiteral("Cycles/Burst:"), FEdCycles);
    burstLayout->addRow(QStringLiteral("Bursts/trigger:"), FEdTrigCnt);
    burstLayout->addRow(FChkCont, FBtnTrigger);
    auto* manualLayout = new QGridLayout(pageManual);
    Compact(manualLayout);
    manualLayout->addWidget(grpOutput, 0, 0);
    manualLayout->addWidget(FGrpBurstMode, 0, 1);
    manualLayout->addWidget(FGbOther, 1, 0, 1, 2);
    manualLayout->setRowStretch(2, 1);
    FPages->addTab(pageManual, QStringLiteral("Manual Control"));

    FPnStatus = new TPanelStatus(this);
    FPnStatus->SetHeader(QStringLiteral("Status:"));
    // A status such as "... aborted. Function Generator lost on 127.0.0.1:5025:
    // no reply." takes two lines; it is wrapped anew when the panel's width
    // changes.
    FPnStatus->SetTextLines(StatusLines);
    FPnStatus->StatusLabel()->installEventFilter(this);
    FBtnHelp = new TBtnHelp(this);
    FBtnHelp->setText(QStringLiteral("&Help"));
    FBtnInfo = new TBtnInfo(this);
    FBtnInfo->setText(QStringLiteral("&About..."));
    FBtnClose = new QPushButton(QStringLiteral("Close"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FBtnHelp);
    buttons->addWidget(FBtnInfo);
    buttons->addStretch();
    buttons->addWidget(FBtnClose);
    auto* right = new QVBoxLayout;
    right->setSpacing(4);
    right->addWidget(FPages, 1);
    right->addWidget(FPnStatus);
    right->addLayout(buttons);
    auto* main = new QHBoxLayout(this);
    main->setContentsMargins(6, 6, 6, 6);
    main->setSpacing(6);
    main->addWidget(grpFunGen);
    main->addLayout(right, 1);

    // The tests; system step 1 first asks for its DC source.
    connect(FBtnSFTest, &QPushButton::clicked, this, [this] {
        AskTest(FBtnSFTest, [this](TInstruments& I, const TShown& S) { BtnSFTestClick(I, S); });
    });
    using TProcedure = void (*)(TTestSignals&, const TShown&);
    const std::pair<QPushButton*, TProcedure> tests[] = {
        {FBtnPulserTest, [](TTestSignals& T, const TShown&) { T.SysStep2_TestProcPulser(); }},
        {FBtnEndTest,
         [](TTestSignals& T, const TShown& S) { T.ChanStep1_TestProcEndTest(S.FrqAuto); }},
        {FBtnEndFlt2, [](TTestSignals& T, const TShown&) { T.ChanStep2_TestProcEndTestFilter2(); }},
        {FBtnAutoCal, [](TTestSignals& T, const TShown&) { T.ChanStep3_TestProcPulseThrough(); }},
    };
    for (const auto& [button, procedure] : tests) {
        connect(button, &QPushButton::clicked, this, [this, button, procedure] {
            AskTest(button, [this, button, procedure](TInstruments& I, const TShown& S) {
                RunTest(I, TestTitle(button), [&] { procedure(I.Signals, S); });
            });
        });
    }
    connect(FBtnBreak, &QPushButton::clicked, this, [this] { BtnBreakClick(); });
    connect(FBtnSaveVAC, &QPushButton::clicked, this, [this] { BtnSaveVACClick(); });
    connect(FCobFunc, &QComboBox::activated, this, [this] { CobFuncChange(); });
    connect(FBtnApply, &QPushButton::clicked, this, [this] { CobFuncChange(); });
    connect(FCobBurstMode, &QComboBox::activated, this, [this] { CobBurstClick(); });
    connect(FChkCont, &QCheckBox::clicked, this, [this] { UpdateControls(); });
    for (QLineEdit* edit : {FEdFrq, FEdCycles, FEdAmp, FEdOffs, FEdRMSDelay, FEdCntDelay,
                            FEdFreqAuto, FEdTrigCnt, FEdIntval, FEdDiracWidth})
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { EdExit(edit); });
    // The adapter buttons.
    using TAdapterCommand = void (*)(TTestSignals&);
    const std::pair<QPushButton*, TAdapterCommand> adapter[] = {
        {FBtnSP0Clk, [](TTestSignals& T) { T.LPT_SP0Clk(); }},
        {FBtnPCTDInc, [](TTestSignals& T) { T.LPT_IncPCTD2x(); }},
        {FBtnRecEnb, [](TTestSignals& T) { T.LPT_SetRecordEnable(true); }},
        {FBtnRecDis, [](TTestSignals& T) { T.LPT_SetRecordEnable(false); }},
    };
    for (const auto& [button, command] : adapter) {
        connect(button, &QPushButton::clicked, this, [this, button, command] {
            Ask(button->text(), TInstrumentSequencer::skRequest,
                [command](TInstruments& I, const TShown&) { command(I.Signals); });
        });
    }
    connect(FBtnLEDChk, &QPushButton::clicked, this, [this] {
        // One check at a time: the button stays disabled from the press until
        // the check has run, and a press meanwhile asks for no second one.
        if (FLEDCheckAsked)
            return;
        FLEDCheckAsked = true;
        FBtnLEDChk->setEnabled(false);
        if (!Ask(FBtnLEDChk->text(), TInstrumentSequencer::skRequest,
                 [this](TInstruments& I, const TShown&) { BtnLEDChkClick(I); })) {
            FLEDCheckAsked = false;
            FBtnLEDChk->setEnabled(true);
        }
    });
    connect(FBtnTrigger, &QPushButton::clicked, this, [this] { BtnTriggerClick(); });
    connect(FBtnClose, &QPushButton::clicked, this, [this] { close(); });
}

QString TMainFormBrevik::FunctionName() const {
    return FunctionNames().value(FFunctionIdx);
}

void TMainFormBrevik::SetStatus(const QString& Text) {
    FStatusText = Text;
    ShowStatusText();
    Q_EMIT StatusChanged(Text);
}

void TMainFormBrevik::ShowStatusText() {
    // The panel wraps the text into its lines, what does not fit ends in
    // "...", and the whole text is the tool tip.
    QLabel* label = FPnStatus->StatusLabel();
    const TFontMeasure measure(label->font());
    const int width = label->width();
    QStringList lines{FStatusText};
    WrapTextLines(measure, lines, width, 0);
    const qsizetype shown = FPnStatus->TextLines();
    if (lines.size() > shown) {
        // The last line shown takes the rest.
        lines[shown - 1] =
            FitTextToWidth(measure, lines.sliced(shown - 1).join(QLatin1Char(' ')), width);
        lines.resize(shown);
    }
    FPnStatus->SetText(lines.join(QLatin1Char('\n')));
    FPnStatus->setToolTip(FStatusText);
    label->setToolTip(FStatusText);
}

bool TMainFormBrevik::eventFilter(QObject* Watched, QEvent* Event) {
    if (FPnStatus && Watched == FPnStatus->StatusLabel() && Event->type() == QEvent::Resize)
        ShowStatusText();
    return QWidget::eventFilter(Watched, Event);
}

void TMainFormBrevik::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    if (FCentred)
        return;
    // Centred on the screen the window opens on, once.
    FCentred = true;
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TMainFormBrevik::FormActivate() {
    if (FActivated)
        return;
    FActivated = true;
    Ask(LinkNames().value(0), TInstrumentSequencer::skRun,
        [this](TInstruments& I, const TShown&) { DetectDevices(I); });
}

void TMainFormBrevik::closeEvent(QCloseEvent* Event) {
    // The burst stops and what waits is dropped; a running test breaks off, its
    // wizard closed, and the action under way ends within its bounded waits.
    FClosing = true;
    FSequencer->Shutdown();
    FTestWaiting.clear();
    if (FTestWizard)
        FTestWizard->hide();
    QWidget::closeEvent(Event);
}

TMainFormBrevik::TShown TMainFormBrevik::Shown() const {
    TShown s;
    s.Function = FFunctionIdx;
    s.Frq = FFrq;
    s.Amp = FAmp;
    s.DiracW = FDiracW;
    s.BurstMode = FBurstMode;
    s.TrigPer = FTrigPer;
    s.Cycles = FCycles;
    s.TrigCnt = FTrigCnt;
    s.Endless = FChkCont->isChecked();
    s.FrqAuto = FFrqAuto;
    s.RMSDelay = FRMSDelay;
    s.CntDelay = FCntDelay;
    return s;
}

bool TMainFormBrevik::RefusedDuringTest(const QString& What) {
    const QString test = !FTestWaiting.isEmpty() ? FTestWaiting : FRunning ? FTestStr : QString();
    if (test.isEmpty())
        return false;
    SetStatus(rtl::Format(QStringLiteral("%s in progress: \"%s\" not carried out."), {test, What}));
    // A box that was chosen shows the generator's setting again.
    ShowGeneratorSetting();
    return true;
}

bool TMainFormBrevik::Ask(const QString& What, TInstrumentSequencer::TKind Kind, TRequest Request) {
    return !RefusedDuringTest(What) && Queue(Kind, std::move(Request));
}

void TMainFormBrevik::AskTest(QPushButton* Button, TRequest Procedure) {
    const QString title = TestTitle(Button);
    if (RefusedDuringTest(title))
        return;
    // A burst would send its triggers into the test's marked blocks; it stops
    // now, and what it owes is not sent.
    FSequencer->StopBurst();
    FTestWaiting = title;
    // (It may begin at once, inside Queue.)
    UpdateControls();
    // The test counts as asked until it begins (BeginTest), also while system
    // step 1 chooses and looks for its DC source: what is asked meanwhile is
    // refused, and Stop keeps the test from beginning.
    if (!Queue(TInstrumentSequencer::skRun,
               [this, Procedure = std::move(Procedure)](TInstruments& I, const TShown& S) {
                   Procedure(I, S);
                   FTestWaiting.clear();
               }))
        FTestWaiting.clear();
}

bool TMainFormBrevik::Queue(TInstrumentSequencer::TKind Kind, TRequest Request) {
    const TShown shown = Shown();
    const bool asked = FSequencer->Ask(
        [this, shown, Request = std::move(Request)](TInstruments& I) {
            // The adapter's delays as they were shown.
            I.Signals.SetCntDelay(shown.CntDelay);
            I.Signals.SetRMSDelay(shown.RMSDelay);
            Request(I, shown);
            AfterRequest();
        },
        Kind);
    // A run that waits disables the tests and the links meanwhile.
    UpdateControls();
    return asked;
}

void TMainFormBrevik::AfterRequest() {
    // A box chosen meanwhile shows what is asked until it has been carried out.
    if (FSequencer->Waiting() == 0)
        ShowGeneratorSetting();
    else
        UpdateControls();
}

void TMainFormBrevik::ShowGeneratorSetting() {
    const TGeneratorSetting& setting = FSequencer->Gen().Setting();
    const int function = ManualFunctionOf(setting);
    if (function >= 0)
        FShownFunction = function;
    FShownBurstMode = BurstModeOf(setting, TBurstMode(FShownBurstMode));
    FFunctionIdx = FShownFunction;
    FCobFunc->setCurrentIndex(FFunctionIdx);
    FBurstMode = FShownBurstMode;
    FCobBurstMode->setCurrentIndex(FBurstMode);
    FDiracMode = FFunctionIdx == fnDirac;
    UpdateControls();
}

void TMainFormBrevik::ShowTestOutput() {
    const TGeneratorSetting& setting = FSequencer->Gen().Setting();
    const int function = ManualFunctionOf(setting);
    if (setting.Amplitude)
        FAmp = Clamp(float(*setting.Amplitude), 0.001f, std::max(0.001f, FAmpMax));
    if (setting.Frequency && *setting.Frequency > 0) {
        const double f = *setting.Frequency;
        switch (function) {
        case fnDirac:
            FDiracW = Clamp(float(DiracFreqToWidth(f)), 10.0f, 10000.0f);
            break;
        case fnSin2HiAmp:
        case fnSin2LoAmp:
            FFrq = Clamp(float(Sin2SignalFreq(f)), 1.0f, 2000000.0f);
            break;
        case fnNoise:
        case fnDC:
            break;
        default:
            if (function >= 0)
                FFrq = Clamp(float(f), 1.0f, 2000000.0f);
            break;
        }
    }
    if (setting.Cycles)
        FCycles = Clamp(*setting.Cycles, 1, 10000);
    if (BurstModeOf(setting, bmContinuous) == bmBurstFG && setting.BurstRate &&
        *setting.BurstRate > 0)
        FTrigPer = Clamp(float(1.0 / *setting.BurstRate), 0.000001f, 10000.0f);
    ShowGeneratorSetting();
}

void TMainFormBrevik::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_F1 &&
        !(Event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        FBtnHelp->click();
        return;
    }
    QWidget::keyPressEvent(Event);
}

void TMainFormBrevik::UpdateControls() {
    // A test or a link that waits for its turn counts as running, and so does a
    // search; a detection whose dialog shows how its search ended is finished.
    const bool searchEnded = FSearch != TfmHPInit::ssNone && FSearch != TfmHPInit::ssSearching;
    const bool running = (FRunning && !searchEnded) || FSearch == TfmHPInit::ssSearching ||
                         FSequencer->Waiting(TInstrumentSequencer::skRun) > 0 ||
                         !FTestWaiting.isEmpty();
    const bool ready =
        !running && FSequencer->Signals().LPT_Connected() && FSequencer->Gen().Connected();
    SetChildControlsEnabled(FGbSystem, ready, true);
    SetChildControlsEnabled(FGbPelkp, ready, true);
    SetChildControlsEnabled(FGbParamAuto, !running, true);
    FEdFrq->setText(QString::asprintf("%0.1f", double(FFrq) / 1000));
    FEdFreqAuto->setText(QString::asprintf("%0.1f", double(FFrqAuto) / 1000));
    FEdAmp->setText(QString::asprintf("%0.3f", double(FAmp)));
    FEdOffs->setText(QString::asprintf("%0.2f", double(FOffs)));
    FEdRMSDelay->setText(QString::number(FRMSDelay));
    FEdCntDelay->setText(QString::number(FCntDelay));
    FEdIntval->setText(QString::asprintf("%0.4f", double(FTrigPer)));
    FEdCycles->setText(QString::number(FCycles));
    FEdTrigCnt->setText(QString::number(FTrigCnt));
    FEdDiracWidth->setText(QString::asprintf("%0.0f", double(FDiracW)));
    const int f = FFunctionIdx;
    FEdFrq->setEnabled(f != fnNoise && f != fnDC);
    FEdAmp->setEnabled(f != fnDC);
    FEdOffs->setEnabled(f != fnDirac && f != fnSin2HiAmp && f != fnSin2LoAmp);
    FEdDiracWidth->setEnabled(f == fnDirac);
    SetChildControlsEnabled(FGrpBurstMode, FBurstMode > 0, true);
    FCobBurstMode->setEnabled(true);
    const bool software = FBurstMode == bmBurstSW;
    FBtnTrigger->setEnabled(software);
    FEdTrigCnt->setEnabled(software);
    FChkCont->setEnabled(software);
    FLbFunGenCtrl->setEnabled(!running);
    FBtnClose->setEnabled(!running);
    FBtnBreak->setEnabled(running);
}

void TMainFormBrevik::DetectDevices(TInstruments& I) {
    I.Signals.LPT_SetPCTDto(0);
    THPFuncGen& gen = I.Gen;
    TfmHPInit detection(this);
    // The status follows the dialog: while it searches the status says so (and
    // then what the generator's search tells), and once the dialog shows the
    // search's end the status says the same, and the window is that of a
    // finished search, also while the dialog stays open.
    connect(&detection, &TfmHPInit::SearchStateChanged, this,
            [this, &gen](TfmHPInit::TSearchState State, const QString& Text) {
                FSearch = State;
                if (State == TfmHPInit::ssSearching) {
                    QString shown = Text;
                    shown.replace(QStringLiteral("\n\n"), QStringLiteral(". "));
                    SetStatus(QStringLiteral("Func. Gen.: ") + shown);
                } else if (State != TfmHPInit::ssFound && !gen.Connected()) {
                    // (A generator still connected was busy: it is kept.)
                    SetStatus(State == TfmHPInit::ssCancelled ? SearchCancelled() : NotFound(gen));
                }
                UpdateControls();
            });
    detection.Execute(&gen);
    FSearch = TfmHPInit::ssNone;
    // A dialog closed before any search began cancelled the search; after one
    // the status keeps what that search ended with.
    if (!gen.Connected() && detection.SearchState() == TfmHPInit::ssNone)
        SetStatus(SearchCancelled());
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
            ShowWindowBox(QStringLiteral("Not all required waveforms are loaded into the function "
                                         "generator.\rPlease load them before using."),
                          TMsgDlgType::mtWarning);
    }
    I.Signals.ConnectToLPT();
    UpdateControls();
}

QString TMainFormBrevik::SearchCancelled() {
    return QStringLiteral("Func. Gen.: Search cancelled.");
}

QString TMainFormBrevik::NotFound(const THPFuncGen& Gen) {
    return QStringLiteral("Func. Gen.: Search ended: no ") + Gen.IDDescription() +
           QStringLiteral(" found.");
}

void TMainFormBrevik::FuncGenStatus(const QString& Text) {
    SetStatus(QStringLiteral("Func. Gen.: ") + Text);
    QCoreApplication::processEvents();
}

void TMainFormBrevik::ShowWindowBox(const QString& Text, TMsgDlgType Type) {
    // A window that closes ends without waiting for an answer.
    if (!FClosing)
        ShowBox(Text, Type, this);
}

void TMainFormBrevik::EdExit(QLineEdit* Edit) {
    if (Edit == FEdFrq) {
        FFrq = Clamp(FloatOf(Edit, 1) * 1000, 1.0f, FDiracMode ? 50000.0f : 2000000.0f);
    } else if (Edit == FEdCycles) {
        FCycles = Clamp(IntOf(Edit, 1), 1, 10000);
    } else if (Edit == FEdAmp) {
        FAmp = Clamp(FloatOf(Edit, 0), 0.001f, std::max(0.001f, FAmpMax));
    } else if (Edit == FEdOffs) {
        FOffs = Clamp(FloatOf(Edit, 0), -5.0f, 5.0f);
    } else if (Edit == FEdRMSDelay) {
        // The test signals take it with the next test (as shown when asked).
        FRMSDelay = IntOf(Edit, 0);
    } else if (Edit == FEdCntDelay) {
        FCntDelay = IntOf(Edit, 0);
    } else if (Edit == FEdFreqAuto) {
        FFrqAuto = Clamp(FloatOf(Edit, 1) * 1000, 100.0f, 2000000.0f);
    } else if (Edit == FEdTrigCnt) {
        FTrigCnt = IntOf(Edit, 1);
    } else if (Edit == FEdIntval) {
        FTrigPer = Clamp(FloatOf(Edit, FTrigPer), 0.000001f, 10000.0f);
    } else if (Edit == FEdDiracWidth) {
        FDiracW = Clamp(FloatOf(Edit, FDiracW), 10.0f, 10000.0f);
    }
    UpdateControls();
}

void TMainFormBrevik::CobFuncChange() {
    FFunctionIdx = FCobFunc->currentIndex();
    ApplyOutputFunction(FFunctionIdx);
}

void TMainFormBrevik::ApplyOutputFunction(int Type) {
    // Asked during an exchange with the generator, it is carried out once that
    // has ended, in turn with the other requests, with the values shown now.
    Ask(FunctionNames().value(Type), TInstrumentSequencer::skRequest,
        [this, Type](TInstruments& I, const TShown& S) {
            TShown asked = S;
            asked.Function = Type;
            SetOutputFunction(I, asked);
        });
}

void TMainFormBrevik::SetOutputFunction(TInstruments& I, const TShown& S) {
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
        FAmpMin = float(low);
        FAmpMax = float(high);
        amplitude = Clamp(amplitude, FAmpMin, FAmpMax);
        FAmp = Clamp(FAmp, FAmpMin, FAmpMax);
    }
    set = gen.SetAmp(amplitude) && set;
    set = gen.SetFreq(frequency) && set;
    // A refusal of a command without a handshake shows at the next handshake.
    set = set && !gen.Refused();
    if (!set && (gen.Connected() || gen.Lost())) {
        // The box shows the function the generator was last set to.
        const QString text = rtl::Format(QStringLiteral("Output function \"%s\" not set."),
                                         {FunctionNames().value(type)});
        const QString failure = gen.FailureText();
        FuncGenStatus(text);
        ShowWindowBox(
            text + QLatin1Char('\r') +
                (failure.isEmpty() ? QStringLiteral("The function was not taken.") : failure),
            TMsgDlgType::mtError);
    }
    // A generator that refused the function keeps its burst mode: one box says
    // what it did not take.
    if (set)
        SetBurstMode(I, S);
}

void TMainFormBrevik::ApplyBurstMode() {
    // The mode and its values as they are when asked, also when carried out
    // after an exchange.
    Ask(TBurstTrigger::ModeName(TBurstMode(FBurstMode)), TInstrumentSequencer::skRequest,
        [this](TInstruments& I, const TShown& S) { SetBurstMode(I, S); });
}

void TMainFormBrevik::SetBurstMode(TInstruments& I, const TShown& S) {
    I.Burst.ApplyBurstMode(TBurstMode(S.BurstMode), S.TrigPer, S.Cycles, S.TrigCnt, S.Endless);
}

void TMainFormBrevik::CobBurstClick() {
    FBurstMode = FCobBurstMode->currentIndex();
    UpdateControls();
    ApplyBurstMode();
}

void TMainFormBrevik::TmrTriggerTimer() {
    FSequencer->TriggerPeriod();
}

void TMainFormBrevik::BtnTriggerClick() {
    Ask(FBtnTrigger->text(), TInstrumentSequencer::skRequest, [](TInstruments& I, const TShown& S) {
        I.Burst.TriggerNow(TBurstMode(S.BurstMode), S.TrigPer, S.Cycles, S.TrigCnt, S.Endless);
    });
}

void TMainFormBrevik::BtnLEDChkClick(TInstruments& I) {
    I.Signals.LPT_LEDCheck();
    FLEDCheckAsked = false;
    FBtnLEDChk->setEnabled(true);
}

void TMainFormBrevik::AskSystemType(TInstruments& I) {
    if (I.Signals.AESystemType() != stUnknown)
        return;
    const int preselection = Clamp(
        DefReadAppInteger(ApplicationTitle(), QStringLiteral("SystemType"), ReadAcqSystemType()),
        int(stKrym5), int(stKrym6));
    int index = preselection - stKrym5;
    if (!FChooseOption(QStringLiteral("Select system type"),
                       QStringLiteral("Please select the system generation you would like to "
                                      "verify"),
                       {AESystemTypeName(stKrym5), AESystemTypeName(stKrym6)}, index) ||
        index < 0 || index > 1)
        index = preselection - stKrym5;
    I.Signals.SetAESystemType(TAESystemType(index + stKrym5));
    WriteAppInteger(ApplicationTitle(), QStringLiteral("SystemType"), index + stKrym5);
}

void TMainFormBrevik::BeginTest(TInstruments& I, const QString& Title) {
    FRunning = true;
    FTestWaiting.clear();
    FSettingBeforeTest = I.Gen.Setting();
    if (!Title.isEmpty()) {
        AskSystemType(I);
        auto* wizard = new TSysTamselWizard(this, I.Signals);
        FTestWizard = wizard;
        wizard->BtnInfo()->hide();
        wizard->BtnPrev()->setEnabled(false);
        wizard->BtnPrev()->hide();
        wizard->LbTitle()->setText(Title);
        wizard->LbTitle()->adjustSize();
        wizard->LbHeader()->setText(
            QStringLiteral("(") + AESystemTypeName(I.Signals.AESystemType()) + QStringLiteral(")"));
        wizard->LbHeader()->adjustSize();
        // While the wizard is open it is the only window that takes input.
        wizard->setWindowModality(Qt::ApplicationModal);
        // A window that closes meanwhile breaks the test off at once.
        if (!FClosing)
            wizard->show();
        wizard->setEnabled(true);
    }
    FTestRun = std::make_unique<TTestRun>(I.Signals, &I.Burst);
    const QString status = FTestRun->BeginTest(Title);
    // A window that closes breaks off what begins meanwhile.
    if (FClosing)
        I.Signals.SetUserBreak(true);
    FTestStr = Title;
    if (!status.isEmpty())
        SetStatus(status);
    UpdateControls();
}

void TMainFormBrevik::EndTest(TInstruments& I) {
    FRunning = false;
    if (FTestWizard) {
        FTestWizard->hide();
        delete FTestWizard.data();
    }
    const QString status = FTestRun ? FTestRun->EndTest() : QString();
    FTestRun.reset();
    if (!status.isEmpty())
        SetStatus(status);
    // The boxes show the test's last output: what it left the generator at.
    if (!FTestStr.isEmpty() && I.Gen.Setting() != FSettingBeforeTest)
        ShowTestOutput();
    UpdateControls();
    // A run that an instrument stopped says why, also where the tests are
    // disabled afterwards (a lost generator waits for the next detection).
    const QString& failure = I.Signals.InstrumentFailure();
    if (!FTestStr.isEmpty() && !failure.isEmpty())
        ShowWindowBox(FTestStr + QStringLiteral(" aborted.\r") + failure, TMsgDlgType::mtError);
}

bool TMainFormBrevik::WizardTestMessage(const QString& AMessage, TCancelDone ACancelDone,
                                        bool Wait) {
    if (!FTestWizard || FClosing)
        return false;
    TSysTamselWizard* wizard = FTestWizard;
    wizard->BtnCancel()->setEnabled(!FSequencer->Signals().UserBreak());
    wizard->BtnCancel()->setText(ACancelDone == cdCancel ? QStringLiteral("&Cancel")
                                                         : QStringLiteral("&Done"));
    wizard->BtnNext()->setEnabled(Wait && ACancelDone != cdDoneOnly);
    wizard->TestInfo()->setText(AMessage);
    bool result = true;
    if (Wait) {
        result = wizard->ExecuteSequence() == usNext;
        if (!FTestWizard)
            return result;
        wizard->TestInfo()->setText(QStringLiteral("Please wait..."));
    }
    wizard->repaint();
    wizard->BtnNext()->setEnabled(false);
    return result && !FClosing;
}

QString TMainFormBrevik::TestTitle(const QPushButton* Button) const {
    const QString group = Button->parentWidget() == FGbSystem ? SystemGroup : ChannelGroup;
    QString suffix;
    if (Button == FBtnSFTest)
        suffix = QStringLiteral(" Parametric inputs and flags");
    else if (Button == FBtnPulserTest)
        suffix = QStringLiteral(" Pulser test");
    else if (Button == FBtnEndTest)
        suffix = QStringLiteral(" Tests@Freq");
    else if (Button == FBtnEndFlt2)
        suffix = QStringLiteral(" 2nd Filter");
    else
        suffix = QStringLiteral(" Pulse-through");
    return group + suffix;
}

void TMainFormBrevik::RunTest(TInstruments& I, const QString& Title,
                              const std::function<void()>& Procedure) {
    BeginTest(I, Title);
    Procedure();
    EndTest(I);
}

void TMainFormBrevik::BtnSFTestClick(TInstruments& I, const TShown&) {
    // A Stop pressed from here on (the search for the calibrator processes the
    // window's messages) keeps the test from beginning.
    I.Signals.SetUserBreak(false);
    int choice = 0;
    if (!FChooseOption(QStringLiteral("Select"),
                       QStringLiteral("This test needs a calibrated DC source. Please select one "
                                      "option:"),
                       {QStringLiteral("Detect an M200x calibrator attached."),
                        QStringLiteral("Use other DC voltage source with manual control.")},
                       choice) ||
        FClosing)
        return;
    std::unique_ptr<TM200xCalibrator> calibrator;
    if (choice == 0) {
        calibrator = std::make_unique<TM200xCalibrator>(I.Ports, I.Clock);
        const bool found = calibrator->Connect(false, true, false, QString(), QString());
        if (I.Signals.UserBreak() || FClosing)
            return;
        if (!found) {
            ShowWindowBox(
                QStringLiteral("M200x calibrator not detected on any serial port.\rVerification "
                               "cannot be performed."),
                TMsgDlgType::mtError);
            return;
        }
        ShowWindowBox(rtl::Format(QStringLiteral("%s detected on %s"),
                                  {calibrator->IDDescription(), calibrator->Connection()}),
                      TMsgDlgType::mtInformation);
    }
    RunTest(I, TestTitle(FBtnSFTest),
            [&I, &calibrator] { I.Signals.SysStep1_TestProcSF(calibrator.get()); });
}

void TMainFormBrevik::BtnBreakClick() {
    SetStatus(QStringLiteral("User Break detected."));
    // A test asked that has not begun yet does not begin.
    if (FSequencer->Break() > 0)
        FTestWaiting.clear();
    UpdateControls();
}

void TMainFormBrevik::ShowArbWaveList(TInstruments& I) {
    QString names;
    if (I.Gen.ArbWaveList(names))
        ShowWindowBox(QStringLiteral("Waveforms: ") + names, TMsgDlgType::mtInformation);
}

void TMainFormBrevik::LbFunGenCtrlLinkClick(int LinkNumber) {
    // A link clicked during an exchange with the generator (a detection would
    // find the device busy, a command would be refused) runs once it has ended.
    Ask(LinkNames().value(LinkNumber), TInstrumentSequencer::skRun,
        [this, LinkNumber](TInstruments& I, const TShown&) { RunLink(I, LinkNumber); });
}

void TMainFormBrevik::RunLink(TInstruments& I, int LinkNumber) {
    BeginTest(I, QString());
    THPFuncGen& gen = I.Gen;
    switch (LinkNumber) {
    case 0:
        DetectDevices(I);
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
    case 5:
        ShowArbWaveList(I);
        break;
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

void TMainFormBrevik::BtnSaveVACClick() {
    const QString chosen = FChooseSave(this, FSaveFolder, FSaveName);
    if (chosen.isEmpty())
        return;
    const QFileInfo info(chosen);
    FCopyBase = info.absolutePath() + QLatin1Char('/') + info.fileName();
    FSaveFolder = info.absolutePath();
    FSaveName = info.fileName();
    // The setup templates are the acquisition system's own files, which the
    // package cannot ship: what is there is copied, and one message names all
    // that is missing, so that the configuration document is not held back.
    const std::pair<QString, QString> templates[] = {
        {QStringLiteral("TamselDefault.glm"), QStringLiteral(".glm")},
        {QStringLiteral("TamselDefault.kac"), QStringLiteral(".kac")},
        {ConfigurationTemplateName, QStringLiteral(".cfg.docx")}};
    // Each is taken from the user's folder, the site's or the package's, the
    // first that holds it.
    QStringList missing;
    for (const auto& [name, extension] : templates) {
        if (FindTemplate(name, FAppPath).isEmpty())
            missing << name;
        else if (!CopyTemplateFile(name, extension))
            return; // the copy has told why
    }
    if (missing.isEmpty())
        return;
    auto shown = [](const QString& Folder) {
        return QDir::toNativeSeparators(QDir(Folder).absolutePath());
    };
    QString text = rtl::Format(
        QStringLiteral("Template files not found in the folders \"%s\", \"%s\" and \"%s\":"),
        {shown(UserTemplateFolder()), shown(SiteTemplateFolder()), shown(FAppPath)});
    for (const QString& name : missing)
        text += QStringLiteral("\r    ") + name;
    if (missing.size() < qsizetype(std::size(templates)))
        text += QStringLiteral("\rThe other files have been copied.");
    const bool setupMissing =
        missing.contains(templates[0].first) || missing.contains(templates[1].first);
    if (setupMissing)
        text += rtl::Format(QStringLiteral("\rThe setup templates (.glm, .kac) come from the "
                                           "acquisition system: copy them into the folder \"%s\"."),
                            {shown(UserTemplateFolder())});
    ShowBox(text, TMsgDlgType::mtError, this);
}

bool TMainFormBrevik::CopyTemplateFile(const QString& Template, const QString& Extension) {
    return ShellFileOperation(this, FindTemplate(Template, FAppPath),
                              FCopyBase + (Extension.isEmpty() ? Template : Extension), 0, FO_COPY);
}

} // namespace korvex
