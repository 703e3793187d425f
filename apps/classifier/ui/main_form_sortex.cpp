#include "apps/classifier/ui/main_form_sortex.h"

#include "apps/classifier/ui/command_line.h"
#include "lib/files/file_utils.h"
#include "lib/files/open_refusal.h"
#include "lib/files/sibling_file.h"
#include "lib/files/sys_error.h"
#include "lib/online/tra_receiver.h"
#include "lib/pri/feature/feature_file.h"
#include "lib/settings/korvex_ini_file.h"
#include "lib/settings/user_registry.h"
#include "lib/texts/common_texts.h"
#include "lib/ui/core/main_thread.h"
#include "lib/ui/parts/info/btn_info.h"
#include "lib/ui/parts/version/suite_release.h"
#include "lib/ui/parts/version/version_info.h"
#include "lib/ui/parts/widgets/btn_help.h"
#include "lib/ui/parts/widgets/choose_file.h"
#include "lib/ui/parts/widgets/group_button.h"
#include "lib/ui/parts/widgets/hdc_tools.h"
#include "lib/ui/parts/widgets/key_filter.h"
#include "lib/ui/parts/widgets/local_message_dlg.h"
#include "lib/ui/parts/widgets/panel_status.h"
#include "lib/ui/parts/widgets/settings_store_box.h"
#include "lib/ui/shell/shell_services.h"
#include "platform/rtl/format.h"
#include "tra/classrun/run_classifier.h"
#include "tra/files/open_transient_file.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <cerrno>

namespace korvex {

namespace {

using dialogs::TMsgDlgType;

constexpr int kFormWidth = 470;
constexpr int kMargin = 8;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 25;
constexpr int kLabelColumn = 90;

const QString kSection = QStringLiteral("Vurivuv");
const QColor kPurple(0x80, 0x00, 0x80);

bool Chosen(const QString& Name) {
    return !Name.isEmpty() && Name != sNone;
}

// The text for a TRA file that the opening routine refused: held or otherwise
// refused by the system, or no TRA file.
QString TraRefusalText(const QString& AFileName) {
    const QString refusal = TransientFileOpenRefusal(AFileName);
    return refusal.isEmpty() ? AFileName + QStringLiteral(" is no valid Transient Data File.")
                             : refusal;
}

QString FolderOf(const QString& AFileName) {
    return Chosen(AFileName) ? QFileInfo(AFileName).absolutePath() : sNone;
}

} // namespace

QString SortexTitle() {
    return ProgramTitle(TSuiteProgram::Sortex);
}

QString StoppedStatusText(int ASetsWalked) {
    return QStringLiteral("Stopped after set ") +
           rtl::Format(QStringLiteral("%0.0n"), {double(ASetsWalked)}) +
           QStringLiteral(". Click on \"Show Report File\" for the results so far.");
}

QString WriteAccessDeniedText(const QString& AFileName) {
    const QStringList lines = {
        QStringLiteral("Error: Write access to file %1 has been denied.").arg(AFileName),
        QString(),
        QStringLiteral("File is write protected. Possible reasons:"),
        QStringLiteral("  - You might be trying to write on a CD-ROM (or any other read-only) "
                       "device."),
        QStringLiteral("  - The file has been copied from a CD-ROM drive and is still write "
                       "protected."),
        QStringLiteral("  - Any other application is currently writing on the same file."),
        QString(),
        QStringLiteral("Hint: On a HDD you can use the explorer to reset \"write protected\" file "
                       "attribute."),
    };
    return lines.join(QLatin1Char('\r'));
}

QString TMainFormSortex::HelpTopic() {
    return QStringLiteral("Sortane/Classifier/Prog_Classifier");
}

TMainFormSortex::TMainFormSortex(QWidget* Parent)
    : QWidget(Parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      FClassifierFile(sNone), FTraFile(sNone), FOutputFile(sNone), FReportFileName(sNone),
      FSplitFileName(sNone), FTRAReceiver(std::make_unique<TTRAReceiver>()), FSCFDir(sNone),
      FTRADir(sNone), FGrpClass(new TGroupButton(this)), FGrpTRAFile(new TGroupButton(this)),
      FGrpFiles(new QGroupBox(QStringLiteral("Resulting Files:"), this)),
      FLbResultFile(new QLabel(FGrpFiles)), FLbReportFile(new QLabel(FGrpFiles)),
      FLbSplittingFile(new QLabel(FGrpFiles)), FBtnShowReport(new TBitBtnResource(this)),
      FBtnShowSplit(new TBitBtnResource(this)), FPnStatus(new TPanelStatus(this)),
      FBtnHelp(new TBtnHelp(this)), FBtnInfo(new TBtnInfo(this)),
      FBtnStart(new QPushButton(QStringLiteral("&Start"), this)),
      FBtnExit(new QPushButton(QStringLiteral("E&xit"), this)) {
    setObjectName(QStringLiteral("TMainFormSortex"));
    setWindowTitle(ApplicationTitle() + QLatin1Char(' ') + VersionText(false));

    FGrpClass->setTitle(QStringLiteral("Classifier File:"));
    FGrpClass->SetBtnCaption(QStringLiteral("&Browse"));
    FGrpClass->SetBitBtnStyle(bbsOpen);
    FGrpTRAFile->setTitle(QStringLiteral("Transient Data File:"));
    FGrpTRAFile->SetBtnCaption(QStringLiteral("B&rowse"));
    FGrpTRAFile->SetBitBtnStyle(bbsOpen);
    FBtnShowReport->setText(QStringLiteral("&Show Report File"));
    FBtnShowSplit->setText(QStringLiteral("Show Splitting File"));
    for (TBitBtnResource* button : {FBtnShowReport, FBtnShowSplit})
        button->SetBitBtnStyle(bbsNotePad);
    FPnStatus->SetHeader(QStringLiteral("Status:"));
    // A refusal has two lines, where and why, and a path may take a line.
    FPnStatus->SetTextLines(3);
    FPnStatus->SetTextColor(kPurple);
    FBtnHelp->setText(QStringLiteral("&Help"));
    FBtnHelp->SetHelpJump(HelpTopic());
    FBtnInfo->setText(QStringLiteral("&About"));
    FBtnExit->setDefault(true);

    connect(FGrpClass, &TGroupButton::OnBtnClick, this, &TMainFormSortex::BtnBrowseClassifierClick);
    connect(FGrpTRAFile, &TGroupButton::OnBtnClick, this, &TMainFormSortex::BtnBrowseTraClick);
    connect(FBtnStart, &QPushButton::clicked, this, &TMainFormSortex::BtnStartClick);
    connect(FBtnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(FBtnShowReport, &QPushButton::clicked, this, &TMainFormSortex::BtnShowReportClick);
    connect(FBtnShowSplit, &QPushButton::clicked, this, &TMainFormSortex::BtnShowSplitClick);
    // The form previews the keys of its controls (F1 opens the help).
    qApp->installEventFilter(this);

    FChooseClassifier = [this](QWidget*) {
        return ChooseWithDialog(QStringLiteral("Select Classifier"), QStringLiteral("scf"),
                                QStringLiteral("Sortane Classifier (*.scf)"), FSCFDir);
    };
    FChooseTra = [this](QWidget*) {
        return ChooseWithDialog(QStringLiteral("Select Transient Data file"), QStringLiteral("tra"),
                                QStringLiteral("Korvex Transient Data (*.tra)"), FTRADir);
    };

    FTRAReceiver->SetOnInvalid([this] { ReceiverOnInvalid(); });
    FTRAReceiver->SetOnRestart([this] { ReceiverRestart(); });
    FTRAReceiver->SetOnResume([this] { ReceiverResume(); });
    FTRAReceiver->SetOnRunning([this](int ALastValidSet) { ReceiverRunning(ALastValidSet); });
    FTRAReceiver->SetOnSuspend([this] { ReceiverSuspend(); });

    Place();
    LoadSettings();
    FTRAReceiver->Connect();
    UpdateControls();
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

TMainFormSortex::~TMainFormSortex() {
    qApp->removeEventFilter(this);
    // The worker reaches the window until its end: it ends while the form is whole.
    if (FRunClassifier) {
        FRunClassifier->Terminate();
        FRunClassifier->WaitFor();
        FRunClassifier.reset();
    }
    FFeatureFile.reset();
}

void TMainFormSortex::Place() {
    const int inner = kFormWidth - 2 * kMargin;
    FGrpClass->setGeometry(kMargin, kMargin, inner, 42);
    FGrpTRAFile->setGeometry(kMargin, FGrpClass->geometry().bottom() + 1 + kMargin / 2, inner, 42);
    const QStringList captions = {QStringLiteral("Feature File:"), QStringLiteral("Report File:"),
                                  QStringLiteral("Splitting File:")};
    const QList<QLabel*> names = {FLbResultFile, FLbReportFile, FLbSplittingFile};
    int top = 20;
    for (int i = 0; i < 3; ++i) {
        auto* caption = new QLabel(captions[i], FGrpFiles);
        caption->setGeometry(kMargin, top, kLabelColumn - kMargin, 18);
        names[i]->setGeometry(kLabelColumn, top, inner - kLabelColumn - kMargin, 18);
        top += 20;
    }
    FGrpFiles->setGeometry(kMargin, FGrpTRAFile->geometry().bottom() + 1 + kMargin / 2, inner,
                           top + 6);
    const int showTop = FGrpFiles->geometry().bottom() + 1 + kMargin / 2;
    const int showWidth = (inner - kMargin) / 2;
    FBtnShowReport->setGeometry(kMargin, showTop, showWidth, kButtonHeight);
    FBtnShowSplit->setGeometry(kMargin + showWidth + kMargin, showTop, showWidth, kButtonHeight);
    FPnStatus->setGeometry(kMargin, showTop + kButtonHeight + kMargin, inner, FPnStatus->height());
    FPnStatus->SetSize();
    const int buttonsTop = FPnStatus->geometry().bottom() + 1 + kMargin;
    FBtnStart->setGeometry(kMargin, buttonsTop, kButtonWidth, kButtonHeight);
    FBtnExit->setGeometry(kMargin + kButtonWidth + 6, buttonsTop, kButtonWidth, kButtonHeight);
    FBtnInfo->setGeometry(kFormWidth - kMargin - kButtonWidth, buttonsTop, kButtonWidth,
                          kButtonHeight);
    FBtnHelp->setGeometry(kFormWidth - kMargin - 2 * kButtonWidth - 6, buttonsTop, kButtonWidth,
                          kButtonHeight);
    setFixedSize(kFormWidth, buttonsTop + kButtonHeight + kMargin);
}

QString TMainFormSortex::ChooseWithDialog(const QString& Title, const QString& Extension,
                                          const QString& Filter, QString& Folder) {
    return ChooseExistingFile(this, Title, Chosen(Folder) ? Folder : QString(), Filter, Extension);
}

void TMainFormSortex::LoadSettings() {
    TKorvexIniFile ini;
    FSCFDir = ini.ReadString(kSection, QStringLiteral("InitialSCFDir"), sNone);
    FTRADir = ini.ReadString(kSection, QStringLiteral("InitialTRADir"), sNone);
    const QString lastScf = ini.ReadString(kSection, QStringLiteral("LastSCFFile"), sNone);
    if (Chosen(lastScf))
        LoadClassifier(lastScf);
    SelectTRAFile(ini.ReadString(kSection, QStringLiteral("LastTRAFile"), sNone));
}

void TMainFormSortex::SaveSettings() {
    // A name that the INI file cannot hold (a line break) or a file that
    // cannot be written costs the settings, not the program.
    StoreIniStringsOrTell(kSection,
                          {{QStringLiteral("InitialSCFDir"), FolderOf(FSCFDialogFile)},
                           {QStringLiteral("InitialTRADir"), FolderOf(FTRADialogFile)},
                           {QStringLiteral("LastSCFFile"), FClassifierFile},
                           {QStringLiteral("LastTRAFile"), FTraFile}},
                          this);
}

bool TMainFormSortex::LoadClassifier(const QString& FileName) {
    FClassifierFile = FileName;
    bool ok = false;
    {
        TTRClassifier classifier;
        ok = classifier.LoadFromFile(FileName);
    }
    if (ok) {
        FSCFDialogFile = FileName;
        FSCFDir = FolderOf(FileName);
        if (!Chosen(FTRADir))
            FTRADir = FSCFDir;
    } else {
        // The classifier file is read while others may only read it too.
        const QString refusal = ProbeOpenRefusal(FileName, false, fsRead);
        ErrorBox(refusal.isEmpty()
                     ? FileName + QStringLiteral(" is no valid Korvex Classifier File.")
                     : refusal,
                 this);
        FClassifierFile = sNone;
    }
    UpdateControls();
    return ok;
}

bool TMainFormSortex::SelectTRAFile(const QString& FileName) {
    bool exists = false;
    const bool ok = Chosen(FileName) && OpenTransientFile(FileName, exists) != nullptr;
    if (ok) {
        FTraFile = FileName;
        FOutputFile = ChangeFileExt(FileName, QStringLiteral(".trf"));
        FReportFileName = ChangeFileExt(FileName, QStringLiteral(".txt"));
        FSplitFileName = ChangeFileExt(FileName, QStringLiteral(".txs"));
    } else {
        FTraFile = FOutputFile = FReportFileName = FSplitFileName = sNone;
    }
    UpdateControls();
    return ok;
}

void TMainFormSortex::BtnBrowseClassifierClick() {
    if (FRunning)
        return;
    const QString chosen = FChooseClassifier ? FChooseClassifier(this) : QString();
    if (chosen.isEmpty())
        return;
    FSCFDialogFile = chosen;
    LoadClassifier(chosen);
    SaveSettings();
}

void TMainFormSortex::BtnBrowseTraClick() {
    if (FRunning)
        return;
    const QString chosen = FChooseTra ? FChooseTra(this) : QString();
    if (chosen.isEmpty())
        return;
    FTRADialogFile = chosen;
    FTRADir = FolderOf(chosen);
    SaveSettings();
    if (SelectTRAFile(chosen))
        SaveSettings();
    else
        ErrorBox(TraRefusalText(chosen), this);
}

void TMainFormSortex::BtnStartClick() {
    if (FRunning) {
        if (FRunClassifier &&
            LocalMessageDlg(
                QStringLiteral("Are you sure you to stop current classification process?"),
                TMsgDlgType::mtConfirmation, dialogs::mbYesNoCancel, 0, this) == dialogs::mrYes)
            FRunClassifier->Terminate();
        return;
    }
    FDone = false;
    // Checked before anything is created: an output never empties an input.
    // Under their names or beside them, under their stopped names.
    FRunError = OutputClash({{QStringLiteral("feature file"), FOutputFile},
                             {QStringLiteral("report file"), FReportFileName},
                             {QStringLiteral("splitting file"), FSplitFileName},
                             {QStringLiteral("feature file"), StoppedOutputName(FOutputFile)},
                             {QStringLiteral("report file"), StoppedOutputName(FReportFileName)},
                             {QStringLiteral("splitting file"), StoppedOutputName(FSplitFileName)}},
                            {{QStringLiteral("transient data file"), FTraFile},
                             {QStringLiteral("classifier file"), FClassifierFile}});
    // Nor do the stopped names take the whole outputs of the recording beside.
    if (FRunError.isEmpty())
        FRunError = StoppedNamesClash(FTraFile, {{QStringLiteral("report file"), FReportFileName},
                                                 {QStringLiteral("splitting file"), FSplitFileName},
                                                 {QStringLiteral("feature file"), FOutputFile}});
    if (!FRunError.isEmpty()) {
        ErrorBox(FRunError, this);
        UpdateControls();
        return;
    }
    FRunning = true;
    UpdateControls();
    ShowStatus(QStringLiteral("Preparing output files..."));
    FRunClassifier.reset();
    FRunClassifier = std::make_unique<TRunClassifier>();
    const bool loaded = FRunClassifier->LoadFromFile(FClassifierFile);
    bool started = loaded;
    if (started) {
        TTRClassifier& classifier = FRunClassifier->TRClassifier();
        classifier.SetTextFile(FReportFileName);
        classifier.SetSplitFile(FSplitFileName);
        FRunClassifier->SetOnTimeUpdate([this](float AProgress, const QString& AStatus) {
            ThreadTimeUpdate(AProgress, AStatus);
        });
        FRunClassifier->SetOnSetProcessed(
            [this](const TSortexResult& AResult) { return ThreadSetProcessed(AResult); });
        FRunClassifier->SetOnDataStart([this] { return ThreadDataStart(); });
        FRunClassifier->SetOnTerminate([this](QObject*) { ThreadTerminate(); });
        // Named with the report and the script when the file changes under the
        // run, and written beside its name as they are.
        FRunClassifier->SetOutputs({FOutputFile});
        started = FRunClassifier->SetupThread(FTraFile, FTRAReceiver->Online());
    }
    if (!started) {
        // An output that cannot be created was shown by the runner; a TRA file
        // taken by another program, or changed, since it was chosen says why.
        FRunError = FRunClassifier->ErrorMsg();
        if (FRunError.isEmpty()) {
            FRunError =
                !loaded ? FClassifierFile + QStringLiteral(" is no valid Korvex Classifier File.")
                        : TraRefusalText(FTraFile);
            ErrorBox(FRunError, this);
        }
        FRunClassifier.reset();
        FRunning = false;
        UpdateControls();
        return;
    }
    // Beside its name, with the report and the script; ended in the worker
    // before the report and the script, so that a feature file that could not
    // be written whole makes the run incomplete.
    FFeatureFile = std::make_unique<TFeatureFile>(FRunClassifier->OutputPath(FOutputFile));
    FRunClassifier->SetOnOutputsEnd([this] { return FinishFeatureFile(); });
    FRunClassifier->Start();
}

bool TMainFormSortex::ThreadDataStart() {
    // Written beside the name, it must be able to take the name at the end
    // of a whole run, with the report and the script.
    QString refused = FOutputFile;
    int refusal = FFeatureFile && FRunClassifier ? OutputFileRefusal(FOutputFile) : EACCES;
    if (refusal == 0) {
        refused = FFeatureFile->FileName();
        if (!FFeatureFile->OpenCreate(SortexFeatureInfo()))
            refusal = FFeatureFile->File().Error() != 0 ? FFeatureFile->File().Error() : EIO;
        else if ((refusal = FRunClassifier->AddOutput(FFeatureFile->File(), FOutputFile)) == 0)
            return true;
    }
    // A file that may not be written gets the box of a write-protected file;
    // a full disk, or another failure of the system, is said as for the
    // report and the script, with the file and the reason.
    const bool denied = refusal == EACCES || refusal == EPERM || refusal == EROFS ||
                        refusal == ETXTBSY || refusal == EISDIR ||
                        refusal == kErrorSharingViolation;
    const QString text = denied ? WriteAccessDeniedText(FOutputFile)
                                : QStringLiteral("Cannot create file ") + refused +
                                      QStringLiteral(": ") + SysErrorMessage(refusal);
    FRunError = text.section(QLatin1Char('\r'), 0, 0);
    if (FRunClassifier)
        FRunClassifier->SetEndReason(FRunError);
    ErrorBox(text, this);
    return false;
}

QString TMainFormSortex::FeatureWriteFailure(bool ASets) const {
    const QString reason =
        FFeatureFile->FileName() + QStringLiteral(": ") + FFeatureFile->File().GetErrorMessage();
    return ASets ? QStringLiteral("Could not write set ") + QString::number(FFirstPendingSetNo) +
                       QStringLiteral(" to ") + reason
                 : QStringLiteral("Could not write the feature file ") + reason;
}

bool TMainFormSortex::ThreadSetProcessed(const TSortexResult& ResultRecord) {
    // The window thread waits in a synchronised call or does not touch the
    // feature file while the worker runs.
    // The feature records are written in blocks: a block that cannot be
    // written is named by its first set.
    if (!FFeatureFile || (FFeatureFile->PendingSets() == 0 && !FFeatureFile->WriteFailed()))
        FFirstPendingSetNo = ResultRecord.SetNo;
    if (FFeatureFile && FFeatureFile->WriteNextSet(SortexFeatureSet(ResultRecord)))
        return true;
    const QString text =
        FFeatureFile ? FeatureWriteFailure(true)
                     : QStringLiteral("Could not write set ") + QString::number(FFirstPendingSetNo);
    FRunClassifier->SetEndReason(text);
    RunInMainThread([this, &text] {
        FRunError = text;
        ShowStatus(text);
    });
    return false;
}

QString TMainFormSortex::FinishFeatureFile() {
    // Worker thread, after the walk: the window thread does not touch the
    // feature file until the run's end is synchronised.
    if (!FFeatureFile)
        return QString();
    const bool sets = FFeatureFile->PendingSets() > 0 || FFeatureFile->WriteFailed();
    if (FFeatureFile->Finish())
        return QString();
    const QString text = FeatureWriteFailure(sets || FFeatureFile->WriteFailed());
    RunInMainThread([this, &text] {
        if (FRunError.isEmpty())
            FRunError = text;
    });
    return text;
}

void TMainFormSortex::ThreadTimeUpdate(float, const QString& AStatus) {
    ShowStatus(AStatus);
    if (FFeatureFile && !FFeatureFile->HeaderUpToDate())
        FFeatureFile->UpdateFeatureWriteDirectory();
}

void TMainFormSortex::ThreadTerminate() {
    // The feature file, the report and the splitting script have been ended
    // and, after a whole run, have taken their names together.
    FFeatureFile.reset();
    if (FRunError.isEmpty() && FRunClassifier)
        FRunError = FRunClassifier->ErrorMsg();
    FStoppedText.clear();
    if (FRunClassifier) {
        FShownOutput = FRunClassifier->FinalPath(FOutputFile);
        FShownReport = FRunClassifier->FinalPath(FReportFileName);
        FShownSplit = FRunClassifier->FinalPath(FSplitFileName);
        // A Stop (or a file still being written when stopped) is no whole run.
        if (FRunError.isEmpty() && !FRunClassifier->EndedWhole())
            FStoppedText = StoppedStatusText(FRunClassifier->EndedAfter());
    }
    ShowStatus(!FRunError.isEmpty()      ? FRunError
               : !FStoppedText.isEmpty() ? FStoppedText
                                         : QStringLiteral("Done."));
    FRunning = false;
    FDone = true;
    UpdateControls();
}

void TMainFormSortex::ShowStatus(const QString& AText) {
    // A line break of a message text is a carriage return. The panel wraps
    // the text into its lines: a path too wide for a line is shortened, and
    // what does not fit ends in "..."; the whole text is the tool tip.
    FStatusText = QString(AText).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const TFontMeasure measure(FPnStatus->StatusLabel()->font());
    const int width = FPnStatus->StatusLabel()->width();
    QStringList lines;
    for (const QString& line : FStatusText.split(QLatin1Char('\n'))) {
        // A path is shortened so that its line fits (to a third of the width
        // at least, else to the width: it then takes a line of its own).
        QStringList words = line.split(QLatin1Char(' '));
        for (QString& word : words) {
            const int others = measure.TextWidth(line) - measure.TextWidth(word);
            if (others + measure.TextWidth(word) <= width || !word.contains(QLatin1Char('/')))
                continue;
            word =
                FitPathToWidth(measure, word, width - others >= width / 3 ? width - others : width);
        }
        lines << words.join(QLatin1Char(' '));
    }
    WrapTextLines(measure, lines, width, 0);
    if (lines.size() > FPnStatus->TextLines()) {
        const QString rest = lines.mid(FPnStatus->TextLines() - 1).join(QLatin1Char(' '));
        lines = lines.mid(0, FPnStatus->TextLines() - 1);
        lines << FitTextToWidth(measure, rest, width);
    }
    FPnStatus->SetText(lines.join(QLatin1Char('\n')));
    FPnStatus->setToolTip(FStatusText);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString TMainFormSortex::StatusText() const {
    return FStatusText;
}

void TMainFormSortex::SetOnlineInfo(const QString& AInfo) {
    FOnlineInfo = FTRAReceiver->Online() ? AInfo : QString();
}

void TMainFormSortex::ReceiverOnInvalid() {
    SetOnlineInfo(QStringLiteral("[creating file]"));
    if (FRunning && FRunClassifier)
        FRunClassifier->OnlineInvalid(FTRAReceiver->Online());
    FUpdateRunning = true;
    UpdateControls();
}

void TMainFormSortex::ReceiverRestart() {
    SetOnlineInfo(QStringLiteral("[restarted]"));
    if (FRunning && FRunClassifier)
        FRunClassifier->OnlineRestart(FTRAReceiver->Online());
    FUpdateRunning = true;
    UpdateControls();
}

void TMainFormSortex::ReceiverResume() {
    SetOnlineInfo(QStringLiteral("[resumed]"));
    if (FRunning && FRunClassifier)
        FRunClassifier->OnlineResume(FTRAReceiver->Online());
    FUpdateRunning = true;
    UpdateControls();
}

void TMainFormSortex::ReceiverRunning(int ALastValidSet) {
    SetOnlineInfo(QStringLiteral("[running]"));
    if (FRunning && FRunClassifier)
        FRunClassifier->OnlineRunning(FTRAReceiver->Online(), ALastValidSet);
    if (FUpdateRunning) {
        FUpdateRunning = false;
        UpdateControls();
    }
}

void TMainFormSortex::ReceiverSuspend() {
    SetOnlineInfo(QStringLiteral("[suspended]"));
    if (FRunning && FRunClassifier)
        FRunClassifier->OnlineSuspend(FTRAReceiver->Online());
    FUpdateRunning = true;
    UpdateControls();
}

void TMainFormSortex::UpdateControls() {
    FGrpClass->SetLbCaption(FClassifierFile);
    const TFontMeasure measure(font());
    // After a run: where its outputs lie (under the stopped names after a run
    // that ended early or could not place them).
    const auto shown = [this](const QString& AName, const QString& AShown) {
        return FDone && (AShown == AName || AShown == StoppedOutputName(AName)) ? AShown : AName;
    };
    for (auto [label, name] : {std::pair{FLbResultFile, shown(FOutputFile, FShownOutput)},
                               std::pair{FLbReportFile, shown(FReportFileName, FShownReport)},
                               std::pair{FLbSplittingFile, shown(FSplitFileName, FShownSplit)}})
        label->setText(FitPathToWidth(measure, name, FGrpFiles->width() - label->x() - 8));

    FTRAReceiver->SetReadFile(FTraFile);
    if (FTRAReceiver->Online()) {
        FGrpTRAFile->SetLbCaption(FTraFile + QLatin1Char(' ') + FOnlineInfo);
        FGrpTRAFile->SetTextColor(kPurple);
    } else {
        FOnlineInfo.clear();
        FGrpTRAFile->SetLbCaption(FTraFile);
        FGrpTRAFile->SetTextColor(palette().color(QPalette::WindowText));
    }

    const bool classifier = Chosen(FClassifierFile);
    const bool tra = Chosen(FTraFile);
    FGrpClass->SetEnabled(!FRunning);
    FBtnInfo->setEnabled(!FRunning);
    FBtnExit->setEnabled(!FRunning);
    FGrpTRAFile->SetEnabled(!FRunning && classifier);
    FBtnStart->setEnabled(FRunning || (classifier && tra && Chosen(FOutputFile)));
    FBtnShowReport->setEnabled(FDone && Chosen(FShownReport) && QFileInfo(FShownReport).isFile());
    FBtnShowSplit->setEnabled(FDone && Chosen(FShownSplit) && QFileInfo(FShownSplit).isFile());
    FBtnStart->setText(FRunning ? QStringLiteral("&Stop") : QStringLiteral("&Start"));
    if (FRunning)
        return;
    if (!classifier)
        ShowStatus(QStringLiteral("Select Classifier file."));
    else if (!tra)
        ShowStatus(QStringLiteral("Select TRA-file to start."));
    else if (!FRunError.isEmpty())
        // A run that failed or was refused keeps its error text.
        ShowStatus(FRunError);
    else if (FDone && !FStoppedText.isEmpty())
        ShowStatus(FStoppedText);
    else if (FDone)
        ShowStatus(QStringLiteral("Done. Click on \"Show Report File\" for results."));
    else
        ShowStatus(QStringLiteral("Press Start Button to start."));
}

void TMainFormSortex::BtnShowReportClick() {
    OpenWithNotepad(this, FShownReport);
}

void TMainFormSortex::BtnShowSplitClick() {
    OpenWithNotepad(this, FShownSplit);
}

void TMainFormSortex::FormActivate() {
    UpdateControls();
    if (!FCommandLineSet) {
        FCommandLineSet = true;
        SetupCommandLine([this](const QString& AFileName) { return LoadClassifier(AFileName); }, {},
                         {}, {}, {}, {});
    }
    ProcessCommandLine();
}

void TMainFormSortex::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

bool TMainFormSortex::eventFilter(QObject* Watched, QEvent* Event) {
    if (IsFormHelpKey(*this, Watched, Event)) {
        FBtnHelp->Click();
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

void TMainFormSortex::closeEvent(QCloseEvent* Event) {
    if (FRunning)
        Event->ignore();
    else
        QWidget::closeEvent(Event);
}

} // namespace korvex
