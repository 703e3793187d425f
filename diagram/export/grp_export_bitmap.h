#pragma once

// The "Bitmap settings:" group box: size in pixels or millimetres, resolution,
// font scale and the image format of a picture export, with the equivalent size
// and the byte size of the resulting bitmap.

#include "diagram/export/image_options.h"

#include <QGroupBox>

#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korvex {

class TGrpExportBitmap : public QGroupBox {
public:
    explicit TGrpExportBitmap(QWidget* AOwner = nullptr);

    void Initialize();
    // Clamps the values and shows them with their equivalents and byte size.
    void UpdateItems();
    // UpdateItems; the size is always accepted here (no 16-MB bitmap limit).
    bool CheckBitmapSizeInRange();
    // The image options dialog on the group's own options; on OK UpdateItems.
    bool CallImageOptionsDialog(bool ShowAllFormats);
    // Before a copy to the clipboard: BMP selected, its options asked first
    // when another format was selected, and the size checked. False, with the
    // format selected before restored, when the user cancels or the size is
    // refused; on True the caller restores the format after the copy.
    bool PrepareClipboardCopy();

    bool ShowFormatOptions() const { return FShowFormatOptions; }
    void SetShowFormatOptions(bool Value);
    std::function<void()> OnFormatChange;

    TDimensionUnits DimUnits() const { return FSizeInfo.DimUnits; }
    int Resolution() const { return FSizeInfo.Resolution; }
    float FontScale() const { return FSizeInfo.FontScale; }
    float BmpWidth() const { return FSizeInfo.Width; }
    float BmpHeight() const { return FSizeInfo.Height; }
    int PixelFormat() const { return FSizeInfo.PixelFormat; }
    const TBitmapSizeInfo& SizeInfo() const { return FSizeInfo; }
    void SetSizeInfo(const TBitmapSizeInfo& Value) { FSizeInfo = Value; }
    PSaveOptionsImage SaveOptionsImage() { return &FSaveOptionsImage; }
    void SetSaveOptionsImage(const TSaveOptionsImage& Value);
    TValidImageFormat SelectedType() const { return FSaveOptionsImage.SelectedType; }
    void SetSelectedType(TValidImageFormat Value);
    int64_t BitmapSizeB() const { return FBitmapSizeB; }

    // For the tests and the owner: the edits, labels and combos.
    QComboBox* CobDimUnits() const { return FCobDimUnits; }
    QLineEdit* EdWidth() const { return FEdWidth; }
    QLineEdit* EdHeight() const { return FEdHeight; }
    QLineEdit* EdRes() const { return FEdRes; }
    QLineEdit* EdScale() const { return FEdScale; }
    QLabel* LbDim() const { return FLbDim; }
    QLabel* LbSize() const { return FLbSize; }
    QComboBox* CobImgFormat() const { return FCobImgFormat; }
    QPushButton* BtnImgOptions() const { return FBtnImgOptions; }

private:
    // Takes the value of an edit that is being left; a text that does not
    // convert shows the conversion error. UpdateItems follows in every case.
    void EditExit(QLineEdit* Edit);
    void UpdateKeyFilters();

    QComboBox* FCobDimUnits;
    QLineEdit* FEdWidth;
    QLabel* FLbWidth;
    QLineEdit* FEdHeight;
    QLabel* FLbHeight;
    QLabel* FLbDim;
    QLabel* FLbSize;
    QFrame* FBevel;
    QLabel* FLbScreen;
    QLineEdit* FEdRes;
    QLabel* FLbRes;
    QLineEdit* FEdScale;
    QLabel* FLbScale;
    bool FShowFormatOptions = true;
    QComboBox* FCobImgFormat;
    QLabel* FLbImgFormat;
    QPushButton* FBtnImgOptions;
    TBitmapSizeInfo FSizeInfo;
    TSaveOptionsImage FSaveOptionsImage;
    int64_t FBitmapSizeB = 0;
    QObject* FWidthFilter = nullptr;
    QObject* FHeightFilter = nullptr;
};

} // namespace korvex
