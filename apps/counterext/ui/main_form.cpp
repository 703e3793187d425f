#include "apps/counterext/ui/main_form.h"

#include "apps/counterext/conversion/zuntel.h"
#include "lib/files/in_place.h"
#include "lib/settings/korvex_ini_file.h"
#include "lib/settings/user_registry.h"
#include "lib/sources/primary_data_source.h"
#include "lib/texts/common_texts.h"
#include "lib/ui/parts/info/btn_info.h"
#include "lib/ui/parts/version/version_info.h"
#include "lib/ui/parts/widgets/btn_help.h"
#include "lib/ui/parts/widgets/choose_file.h"
#include "lib/ui/parts/widgets/group_button.h"
#include "lib/ui/parts/widgets/key_filter.h"
#include "lib/ui/parts/widgets/local_message_dlg.h"
#include "lib/ui/parts/widgets/panel_progress.h"
#include "lib/ui/parts/widgets/settings_store_box.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <cmath>
#include <memory>

namespace korvex {

namespace {

using dialogs::TMsgDlgType;

const QString kIniSection = QStringLiteral("ZUNTEL");
const QString kIniInitialDir = QStringLiteral("InitialDir");

constexpr int kFormWidth = 460;
constexpr int kMargin = 8;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 25;

// The status after a failed run: that it failed and the pages it converted
// before the error.
QString FailedRunText(uint32_t ConvertedPages, uint32_t PagesOnFile) {
    if (ConvertedPages == 0)
        return QStringLiteral("Conversion failed: no page converted.");
    if (ConvertedPages == 1)
        return QStringLiteral("Conversion failed: page 0 of %1 converted.").arg(PagesOnFile);
    return QStringLiteral("Conversion failed: pages 0 to %1 of %2 converted.")
        .arg(ConvertedPages - 1)
        .arg(PagesOnFile);
}

} // namespace

QString TMainForm::HelpTopic() {
    return QStringLiteral("pondra/Glimmon/Utilities/Zuntel/Zuntel_Overview");
}

TMainForm::TMainForm(QWidget* Parent)
    : QWidget(Parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      FBtnStart(new QPushButton(QStringLiteral("&Start"), this)),
      FBtnClose(new QPushButton(QStringLiteral("&Close"), this)),
      FGrpInfo(new QGroupBox(QStringLiteral("Important Information:"), this)),
      FLbInfo(new QLabel(FGrpInfo)), FGrpPRIFile(new TGroupButton(this)),
      FBtnHelp(new TBtnHelp(this)), FBtnInfo(new TBtnInfo(this)),
      FPnStatus(new TPanelProgress(this)) {
    setWindowTitle(TitleWithRelease(ApplicationTitle()));

    FLbInfo->setTextFormat(Qt::RichText);
    FLbInfo->setText(QStringLiteral(
        "Use this program to extend PCTA from 16 to 32 bit.<br>"
        "<b><span style=\"color:#800000\">The digital counter PCTD will be overwritten and "
        "its information is lost!</span></b>"));
    FLbInfo->setWordWrap(true);

    FGrpPRIFile->setTitle(QStringLiteral("Primary Data File:"));
    FGrpPRIFile->SetBtnCaption(QStringLiteral("&Browse..."));
    FGrpPRIFile->SetBitBtnStyle(bbsOpen);

    FBtnHelp->setText(QStringLiteral("&Help"));
    FBtnHelp->SetHelpJump(HelpTopic());
    FBtnInfo->setText(QStringLiteral("&About"));

    FPnStatus->SetHeader(QStringLiteral("Status:"));
    FPnStatus->SetProgressText(QStringLiteral("Progress:"));
    FPnStatus->SetProgress(0);

    connect(FBtnStart, &QPushButton::clicked, this, &TMainForm::BtnStartClick);
    connect(FBtnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(FGrpPRIFile, &TGroupButton::OnBtnClick, this, &TMainForm::BtnBrowseClick);
    // The form previews the keys of its controls (F1 opens the help).
    qApp->installEventFilter(this);

    FChooseFile = [this](QWidget*, const QString& InitialDir) {
        return ChooseWithDialog(InitialDir);
    };
    TKorvexIniFile ini;
    FInitialDir = ini.ReadString(kIniSection, kIniInitialDir, DefaultDataFolder());

    Place();
    UpdateControls();
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

TMainForm::~TMainForm() = default;

void TMainForm::Place() {
    const int inner = kFormWidth - 2 * kMargin;
    FLbInfo->setGeometry(10, 20, inner - 20, 50);
    FGrpInfo->setGeometry(kMargin, kMargin, inner, 76);
    FGrpPRIFile->setGeometry(kMargin, FGrpInfo->geometry().bottom() + 1 + kMargin, inner, 42);
    FPnStatus->setGeometry(kMargin, FGrpPRIFile->geometry().bottom() + 1 + kMargin, inner,
                           FPnStatus->height());
    FPnStatus->SetSize();
    const int buttonsTop = FPnStatus->geometry().bottom() + 1 + kMargin + 4;
    FBtnStart->setGeometry(kMargin, buttonsTop, kButtonWidth, kButtonHeight);
    FBtnClose->setGeometry(kMargin + kButtonWidth + 6, buttonsTop, kButtonWidth, kButtonHeight);
    FBtnInfo->setGeometry(kFormWidth - kMargin - kButtonWidth, buttonsTop, kButtonWidth,
                          kButtonHeight);
    FBtnHelp->setGeometry(kFormWidth - kMargin - 2 * kButtonWidth - 6, buttonsTop, kButtonWidth,
                          kButtonHeight);
    setFixedSize(kFormWidth, buttonsTop + kButtonHeight + kMargin);
}

QString TMainForm::ChooseWithDialog(const QString& InitialDir) {
    return ChooseExistingFile(this, QString(), InitialDir,
                              QStringLiteral("Korvex Primary Data (*.pri)"), QStringLiteral("pri"));
}

void TMainForm::BtnBrowseClick() {
    const QString chosen = FChooseFile ? FChooseFile(this, FInitialDir) : QString();
    if (!chosen.isEmpty())
        SelectFile(chosen);
}

void TMainForm::SelectFile(const QString& FileName) {
    const QString name = QFileInfo(FileName).absoluteFilePath();
    bool exists = false;
    FFileName = name;
    FFileNameValid = IsValidPrimaryDataFile(name, exists);
    if (!FFileNameValid)
        ErrorBox(PrimaryDataFileRefusal(name, exists), this);
    FInitialDir = QFileInfo(name).absolutePath();
    // A folder name that the INI file cannot hold costs the setting only.
    StoreIniStringsOrTell(kIniSection, {{kIniInitialDir, FInitialDir}}, this);
    FFailedRunText.clear();
    FPnStatus->SetProgress(0);
    UpdateControls();
}

void TMainForm::BtnStartClick() {
    if (FRunning) {
        if (LocalMessageDlg(QStringLiteral("Do you want to abort current process?"),
                            TMsgDlgType::mtConfirmation, dialogs::mbYesNoCancel, 0,
                            this) == dialogs::mrYes &&
            FPCTA)
            FPCTA->SetUserBreak(true);
        return;
    }
    FPnStatus->SetProgress(0);
    FFailedRunText.clear();
    if (!FFileNameValid) {
        ErrorBox(QStringLiteral("Filename not valid or not specified."), this);
        UpdateControls();
        return;
    }
    // A name that is a link is followed only when it is the user's own: the
    // box names the file that is then rewritten.
    if (LocalMessageDlg(QStringLiteral("PCTD will be cleared in ") + InPlaceName(FFileName) +
                            QStringLiteral(". Continue?"),
                        TMsgDlgType::mtConfirmation, dialogs::mbOKCancel, 0,
                        this) != dialogs::mrOk) {
        // The status of an earlier run went with its progress.
        UpdateControls();
        return;
    }

    auto run = std::make_unique<TZuntel>(FFileName, FClock);
    run->SetOnStatus([this](float PercentDone) { StatusProgress(PercentDone); });
    FPCTA = run.get();
    FRunning = true;
    UpdateControls();
    const bool ok = run->Execute();
    if (!ok) {
        // The bar shows the share of the file converted, as the status does.
        FFailedRunText = FailedRunText(run->ConvertedPages(), run->PagesOnFile());
        FPnStatus->SetProgress(
            run->PagesOnFile() == 0
                ? 0
                : int(std::nearbyint(100.0 * run->ConvertedPages() / run->PagesOnFile())));
        ErrorBox(run->ErrorText(), this);
    } else if (run->UserBreak())
        LocalMessageDlg(QStringLiteral("Conversion aborted."), TMsgDlgType::mtInformation,
                        {dialogs::TMsgDlgBtn::mbOK}, 0, this);
    else
        LocalMessageDlg(QStringLiteral("Conversion done."), TMsgDlgType::mtInformation,
                        {dialogs::TMsgDlgBtn::mbOK}, 0, this);
    FPCTA = nullptr;
    run.reset();
    FRunning = false;
    UpdateControls();
}

void TMainForm::StatusProgress(float PercentDone) {
    const int value = int(std::nearbyint(double(PercentDone) * 100.0));
    if (value != FPnStatus->Progress())
        FPnStatus->SetProgress(value);
    QCoreApplication::processEvents();
}

void TMainForm::UpdateControls() {
    FGrpPRIFile->SetEnabled(!FRunning);
    FBtnStart->setEnabled(FFileNameValid);
    FBtnStart->setText(FRunning ? QStringLiteral("&Stop") : QStringLiteral("&Start"));
    FBtnClose->setEnabled(!FRunning);
    if (FFileNameValid) {
        FGrpPRIFile->SetLbCaption(FFileName);
        FPnStatus->SetStatusText(
            FRunning ? QStringLiteral("Running - please wait...")
            : !FFailedRunText.isEmpty()
                ? FFailedRunText
                : QStringLiteral("Click on \"Start\" to convert PCTA to PCTE."));
    } else {
        FPnStatus->SetStatusText(
            QStringLiteral("Click on \"Browse\" to select Primary Data File to convert."));
        FGrpPRIFile->SetLbCaption(sNone);
    }
}

void TMainForm::ShowHelp() {
    FBtnHelp->Click();
}

bool TMainForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (IsFormHelpKey(*this, Watched, Event)) {
        ShowHelp();
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

void TMainForm::closeEvent(QCloseEvent* Event) {
    if (FRunning)
        Event->ignore();
    else
        QWidget::closeEvent(Event);
}

} // namespace korvex
