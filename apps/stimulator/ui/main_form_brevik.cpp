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
    FHPFuncGen = std::make_unique<THPFuncGen>(FSetup.Ports, FSetup.Clock);
    FHPFuncGen->SetOnSendStatus([this](const QString& Text) { FuncGenStatus(Text); });
    std::unique_ptr<instruments::IMarkerPort> port =
        FSetup.MarkerPort
            ? FSetup.MarkerPort()
            : std::make_unique<instruments::TPpdevMarkerPort>(FSetup.Ports.MarkerDevice);
    FTestSignals = std::make_unique<TTestSignals>(FHPFuncGen.get(), std::move(port), FSetup.Clock);
    FTestSignals->SetOnTestMessage(
        [this](const QString& AMessage, TCancelDone ACancelDone, bool Wait) {
            return WizardTestMessage(AMessage, ACancelDone, Wait);
        });
    FTestSignals->SetPrinterPortLister(FSetup.PrinterPorts ? FSetup.PrinterPorts
                                                           : TPrinterPortLister(GetPrinterPorts));
    FTrigger = std::make_unique<TBurstTrigger>(*FHPFuncGen);
    FTestRun = std::make_unique<TTestRun>(*FTestSignals, FTrigger.get());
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
    FTrigger->Stop();
    FTestRun.reset();
    FTestSignals.reset();
    FTrigger.reset();
    FHPFuncGen.reset();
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

    connect(FBtnSFTest, &QPushButton::clicked, this, [this] { BtnSFTestClick(); });
    connect(FBtnPulserTest, &QPushButton::clicked, this, [this] {
        RunTest(FBtnPulserTest, [this] { FTestSignals->SysStep2_TestProcPulser(); });
    });
    connect(FBtnEndTest, &QPushButton::clicked, this, [this] {
        RunTest(FBtnEndTest, [this] { FTestSignals->ChanStep1_TestProcEndTest(FFrqAuto); });
    });
    connect(FBtnEndFlt2, &QPushButton::clicked, this, [this] {
        RunTest(FBtnEndFlt2, [this] { FTestSignals->ChanStep2_TestProcEndTestFilter2(); });
    });
    connect(FBtnAutoCal, &QPushButton::clicked, this, [this] {
        RunTest(FBtnAutoCal, [this] { FTestSignals->ChanStep3_TestProcPulseThrough(); });
    });
    connect(FBtnBreak, &QPushButton::clicked, this, [this] { BtnBreakClick(); });
    connect(FBtnSaveVAC, &QPushButton::clicked, this, [this] { BtnSaveVACClick(); });
    connect(FCobFunc, &QComboBox::activated, this, [this] { CobFuncChange(); });
    connect(FBtnApply, &QPushButton::clicked, this, [this] { CobFuncChange(); });
    connect(FCobBurstMode, &QComboBox::activated, this, [this] { CobBurstClick(); });
    connect(FChkCont, &QCheckBox::clicked, this, [this] { UpdateControls(); });
    for (QLineEdit* edit : {FEdFrq, FEdCycles, FEdAmp, FEdOffs, FEdRMSDelay, FEdCntDelay,
                            FEdFreqAuto, FEdTrigCnt, FEdIntval, FEdDiracWidth})
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { EdExit(edit); });
    connect(FBtnSP0Clk, &QPushButton::clicked, this, [this] { FTestSignals->LPT_SP0Clk(); });
    connect(FBtnPCTDInc, &QPushButton::clicked, this, [this] { FTestSignals->LPT_IncPCTD2x(); });
    connect(FBtnLEDChk, &QPushButton::clicked, this, [this] { BtnLEDChkClick(); });
    connect(FBtnRecEnb, &QPushButton::clicked, this,
            [this] { FTestSignals->LPT_SetRecordEnable(true); });
    connect(FBtnRecDis, &QPushButton::clicked, this,
            [this] { FTestSignals->LPT_SetRecordEnable(false); });
    connect(FBtnTrigger, &QPushButton::clicked, this, [this] { BtnTriggerClick(); });
    connect(FBtnClose, &QPushButton::clicked, this, [this] { close(); });
}

QString TMainFormBrevik::FunctionName() const {
    return FunctionNames().value(FFunctionIdx);
}

void TMainFormBrevik::SetStatus(const QString& Text) {
    FStatusText = Text;
    ShowStatusText();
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
    DetectDevices();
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
    const bool ready = !FRunning && FTestSignals->LPT_Connected() && FHPFuncGen->Connected();
    SetChildControlsEnabled(FGbSystem, ready, true);
    SetChildControlsEnabled(FGbPelkp, ready, true);
    SetChildControlsEnabled(FGbParamAuto, !FRunning, true);
    FEdFrq->setText(QString::asprintf("%0.1f", double(FFrq) / 1000));
    FEdFreqAuto->setText(QString::asprintf("%0.1f", double(FFrqAuto) / 1000));
    FEdAmp->setText(QString::asprintf("%0.3f", double(FAmp)));
    FEdOffs->setText(QString::asprintf("%0.2f", double(FOffs)));
    FEdRMSDelay->setText(QString::number(FTestSignals->RMSDelay()));
    FEdCntDelay->setText(QString::number(FTestSignals->CntDelay()));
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
    FLbFunGenCtrl->setEnabled(!FRunning);
    FBtnClose->setEnabled(!FRunning);
    FBtnBreak->setEnabled(FRunning);
}

void TMainFormBrevik::DetectDevices() {
    FTestSignals->LPT_SetPCTDto(0);
    TfmHPInit detection(this);
    detection.Execute(FHPFuncGen.get());
    // The search's last status named the last port or address it tried; a
    // dialog cancelled (before a search or after a failed one) ran none to its end.
    if (!FHPFuncGen->Connected())
        SetStatus(detection.result() == QDialog::Rejected
                      ? QStringLiteral("Func. Gen.: Search cancelled.")
                      : QStringLiteral("Func. Gen.: Search ended: no ") +
                            FHPFuncGen->IDDescription() + QStringLiteral(" found."));
    if (FHPFuncGen->Connected()) {
        FHPFuncGen->SetOutputLoad(50);
        // A catalogue that could not be read is no list of the generator's: the
        // status tells why when the generator was lost.
        QString names;
        const bool listed = FHPFuncGen->ArbWaveList(names);
        bool complete = true;
        for (const char* wave : {"HIAMPV2", "LOAMPV2", "DIRAC", "SINLOW"})
            complete = complete && names.contains(QLatin1String(wave), Qt::CaseInsensitive);
        if (listed && !complete)
            ShowBox(QStringLiteral("Not all required waveforms are loaded into the function "
                                   "generator.\rPlease load them before using."),
                    TMsgDlgType::mtWarning, this);
    }
    FTestSignals->ConnectToLPT();
    UpdateControls();
}

void TMainFormBrevik::FuncGenStatus(const QString& Text) {
    SetStatus(QStringLiteral("Func. Gen.: ") + Text);
    QCoreApplication::processEvents();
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
        FTestSignals->SetRMSDelay(IntOf(Edit, 0));
    } else if (Edit == FEdCntDelay) {
        FTestSignals->SetCntDelay(IntOf(Edit, 0));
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
    // has ended, in turn with the other requests.
    FTrigger->Ask([this, Type] { SetOutputFunction(Type); });
}

void TMainFormBrevik::SetOutputFunction(int Type) {
    double frequency = FFrq;
    FHPFuncGen->ClearRefusal();
    FHPFuncGen->ShowDisplay();
    bool set = true;
    switch (Type) {
    case fnDirac:
        frequency = DiracWidthToFreq(FDiracW);
        set = FHPFuncGen->ArbWaveSetActive(QStringLiteral("DIRAC"), true);
        break;
    case fnSin2HiAmp:
    case fnSin2LoAmp:
        set = FHPFuncGen->ArbWaveSetActive(
            Type == fnSin2HiAmp ? QStringLiteral("HIAMPV2") : QStringLiteral("LOAMPV2"), true);
        frequency = Sin2WaveFreq(FFrq);
        break;
    case fnSinLoAmp:
        set = FHPFuncGen->ArbWaveSetActive(QStringLiteral("SINLOW"), true);
        break;
    default:
        if (Type >= fnSine && Type <= fnDC)
            set = FHPFuncGen->ApplyFunction(TApplyFunc(Type));
        break;
    }
    double low = 0;
    double high = 0;
    if (FHPFuncGen->CurrentVoltageRange(low, high)) {
        FAmpMin = float(low);
        FAmpMax = float(high);
        FAmp = Clamp(FAmp, FAmpMin, FAmpMax);
    }
    set = FHPFuncGen->SetAmp(FAmp) && set;
    set = FHPFuncGen->SetFreq(frequency) && set;
    // A refusal of a command without a handshake shows at the next handshake.
    set = set && !FHPFuncGen->Refused();
    if (set) {
        FAppliedFunction = Type;
    } else {
        if (FHPFuncGen->Connected() || FHPFuncGen->Lost()) {
            // The box shows the function the generator was last set to.
            const QString text = rtl::Format(QStringLiteral("Output function \"%s\" not set."),
                                             {FunctionNames().value(Type)});
            const QString failure = FHPFuncGen->FailureText();
            FuncGenStatus(text);
            ShowBox(text + QLatin1Char('\r') +
                        (failure.isEmpty() ? QStringLiteral("The function was not taken.")
                                           : failure),
                    TMsgDlgType::mtError, this);
        }
        FFunctionIdx = FAppliedFunction;
        FCobFunc->setCurrentIndex(FFunctionIdx);
    }
    FDiracMode = FAppliedFunction == fnDirac;
    // A generator that refused the function keeps its burst mode: one box says
    // what it did not take.
    if (set)
        SetBurstMode(TBurstMode(FBurstMode), FTrigPer, FCycles, FTrigCnt, FChkCont->isChecked());
    UpdateControls();
}

void TMainFormBrevik::ApplyBurstMode() {
    // The mode and its values as they are when asked, also when carried out
    // after an exchange.
    FTrigger->Ask(
        [this, mode = TBurstMode(FBurstMode), period = FTrigPer, cycles = FCycles, count = FTrigCnt,
         endless = FChkCont->isChecked()] { SetBurstMode(mode, period, cycles, count, endless); });
}

void TMainFormBrevik::SetBurstMode(TBurstMode Mode, float TrigPer, int Cycles, int TrigCnt,
                                   bool Endless) {
    if (!FTrigger->ApplyBurstMode(Mode, TrigPer, Cycles, TrigCnt, Endless))
        ShowGeneratorBurstMode();
}

void TMainFormBrevik::ShowGeneratorBurstMode() {
    FBurstMode = FTrigger->Mode();
    FCobBurstMode->setCurrentIndex(FBurstMode);
    UpdateControls();
}

void TMainFormBrevik::CobBurstClick() {
    FBurstMode = FCobBurstMode->currentIndex();
    UpdateControls();
    ApplyBurstMode();
}

void TMainFormBrevik::TmrTriggerTimer() {
    FTrigger->TriggerTimer();
}

void TMainFormBrevik::BtnTriggerClick() {
    FTrigger->Ask([this, mode = TBurstMode(FBurstMode), period = FTrigPer, cycles = FCycles,
                   count = FTrigCnt, endless = FChkCont->isChecked()] {
        if (!FTrigger->TriggerNow(mode, period, cycles, count, endless))
            ShowGeneratorBurstMode();
    });
}

void TMainFormBrevik::BtnLEDChkClick() {
    FBtnLEDChk->setEnabled(false);
    FTestSignals->LPT_LEDCheck();
    FBtnLEDChk->setEnabled(true);
}

void TMainFormBrevik::AskSystemType() {
    if (FTestSignals->AESystemType() != stUnknown)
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
    FTestSignals->SetAESystemType(TAESystemType(index + stKrym5));
    WriteAppInteger(ApplicationTitle(), QStringLiteral("SystemType"), index + stKrym5);
}

void TMainFormBrevik::BeginTest(const QString& Title) {
    FRunning = true;
    if (!Title.isEmpty()) {
        AskSystemType();
        auto* wizard = new TSysTamselWizard(this, *FTestSignals);
        FTestWizard = wizard;
        wizard->BtnInfo()->hide();
        wizard->BtnPrev()->setEnabled(false);
        wizard->BtnPrev()->hide();
        wizard->LbTitle()->setText(Title);
        wizard->LbTitle()->adjustSize();
        wizard->LbHeader()->setText(QStringLiteral("(") +
                                    AESystemTypeName(FTestSignals->AESystemType()) +
                                    QStringLiteral(")"));
        wizard->LbHeader()->adjustSize();
        // While the wizard is open it is the only window that takes input.
        wizard->setWindowModality(Qt::ApplicationModal);
        wizard->show();
        wizard->setEnabled(true);
    }
    const QString status = FTestRun->BeginTest(Title);
    FTestStr = Title;
    if (!status.isEmpty())
        SetStatus(status);
    UpdateControls();
}

void TMainFormBrevik::EndTest() {
    FRunning = false;
    if (FTestWizard) {
        FTestWizard->hide();
        delete FTestWizard.data();
    }
    const QString status = FTestRun->EndTest();
    if (!status.isEmpty())
        SetStatus(status);
    UpdateControls();
    // A run that an instrument stopped says why, also where the tests are
    // disabled afterwards (a lost generator waits for the next detection).
    const QString& failure = FTestSignals->InstrumentFailure();
    if (!FTestStr.isEmpty() && !failure.isEmpty())
        ShowBox(FTestStr + QStringLiteral(" aborted.\r") + failure, TMsgDlgType::mtError, this);
}

bool TMainFormBrevik::WizardTestMessage(const QString& AMessage, TCancelDone ACancelDone,
                                        bool Wait) {
    if (!FTestWizard)
        return false;
    TSysTamselWizard* wizard = FTestWizard;
    wizard->BtnCancel()->setEnabled(!FTestSignals->UserBreak());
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
    return result;
}

void TMainFormBrevik::RunTest(QPushButton* Button, const std::function<void()>& Procedure) {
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
    BeginTest(group + suffix);
    Procedure();
    EndTest();
}

void TMainFormBrevik::BtnSFTestClick() {
    int choice = 0;
    if (!FChooseOption(QStringLiteral("Select"),
                       QStringLiteral("This test needs a calibrated DC source. Please select one "
                                      "option:"),
                       {QStringLiteral("Detect an M200x calibrator attached."),
                        QStringLiteral("Use other DC voltage source with manual control.")},
                       choice))
        return;
    std::unique_ptr<TM200xCalibrator> calibrator;
    if (choice == 0) {
        calibrator = std::make_unique<TM200xCalibrator>(FSetup.Ports, FSetup.Clock);
        if (!calibrator->Connect(false, true, false, QString(), QString())) {
            ShowBox(
                QStringLiteral("M200x calibrator not detected on any serial port.\rVerification "
                               "cannot be performed."),
                TMsgDlgType::mtError, this);
            return;
        }
        ShowBox(rtl::Format(QStringLiteral("%s detected on %s"),
                            {calibrator->IDDescription(), calibrator->Connection()}),
                TMsgDlgType::mtInformation, this);
    }
    RunTest(FBtnSFTest,
            [this, &calibrator] { FTestSignals->SysStep1_TestProcSF(calibrator.get()); });
}

void TMainFormBrevik::BtnBreakClick() {
    SetStatus(QStringLiteral("User Break detected."));
    FTestSignals->SetUserBreak(true);
}

void TMainFormBrevik::ShowArbWaveList() {
    QString names;
    if (FHPFuncGen->ArbWaveList(names))
        ShowBox(QStringLiteral("Waveforms: ") + names, TMsgDlgType::mtInformation, this);
}

void TMainFormBrevik::LbFunGenCtrlLinkClick(int LinkNumber) {
    // A link clicked during an exchange with the generator (a detection would
    // find the device busy, a command would be refused) runs once it has ended.
    FTrigger->Ask([this, LinkNumber] { RunLink(LinkNumber); });
}

void TMainFormBrevik::RunLink(int LinkNumber) {
    BeginTest(QString());
    THPFuncGen& gen = *FHPFuncGen;
    switch (LinkNumber) {
    case 0:
        DetectDevices();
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
        ShowArbWaveList();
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
    EndTest();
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
