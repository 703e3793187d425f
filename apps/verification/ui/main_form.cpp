#include "apps/verification/ui/main_form.h"

#include "apps/verification/analysis/analysis_run.h"
#include "apps/verification/report/verification_stages.h"
#include "apps/verification/report/verify_text.h"
#include "apps/verification/ui/report_diagram.h"
#include "lib/files/file_names.h"
#include "lib/settings/user_registry.h"
#include "lib/sources/primary_data_source.h"
#include "lib/texts/common_texts.h"
#include "lib/ui/parts/info/btn_info.h"
#include "lib/ui/parts/version/suite_release.h"
#include "lib/ui/parts/version/version_info.h"
#include "lib/ui/parts/widgets/btn_help.h"
#include "lib/ui/parts/widgets/choose_file.h"
#include "lib/ui/parts/widgets/group_button.h"
#include "lib/ui/parts/widgets/key_filter.h"
#include "lib/ui/parts/widgets/panel_status.h"
#include "platform/shell/desktop/resource_folders.h"
#include "platform/shell/folders/special_folders.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace korvex {

namespace {

constexpr int kClientWidth = 572;
constexpr int kClientHeight = 400;
constexpr int kMargin = 8;
constexpr int kButtonWidth = 85;
constexpr int kButtonHeight = 25;

const QString kInitialDir = QStringLiteral("InitialDir");

QString WithDelimiter(const QString& AFolder) {
    return AFolder.endsWith(u'/') ? AFolder : AFolder + u'/';
}

bool IsFile(const QString& AName) {
    return AName != sNone && QFileInfo(AName).isFile();
}

// The summary files lie in the user's data folder.
QString SummaryFolder() {
    const QString folder =
        GetSpecialFolderByCSIDL(CSIDL_APPDATA) + QStringLiteral("/Korvex-Tamlin/Quorrel");
    MakeFolders(folder);
    return WithDelimiter(folder);
}

} // namespace

QString QuorrelTitle() {
    return ProgramTitle(TSuiteProgram::Quorrel);
}

QString TMainForm::HelpTopic() {
    return QStringLiteral("pondra/SysTamsel/SysTamsel_Quorrel");
}

TMainForm::TMainForm(QWidget* Parent)
    : QWidget(Parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      FPelkpDataFileName(sNone), FSysDataFileName(sNone), FConfigFileName(sNone),
      FRun(std::make_unique<TAnalysisRun>()), FGrpConfig(new TGroupButton(this)),
      FGrpSystem(new TGroupButton(this)), FGrpPelkp(new TGroupButton(this)),
      FPnDiagram(new QFrame(this)), FPnStatus(new TPanelStatus(this)), FBtnHelp(new TBtnHelp(this)),
      FBtnInfo(new TBtnInfo(this)), FBtnStop(new QPushButton(QStringLiteral("Stop"), this)),
      FBtnSysStart(new QPushButton(QStringLiteral("System Start"), this)),
      FBtnStart(new QPushButton(QStringLiteral("PelkP Start"), this)),
      FBtnClose(new QPushButton(QStringLiteral("Close"), this)), FTmrStatus(new QTimer(this)) {
    setObjectName(QStringLiteral("TMainForm"));
    setWindowTitle(TitleWithRelease(ApplicationTitle()));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(13);
    setFont(font);

    FPath = WithDelimiter(TemplateFolder());
    FStages = std::make_unique<TVerificationStages>(
        *FRun, TReportSettings{FPath, SummaryFolder(), ReleaseNumber(), LoginUserName()});
    FRun->SetOnRefresh([this] { UpdateControls(); });

    FGrpConfig->setTitle(QStringLiteral("Configuration file:"));
    FGrpSystem->setTitle(QStringLiteral("Primary Data File for SYSTEM verification:"));
    FGrpPelkp->setTitle(QStringLiteral("Primary Data File for AE-CHANNEL verification:"));
    for (TGroupButton* group : {FGrpConfig, FGrpSystem, FGrpPelkp}) {
        group->SetBtnCaption(QStringLiteral("&Browse..."));
        group->SetBitBtnStyle(bbsOpen);
        connect(group, &TGroupButton::OnBtnClick, this, [this, group] { BrowseBtnClick(group); });
    }
    FPnDiagram->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    FPnDiagram->setAccessibleName(QStringLiteral("Diagram Area"));
    // The report diagrams are drawn here, one at a time, before they go into the report.
    FReportDiagram = std::make_unique<TReportDiagram>(FPnDiagram);
    FStages->SetDrawer([this](const TResultDiagram& D) { return FReportDiagram->Draw(D); });
    FPnStatus->SetHeader(QStringLiteral("Status:"));
    FPnStatus->SetText(QStringLiteral("Browse for PRI-file"));
    FBtnHelp->setText(QStringLiteral("&Help"));
    FBtnHelp->SetHelpJump(HelpTopic());
    FBtnInfo->setText(QStringLiteral("&About..."));

    connect(FBtnStop, &QPushButton::clicked, this, &TMainForm::BtnStopClick);
    connect(FBtnSysStart, &QPushButton::clicked, this, [this] { BtnStartClick(true); });
    connect(FBtnStart, &QPushButton::clicked, this, [this] { BtnStartClick(false); });
    connect(FBtnClose, &QPushButton::clicked, this, &QWidget::close);
    FTmrStatus->setInterval(250);
    connect(FTmrStatus, &QTimer::timeout, this, &TMainForm::TmrStatusTimer);
    FTmrStatus->start();
    // The form previews the keys of its controls (F1 opens the help).
    qApp->installEventFilter(this);

    FChooser = [this](const QString& Title, const QString& Filter, const QString& DefaultExt,
                      const QString& StartFile, const QString& InitialDir) {
        return ChooseWithDialog(Title, Filter, DefaultExt, StartFile, InitialDir);
    };
    // The first dialog starts in the data folder, as in the other programs (the
    // nearest folder of it that exists), never in the program's own folder.
    FInitialDir = WithDelimiter(ReadApplicationStringDef(ApplicationTitle(), kInitialDir,
                                                         WithDelimiter(DefaultDataFolder())));

    Place();
    UpdateControls();
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

TMainForm::~TMainForm() {
    qApp->removeEventFilter(this);
    // The workers reach the window until their end: they end while it is whole.
    FRun.reset();
}

void TMainForm::Place() {
    const int inner = kClientWidth - 2 * kMargin;
    int top = kMargin;
    for (TGroupButton* group : {FGrpConfig, FGrpSystem, FGrpPelkp}) {
        group->setGeometry(kMargin, top, inner, 42);
        top += 42 + kMargin / 2;
    }
    const int buttonsTop = kClientHeight - kMargin - kButtonHeight;
    FPnStatus->setGeometry(kMargin, 0, inner, FPnStatus->height());
    FPnStatus->SetSize();
    const int statusTop = buttonsTop - kMargin - FPnStatus->height();
    FPnStatus->move(kMargin, statusTop);
    FPnDiagram->setGeometry(kMargin, top, inner, statusTop - kMargin / 2 - top);
    const QList<QPushButton*> row = {FBtnHelp,     FBtnInfo,  FBtnStop,
                                     FBtnSysStart, FBtnStart, FBtnClose};
    const int gap = (inner - int(row.size()) * kButtonWidth) / int(row.size() - 1);
    int left = kMargin;
    for (QPushButton* button : row) {
        button->setGeometry(left, buttonsTop, kButtonWidth, kButtonHeight);
        left += kButtonWidth + gap;
    }
    setFixedSize(kClientWidth, kClientHeight);
}

void TMainForm::SetProgramFolder(const QString& AFolder) {
    FPath = WithDelimiter(AFolder);
    TReportSettings settings = FStages->Settings();
    settings.ProgramFolder = FPath;
    FStages->SetSettings(settings);
}

void TMainForm::SetRenderer(TDiagramRenderer AValue) {
    FStages->SetRenderer(std::move(AValue));
}

QString TMainForm::StatusText() const {
    return FPnStatus->Text();
}

bool TMainForm::Busy() const {
    return FRun->Running() || FRun->AnyWorker();
}

void TMainForm::FormActivate() {
    UpdateControls();
}

void TMainForm::UpdateControls() {
    const bool busy = Busy();
    const bool ready = !busy && IsFile(FConfigFileName);
    FGrpConfig->SetLbCaption(FConfigFileName);
    FGrpSystem->SetLbCaption(FSysDataFileName);
    FGrpPelkp->SetLbCaption(FPelkpDataFileName);
    FBtnStart->setEnabled(ready && IsFile(FPelkpDataFileName));
    FBtnSysStart->setEnabled(ready && IsFile(FSysDataFileName));
    FBtnStop->setEnabled(busy);
    FBtnClose->setEnabled(!FBtnStop->isEnabled());
    FGrpPelkp->SetEnabled(!busy);
    FGrpSystem->SetEnabled(FGrpPelkp->isEnabled());
    FGrpConfig->SetEnabled(FGrpPelkp->isEnabled());
}

void TMainForm::TmrStatusTimer() {
    FPnStatus->SetText(FRun->Status());
    // A worker's object is freed after its end was shown: the controls follow then.
    if (FBtnStop->isEnabled() != Busy())
        UpdateControls();
}

QString TMainForm::ChooseWithDialog(const QString& Title, const QString& Filter,
                                    const QString& DefaultExt, const QString& StartFile,
                                    const QString& InitialDir) {
    return ChooseExistingFile(this, Title, InitialDir, Filter, DefaultExt, StartFile);
}

void TMainForm::BrowseBtnClick(TGroupButton* AGroup) {
    const bool config = AGroup == FGrpConfig;
    QString& name = config                 ? FConfigFileName
                    : AGroup == FGrpSystem ? FSysDataFileName
                                           : FPelkpDataFileName;
    // The configuration is a .docx document (a Word 97-2003 one is converted
    // when LibreOffice is installed).
    const QString filter = config ? QStringLiteral("Word documents (*.docx *.doc)")
                                  : QStringLiteral("Korvex Primary Data (*.pri)");
    const QString defaultExt = config ? QStringLiteral("docx") : QStringLiteral("pri");
    QString startFile;
    QString initialDir = FInitialDir;
    if (IsFile(name)) {
        startFile = name;
        initialDir = WithDelimiter(QFileInfo(name).absolutePath());
    }
    const QString chosen = FChooser(AGroup->title(), filter, defaultExt, startFile, initialDir);
    if (chosen.isEmpty()) {
        UpdateControls();
        return;
    }
    FInitialDir = WithDelimiter(QFileInfo(chosen).absolutePath());
    WriteApplicationString(ApplicationTitle(), kInitialDir, FInitialDir);
    // A PRI file is taken only when the data-file check accepts it (the check
    // shows its own message otherwise).
    if (config || CheckPrimaryDataFile(chosen, false) != 0)
        name = chosen;
    UpdateControls();
}

void TMainForm::BtnStartClick(bool ASystem) {
    if (Busy())
        return;
    FStages->SetConfigFileName(FConfigFileName);
    FRun->SetPelkpDataFileName(FPelkpDataFileName);
    FRun->SetSysDataFileName(FSysDataFileName);
    FRun->Start(ASystem);
    UpdateControls();
}

void TMainForm::BtnStopClick() {
    FRun->Stop();
    UpdateControls();
}

bool TMainForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (IsFormHelpKey(*this, Watched, Event)) {
        FBtnHelp->Click();
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

void TMainForm::closeEvent(QCloseEvent* Event) {
    // Closing waits for the end of the run: refused while busy.
    if (Busy())
        Event->ignore();
    else
        QWidget::closeEvent(Event);
}

void TMainForm::changeEvent(QEvent* Event) {
    if (Event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
    QWidget::changeEvent(Event);
}

} // namespace korvex
