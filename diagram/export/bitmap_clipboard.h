#pragma once

// The "Bitmap to Clipboard/File" dialog: size, resolution, font scale and format
// of the picture, the parts of the container it includes, and Copy or Save;
// afterwards an information box that can hand the picture to the image viewer.

#include "diagram/export/grp_export_bitmap.h"
#include "diagram/export/render_bitmap.h"

#include <QDialog>
#include <QGroupBox>

class QCheckBox;
class QPushButton;

namespace korvex {

class TSaveDialogImage;

// The image viewer's program file; a file that does not exist hides the
// viewer button. The value "ImageViewerPath" of the "Bitmap Export" key, when
// set, takes its place.
extern QString ImageViewerPath;
QString EffectiveImageViewerPath();
// The last picture file name: "<none>" until the first export, when it becomes
// the program's own file name with ".bmp".
extern QString LastPictureFileName;
// The last picture file name, the program's own name with ".bmp" before the
// first export.
QString LastPictureName();

class TGrpInclude : public QGroupBox {
public:
    explicit TGrpInclude(QWidget* AOwner = nullptr);

    void Setup(TBitmapOptions Options, TBitmapOptions DisabledOptions);
    void InitDisabledOptions(const IExportContainer* DiagContainer);
    // The set of ticked boxes, hidden ones included.
    void UpdateOptions();
    void LoadSettings(TUserRegistry& ARegistry);
    void SaveSettings(TUserRegistry& ARegistry) const;
    TBitmapOptions Options() const { return FOptions; }
    TBitmapOptions DisabledOptions() const { return FDisabledOptions; }
    TBitmapOptions EffectiveOptions() const { return FOptions & ~FDisabledOptions; }
    QCheckBox* CheckBox(TBitmapIncludeOptions Option) const;

private:
    void UpdateCheckBoxes();

    QCheckBox* FCbHeaderTop;
    QCheckBox* FCbHeaderLeft;
    QCheckBox* FCbHeaderBot;
    QCheckBox* FCbComment;
    QCheckBox* FCbLegend;
    QCheckBox* FCbFrame;
    QCheckBox* FCbHeaderInfo;
    QCheckBox* FCbHeaderRight;
    TBitmapOptions FDisabledOptions = 0;
    TBitmapOptions FOptions = 0;
};

class TfmBitmapClipboard : public QDialog {
public:
    explicit TfmBitmapClipboard(QWidget* AOwner = nullptr);
    ~TfmBitmapClipboard() override;

    // Loads the settings and, with a container, shows the dialog modally.
    void Execute(IExportContainer* AContainer);

    void Copy();
    void Save();

    TGrpExportBitmap* GrpExpBmp() const { return FGrpExpBmp; }
    TGrpInclude* GrpInclude() const { return FGrpInclude; }
    TSaveDialogImage* SaveDialog() const { return FSaveDialog; }
    QPushButton* BtnCopy() const { return FBtnCopy; }
    QPushButton* BtnSave() const { return FBtnSave; }
    QPushButton* BtnHelp() const { return FBtnHelp; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void LoadSettings();
    void SaveSettings();

    TSaveDialogImage* FSaveDialog;
    IExportContainer* FContainer = nullptr;
    TGrpExportBitmap* FGrpExpBmp;
    TGrpInclude* FGrpInclude;
    QPushButton* FBtnHelp;
    QPushButton* FBtnSave;
    QPushButton* FBtnCopy;
    QPushButton* FBtnCancel;
};

// The information box after an export; True when the user chose the viewer
// (which is then handed the file, or started with "-paste").
bool ShowExportInfoDialog(const QString& AFileName, bool AOfferViewer);
void ShowSaveError(const QString& AFileName);

} // namespace korvex
