#include "apps/reindexer/ui/main_form_listrum.h"

#include "apps/reindexer/reindexing/reindexer.h"
#include "lib/files/in_place.h"
#include "lib/settings/user_registry.h"
#include "lib/texts/common_texts.h"
#include "lib/ui/parts/info/btn_info.h"
#include "lib/ui/parts/version/suite_release.h"
#include "lib/ui/parts/widgets/btn_help.h"
#include "lib/ui/parts/widgets/center_window.h"
#include "lib/ui/parts/widgets/choose_file.h"
#include "lib/ui/parts/widgets/group_button.h"
#include "lib/ui/parts/widgets/key_filter.h"
#include "lib/ui/parts/widgets/local_message_dlg.h"
#include "lib/ui/parts/widgets/panel_progress.h"
#include "tra/files/open_transient_file.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvex {

namespace {

using dialogs::TMsgDlgType;

constexpr int kFormWidth = 440;
constexpr int kMargin = 8;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 25;
constexpr int kEditWidth = 80;
// Set numbers and TR indices are 32-bit signed in both generations of the
// file: up to 2,147,483,647, ten digits.
constexpr int32_t kLargestNumber = std::numeric_limits<int32_t>::max();
constexpr int kNumberDigits = 10;

} // namespace

QString ListrumTitle() {
    return ProgramTitle(TSuiteProgram::Listrum);
}

bool IsValidTransientFile(const QString& FileName, QWidget* Parent) {
    bool exists = false;
    if (OpenTransientFile(FileName, exists))
        return true;
    if (exists || FileName != sNone)
        ErrorBox(TransientFileRefusalText(FileName, exists), Parent);
    return false;
}

QString TMainFormListrum::HelpTopic() {
    return QStringLiteral("pondra/Fathel/Utilities/Fathel_Listrum");
}

TMainFormListrum::TMainFormListrum(QWidget* Parent)
    : QWidget(Parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      FFileName(sNone), FGbFile(new TGroupButton(this)), FPnProgress(new TPanelProgress(this)),
      FGrpSettings(new QGroupBox(QStringLiteral("Settings:"), this)),
      FLbStartSet(new QLabel(QStringLiteral("&Start re-indexing at set"), FGrpSettings)),
      FLbStartIndex(new QLabel(QStringLiteral("with &index"), FGrpSettings)),
      FLbEndSet(new QLabel(QStringLiteral("Sto&p re-indexing at set"), FGrpSettings)),
      FEdStartSet(new QLineEdit(FGrpSettings)), FEdStartIndex(new QLineEdit(FGrpSettings)),
      FEdEndSet(new QLineEdit(FGrpSettings)), FBtnHelp(new TBtnHelp(this)),
      FBtnStart(new QPushButton(QStringLiteral("&Start"), this)),
      FBtnClose(new QPushButton(QStringLiteral("&Close"), this)), FBtnInfo(new TBtnInfo(this)) {
    setObjectName(QStringLiteral("TMainFormListrum"));
    setWindowTitle(TitleWithRelease(ApplicationTitle()));

    FGbFile->setTitle(QStringLiteral("Transient data file to re-index:"));
    FGbFile->SetBtnCaption(QStringLiteral("&Browse..."));
    FGbFile->SetBitBtnStyle(bbsOpen);

    FPnProgress->SetHeader(QStringLiteral("Status:"));
    FPnProgress->SetProgressText(QStringLiteral("Progress:"));
    FPnProgress->SetTextColor(FGbFile->TextColor());

    FLbStartSet->setBuddy(FEdStartSet);
    FLbStartIndex->setBuddy(FEdStartIndex);
    FLbEndSet->setBuddy(FEdEndSet);
    for (QLineEdit* edit : {FEdStartSet, FEdStartIndex, FEdEndSet}) {
        edit->setMaxLength(kNumberDigits);
        // Digits only: any other key beeps and is dropped.
        edit->installEventFilter(new TEditKeyFilter(kfDigits, edit));
    }

    FBtnHelp->setText(QStringLiteral("&Help"));
    FBtnHelp->SetHelpJump(HelpTopic());
    FBtnInfo->setText(QStringLiteral("&About"));

    connect(FBtnStart, &QPushButton::clicked, this, &TMainFormListrum::BtnStartClick);
    connect(FBtnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(FGbFile, &TGroupButton::OnBtnClick, this, &TMainFormListrum::BtnBrowseClick);
    connect(FEdStartSet, &QLineEdit::editingFinished, this, &TMainFormListrum::EdStartSetExit);
    connect(FEdEndSet, &QLineEdit::editingFinished, this, &TMainFormListrum::EdEndSetExit);
    connect(FEdStartIndex, &QLineEdit::editingFinished, this, &TMainFormListrum::EdStartIndexExit);
    // The form previews the keys of its controls (F1 opens the help).
    qApp->installEventFilter(this);

    FChooseFile = [this](QWidget*) { return ChooseWithDialog(); };

    // Tab follows the window's reading order: the file, the settings from the
    // top, then the buttons of the bottom row from left to right.
    const QList<QWidget*> order = {FEdStartSet, FEdStartIndex, FEdEndSet, FBtnStart,
                                   FBtnClose,   FBtnHelp,      FBtnInfo};
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);

    Place();
    UpdateControls();
    FBtnClose->setFocus();
    CenterOnScreen(*this);
}

TMainFormListrum::~TMainFormListrum() = default;

void TMainFormListrum::Place() {
    const int inner = kFormWidth - 2 * kMargin;
    FGbFile->setGeometry(kMargin, kMargin, inner, 42);
    FPnProgress->setGeometry(kMargin, FGbFile->geometry().bottom() + 1 + kMargin, inner,
                             FPnProgress->height());
    FPnProgress->SetSize();
    const int rowHeight = 24;
    const int labelWidth = inner - 3 * kMargin - kEditWidth;
    const QList<std::pair<QLabel*, QLineEdit*>> rows = {
        {FLbStartSet, FEdStartSet}, {FLbStartIndex, FEdStartIndex}, {FLbEndSet, FEdEndSet}};
    int top = 20;
    for (const auto& [label, edit] : rows) {
        label->setGeometry(kMargin + 4, top + 3, labelWidth, rowHeight - 6);
        edit->setGeometry(inner - kMargin - kEditWidth, top, kEditWidth, rowHeight - 2);
        top += rowHeight + 4;
    }
    FGrpSettings->setGeometry(kMargin, FPnProgress->geometry().bottom() + 1 + kMargin, inner,
                              top + 4);
    const int buttonsTop = FGrpSettings->geometry().bottom() + 1 + kMargin + 4;
    FBtnStart->setGeometry(kMargin, buttonsTop, kButtonWidth, kButtonHeight);
    FBtnClose->setGeometry(kMargin + kButtonWidth + 6, buttonsTop, kButtonWidth, kButtonHeight);
    FBtnInfo->setGeometry(kFormWidth - kMargin - kButtonWidth, buttonsTop, kButtonWidth,
                          kButtonHeight);
    FBtnHelp->setGeometry(kFormWidth - kMargin - 2 * kButtonWidth - 6, buttonsTop, kButtonWidth,
                          kButtonHeight);
    setFixedSize(kFormWidth, buttonsTop + kButtonHeight + kMargin);
}

QString TMainFormListrum::ChooseWithDialog() {
    return ChooseExistingFile(this, QStringLiteral("Select transient data file"), QString(),
                              QStringLiteral("Korvex Transient Data (*.tra)"),
                              QStringLiteral("tra"));
}

bool TMainFormListrum::FileChosen() const {
    return FFileName != sNone;
}

void TMainFormListrum::BtnBrowseClick() {
    const QString chosen = FChooseFile ? FChooseFile(this) : QString();
    if (!chosen.isEmpty())
        SelectFile(chosen);
}

void TMainFormListrum::SelectFile(const QString& FileName) {
    const QString name = QFileInfo(FileName).absoluteFilePath();
    if (IsValidTransientFile(name, this)) {
        FFileName = name;
        bool exists = false;
        if (const auto file = OpenTransientFile(name, exists)) {
            // The file rewritten, where the name is a link that is followed.
            LocalMessageDlg(QStringLiteral("Warning: File ") + InPlaceName(name) +
                                QStringLiteral(" will be overwritten by this program.") +
                                QLatin1Char('\r') +
                                QStringLiteral("Please verify that you performed a backup of "
                                               "this data before starting the re-indexing "
                                               "process!"),
                            TMsgDlgType::mtWarning, {dialogs::TMsgDlgBtn::mbOK}, 0, this);
            FSetsOnFile = file->SetsOnFile();
            FStartSet = FSetsOnFile > 0 ? 1 : 0;
            FEndSet = FSetsOnFile;
            FStartIndex = 1;
            file->CloseFile();
            FPnProgress->SetProgress(0);
            FPnProgress->SetStatusText(QStringLiteral("Click on \"Start\" for re-indexing."));
        } else {
            FFileName = sNone;
        }
    }
    UpdateControls();
    if (FBtnStart->isEnabled())
        FBtnStart->setFocus();
}

bool TMainFormListrum::TakeNumber(QLineEdit* Edit, int32_t Previous, int32_t& Value) {
    bool ok = false;
    // Ten digits can be more than a set number can be: such a number is the
    // largest one (and then limited like any other).
    const qlonglong number = Edit->text().trimmed().toLongLong(&ok);
    if (ok) {
        Value = int32_t(std::min<qlonglong>(number, kLargestNumber));
        return true;
    }
    Edit->setText(QString::number(Previous));
    Edit->setFocus();
    return false;
}

void TMainFormListrum::EdStartSetExit() {
    if (FRunning || !FileChosen())
        return;
    int32_t value = FStartSet;
    if (TakeNumber(FEdStartSet, FStartSet, value)) {
        if (value <= 0)
            value = 1;
        if (value > FEndSet)
            value = FEndSet;
        FStartSet = value;
    }
    UpdateControls();
}

void TMainFormListrum::EdEndSetExit() {
    if (FRunning || !FileChosen())
        return;
    int32_t value = FEndSet;
    if (TakeNumber(FEdEndSet, FSetsOnFile, value)) {
        if (value < FStartSet)
            value = FStartSet;
        if (value > FSetsOnFile)
            value = FSetsOnFile;
        FEndSet = value;
    }
    UpdateControls();
}

void TMainFormListrum::EdStartIndexExit() {
    if (FRunning || !FileChosen())
        return;
    int32_t value = FStartIndex;
    if (TakeNumber(FEdStartIndex, FStartIndex, value))
        FStartIndex = value <= 0 ? 1 : value;
    UpdateControls();
}

void TMainFormListrum::BtnStartClick() {
    if (FRunning) {
        if (!FUserBreak.load() &&
            LocalMessageDlg(
                QStringLiteral("Are you sure you want to interrupt current indexing process?"),
                TMsgDlgType::mtConfirmation, dialogs::mbYesNoCancel, 0, this) == dialogs::mrYes) {
            FUserBreak.store(true);
            if (FRun)
                FRun->SetUserBreak(true);
        }
        return;
    }
    FBtnStart->setFocus();
    if (LocalMessageDlg(QStringLiteral("File ") + InPlaceName(FFileName) +
                            QStringLiteral(" will be overwritten. Are you sure?"),
                        TMsgDlgType::mtConfirmation, dialogs::mbYesNoCancel, 0,
                        this) != dialogs::mrYes)
        return;
    FRunning = true;
    FUserBreak.store(false);
    UpdateControls();
    const QString status = Reindex();
    FRunning = false;
    UpdateControls();
    FPnProgress->SetStatusText(status);
}

QString TMainFormListrum::Reindex() {
    TReindexer run(FFileName, FClock);
    run.SetOnProgress([this](int32_t Set) {
        const int progress = FStartSet == FEndSet
                                 ? 100
                                 : int(std::nearbyint(double(Set - FStartSet) * 100.0 /
                                                      double(FEndSet - FStartSet)));
        FPnProgress->SetProgress(progress);
        FPnProgress->SetStatusText(QStringLiteral("Processing set ") + QString::number(Set));
    });
    // This keeps the Halt button alive.
    run.SetOnIdle([] { QCoreApplication::processEvents(); });
    FRun = &run;
    const auto forget = qScopeGuard([this] { FRun = nullptr; });
    const TReindexer::TOutcome outcome = run.Execute(FStartSet, FEndSet, FStartIndex);
    switch (outcome) {
    case TReindexer::roCompleted:
        FPnProgress->SetProgress(100);
        return QStringLiteral("Re-indexing completed successfully.");
    case TReindexer::roHalted:
        return QStringLiteral("Re-indexing halted before set ") + QString::number(run.StoppedAt()) +
               QStringLiteral(": the sets before it are re-indexed.");
    case TReindexer::roFailed:
        break;
    }
    // How far the run got: the sets before the one it stopped at were
    // re-indexed before the error; the bar shows their share of the range.
    const int64_t done = std::max<int64_t>(int64_t(run.StoppedAt()) - FStartSet, 0);
    const int64_t range = int64_t(FEndSet) - FStartSet + 1;
    FPnProgress->SetProgress(
        range <= 0 ? 0 : int(std::nearbyint(double(done) * 100.0 / double(range))));
    if (!run.ErrorText().isEmpty())
        ErrorBox(run.ErrorText(), this);
    const QString failed = QStringLiteral("Re-indexing failed!");
    if (done == 0)
        return failed + QStringLiteral(" No set re-indexed.");
    if (done == 1)
        return failed + QStringLiteral(" Set %1 re-indexed.").arg(FStartSet);
    return failed + QStringLiteral(" Sets %1 to %2 re-indexed.")
                        .arg(FStartSet)
                        .arg(int64_t(FStartSet) + done - 1);
}

void TMainFormListrum::UpdateControls() {
    const bool chosen = FileChosen();
    FGbFile->SetLbCaption(FFileName);
    FGbFile->SetEnabled(!FRunning);
    // A file without sets has nothing to re-index.
    FBtnStart->setEnabled(chosen && (FRunning || FSetsOnFile > 0));
    FBtnStart->setText(FRunning ? QStringLiteral("&Halt") : QStringLiteral("&Start"));
    for (QLineEdit* edit : {FEdStartSet, FEdEndSet, FEdStartIndex})
        edit->setEnabled(chosen && !FRunning);
    if (chosen) {
        FEdStartSet->setText(QString::number(FStartSet));
        FEdEndSet->setText(QString::number(FEndSet));
        FEdStartIndex->setText(QString::number(FStartIndex));
        if (!FRunning && FSetsOnFile <= 0)
            FPnProgress->SetStatusText(QStringLiteral("The TRA-file holds no sets to re-index."));
    } else {
        FEdStartSet->clear();
        FEdEndSet->clear();
        FEdStartIndex->clear();
        FSetsOnFile = 0;
        FPnProgress->SetStatusText(QStringLiteral("Click on \"Browse\" to select a TRA-file."));
    }
    FBtnClose->setEnabled(!FRunning);
}

bool TMainFormListrum::eventFilter(QObject* Watched, QEvent* Event) {
    if (IsFormHelpKey(*this, Watched, Event)) {
        FBtnHelp->Click();
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

void TMainFormListrum::closeEvent(QCloseEvent* Event) {
    if (FRunning)
        Event->ignore();
    else
        QWidget::closeEvent(Event);
}

} // namespace korvex
