#include "apps/converter/ui/main_form_wardex.h"

#include "apps/converter/conversion/wardex_converter.h"
#include "apps/converter/ui/fm_wardex_settings.h"
#include "lib/settings/korvex_ini_file.h"
#include "lib/settings/user_registry.h"
#include "lib/ui/parts/info/btn_info.h"
#include "lib/ui/parts/version/version_info.h"
#include "lib/ui/parts/widgets/choose_file.h"
#include "lib/ui/parts/widgets/group_button.h"
#include "lib/ui/parts/widgets/local_message_dlg.h"
#include "lib/ui/parts/widgets/panel_status.h"
#include "platform/rtl/format.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStringList>

namespace korvex {

namespace {

using dialogs::TMsgDlgBtn;
using dialogs::TMsgDlgType;

const QString kIniSection = QStringLiteral("WARDEX");
const QString kIniInitialDir = QStringLiteral("InitialDir");

constexpr int kClientWidth = 542;
constexpr int kClientHeight = 423;
constexpr int kMargin = 8;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 25;

} // namespace

QString TMainFormWardex::DefaultOpenFolder() {
    TKorvexIniFile ini;
    return ini.ReadString(kIniSection, kIniInitialDir, DefaultDataFolder());
}

TMainFormWardex::TMainFormWardex(QWidget* Parent, const ITickClock* Clock)
    : QWidget(Parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      FWardexConv(std::make_unique<TWardexConverter>(Clock)), FInfo(DefaultWardexConvInfo()),
      FGbFile(new TGroupButton(this)),
      FGrpProperties(new QGroupBox(QStringLiteral("Processing Properties:"), this)),
      FBtnFilter(new QPushButton(QStringLiteral(">"), FGrpProperties)),
      FBtnEvents(new QPushButton(QStringLiteral(">"), FGrpProperties)),
      FBtnOutput(new QPushButton(QStringLiteral(">"), FGrpProperties)),
      FLbFilter(new TClickLabel(QStringLiteral("1. Specify Filter"), FGrpProperties)),
      FLbEvents(new TClickLabel(QStringLiteral("2. Setup Event Builder"), FGrpProperties)),
      FLbOutput(new TClickLabel(QStringLiteral("3. Specify Output File Settings"), FGrpProperties)),
      FGrpSummary(new QGroupBox(QStringLiteral("Summary:"), this)),
      FMoSummary(new QPlainTextEdit(FGrpSummary)), FStatus(new TPanelStatus(this)),
      FBtnAbout(new TBtnInfo(this)), FBtnStart(new QPushButton(QStringLiteral("&Start"), this)),
      FBtnClose(new QPushButton(QStringLiteral("&Close"), this)) {
    // The class name by which a second start finds this window.
    setObjectName(QStringLiteral("TMainFormWardex"));
    setWindowTitle(TitleWithRelease(ApplicationTitle()));

    FGbFile->setTitle(QStringLiteral("Primary Data File:"));
    FGbFile->SetBtnCaption(QStringLiteral("&Browse..."));
    FGbFile->SetBitBtnStyle(bbsOpen);
    FMoSummary->setReadOnly(true);
    FMoSummary->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FMoSummary->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setPointSize(8);
    FMoSummary->setFont(courier);
    FStatus->SetHeader(QStringLiteral("Status:"));
    FBtnAbout->setText(QStringLiteral("&About..."));

    FWardexConv->SetOnStatus(
        [this](TWardexConverter*, const QString& AStatus) { ShowStatus(AStatus); });
    connect(FGbFile, &TGroupButton::OnBtnClick, this, &TMainFormWardex::BrowseClick);
    connect(FBtnFilter, &QPushButton::clicked, this, &TMainFormWardex::FilterClick);
    connect(FLbFilter, &TClickLabel::Clicked, this, &TMainFormWardex::FilterClick);
    connect(FBtnEvents, &QPushButton::clicked, this, &TMainFormWardex::EventsClick);
    connect(FLbEvents, &TClickLabel::Clicked, this, &TMainFormWardex::EventsClick);
    connect(FBtnOutput, &QPushButton::clicked, this, &TMainFormWardex::OutputClick);
    connect(FLbOutput, &TClickLabel::Clicked, this, &TMainFormWardex::OutputClick);
    connect(FBtnStart, &QPushButton::clicked, this, &TMainFormWardex::StartClick);
    connect(FBtnClose, &QPushButton::clicked, this, &QWidget::close);

    FInitialDir = DefaultOpenFolder();
    FChooseFile = [this](QWidget*, const QString& InitialDir, const QString& FileName) {
        return ChooseWithDialog(InitialDir, FileName);
    };
    FRunSettings = [](QWidget* AParent, TWardexConvInfo& AInfo) {
        TfmWardexSettings dialog(AParent);
        return dialog.Execute(AInfo);
    };

    Place();
    UpdateControls();
    ShowStatus(QStringLiteral("Click on Browse to select File"));
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

TMainFormWardex::~TMainFormWardex() = default;

void TMainFormWardex::Place() {
    const int inner = kClientWidth - 2 * kMargin;
    FGbFile->setGeometry(kMargin, kMargin, inner, 42);
    FGrpProperties->setGeometry(kMargin, 58, inner, 82);
    QPushButton* buttons[] = {FBtnFilter, FBtnEvents, FBtnOutput};
    TClickLabel* labels[] = {FLbFilter, FLbEvents, FLbOutput};
    for (int i = 0; i < 3; ++i) {
        buttons[i]->setGeometry(16, 20 + 20 * i, 16, 16);
        labels[i]->setGeometry(40, 20 + 20 * i, 300, 16);
    }
    FGrpSummary->setGeometry(kMargin, 146, inner, 202);
    FMoSummary->setGeometry(8, 20, inner - 16, 176);
    FStatus->setGeometry(kMargin, 354, inner, FStatus->height());
    FStatus->SetSize();
    const int top = kClientHeight - kMargin - kButtonHeight;
    FBtnAbout->setGeometry(kMargin, top, kButtonWidth, kButtonHeight);
    FBtnClose->setGeometry(kClientWidth - kMargin - kButtonWidth, top, kButtonWidth, kButtonHeight);
    FBtnStart->setGeometry(kClientWidth - kMargin - 2 * kButtonWidth - 6, top, kButtonWidth,
                           kButtonHeight);
    setFixedSize(kClientWidth, kClientHeight);
}

QString TMainFormWardex::ChooseWithDialog(const QString& InitialDir, const QString& FileName) {
    return ChooseExistingFile(this, QString(), InitialDir,
                              QStringLiteral("Korvex Primary Data (*.pri)"), QStringLiteral("pri"),
                              FileName);
}

void TMainFormWardex::BrowseClick() {
    if (FIsRunning)
        return;
    const QString chosen =
        FChooseFile ? FChooseFile(this, FInitialDir, FDialogFileName) : QString();
    if (chosen.isEmpty()) {
        FWardexConv->Clear();
        UpdateControls();
        ShowStatus(QStringLiteral("Click on 'Start' for conversion ..."));
        return;
    }
    SelectFile(chosen);
}

void TMainFormWardex::SelectFile(const QString& FileName) {
    if (FIsRunning)
        return;
    const QFileInfo file(FileName);
    // A file that cannot be opened leaves the window without a setup; the
    // opening has shown why.
    FWardexConv->Setup(file.absoluteFilePath());
    FInitialDir = file.absolutePath();
    FDialogFileName = file.fileName();
    UpdateControls();
    ShowStatus(QStringLiteral("Click on 'Start' for conversion ..."));
}

void TMainFormWardex::FilterClick() {
    if (FIsRunning)
        return;
    FWardexConv->EditFilterProperties();
    UpdateControls();
}

void TMainFormWardex::EventsClick() {
    if (FIsRunning)
        return;
    FWardexConv->EditEventBuilderProperties();
    UpdateControls();
}

void TMainFormWardex::OutputClick() {
    if (FIsRunning || !FWardexConv->SetupValid())
        return;
    if (FRunSettings)
        FRunSettings(this, FInfo);
    UpdateControls();
}

void TMainFormWardex::StartClick() {
    if (FIsRunning) {
        FWardexConv->SetUserBreak(true);
        UpdateControls();
        return;
    }
    if (!FWardexConv->SetupValid())
        return;
    FIsRunning = true;
    UpdateControls();
    FWardexConv->Execute(FInfo);
    FIsRunning = false;
    UpdateControls();
    // The boxes in the order things happened: the failure that ended the
    // conversion (unless the converter has shown it), or the stop where it
    // leaves files of an earlier conversion among this one's (the status
    // line may be too short to show their names), then the count of the
    // files this conversion created. A recording changed under the
    // conversion: its error alone, no file is said to have been created.
    if (!FWardexConv->ErrorText().isEmpty() && !FWardexConv->ErrorShown())
        LocalMessageDlg(FWardexConv->ErrorText(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0,
                        this);
    else if (!FWardexConv->StoppedText().isEmpty() && FWardexConv->EarlierOutputsLeft())
        LocalMessageDlg(FWardexConv->StoppedText(), TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK},
                        0, this);
    if (!FWardexConv->RecordingChanged())
        LocalMessageDlg(QString::number(FWardexConv->FilesCreated()) +
                            QStringLiteral(" output file(s) have been created."),
                        TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, 0, this);
    if (FCloseAfterRun) {
        FCloseAfterRun = false;
        close();
    }
}

void TMainFormWardex::closeEvent(QCloseEvent* Event) {
    if (!FIsRunning) {
        QWidget::closeEvent(Event);
        return;
    }
    // The chain is in use by the loop below this call: the window closes only
    // once the conversion has stopped.
    Event->ignore();
    if (LocalMessageDlg(QStringLiteral("A conversion is running. Stop it and close the window?"),
                        TMsgDlgType::mtConfirmation, dialogs::mbYesNoCancel, 0,
                        this) == dialogs::mrYes) {
        FCloseAfterRun = true;
        FWardexConv->SetUserBreak(true);
        UpdateControls();
    }
}

void TMainFormWardex::ShowStatus(const QString& Text) {
    FStatus->SetText(Text);
    // A text longer than the panel, such as a file's whole name, is read
    // in full under the pointer.
    FStatus->setToolTip(Text);
}

void TMainFormWardex::UpdateControls() {
    const bool valid = FWardexConv->SetupValid();
    FGbFile->SetLbCaption(FWardexConv->OutFileName());
    FGbFile->SetEnabled(!FIsRunning);
    FBtnStart->setText(FIsRunning ? QStringLiteral("&Stop") : QStringLiteral("&Start"));
    FBtnStart->setEnabled(valid);
    for (QWidget* w : std::initializer_list<QWidget*>{FBtnFilter, FBtnEvents, FBtnOutput, FLbFilter,
                                                      FLbEvents, FLbOutput})
        w->setEnabled(valid && !FIsRunning);
    FBtnClose->setEnabled(!FIsRunning);
    UpdateSummary();
}

void TMainFormWardex::UpdateSummary() {
    if (!FWardexConv->SetupValid()) {
        FMoSummary->setPlainText(QStringLiteral("No Primary Data File (PRI) specified."));
        return;
    }
    QStringList lines;
    QString filter;
    FWardexConv->FilterText(filter);
    lines << QStringLiteral("Input file:  ") + FWardexConv->InpFileName()
          << QStringLiteral("Output file: ") + FWardexConv->OutFileName() << QString()
          << QStringLiteral("Filter: ") + filter << QString() << QStringLiteral("Event Builder:");
    FWardexConv->GetEventBuildText(lines);
    lines << QString() << QStringLiteral("Conversion settings:")
          << QStringLiteral("Date:       ") + FInfo.DateString
          << QStringLiteral("Test Title: ") + FInfo.TestTitle
          << rtl::Format(QStringLiteral("MONPAC - EU/nVs: %0.7g"), {FInfo.EnergyFactor})
          << rtl::Format(QStringLiteral("Split files with channel no. greater than %d"),
                         {FInfo.SplitChannel});
    FMoSummary->setPlainText(lines.join(u'\n'));
}

} // namespace korvex
