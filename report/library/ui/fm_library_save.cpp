#include "report/library/ui/fm_library_save.h"

#include "lib/ui/parts/widgets/btn_help.h"
#include "platform/dialogs/messages/message_service.h"
#include "report/library/ui/pn_library.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <pwd.h>
#include <unistd.h>

namespace korvex {

namespace {

const QString& FullHeader() {
    static const QString text = QStringLiteral(
        "Specify a name and author for identification of this object in the Library.Then select "
        "the target "
        "folder. Use 'Overwrite' to replace an existing library entry by the new one.");
    return text;
}

QPushButton* Button(QWidget* Parent, const QString& Caption, int Width) {
    auto* button = new QPushButton(Caption, Parent);
    button->setFixedSize(Width, 25);
    return button;
}

} // namespace

QString LoginName() {
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_name != nullptr)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

TfmLibrarySave::TfmLibrarySave(QWidget* Owner) : TFormF1Help(Owner) {
    setWindowTitle(QStringLiteral("Edit Library Entry"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    SetHelpJump(QStringLiteral("Pondra/Glimmon/Library/Library_SaveTo"));
    resize(540 * logicalDpiX() / 120, 420 * logicalDpiY() / 120);
    setMinimumSize(450, 400);

    PnTop = new QWidget(this);
    auto* top = new QGridLayout(PnTop);
    top->setContentsMargins(8, 8, 8, 8);
    LbHeader = new QLabel(FullHeader(), PnTop);
    LbHeader->setWordWrap(true);
    LbName = new QLabel(QStringLiteral("Name:"), PnTop);
    EdName_ = new QLineEdit(PnTop);
    EdName_->setMaxLength(255);
    LbAuthor = new QLabel(QStringLiteral("Author:"), PnTop);
    EdAuthor = new QLineEdit(LoginName(), PnTop);
    EdAuthor->setMaxLength(255);
    LbFolder = new QLabel(QStringLiteral("Target Folder:"), PnTop);
    top->addWidget(LbHeader, 0, 0, 1, 2);
    top->addWidget(LbName, 1, 0);
    top->addWidget(EdName_, 1, 1);
    top->addWidget(LbAuthor, 2, 0);
    top->addWidget(EdAuthor, 2, 1);
    top->addWidget(LbFolder, 3, 0, 1, 2);

    PnFolder = new QWidget(this);
    auto* middle = new QVBoxLayout(PnFolder);
    middle->setContentsMargins(8, 8, 8, 8);
    FPnLibrary = new TPnLibrary(PnFolder);
    middle->addWidget(FPnLibrary);

    PnBottom = new QWidget(this);
    PnBottom->setFixedHeight(33);
    auto* bottom = new QHBoxLayout(PnBottom);
    bottom->setContentsMargins(8, 4, 8, 4);
    BtnHelp = new TBtnHelp(PnBottom);
    BtnHelp->setText(QStringLiteral("&Help"));
    BtnHelp->setFixedSize(90, 25);
    BtnHelp->SetHelpJump(HelpJump());
    BtnOverwrite_ = Button(PnBottom, QStringLiteral("&Overwrite ..."), 100);
    BtnSave_ = Button(PnBottom, QStringLiteral("Save"), 100);
    BtnSave_->setDefault(true);
    BtnCancel_ = Button(PnBottom, QStringLiteral("&Cancel"), 90);
    bottom->addWidget(BtnHelp);
    bottom->addStretch(1);
    bottom->addWidget(BtnOverwrite_);
    bottom->addWidget(BtnSave_);
    bottom->addWidget(BtnCancel_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PnTop);
    layout->addWidget(PnFolder, 1);
    layout->addWidget(PnBottom);

    connect(BtnSave_, &QPushButton::clicked, this, &TfmLibrarySave::SaveClicked);
    connect(BtnOverwrite_, &QPushButton::clicked, this, &TfmLibrarySave::OverwriteClicked);
    connect(BtnCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfmLibrarySave::EntryName() const {
    return EdName_->text();
}
void TfmLibrarySave::SetEntryName(const QString& Value) {
    EdName_->setText(Value);
}
QString TfmLibrarySave::Author() const {
    return EdAuthor->text();
}
void TfmLibrarySave::SetAuthor(const QString& Value) {
    EdAuthor->setText(Value);
}

bool TfmLibrarySave::Execute(TLibraryType LibType, bool Full) {
    FConfirmed = false;
    FOverwrite = false;
    FLibType = LibType;
    FPnLibrary->Setup(
        LibType, [this] { OverwriteClicked(); }, [this] { UpdateOverwrite(); });
    FPnLibrary->BuildTree();
    UpdateOverwrite();
    if (!Full) {
        LbFolder->hide();
        PnFolder->hide();
        BtnHelp->hide();
        BtnOverwrite_->hide();
        LbHeader->setText(QStringLiteral("Modify Name and Author."));
        setMinimumHeight(0);
        resize(width(), PnTop->sizeHint().height() + PnBottom->height());
    }
    exec();
    return FConfirmed;
}

void TfmLibrarySave::UpdateOverwrite() {
    BtnOverwrite_->setEnabled(FPnLibrary->SelectionValid());
}

bool TfmLibrarySave::NameGiven() {
    if (!EdName_->text().isEmpty())
        return true;
    EdName_->setFocus();
    EdName_->selectAll();
    dialogs::MessageDlg(QStringLiteral("Name field must not be empty.\rPlease enter a name for "
                                       "identification in the Library."),
                        dialogs::TMsgDlgType::mtConfirmation, {dialogs::TMsgDlgBtn::mbOK});
    return false;
}

void TfmLibrarySave::SaveClicked() {
    if (!NameGiven())
        return;
    FConfirmed = true;
    FOverwrite = false;
    accept();
}

void TfmLibrarySave::OverwriteClicked() {
    if (!NameGiven() || !FPnLibrary->OverwriteWarning())
        return;
    FConfirmed = true;
    FOverwrite = true;
    accept();
}

bool SaveToLibrary(TLibraryType LibType, const QString& Name, int32_t PayloadSize,
                   const TLoadSaveProc& SaveProc) {
    TfmLibrarySave dialog;
    dialog.setWindowTitle(QStringLiteral("Save to Library"));
    dialog.SetEntryName(Name);
    if (!dialog.Execute(LibType, true))
        return false;
    const QString fileName =
        dialog.Overwrite() ? dialog.PnLibrary()->SelectedFileName()
                           : NewLibraryFileName(LibType, dialog.PnLibrary()->SelectedDirectory());
    TLibraryFile entry(LibType, fileName);
    const bool saved = !fileName.isEmpty() &&
                       entry.Save(dialog.EntryName(), dialog.Author(), SaveProc, PayloadSize);
    if (!saved)
        dialogs::MessageDlg(QStringLiteral("Error saving ") + fileName,
                            dialogs::TMsgDlgType::mtError, {dialogs::TMsgDlgBtn::mbOK});
    return saved;
}

} // namespace korvex
