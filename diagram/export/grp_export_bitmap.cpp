#include "diagram/export/grp_export_bitmap.h"

#include "diagram/controls/target_info.h"
#include "diagram/export/options_image.h"
#include "lib/files/file_utils.h"
#include "lib/texts/common_texts.h"
#include "lib/ui/parts/widgets/key_filter.h"
#include "lib/ui/parts/widgets/local_message_dlg.h"
#include "platform/rtl/format.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace korvex {

TGrpExportBitmap::TGrpExportBitmap(QWidget* AOwner)
    : QGroupBox(AOwner), FSizeInfo(StartBitmapSize), FSaveOptionsImage(StartImageOptions) {
    setGeometry(8, 8, 242, 270);
    setTitle(sBitmapSettings);
    FCobDimUnits = new QComboBox(this);
    FCobDimUnits->setGeometry(8, 20, 226, 22);
    FLbWidth = new QLabel(sBmpWidth, this);
    FLbWidth->setGeometry(8, 52, 50, 16);
    FEdWidth = new QLineEdit(this);
    FEdWidth->setGeometry(56, 50, 60, 21);
    FEdWidth->setMaxLength(6);
    FLbWidth->setBuddy(FEdWidth);
    FLbHeight = new QLabel(sBmpHeight, this);
    // As wide as its text in the font that draws it, ending at the height edit.
    const int heightLabelWidth = std::max(56, FLbHeight->sizeHint().width());
    FLbHeight->setGeometry(174 - heightLabelWidth, 52, heightLabelWidth, 16);
    FEdHeight = new QLineEdit(this);
    FEdHeight->setGeometry(174, 50, 60, 21);
    FEdHeight->setMaxLength(6);
    FLbHeight->setBuddy(FEdHeight);
    FLbDim = new QLabel(this);
    FLbDim->setGeometry(8, 78, 226, 16);
    FLbSize = new QLabel(this);
    FLbSize->setGeometry(8, 96, 226, 16);
    FBevel = new QFrame(this);
    FBevel->setFrameShape(QFrame::HLine);
    FBevel->setGeometry(8, 118, 226, 2);
    FLbScreen = new QLabel(sScreenResUnknown, this);
    FLbScreen->setGeometry(8, 126, 226, 16);
    FLbRes = new QLabel(sImageResolution, this);
    FLbRes->setGeometry(8, 152, 160, 16);
    FEdRes = new QLineEdit(this);
    FEdRes->setGeometry(174, 150, 60, 21);
    FEdRes->setMaxLength(4);
    FLbRes->setBuddy(FEdRes);
    FLbScale = new QLabel(sFontScaleFactor, this);
    FLbScale->setGeometry(8, 180, 160, 16);
    FEdScale = new QLineEdit(this);
    FEdScale->setGeometry(174, 178, 60, 21);
    FEdScale->setMaxLength(4);
    FLbScale->setBuddy(FEdScale);
    FLbImgFormat = new QLabel(sImageFormat, this);
    FLbImgFormat->setGeometry(8, 210, 100, 16);
    FCobImgFormat = new QComboBox(this);
    FCobImgFormat->setGeometry(108, 206, 60, 22);
    FLbImgFormat->setBuddy(FCobImgFormat);
    FBtnImgOptions = new QPushButton(sOptionsBtn, this);
    FBtnImgOptions->setGeometry(174, 205, 60, 25);

    FEdRes->installEventFilter(new TEditKeyFilter(kfDigits, FEdRes));
    FEdScale->installEventFilter(new TEditKeyFilter(kfDigits | kfExponent, FEdScale));
    UpdateKeyFilters();
    for (QLineEdit* edit : {FEdWidth, FEdHeight, FEdRes, FEdScale})
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { EditExit(edit); });
    connect(FCobDimUnits, &QComboBox::activated, this, [this](int index) {
        FSizeInfo.DimUnits = TDimensionUnits(index);
        UpdateKeyFilters();
        UpdateItems();
    });
    connect(FCobImgFormat, &QComboBox::activated, this, [this](int index) {
        FSaveOptionsImage.SelectedType = TValidImageFormat(std::clamp(index, 0, 2));
        UpdateItems();
        if (OnFormatChange)
            OnFormatChange();
    });
    connect(FBtnImgOptions, &QPushButton::clicked, this, [this] { CallImageOptionsDialog(false); });
    SetShowFormatOptions(true);
}

void TGrpExportBitmap::UpdateKeyFilters() {
    // Pixels take digits only; millimetres also a decimal separator and exponent.
    const uint8_t flags = FSizeInfo.DimUnits == dimMM ? (kfDigits | kfExponent) : kfDigits;
    delete FWidthFilter;
    delete FHeightFilter;
    FWidthFilter = new TEditKeyFilter(flags, FEdWidth);
    FHeightFilter = new TEditKeyFilter(flags, FEdHeight);
    FEdWidth->installEventFilter(FWidthFilter);
    FEdHeight->installEventFilter(FHeightFilter);
}

void TGrpExportBitmap::Initialize() {
    FCobDimUnits->clear();
    FCobDimUnits->addItems({sDimPixels, sDimMM});
    FCobImgFormat->clear();
    FCobImgFormat->addItems({QStringLiteral("Bmp"), QStringLiteral("Jpg"), QStringLiteral("Png")});
    FCobImgFormat->setCurrentIndex(0);
    FSizeInfo.PixelFormat = 0;
}

void TGrpExportBitmap::SetShowFormatOptions(bool Value) {
    FShowFormatOptions = Value;
    const QWidget* last = Value ? static_cast<QWidget*>(FCobImgFormat) : FEdScale;
    resize(width(), last->geometry().bottom() + 1 + 10);
}

void TGrpExportBitmap::SetSaveOptionsImage(const TSaveOptionsImage& Value) {
    FSaveOptionsImage = Value;
    SetSelectedType(Value.SelectedType);
}

void TGrpExportBitmap::SetSelectedType(TValidImageFormat Value) {
    FSaveOptionsImage.SelectedType = Value;
    FCobImgFormat->setCurrentIndex(std::clamp(int(Value), 0, 2));
}

void TGrpExportBitmap::UpdateItems() {
    TBitmapSizeInfo& s = FSizeInfo;
    s.Resolution = std::clamp(s.Resolution, 10, 600);
    if (!(s.Width >= 10.0f))
        s.Width = 10.0f; // also a value that is not a number
    if (!(s.Height >= 10.0f))
        s.Height = 10.0f;
    s.FontScale = std::isnan(s.FontScale) ? 1.0f : std::clamp(s.FontScale, 0.5f, 3.0f);
    try {
        if (s.DimUnits != dimPixels && s.DimUnits != dimMM)
            throw std::invalid_argument("unit");
        FCobDimUnits->setCurrentIndex(s.DimUnits);
        s.PixelFormat = std::max(0, GetImagePixelFormatIndex(FSaveOptionsImage));
        int64_t w = 0, h = 0;
        if (s.DimUnits == dimMM) {
            FEdWidth->setText(rtl::Format("%0.1f", {double(s.Width)}));
            FEdHeight->setText(rtl::Format("%0.1f", {double(s.Height)}));
            w = std::llround(s.Resolution * double(s.Width) / 25.4);
            h = std::llround(s.Resolution * double(s.Height) / 25.4);
            FLbDim->setText(rtl::Format(sEquivalentsPixels, {int(w), int(h)}));
        } else {
            FEdWidth->setText(rtl::Format("%0.0f", {double(s.Width)}));
            FEdHeight->setText(rtl::Format("%0.0f", {double(s.Height)}));
            FLbDim->setText(rtl::Format(sEquivalentsMM, {double(s.Width) * 25.4 / s.Resolution,
                                                         double(s.Height) * 25.4 / s.Resolution}));
            w = std::llround(double(s.Width));
            h = std::llround(double(s.Height));
        }
        FBitmapSizeB = ImageByteSize(int(std::min<int64_t>(w, INT32_MAX)),
                                     int(std::min<int64_t>(h, INT32_MAX)),
                                     ExportPixelFormatOfRow(s.PixelFormat));
        FLbSize->setText(rtl::Format(sBitmapSize, {FormatByteSize(FBitmapSizeB)}));
        FLbImgFormat->setVisible(FShowFormatOptions);
        FCobImgFormat->setVisible(FShowFormatOptions);
        FBtnImgOptions->setVisible(FShowFormatOptions);
    } catch (const std::exception&) {
        FLbDim->setText(sInvalidDimensions);
    }
    FEdRes->setText(rtl::Format("%d", {s.Resolution}));
    FEdScale->setText(rtl::Format("%0.1f", {double(s.FontScale)}));
    FLbScreen->setText(rtl::Format(sCurrentScreenRes, {ScreenPixelsPerInch()}));
}

bool TGrpExportBitmap::CheckBitmapSizeInRange() {
    UpdateItems();
    return true;
}

bool TGrpExportBitmap::CallImageOptionsDialog(bool ShowAllFormats) {
    if (!TfmOptionsImage::Execute(FSaveOptionsImage, ShowAllFormats, window()))
        return false;
    UpdateItems();
    return true;
}

bool TGrpExportBitmap::PrepareClipboardCopy() {
    const TValidImageFormat format = SelectedType();
    if (format != vifBMP) {
        SetSelectedType(vifBMP);
        if (!CallImageOptionsDialog(false)) {
            SetSelectedType(format);
            UpdateItems();
            return false;
        }
    }
    if (!CheckBitmapSizeInRange()) {
        SetSelectedType(format);
        return false;
    }
    return true;
}

void TGrpExportBitmap::EditExit(QLineEdit* Edit) {
    try {
        const QString text = Edit->text();
        if (Edit == FEdRes)
            FSizeInfo.Resolution = rtl::StrToInt(text);
        else if (Edit == FEdWidth)
            FSizeInfo.Width = float(rtl::StrToFloat(text));
        else if (Edit == FEdHeight)
            FSizeInfo.Height = float(rtl::StrToFloat(text));
        else
            FSizeInfo.FontScale = float(rtl::StrToFloat(text));
    } catch (const rtl::EConvertError& e) {
        UpdateItems();
        LocalMessageDlg(QString::fromUtf8(e.what()), dialogs::TMsgDlgType::mtError,
                        dialogs::TMsgDlgButtons{dialogs::TMsgDlgBtn::mbOK}, 0, window());
        return;
    }
    UpdateItems();
}

} // namespace korvex
