#include "apps/stimulator/ui/hp_init.h"

#include "apps/stimulator/core/ieee488_instrument.h"
#include "apps/stimulator/core/stim_clock.h"
#include "lib/settings/user_registry.h"
#include "lib/ui/parts/info/btn_info.h"
#include "lib/ui/parts/widgets/btn_help.h"
#include "platform/instruments/usbtmc.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace korvex {
namespace {

// The search's progress runs over this time.
constexpr int SearchMS = 15000;

QString DetectedText(const TIEEE488Instrument& Instrument) {
    return QStringLiteral("%1 detected on %2")
        .arg(Instrument.IDDescription(), Instrument.Connection());
}

QString BusyText(const TIEEE488Instrument& Instrument) {
    return QStringLiteral("%1 on %2 is busy: it is answering an earlier command.\r\rPlease "
                          "close this dialog and try again.")
        .arg(Instrument.IDDescription(), Instrument.Connection());
}

} // namespace

QString HPInitErrorDescription() {
    return QStringLiteral(
        "Device not detected on any of the selected interfaces.\r\rPlease check if it is "
        "plugged in, powered and properly connected.\r\rNote: Only use supplied specific serial "
        "link cable. Other \"modem cables\" do not work.");
}

QString DefaultDestIP() {
    return QStringLiteral("*");
}

QString TfmHPInit::SettingsKey(const QString& Models) {
    return QStringLiteral("FuncGenInterface\\") + Models;
}

TfmHPInit::TfmHPInit(QWidget* AOwner)
    : TfmW2KWizard(AOwner), FTimer(std::make_unique<TBdTimer>()), FLbStatus(new QLabel(this)),
      FProgressBar(new QProgressBar(this)),
      FGrpBox(new QGroupBox(QStringLiteral("Select interfaces"), this)),
      FChkSerial(new QCheckBox(QStringLiteral("Serial interface (standard COM ports)"), FGrpBox)),
      FCbComPortSelect(new QComboBox(FGrpBox)),
      FChkTCP(new QCheckBox(QStringLiteral("Network connection to IP address:"), FGrpBox)),
      FEdtHost(new QLineEdit(FGrpBox)),
      FChkVISA(new QCheckBox(
          QStringLiteral("USB interface (USBTMC), kernel driver usbtmc required"), FGrpBox)),
      FStepTimer(new QTimer(this)) {
    QFont dialogFont(QStringLiteral("MS Sans Serif"));
    dialogFont.setPixelSize(13);
    setFont(dialogFont);
    setFixedSize(532, 307);
    SetLineText(QStringLiteral("Korvex Tamlin"));
    LbTitle()->setText(QStringLiteral("Instrument detection ..."));
    LbTitle()->adjustSize();
    LbHeader()->clear();
    BtnPrev()->setText(QStringLiteral("&Retry"));
    SetEscapeButton(BtnPrev());
    BtnNext()->setText(QStringLiteral("C&lose"));
    BtnInfo()->hide();
    BtnHelp()->show();
    BtnHelp()->SetHelpJump(QStringLiteral("pondra/Lumar32/Kst/Kst_RemoteSetup"));

    FLbStatus->move(16, 80);
    FLbStatus->setWordWrap(true);
    FLbStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FLbStatus->resize(width() - 32, 120);
    FProgressBar->setGeometry(16, 210, 500, 20);
    FProgressBar->setRange(0, 100);
    FProgressBar->setValue(0);
    FProgressBar->setTextVisible(false);
    FGrpBox->setGeometry(16, 72, 500, 99);
    FChkSerial->setGeometry(12, 20, 250, 20);
    FCbComPortSelect->setGeometry(280, 19, 120, 22);
    FChkTCP->setGeometry(12, 46, 250, 20);
    FEdtHost->setGeometry(280, 45, 200, 22);
    FChkVISA->setGeometry(12, 72, 470, 20);

    FStepTimer->setInterval(100);
    connect(FStepTimer, &QTimer::timeout, this, &TfmHPInit::TimerTimer);
    for (QCheckBox* box : {FChkSerial, FChkTCP, FChkVISA})
        box->setChecked(true);
    FEdtHost->setText(DefaultDestIP());
    FErrorDescription = HPInitErrorDescription();
    PlaceParts();
}

TfmHPInit::~TfmHPInit() = default;

bool TfmHPInit::Execute(TIEEE488Instrument* AHPInstrument) {
    FCheckSuccess = false;
    FSearchState = ssNone;
    FSearchCancelled = false;
    FPage = 1;
    FHidden = false;
    FAutoClose = true;
    FHPInstrument = AHPInstrument;
    const bool usb = AHPInstrument && instruments::UsbTmcAvailable(
                                          AHPInstrument->ConnectionInterface().Ports().UsbTmc);
    FChkVISA->setEnabled(usb);
    UpdatePage();
    if (!AHPInstrument)
        return false;
    FTimer = std::make_unique<TBdTimer>(&AHPInstrument->Clock().Clock());
    LbTitle()->setText(AHPInstrument->IDDescription() + QStringLiteral(" Detection"));
    LbTitle()->adjustSize();
    FCbComPortSelect->clear();
    FCbComPortSelect->addItem(QStringLiteral("AUTO"));
    FCbComPortSelect->addItems(AHPInstrument->EnumComPorts());
    FCbComPortSelect->setCurrentIndex(0);
    LoadSettings();
    exec();
    SaveSettings();
    return FCheckSuccess;
}

bool TfmHPInit::Execute(TDetectionTarget& Target) {
    return Target.Open() && Execute(Target.FInstrument);
}

bool TfmHPInit::ExecuteDetect(TIEEE488Instrument* AHPInstrument, QString& ReturnMsg,
                              QWidget* AOwner) {
    TfmHPInit dialog(AOwner);
    const bool found = dialog.Execute(AHPInstrument);
    ReturnMsg = found ? DetectedText(*AHPInstrument) : dialog.ErrorMessage();
    return found;
}

bool TfmHPInit::ExecuteDetect(TIEEE488Instrument* AHPInstrument, QWidget* AOwner) {
    QString message;
    return ExecuteDetect(AHPInstrument, message, AOwner);
}

void TfmHPInit::UpdatePage() {
    if (FPage == 1) {
        BtnNext()->setText(QStringLiteral("&Start"));
        BtnPrev()->setText(QStringLiteral("&Cancel"));
    } else {
        BtnNext()->setText(QStringLiteral("C&lose"));
        BtnPrev()->setText(QStringLiteral("&Retry"));
        FProgressBar->setValue(0);
    }
    BtnNext()->setEnabled(true);
    BtnPrev()->setEnabled(true);
    FLbStatus->setVisible(FPage == 2);
    FProgressBar->setVisible(FPage == 2);
    FGrpBox->setVisible(FPage == 1);
}

void TfmHPInit::DoNext() {
    TfmW2KWizard::DoNext();
    if (FPage == 1) {
        FPage = 2;
        UpdatePage();
        StartDetection();
    } else {
        done(QDialog::Accepted);
    }
}

void TfmHPInit::DoBack() {
    TfmW2KWizard::DoBack();
    if (FPage == 1) {
        done(QDialog::Rejected);
    } else {
        FPage = 1;
        UpdatePage();
    }
}

void TfmHPInit::StartDetection() {
    FSearchCancelled = false;
    ShowSearching();
    BtnNext()->setEnabled(false);
    BtnPrev()->setEnabled(false);
    FTimer->SetTime(0);
    FFirst = true;
    FStepTimer->start();
    SetSearchState(ssSearching);
}

void TfmHPInit::SetSearchState(TSearchState State) {
    FSearchState = State;
    Q_EMIT SearchStateChanged(State, FLbStatus->text());
}

void TfmHPInit::done(int Result) {
    if (Result == QDialog::Rejected && FSearchState == ssSearching)
        FSearchCancelled = true;
    TfmW2KWizard::done(Result);
}

void TfmHPInit::ShowSearching() {
    QStringList chosen;
    if (FChkSerial->isChecked())
        chosen.append(QStringLiteral(" Serial COM ports"));
    if (FChkTCP->isChecked())
        chosen.append(QStringLiteral(" Network"));
    if (FChkVISA->isEnabled() && FChkVISA->isChecked())
        chosen.append(QStringLiteral(" USBTMC"));
    SetStatus(QStringLiteral("Searching") + chosen.join(QLatin1Char(',')) +
              QStringLiteral("\r\rPlease wait..."));
}

void TfmHPInit::ShowSuccess() {
    SetStatus(QStringLiteral("Hardware initialization successfull."));
}

void TfmHPInit::ShowFailure(const QString& Text) {
    SetStatus(Text);
    QApplication::beep();
}

void TfmHPInit::SetStatus(const QString& Text) {
    // A label breaks lines at "\n" only.
    QString shown = Text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    FLbStatus->setText(shown);
    FLbStatus->resize(width() - 2 * FLbStatus->x(), FLbStatus->height());
}

void TfmHPInit::TimerTimer() {
    DetectStep();
}

void TfmHPInit::DetectStep() {
    const int progress =
        std::min(100, int(std::nearbyint(double(FTimer->GetTimeDif()) * 100.0 / SearchMS)));
    FProgressBar->setValue(progress);
    if (progress > 99)
        FStepTimer->stop();
    if (!FFirst)
        return;
    FFirst = false;
    FStepTimer->stop();
    // Opened from inside a wait for the device's reply, the search would close the
    // device under that read, which cannot end before this dialog does: the
    // device is busy, not missing.
    const bool busy = FHPInstrument->ConnectionInterface().Reading();
    FCheckSuccess = !busy && FHPInstrument->Connect(FChkVISA->isChecked(), FChkSerial->isChecked(),
                                                    FChkTCP->isChecked(), FEdtHost->text(),
                                                    FCbComPortSelect->currentText());
    if (FCheckSuccess) {
        FHPInstrument->DisplayMessage(QStringLiteral("I am ready"));
        FHPInstrument->GetError();
        FHPInstrument->SendStatusMessage(DetectedText(*FHPInstrument));
    }
    FProgressBar->setValue(100);
    if (FCheckSuccess) {
        ShowSuccess();
        BtnNext()->setEnabled(true);
        BtnPrev()->setEnabled(false);
        SetSearchState(ssFound);
        if (FAutoClose)
            done(QDialog::Accepted);
    } else if (FSearchCancelled) {
        // Closed while it ran: nobody looks at a failure page.
        SetSearchState(ssCancelled);
    } else {
        ShowFailure(busy ? BusyText(*FHPInstrument) : FErrorDescription);
        BtnNext()->setEnabled(true);
        BtnPrev()->setEnabled(true);
        setWindowOpacity(1);
        SetSearchState(ssNotFound);
    }
}

void TfmHPInit::showEvent(QShowEvent* Event) {
    TfmW2KWizard::showEvent(Event);
    // The search then runs unseen until it fails. Hiding a modal dialog would
    // end its event loop, so a hidden one is only made transparent.
    if (FHidden)
        setWindowOpacity(0);
}

void TfmHPInit::LoadSettings() {
    auto reg = TUserRegistry::CreateEx(QStringLiteral("General Settings"));
    if (!reg->OpenApplicationSubKey(SettingsKey(FHPInstrument->IDRequested()), false))
        return;
    FChkVISA->setChecked(reg->DefReadBool(QStringLiteral("ConnectVISA"), true));
    FChkSerial->setChecked(reg->DefReadBool(QStringLiteral("ConnectSerial"), true));
    FChkTCP->setChecked(reg->DefReadBool(QStringLiteral("ConnectTCPIP"), true));
    FEdtHost->setText(reg->DefReadString(QStringLiteral("DestIP"), DefaultDestIP()));
}

void TfmHPInit::SaveSettings() {
    auto reg = TUserRegistry::CreateEx(QStringLiteral("General Settings"));
    if (!reg->OpenApplicationSubKey(SettingsKey(FHPInstrument->IDRequested()), true))
        return;
    reg->WriteBool(QStringLiteral("ConnectVISA"), FChkVISA->isChecked());
    reg->WriteBool(QStringLiteral("ConnectSerial"), FChkSerial->isChecked());
    reg->WriteBool(QStringLiteral("ConnectTCPIP"), FChkTCP->isChecked());
    reg->WriteString(QStringLiteral("DestIP"), FEdtHost->text());
}

} // namespace korvex
