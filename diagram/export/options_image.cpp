#include "diagram/export/options_image.h"

#include "diagram/controls/focus_control.h"
#include "diagram/controls/pixel_formats.h"
#include "lib/texts/common_texts.h"
#include "lib/ui/parts/widgets/hdc_tools.h"
#include "platform/rtl/format.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

namespace korvex {

namespace {

const char* const kColourCaptions[5] = {"Black and White", "16 Colors", "256 Colors", "64K Colors",
                                        "True Color"};

QLabel* InfoText(const QString& Text, QWidget* Parent) {
    auto* label = new QLabel(Text, Parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

// The five captions of the export pixel formats, replaceable at run time.
QString sPixelFormatCaptions[5] = {
    QString::fromLatin1(kColourCaptions[0]), QString::fromLatin1(kColourCaptions[1]),
    QString::fromLatin1(kColourCaptions[2]), QString::fromLatin1(kColourCaptions[3]),
    QString::fromLatin1(kColourCaptions[4])};

TfmOptionsImage::TfmOptionsImage(QWidget* AOwner) : QDialog(AOwner) {
    setWindowTitle(sImgFormatOptions);
    QFont f = font();
    f.setFamily(DialogFontName());
    setFont(f);
    resize(489 * 96 / 120, 336 * 96 / 120);
    FOptions = StartImageOptions;
    FOptions.SelectedType = vifJPG;
    for (size_t i = 0; i < ExportPixelFormats.size(); ++i)
        ExportPixelFormats[i].Caption = sPixelFormatCaptions[i];

    auto* layout = new QVBoxLayout(this);
    FPages = new QTabWidget(this);
    layout->addWidget(FPages);

    auto* bmpPage = new QWidget;
    auto* bmpBox = new QGroupBox(QStringLiteral("BMP Image Options:"), bmpPage);
    auto* bmpLayout = new QVBoxLayout(bmpBox);
    bmpLayout->addWidget(InfoText(
        QStringLiteral("BMP is an uncompressed format: the file grows with the colour depth."),
        bmpBox));
    auto* lbBmpColors = new QLabel(QStringLiteral("Color &depth:"), bmpBox);
    FCobBMPColors = new QComboBox(bmpBox);
    lbBmpColors->setBuddy(FCobBMPColors);
    bmpLayout->addWidget(lbBmpColors);
    bmpLayout->addWidget(FCobBMPColors);
    (new QVBoxLayout(bmpPage))->addWidget(bmpBox);
    FPages->addTab(bmpPage, QStringLiteral("BMP"));

    auto* jpgPage = new QWidget;
    auto* jpgBox = new QGroupBox(QStringLiteral("JPG Image Options:"), jpgPage);
    auto* jpgLayout = new QVBoxLayout(jpgBox);
    jpgLayout->addWidget(InfoText(QStringLiteral("JPG compresses with loss: lower quality gives "
                                                 "smaller files and visible artefacts."),
                                  jpgBox));
    jpgLayout->addWidget(new QLabel(QStringLiteral("Compression (1..100):"), jpgBox));
    FTbJpgCompression = new QSlider(Qt::Horizontal, jpgBox);
    FTbJpgCompression->setRange(1, 100);
    FTbJpgCompression->setTickInterval(5);
    FTbJpgCompression->setTickPosition(QSlider::TicksBelow);
    jpgLayout->addWidget(FTbJpgCompression);
    auto* ends = new QHBoxLayout;
    ends->addWidget(new QLabel(QStringLiteral("Lower quality,\r\nsmaller file"), jpgBox));
    ends->addStretch();
    ends->addWidget(new QLabel(QStringLiteral("Better quality,\r\nlarger file"), jpgBox));
    jpgLayout->addLayout(ends);
    FLbJpgCompression = new QLabel(jpgBox);
    jpgLayout->addWidget(FLbJpgCompression);
    FCbJpgProgressive = new QCheckBox(QStringLiteral("Use progressive encoding"), jpgBox);
    FCbJpgGrayScale = new QCheckBox(QStringLiteral("Save as grayscale"), jpgBox);
    jpgLayout->addWidget(FCbJpgProgressive);
    jpgLayout->addWidget(FCbJpgGrayScale);
    (new QVBoxLayout(jpgPage))->addWidget(jpgBox);
    FPages->addTab(jpgPage, QStringLiteral("JPG"));

    auto* pngPage = new QWidget;
    auto* pngBox = new QGroupBox(QStringLiteral("PNG Image Options:"), pngPage);
    auto* pngLayout = new QVBoxLayout(pngBox);
    pngLayout->addWidget(InfoText(
        QStringLiteral("PNG compresses without loss and can mark one colour as transparent."),
        pngBox));
    pngLayout->addWidget(new QLabel(QStringLiteral("Compression:"), pngBox));
    FCobPngCompression = new QComboBox(pngBox);
    FCobPngCompression->addItems({QStringLiteral("0 (no compression)"), "1", "2", "3", "4", "5",
                                  "6", QStringLiteral("7 (default compression)"), "8",
                                  QStringLiteral("9 (maximum compression)")});
    pngLayout->addWidget(FCobPngCompression);
    auto* lbPngColors = new QLabel(QStringLiteral("Color &depth:"), pngBox);
    FCobPngColors = new QComboBox(pngBox);
    lbPngColors->setBuddy(FCobPngColors);
    pngLayout->addWidget(lbPngColors);
    pngLayout->addWidget(FCobPngColors);
    FCbPngInterlaced = new QCheckBox(QStringLiteral("Interlaced (default: off)"), pngBox);
    FCbPngTransparency = new QCheckBox(QStringLiteral("Use background transparency"), pngBox);
    pngLayout->addWidget(FCbPngInterlaced);
    pngLayout->addWidget(FCbPngTransparency);
    auto* colourRow = new QHBoxLayout;
    FLbPngCol = new QLabel(QStringLiteral("Transparent color:"), pngBox);
    auto* swatchHolder = new QFrame(pngBox);
    swatchHolder->setFixedSize(40, 20);
    FPnPngCol = new TFocusPanel(swatchHolder);
    (new QVBoxLayout(swatchHolder))->addWidget(FPnPngCol);
    swatchHolder->layout()->setContentsMargins(0, 0, 0, 0);
    colourRow->addWidget(FLbPngCol);
    colourRow->addWidget(swatchHolder);
    colourRow->addStretch();
    pngLayout->addLayout(colourRow);
    (new QVBoxLayout(pngPage))->addWidget(pngBox);
    FPages->addTab(pngPage, QStringLiteral("PNG"));

    for (const QString& caption : sPixelFormatCaptions) {
        FCobBMPColors->addItem(caption);
        FCobPngColors->addItem(caption);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(sOKBtn, this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(sCancelBtn, this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto changed = [this] {
        if (FInUpdate)
            return;
        ReadControls();
        FillControls();
    };
    for (QComboBox* c : {FCobBMPColors, FCobPngCompression, FCobPngColors})
        connect(c, &QComboBox::currentIndexChanged, this, changed);
    connect(FTbJpgCompression, &QSlider::valueChanged, this, changed);
    for (QCheckBox* c : {FCbJpgProgressive, FCbJpgGrayScale, FCbPngInterlaced, FCbPngTransparency})
        connect(c, &QCheckBox::toggled, this, changed);
    FPnPngCol->OnClick = [this] {
        if (!FOptions.PNG.Transparency)
            return;
        const QColor c = QColorDialog::getColor(ToQColor(FOptions.PNG.TransparentColor), this);
        if (c.isValid()) {
            FOptions.PNG.TransparentColor = FromQColor(c) & 0xFFFFFF;
            FillControls();
        }
    };
    FillControls();
}

void TfmOptionsImage::SetOptions(const TSaveOptionsImage& Value, bool EnableAllPages) {
    FOptions = Value;
    const int page = std::clamp(int(Value.SelectedType), 0, FPages->count() - 1);
    for (int i = 0; i < FPages->count(); ++i)
        FPages->setTabVisible(i, EnableAllPages || i == page);
    FPages->tabBar()->setVisible(EnableAllPages);
    FPages->setCurrentIndex(page);
    FillControls();
}

void TfmOptionsImage::FillControls() {
    FInUpdate = true;
    auto colourIndex = [](QComboBox* c, int row) {
        c->setCurrentIndex(row >= 0 && row < c->count() ? row : c->count() - 1);
    };
    colourIndex(FCobBMPColors, FOptions.BMP.PixelFormat);
    FCbJpgProgressive->setChecked(FOptions.JPG.Progressive);
    FCbJpgGrayScale->setChecked(FOptions.JPG.GrayScale);
    FTbJpgCompression->setValue(FOptions.JPG.Compression);
    FLbJpgCompression->setText(rtl::Format(sCompressionQuality, {FTbJpgCompression->value()}));
    colourIndex(FCobPngColors, FOptions.PNG.PixelFormat);
    FCobPngCompression->setCurrentIndex(
        std::clamp(FOptions.PNG.Compression, 0, FCobPngCompression->count() - 1));
    FCbPngInterlaced->setChecked(FOptions.PNG.Interlaced);
    FCbPngTransparency->setChecked(FOptions.PNG.Transparency);
    QPalette pal = FPnPngCol->palette();
    pal.setColor(QPalette::Window, ToQColor(FOptions.PNG.TransparentColor));
    FPnPngCol->setPalette(pal);
    FPnPngCol->setAutoFillBackground(true);
    FPnPngCol->setVisible(FOptions.PNG.Transparency);
    FLbPngCol->setVisible(FOptions.PNG.Transparency);
    FInUpdate = false;
}

void TfmOptionsImage::ReadControls() {
    FOptions.BMP.PixelFormat = FCobBMPColors->currentIndex();
    FOptions.JPG.Compression = FTbJpgCompression->value();
    FOptions.JPG.Progressive = FCbJpgProgressive->isChecked();
    FOptions.JPG.GrayScale = FCbJpgGrayScale->isChecked();
    FOptions.PNG.Compression = FCobPngCompression->currentIndex();
    FOptions.PNG.PixelFormat = FCobPngColors->currentIndex();
    FOptions.PNG.Interlaced = FCbPngInterlaced->isChecked();
    FOptions.PNG.Transparency = FCbPngTransparency->isChecked();
}

bool TfmOptionsImage::Execute(TSaveOptionsImage& AOptions, bool EnableAllPages, QWidget* AOwner) {
    TfmOptionsImage dialog(AOwner);
    dialog.SetOptions(AOptions, EnableAllPages);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    AOptions = dialog.Options();
    return true;
}

bool TfmOptionsImage::ExecuteJPG(TSaveOptionsJPG& AJPGOptions, QWidget* AOwner) {
    TSaveOptionsImage options = StartImageOptions;
    options.SelectedType = vifJPG;
    options.JPG = AJPGOptions;
    if (!Execute(options, false, AOwner))
        return false;
    AJPGOptions = options.JPG;
    return true;
}

} // namespace korvex
