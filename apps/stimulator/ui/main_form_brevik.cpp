#include "apps/stimulator/ui/main_form_brevik.h"

#include "apps/stimulator/core/burst_trigger.h"
#include "apps/stimulator/core/hp_func_gen.h"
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

TSysTamselWizard::TSysTamselWizard(QWidget* AOwner, std::function<void()> OnCancel)
    : TfmMSISetupSeq(AOwner), FTestInfo(new QLabel(this)), FOnCancel(std::move(OnCancel)) {
    FTestInfo->setTextFormat(Qt::RichText);
    FTestInfo->setWordWrap(true);
    FTestInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FTestInfo->setGeometry(ClientAreaRect().adjusted(8, 8, -8, -8));
    FTestInfo->show();
}

void TSysTamselWizard::DoCancel() {
    TfmMSISetupSeq::DoCancel();
    if (FOnCancel)
        FOnCancel();
    BtnCancel()->setEnabled(false);
}

QStringList TMainFormBrevik::LinkNames() {
    return {QStringLiteral("Detect Now!"),    QStringLiteral("Upload: HiAmp"),
            QStringLiteral("Upload: LoAmp"),  QStringLiteral("Upload: Dirac"),
            QStringLiteral("Upload: LowSin"), QStringLiteral("List arb. functions"),
            QStringLiteral("Delete all"),     QStringLiteral("Self Test"),
            QStringLiteral("Error Messages")};
}

TMainFormBrevik::TMainFormBrevik(TBrevikSetup Setup, QWidget* Parent) : QWidget(Parent) {
    setObjectName(QStringLiteral("TMainForm"));
    setWindowTitle(TitleWithRelease(ApplicationTitle()));
    // The ports, the clock and the adapter's port go to the session, which owns
    // the instruments made from them; the window keeps none of them.
    TSequencerSetup instruments;
    instruments.Ports = std::move(Setup.Ports);
    instruments.Clock = Setup.Clock;
    if (Setup.MarkerPort)
        instruments.MarkerPort = Setup.MarkerPort();
    instruments.PrinterPorts = std::move(Setup.PrinterPorts);
    instruments.OnGenStatus = [this](const QString& Text) { FuncGenStatus(Text); };
    instruments.OnTestMessage = [this](const QString& AMessage, TCancelDone ACancelDone,
                                       bool Wait) {
        return WizardTestMessage(AMessage, ACancelDone, Wait);
    };
    TSessionWindow window;
    window.Shown = [this] { return Shown(); };
    window.Status = [this](const QString& Text) { SetStatus(Text); };
    window.Box = [this](const QString& Text, TMsgDlgType Type) { ShowWindowBox(Text, Type); };
    window.ChooseOption = [this](const QString& Caption, const QString& Prompt,
                                 const QStringList& Texts, int& Index) {
        return FChooseOption(Caption, Prompt, Texts, Index);
    };
    window.Changed = [this] { UpdateControls(); };
    window.RequestDone = [this] { AfterRequest(); };
    window.Refused = [this] { ShowGeneratorSetting(); };
    window.TestBegins = [this](const QString& Title, const QString& Header) {
        OpenTestWizard(Title, Header);
    };
    window.TestEnds = [this] { CloseTestWizard(); };
    window.Detect = [this](TDetectionTarget& Target) { DetectDevices(Target); };
    window.RangeRead = [this](float Low, float High) {
        FAmpMin = Low;
        FAmpMax = High;
        FAmp = Clamp(FAmp, FAmpMin, FAmpMax);
    };
    window.TestOutput = [this](const TShown& Values) { ShowTestOutput(Values); };
    window.SettingTaken = [this](const QString& Text) {
        // A status that still says an earlier setting was not taken follows the
        // one taken now.
        if (FSettingRefused)
            SetStatus(QStringLiteral("Func. Gen.: ") + Text);
    };
    FSession = std::make_unique<TStimulatorSession>(std::move(instruments), std::move(window));
    FAppPath = Setup.AppPath.isEmpty() ? TemplateFolder() + QLatin1Char('/') : Setup.AppPath;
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
    FSession.reset();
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
    const std::pair<QPushButton*, TVerification> tests[] = {
        {FBtnSFTest, vfSystemFlags},          {FBtnPulserTest, vfSystemPulser},
        {FBtnEndTest, vfChannelTests},        {FBtnEndFlt2, vfChannelFilter2},
        {FBtnAutoCal, vfChannelPulseThrough},
    };
    for (const auto& [button, test] : tests)
        connect(button, &QPushButton::clicked, this,
                [this, button, test] { AskTest(button, test); });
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
    const std::pair<QPushButton*, TAdapterCommand> adapter[] = {
        {FBtnSP0Clk, acSP0Clk},        {FBtnPCTDInc, acIncPCTD2x}, {FBtnRecEnb, acRecordEnable},
        {FBtnRecDis, acRecordDisable}, {FBtnLEDChk, acLEDCheck},
    };
    for (const auto& [button, command] : adapter)
        connect(button, &QPushButton::clicked, this,
                [this, button, command] { FSession->AskAdapter(button->text(), command); });
    connect(FBtnTrigger, &QPushButton::clicked, this, [this] { BtnTriggerClick(); });
    connect(FBtnClose, &QPushButton::clicked, this, [this] { close(); });
}

QString TMainFormBrevik::FunctionName() const {
    return FunctionNames().value(FFunctionIdx);
}

void TMainFormBrevik::SetStatus(const QString& Text) {
    FStatusText = Text;
    // ("Func. Gen.: Output function "Square" not set.", "... Burst mode ...")
    FSettingRefused = Text.startsWith(QStringLiteral("Func. Gen.: ")) &&
                      Text.endsWith(QStringLiteral(" not set."));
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
    FSession->AskDetection(LinkNames().value(0));
}

void TMainFormBrevik::closeEvent(QCloseEvent* Event) {
    // The burst stops and what waits is dropped; a running test breaks off, its
    // wizard closed, and the action under way ends within its bounded waits.
    FClosing = true;
    FSession->Shutdown();
    if (FTestWizard)
        FTestWizard->hide();
    QWidget::closeEvent(Event);
}

TShown TMainFormBrevik::Shown() const {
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

void TMainFormBrevik::AskTest(QPushButton* Button, TVerification Test) {
    FSession->AskTest(TestTitle(Button), Test);
}

void TMainFormBrevik::AfterRequest() {
    // A box chosen meanwhile shows what is asked until it has been carried out.
    if (Sequencer().Waiting() == 0)
        ShowGeneratorSetting();
    else
        UpdateControls();
}

void TMainFormBrevik::ShowGeneratorSetting() {
    const TGeneratorSetting& setting = Sequencer().Gen().Setting();
    const int function = ManualFunctionOf(setting);
    const QString unnamed = UnnamedFunctionOf(setting);
    // A setting not known keeps what was shown last; one that plays none of
    // the manual functions (the built-in waveform after "Delete all") is shown
    // by its name after them.
    if (function >= 0) {
        FShownFunction = function;
        FShownUnnamed.clear();
    } else if (!unnamed.isEmpty()) {
        FShownUnnamed = unnamed;
    }
    FShownBurstMode = BurstModeOf(setting, TBurstMode(FShownBurstMode));
    const int names = int(FunctionNames().size());
    while (FCobFunc->count() > names)
        FCobFunc->removeItem(FCobFunc->count() - 1);
    if (!FShownUnnamed.isEmpty())
        FCobFunc->addItem(FShownUnnamed);
    FFunctionIdx = FShownUnnamed.isEmpty() ? FShownFunction : names;
    FCobFunc->setCurrentIndex(FFunctionIdx);
    FBurstMode = FShownBurstMode;
    FCobBurstMode->setCurrentIndex(FBurstMode);
    FDiracMode = FFunctionIdx == fnDirac;
    UpdateControls();
}

void TMainFormBrevik::ShowTestOutput(const TShown& Values) {
    FAmp = Values.Amp;
    FDiracW = Values.DiracW;
    FFrq = Values.Frq;
    FCycles = Values.Cycles;
    FTrigPer = Values.TrigPer;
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
    // The controls follow the session's one busy state: a test or a link that
    // waits for its turn counts as running, and so does a search; a detection
    // whose dialog shows how its search ended is finished.
    const TStimulatorSession::TBusyState state = FSession->BusyState();
    const bool running = TStimulatorSession::Busy(state);
    const bool ready =
        !running && Sequencer().Signals().LPT_Connected() && Sequencer().Gen().Connected();
    SetChildControlsEnabled(FGbSystem, ready, true);
    SetChildControlsEnabled(FGbPelkp, ready, true);
    SetChildControlsEnabled(FGbParamAuto, !running, true);
    // What the operator is typing into an edit stays until the edit is left
    // (EdExit stores it); the others show the values.
    const auto show = [](QLineEdit* Edit, const QString& Text) {
        if (!Edit->isModified())
            Edit->setText(Text);
    };
    show(FEdFrq, QString::asprintf("%0.1f", double(FFrq) / 1000));
    show(FEdFreqAuto, QString::asprintf("%0.1f", double(FFrqAuto) / 1000));
    show(FEdAmp, QString::asprintf("%0.3f", double(FAmp)));
    show(FEdOffs, QString::asprintf("%0.2f", double(FOffs)));
    show(FEdRMSDelay, QString::number(FRMSDelay));
    show(FEdCntDelay, QString::number(FCntDelay));
    show(FEdIntval, QString::asprintf("%0.4f", double(FTrigPer)));
    show(FEdCycles, QString::number(FCycles));
    show(FEdTrigCnt, QString::number(FTrigCnt));
    show(FEdDiracWidth, QString::asprintf("%0.0f", double(FDiracW)));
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
    FBtnLEDChk->setEnabled(!FSession->LEDCheckAsked());
    FLbFunGenCtrl->setEnabled(!running);
    FBtnClose->setEnabled(!running);
    // An upload runs to its end: Stop is not offered for it.
    FBtnBreak->setEnabled(TStimulatorSession::StopOffered(state));
}

void TMainFormBrevik::DetectDevices(TDetectionTarget& Target) {
    const THPFuncGen& gen = FuncGen();
    TfmHPInit detection(this);
    FDetection = &detection;
    // The status follows the dialog: while it searches the status says so (and
    // then what the generator's search tells), and once the dialog shows the
    // search's end the status says the same, and the window is that of a
    // finished search, also while the dialog stays open.
    connect(&detection, &TfmHPInit::SearchStateChanged, this,
            [this, &gen](TfmHPInit::TSearchState State, const QString& Text) {
                FSession->SetSearching(State == TfmHPInit::ssSearching,
                                       State != TfmHPInit::ssNone &&
                                           State != TfmHPInit::ssSearching);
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
    detection.Execute(Target);
    FDetection = nullptr;
    FSession->SetSearching(false, false);
    // A dialog closed before any search began cancelled the search; after one
    // the status keeps what that search ended with.
    if (!gen.Connected() && detection.SearchState() == TfmHPInit::ssNone)
        SetStatus(SearchCancelled());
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
    // The edit shows what it stored.
    Edit->setModified(false);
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
    // The entry that names what the generator plays besides the manual
    // functions is nothing to set.
    if (FCobFunc->currentIndex() < 0 || FCobFunc->currentIndex() >= FunctionNames().size()) {
        ShowGeneratorSetting();
        return;
    }
    FFunctionIdx = FCobFunc->currentIndex();
    ApplyOutputFunction(FFunctionIdx);
}

void TMainFormBrevik::ApplyOutputFunction(int Type) {
    FSession->AskOutputFunction(FunctionNames().value(Type), Type);
}

void TMainFormBrevik::ApplyBurstMode() {
    FSession->AskBurstMode(TBurstTrigger::ModeName(TBurstMode(FBurstMode)));
}

void TMainFormBrevik::CobBurstClick() {
    FBurstMode = FCobBurstMode->currentIndex();
    UpdateControls();
    ApplyBurstMode();
}

void TMainFormBrevik::TmrTriggerTimer() {
    FSession->TriggerPeriod();
}

void TMainFormBrevik::BtnTriggerClick() {
    FSession->AskBurstMode(FBtnTrigger->text(), true);
}

void TMainFormBrevik::OpenTestWizard(const QString& Title, const QString& Header) {
    auto* wizard = new TSysTamselWizard(this, [this] { FSession->Break(); });
    FTestWizard = wizard;
    wizard->BtnInfo()->hide();
    wizard->BtnPrev()->setEnabled(false);
    wizard->BtnPrev()->hide();
    wizard->LbTitle()->setText(Title);
    wizard->LbTitle()->adjustSize();
    wizard->LbHeader()->setText(Header);
    wizard->LbHeader()->adjustSize();
    // While the wizard is open it is the only window that takes input.
    wizard->setWindowModality(Qt::ApplicationModal);
    // A window that closes meanwhile breaks the test off at once.
    if (!FClosing)
        wizard->show();
    wizard->setEnabled(true);
}

void TMainFormBrevik::CloseTestWizard() {
    if (FTestWizard) {
        FTestWizard->hide();
        delete FTestWizard.data();
    }
}

bool TMainFormBrevik::WizardTestMessage(const QString& AMessage, TCancelDone ACancelDone,
                                        bool Wait) {
    if (!FTestWizard || FClosing)
        return false;
    TSysTamselWizard* wizard = FTestWizard;
    wizard->BtnCancel()->setEnabled(!Sequencer().Signals().UserBreak());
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

void TMainFormBrevik::BtnBreakClick() {
    SetStatus(QStringLiteral("User Break detected."));
    FSession->Break();
    // A detection breaks off as the dialog's Esc does: its search is cancelled.
    if (FDetection && FDetection->SearchState() == TfmHPInit::ssSearching)
        FDetection->done(QDialog::Rejected);
}

void TMainFormBrevik::LbFunGenCtrlLinkClick(int LinkNumber) {
    FSession->AskLink(LinkNames().value(LinkNumber), LinkNumber);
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
