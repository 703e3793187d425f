#pragma once

// The "Print to Bitmap" dialog of the print settings: size, resolution, font
// scale and format of the page pictures, then Save (with the caller's save
// dialog) or Copy (a single page to the clipboard). The picture size and
// image options of this export are kept with the shared print settings.

#include "diagram/export/image_options.h"

#include <QDialog>

class QPushButton;

namespace korvex {

class TBitBtnResource;
class TBtnHelp;
class TGrpExportBitmap;
class TSaveDialogImage;

// The size settings of the last page export: the start values, then what the
// print-settings key holds; False when the key does not open.
bool LoadPrintBitmapSize(TBitmapSizeInfo& ASizeInfo);
bool SavePrintBitmapSize(const TBitmapSizeInfo& ASizeInfo);
// The image options in the "Print Settings" sub-key of the application key
// AApplication; without one, of the shared settings (the key of the sizes).
bool LoadPrintImageOptions(TSaveOptionsImage& AOptions, const QString& AApplication);
bool SavePrintImageOptions(const TSaveOptionsImage& AOptions, const QString& AApplication);
bool LoadPrintImageOptions(TSaveOptionsImage& AOptions);
bool SavePrintImageOptions(const TSaveOptionsImage& AOptions);

class TfmBitmapSetup : public QDialog {
public:
    explicit TfmBitmapSetup(QWidget* AOwner = nullptr);

    // True when the user saved (and confirmed a file name) or copied; the
    // sizes and options are then the dialog's, ASaveBitmap tells which.
    bool Execute(const QString& ACaption, TBitmapSizeInfo& ASizeInfo, bool& ASaveBitmap,
                 bool AShowCopy, TSaveDialogImage* ASaveDialog, TSaveOptionsImage& AOptions);

    void BtnSaveClick();
    void BtnCopyClick();

    TGrpExportBitmap* GrpExpBmp() const { return FGrpExpBmp; }
    TBitBtnResource* BtnSave() const { return FBtnSave; }
    TBitBtnResource* BtnCopy() const { return FBtnCopy; }
    QPushButton* BtnCancel() const { return FBtnCancel; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QPushButton* FBtnCancel;
    TBtnHelp* FBtnHelp;
    TBitBtnResource* FBtnSave;
    TBitBtnResource* FBtnCopy;
    TSaveDialogImage* FSaveDialog = nullptr;
    bool FSaveBitmap = false;
    TGrpExportBitmap* FGrpExpBmp;
};

} // namespace korvex
