#include "diagram/export/bitmap_clipboard.h"

#include "diagram/export/save_dialog_image.h"
#include "lib/texts/common_texts.h"
#include "lib/ui/parts/widgets/btn_help.h"
#include "lib/ui/parts/widgets/key_filter.h"
#include "lib/ui/parts/widgets/local_message_dlg.h"
#include "lib/ui/shell/shell_services.h"
#include "platform/rtl/format.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <memory>

namespace korvex {

QString ImageViewerPath = QStringLiteral("c:\\korvex\\imvora\\imvora.exe");
QString LastPictureFileName = QStringLiteral("<none>");

namespace {

const QString kBitmapExportKey = QStringLiteral("Bitmap Export");

struct TIncludeValue {
    TBitmapIncludeOptions Option;
    const char* Value;
};
const TIncludeValue kIncludeValues[8] = {{boFrame, "ShowFrame"},
                                         {boHeaderTop, "ShowHeaderTop"},
                                         {boHeaderInfo, "ShowHeaderInfo"},
                                         {boHeaderLeft, "ShowHeaderLeft"},
                                         {boHeaderRight, "ShowHeaderRight"},
                                         {boHeaderBot, "ShowHeaderBot"},
                                         {boComment, "ShowComment"},
                                         {boLegend, "ShowLegend"}};

} // namespace

QString LastPictureName() {
    if (LastPictureFileName == QLatin1String("<none>"))
        LastPictureFileName =
            QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + ".bmp";
    return LastPictureFileName;
}

QString EffectiveImageViewerPath() {
    auto reg = TUserRegistry::CreateGeneral(QString(), false);
    if (reg->OpenApplicationSubKey(kBitmapExportKey, false)) {
        const QString path = reg->DefReadString(QStringLiteral("ImageViewerPath"), QString());
        if (!path.isEmpty())
            return path;
    }
    return ImageViewerPath;
}

// --- include group ----------------------------------------------------------

TGrpInclude::TGrpInclude(QWidget* AOwner) : QGroupBox(AOwner) {
    setObjectName(QStringLiteral("GrpInclude"));
    setTitle(QStringLiteral("Include checked items:"));
    setGeometry(8, 8, 178, 242);
    auto box = [this](const char* name, const char* caption) {
        auto* cb = new QCheckBox(QString::fromUtf8(caption), this);
        cb->setObjectName(QString::fromLatin1(name));
        return cb;
    };
    FCbHeaderTop = box("CbHeaderTop", "&Top header");
    FCbHeaderLeft = box("CbHeaderLeft", "&Left header");
    FCbHeaderBot = box("CbHeaderBot", "&Bottom header");
    FCbComment = box("CbComment", "Co&mment");
    FCbLegend = box("CbLegend", "L&egend");
    FCbFrame = box("CbFrame", "&Frame lines");
    FCbHeaderInfo = box("CbHeaderInfo", "Information header");
    FCbHeaderRight = box("CbHeaderRight", "&Right header");
    UpdateCheckBoxes();
}

QCheckBox* TGrpInclude::CheckBox(TBitmapIncludeOptions Option) const {
    switch (Option) {
    case boFrame:
        return FCbFrame;
    case boHeaderTop:
        return FCbHeaderTop;
    case boHeaderInfo:
        return FCbHeaderInfo;
    case boHeaderLeft:
        return FCbHeaderLeft;
    case boHeaderRight:
        return FCbHeaderRight;
    case boHeaderBot:
        return FCbHeaderBot;
    case boComment:
        return FCbComment;
    case boLegend:
        return FCbLegend;
    default:
        return nullptr;
    }
}

void TGrpInclude::Setup(TBitmapOptions Options, TBitmapOptions DisabledOptions) {
    FOptions = Options;
    FDisabledOptions = DisabledOptions;
    UpdateCheckBoxes();
}

void TGrpInclude::InitDisabledOptions(const IExportContainer* DiagContainer) {
    if (!DiagContainer)
        return;
    FDisabledOptions = 0;
    for (TBitmapIncludeOptions part : kContainerParts)
        if (!DiagContainer->PartVisible(part) || !DiagContainer->PartPrintable(part))
            FDisabledOptions |= BitmapOption(part);
    UpdateCheckBoxes();
}

void TGrpInclude::UpdateCheckBoxes() {
    for (const TIncludeValue& v : kIncludeValues) {
        QCheckBox* cb = CheckBox(v.Option);
        const bool enabled = !HasBitmapOption(FDisabledOptions, v.Option);
        cb->setEnabled(enabled);
        cb->setVisible(enabled);
        cb->setChecked(HasBitmapOption(FOptions, v.Option));
    }
    // Stacked in creation order.
    int n = 0;
    for (QCheckBox* cb : {FCbHeaderTop, FCbHeaderLeft, FCbHeaderBot, FCbComment, FCbLegend,
                          FCbFrame, FCbHeaderInfo, FCbHeaderRight})
        if (cb->isVisibleTo(this))
            cb->setGeometry(8, 20 + 22 * n++, width() - 16, 20);
}

void TGrpInclude::UpdateOptions() {
    FOptions = 0;
    for (const TIncludeValue& v : kIncludeValues)
        if (CheckBox(v.Option)->isChecked())
            FOptions |= BitmapOption(v.Option);
}

void TGrpInclude::LoadSettings(TUserRegistry& ARegistry) {
    if (ARegistry.HasCurrentKey()) {
        for (const TIncludeValue& v : kIncludeValues)
            if (ARegistry.DefReadBool(QString::fromLatin1(v.Value), true))
                FOptions |= BitmapOption(v.Option);
    }
    UpdateCheckBoxes();
}

void TGrpInclude::SaveSettings(TUserRegistry& ARegistry) const {
    for (const TIncludeValue& v : kIncludeValues)
        ARegistry.WriteBool(QString::fromLatin1(v.Value), HasBitmapOption(FOptions, v.Option));
}

// --- dialog -------------------------------------------------------------------

TfmBitmapClipboard::TfmBitmapClipboard(QWidget* AOwner) : QDialog(AOwner) {
    setWindowTitle(QStringLiteral("Bitmap to Clipboard/File"));
    resize(492 * 96 / 120 + 60, 291 * 96 / 120 + 60);
    FSaveDialog = new TSaveDialogImage(this);
    FSaveDialog->SetFilter(QStringLiteral(
        "Windows Bitmap (*.bmp)|*.bmp|JPG File (*.jpg)|*.jpg|PNG File (*.png)|*.png"));
    FSaveDialog->setDefaultSuffix(QStringLiteral("bmp"));
    FSaveDialog->OnOptions = [this](QObject*) {
        const int index = FSaveDialog->FilterIndex();
        if (index >= 1 && index <= 3)
            FGrpExpBmp->SetSelectedType(TValidImageFormat(index - 1));
        FGrpExpBmp->CallImageOptionsDialog(false);
    };

    FBtnHelp = new QPushButton(sHelpBtn, this);
    FBtnSave = new QPushButton(QStringLiteral("&Save..."), this);
    FBtnCopy = new QPushButton(QStringLiteral("C&opy"), this);
    FBtnCancel = new QPushButton(sCancelBtn, this);
    FBtnCopy->setDefault(true);
    const int buttonTop = height() - 33;
    FBtnHelp->setGeometry(8, buttonTop, 80, 25);
    FBtnCancel->setGeometry(width() - 88, buttonTop, 80, 25);
    FBtnCopy->setGeometry(width() - 176, buttonTop, 80, 25);
    FBtnSave->setGeometry(width() - 264, buttonTop, 80, 25);

    FGrpInclude = new TGrpInclude(this);
    FGrpInclude->setGeometry(width() - 8 - 178, 8, 178, buttonTop - 8 - 8);
    FGrpInclude->Setup(0, 0);
    FGrpExpBmp = new TGrpExportBitmap(this);
    FGrpExpBmp->move(8, 8);
    FGrpExpBmp->resize(FGrpInclude->x() - 4 - 8, FGrpExpBmp->height());
    FGrpExpBmp->Initialize();
    FGrpExpBmp->OnFormatChange = [] {};

    connect(FBtnCopy, &QPushButton::clicked, this, [this] { Copy(); });
    connect(FBtnSave, &QPushButton::clicked, this, [this] { Save(); });
    connect(FBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(FBtnHelp, &QPushButton::clicked, this, [this] {
        ShowHelpOrTell(QStringLiteral("common/Gravin/Gravin_BitmapToClipboard"), this);
    });
    installEventFilter(this);
}

TfmBitmapClipboard::~TfmBitmapClipboard() = default;

bool TfmBitmapClipboard::eventFilter(QObject* Watched, QEvent* Event) {
    if (IsFormHelpKey(*this, Watched, Event)) {
        FBtnHelp->click();
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

void TfmBitmapClipboard::LoadSettings() {
    auto reg = TUserRegistry::CreateGeneral(QString(), false);
    if (!reg->OpenApplicationSubKey(kBitmapExportKey, false))
        return;
    TBitmapSizeInfo size = FGrpExpBmp->SizeInfo();
    TSaveOptionsImage options = *FGrpExpBmp->SaveOptionsImage();
    if (ReadBitmapSizeInfo(size, *reg) && ReadSaveOptionsImage(options, *reg)) {
        FGrpExpBmp->SetSizeInfo(size);
        FGrpExpBmp->SetSaveOptionsImage(options);
        FGrpInclude->LoadSettings(*reg);
    }
}

void TfmBitmapClipboard::SaveSettings() {
    auto reg = TUserRegistry::CreateGeneral(QString(), true);
    if (!reg->OpenApplicationSubKey(kBitmapExportKey, true))
        return;
    try {
        WriteBitmapSizeInfo(FGrpExpBmp->SizeInfo(), *reg);
        WriteSaveOptionsImage(*FGrpExpBmp->SaveOptionsImage(), *reg);
        FGrpInclude->UpdateOptions();
        FGrpInclude->SaveSettings(*reg);
    } catch (const ERegistryException&) {
        // The settings stay as they were; the export itself is done.
    }
}

void TfmBitmapClipboard::Execute(IExportContainer* AContainer) {
    FContainer = AContainer;
    LoadSettings();
    if (!AContainer)
        return;
    FGrpInclude->InitDisabledOptions(AContainer);
    FGrpExpBmp->UpdateItems();
    exec();
}

void TfmBitmapClipboard::Copy() {
    FBtnCopy->setFocus();
    const TValidImageFormat format = FGrpExpBmp->SelectedType();
    if (!FGrpExpBmp->PrepareClipboardCopy())
        return;
    FGrpExpBmp->update();
    FGrpInclude->UpdateOptions();
    {
        TBitmapRes bitmap;
        if (FContainer && RenderContainerToBitmap(*FContainer, FGrpExpBmp->SizeInfo(),
                                                  FGrpInclude->EffectiveOptions(), bitmap)) {
            bitmap.CopyToClipboard();
            ShowExportInfoDialog(QString(), true);
        }
    }
    FGrpExpBmp->SetSelectedType(format);
    FGrpExpBmp->UpdateItems();
    SaveSettings();
    accept();
}

void TfmBitmapClipboard::Save() {
    FBtnSave->setFocus();
    if (!FGrpExpBmp->CheckBitmapSizeInRange())
        return;
    const QString last = LastPictureName();
    FSaveDialog->SetFileName(last);
    FSaveDialog->SetInitialDir(QFileInfo(last).path());
    FSaveDialog->SetFilterIndex(int(FGrpExpBmp->SelectedType()) + 1);
    if (!FSaveDialog->Execute())
        return;
    FGrpExpBmp->SetSelectedType(TValidImageFormat(FSaveDialog->FilterIndex() - 1));
    FGrpExpBmp->UpdateItems();
    SaveSettings();
    QCoreApplication::processEvents();
    QString fileName = FSaveDialog->FileName();
    LastPictureFileName = fileName;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        TBitmapRes bitmap;
        const TSaveOptionsImage& options = *FGrpExpBmp->SaveOptionsImage();
        if (options.SelectedType == vifPNG && options.PNG.Transparency) {
            bitmap.SetTransparent(true);
            bitmap.SetTransparentColor(TransparentRgb(options.PNG));
        }
        if (FContainer && RenderContainerToBitmap(*FContainer, FGrpExpBmp->SizeInfo(),
                                                  FGrpInclude->EffectiveOptions(), bitmap)) {
            QApplication::restoreOverrideCursor();
            if (bitmap.SaveAsImageFile(fileName, options))
                ShowExportInfoDialog(fileName, true);
            else
                ShowSaveError(fileName);
        } else {
            QApplication::restoreOverrideCursor();
        }
    }
    accept();
}

// --- information box --------------------------------------------------------

bool ShowExportInfoDialog(const QString& AFileName, bool AOfferViewer) {
    QDialog box(QApplication::activeWindow());
    box.setObjectName(QStringLiteral("ExportInfoDialog"));
    box.setWindowTitle(sBitmapExportInfo);
    auto* icon = new QLabel(&box);
    icon->setPixmap(box.style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    icon->setGeometry(16, 16, 32, 32);
    auto* text = new QLabel(&box);
    text->setObjectName(QStringLiteral("Text"));
    text->setText((AFileName.isEmpty() ? sBitmapCopied : rtl::Format(sBitmapSaved, {AFileName}))
                      .replace('\r', '\n'));
    text->move(64, 16);
    text->adjustSize();
    const int clientWidth = text->geometry().right() + 1 + 32;
    auto* ok = new QPushButton(sOKBtn, &box);
    ok->setObjectName(QStringLiteral("BtnOK"));
    ok->setDefault(true);
    const int top = text->geometry().bottom() + 1 + 16;
    auto* viewer = new QPushButton(AFileName.isEmpty() ? QStringLiteral("Show with &Imvora")
                                                       : QStringLiteral("Open with &Imvora"),
                                   &box);
    viewer->setObjectName(QStringLiteral("BtnViewer"));
    const QString viewerPath = EffectiveImageViewerPath();
    const bool offer = AOfferViewer && QFileInfo::exists(viewerPath);
    viewer->setVisible(offer);
    if (offer) {
        const int left = (clientWidth - 140 - 90 - 32) / 2;
        viewer->setGeometry(left, top, 140, 25);
        ok->setGeometry(left + 140 + 32, top, 90, 25);
    } else {
        ok->setGeometry((clientWidth - 90) / 2, top, 90, 25);
    }
    box.setFixedSize(clientWidth, top + 25 + 16);
    QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
    bool yes = false;
    QObject::connect(viewer, &QPushButton::clicked, &box, [&] {
        yes = true;
        box.accept();
    });
    box.exec();
    if (!yes)
        return false;
    QCoreApplication::processEvents();
    // No DDE server answers on this platform: the viewer is started with the
    // file name (one argument) or "-paste".
    if (!AFileName.isEmpty()) {
        if (!DdeFileOpen(viewerPath, AFileName))
            ShellOpenFile(QApplication::activeWindow(), viewerPath, {AFileName}, false);
    } else if (!DdePaste(viewerPath)) {
        ShellOpenFile(QApplication::activeWindow(), viewerPath, {QStringLiteral("-paste")}, false);
    }
    return true;
}

void ShowSaveError(const QString& AFileName) {
    LocalMessageDlg(rtl::Format(sSaveError, {AFileName}), dialogs::TMsgDlgType::mtError,
                    dialogs::TMsgDlgButtons{dialogs::TMsgDlgBtn::mbOK}, 0);
}

} // namespace korvex
