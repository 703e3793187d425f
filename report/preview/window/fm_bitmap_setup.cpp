#include "report/preview/window/fm_bitmap_setup.h"

#include "diagram/export/grp_export_bitmap.h"
#include "diagram/export/options_image.h"
#include "diagram/export/save_dialog_image.h"
#include "lib/settings/user_registry.h"
#include "lib/texts/common_texts.h"
#include "lib/ui/parts/widgets/btn_help.h"
#include "lib/ui/parts/widgets/key_filter.h"

#include <QEvent>
#include <QPushButton>

namespace korvex {

namespace {

const QString kGeneralSettings = QStringLiteral("General Settings");

std::unique_ptr<TUserRegistry> OpenPrintKey(const QString& AApplication, bool AWrite,
                                            bool& Opened) {
    auto reg = TUserRegistry::CreateEx(AApplication);
    Opened = reg->OpenApplicationSubKey(TUserRegistry::TGeneralSubKey::kPrint, AWrite);
    return reg;
}

} // namespace

bool LoadPrintBitmapSize(TBitmapSizeInfo& ASizeInfo) {
    ASizeInfo = StartBitmapSize;
    bool opened = false;
    auto reg = OpenPrintKey(kGeneralSettings, false, opened);
    if (opened) {
        TBitmapSizeInfo read = ASizeInfo;
        if (ReadBitmapSizeInfo(read, *reg))
            ASizeInfo = read;
    }
    return opened;
}

bool SavePrintBitmapSize(const TBitmapSizeInfo& ASizeInfo) {
    bool opened = false;
    auto reg = OpenPrintKey(kGeneralSettings, true, opened);
    if (opened)
        WriteBitmapSizeInfo(ASizeInfo, *reg);
    return opened;
}

bool LoadPrintImageOptions(TSaveOptionsImage& AOptions, const QString& AApplication) {
    AOptions = StartImageOptions;
    bool opened = false;
    auto reg = OpenPrintKey(AApplication, false, opened);
    if (opened) {
        TSaveOptionsImage read = AOptions;
        if (ReadSaveOptionsImage(read, *reg))
            AOptions = read;
    }
    return opened;
}

bool SavePrintImageOptions(const TSaveOptionsImage& AOptions, const QString& AApplication) {
    bool opened = false;
    auto reg = OpenPrintKey(AApplication, true, opened);
    if (opened)
        WriteSaveOptionsImage(AOptions, *reg);
    return opened;
}

bool LoadPrintImageOptions(TSaveOptionsImage& AOptions) {
    return LoadPrintImageOptions(AOptions, kGeneralSettings);
}

bool SavePrintImageOptions(const TSaveOptionsImage& AOptions) {
    return SavePrintImageOptions(AOptions, kGeneralSettings);
}

TfmBitmapSetup::TfmBitmapSetup(QWidget* AOwner) : QDialog(AOwner) {
    setWindowTitle(QStringLiteral("Print to Bitmap"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    resize(455, 344);
    FGrpExpBmp = new TGrpExportBitmap(this);
    FGrpExpBmp->move(8, 8);
    FGrpExpBmp->Initialize();
    FGrpExpBmp->resize(width() - 16, FGrpExpBmp->height());
    FGrpExpBmp->OnFormatChange = [] {};
    // 8 pixels, the button row and 8 pixels below the group.
    resize(width(), FGrpExpBmp->y() + FGrpExpBmp->height() + 41);
    const int top = height() - 33;

    FBtnSave = new TBitBtnResource(this);
    FBtnSave->setObjectName(QStringLiteral("BtnSave"));
    FBtnSave->setText(QStringLiteral("&Save..."));
    FBtnSave->SetBitBtnStyle(bbsSave);
    FBtnSave->setGeometry(117, top, 120, 25);
    FBtnSave->setDefault(true);
    FBtnCopy = new TBitBtnResource(this);
    FBtnCopy->setObjectName(QStringLiteral("BtnCopy"));
    FBtnCopy->SetBitBtnStyle(bbsCopy);
    FBtnCopy->setText(sCopyBtn);
    FBtnCopy->setGeometry(237, top, 120, 25);
    FBtnCancel = new QPushButton(sCancelBtn, this);
    FBtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    FBtnCancel->setGeometry(357, top, 90, 25);
    FBtnHelp = new TBtnHelp(this);
    FBtnHelp->setObjectName(QStringLiteral("BtnHelp"));
    FBtnHelp->setGeometry(8, top + 1, 90, 25);
    FBtnHelp->SetHelpJump(QStringLiteral("Common/Print/PrintBitmap"));
    setTabOrder(FBtnSave, FBtnCopy);

    connect(FBtnSave, &TBitBtnResource::OnClick, this, [this] { BtnSaveClick(); });
    connect(FBtnCopy, &TBitBtnResource::OnClick, this, [this] { BtnCopyClick(); });
    connect(FBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    installEventFilter(this);
}

bool TfmBitmapSetup::eventFilter(QObject* Watched, QEvent* Event) {
    if (IsFormHelpKey(*this, Watched, Event)) {
        FBtnHelp->click();
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

bool TfmBitmapSetup::Execute(const QString& ACaption, TBitmapSizeInfo& ASizeInfo, bool& ASaveBitmap,
                             bool AShowCopy, TSaveDialogImage* ASaveDialog,
                             TSaveOptionsImage& AOptions) {
    FSaveDialog = ASaveDialog;
    if (FSaveDialog) {
        FSaveDialog->OnOptions = [this](QObject*) {
            const int index = FSaveDialog->FilterIndex();
            if (index >= 1 && index <= 3)
                FGrpExpBmp->SetSelectedType(TValidImageFormat(index - 1));
            TfmOptionsImage::Execute(*FGrpExpBmp->SaveOptionsImage(), false, FSaveDialog);
        };
    }
    setWindowTitle(ACaption);
    FGrpExpBmp->SetSizeInfo(ASizeInfo);
    FGrpExpBmp->SetSaveOptionsImage(AOptions);
    FGrpExpBmp->UpdateItems();
    FBtnCopy->setVisible(AShowCopy);
    FSaveBitmap = false;
    const bool ok = exec() == QDialog::Accepted;
    if (FSaveDialog)
        FSaveDialog->OnOptions = nullptr;
    if (!ok)
        return false;
    ASizeInfo = FGrpExpBmp->SizeInfo();
    AOptions = *FGrpExpBmp->SaveOptionsImage();
    if (FSaveBitmap && FSaveDialog) {
        const int index = FSaveDialog->FilterIndex();
        if (index >= 1 && index <= 3)
            AOptions.SelectedType = TValidImageFormat(index - 1);
    }
    ASaveBitmap = FSaveBitmap;
    return true;
}

void TfmBitmapSetup::BtnSaveClick() {
    FBtnSave->setFocus();
    if (!FGrpExpBmp->CheckBitmapSizeInRange())
        return;
    FSaveBitmap = false;
    if (!FSaveDialog)
        return;
    FSaveDialog->SetFilterIndex(int(FGrpExpBmp->SelectedType()) + 1);
    if (!FSaveDialog->Execute())
        return;
    FSaveBitmap = true;
    accept();
}

void TfmBitmapSetup::BtnCopyClick() {
    FBtnCopy->setFocus();
    const TValidImageFormat format = FGrpExpBmp->SelectedType();
    if (!FGrpExpBmp->PrepareClipboardCopy())
        return;
    FGrpExpBmp->SetSelectedType(format);
    FSaveBitmap = false;
    accept();
}

} // namespace korvex
