#pragma once

// The "Image Format Options" dialog: colour depth of BMP, quality, progressive
// encoding and grey scale of JPG, compression, colour depth, interlace and the
// transparent colour of PNG.

#include "diagram/export/image_options.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class QTabWidget;

namespace korvex {

class TFocusPanel;

class TfmOptionsImage : public QDialog {
public:
    explicit TfmOptionsImage(QWidget* AOwner = nullptr);

    // Edits a copy of AOptions; with EnableAllPages False only the page of the
    // selected format shows. On OK the copy is written back and True returned.
    static bool Execute(TSaveOptionsImage& AOptions, bool EnableAllPages,
                        QWidget* AOwner = nullptr);
    static bool ExecuteJPG(TSaveOptionsJPG& AJPGOptions, QWidget* AOwner = nullptr);

    const TSaveOptionsImage& Options() const { return FOptions; }
    void SetOptions(const TSaveOptionsImage& Value, bool EnableAllPages);

    QTabWidget* Pages() const { return FPages; }
    QComboBox* CobBMPColors() const { return FCobBMPColors; }
    QComboBox* CobPngColors() const { return FCobPngColors; }
    QComboBox* CobPngCompression() const { return FCobPngCompression; }
    QSlider* TbJpgCompression() const { return FTbJpgCompression; }
    QLabel* LbJpgCompression() const { return FLbJpgCompression; }
    QCheckBox* CbJpgProgressive() const { return FCbJpgProgressive; }
    QCheckBox* CbPngTransparency() const { return FCbPngTransparency; }
    TFocusPanel* PnPngCol() const { return FPnPngCol; }

private:
    void FillControls();
    void ReadControls();

    TSaveOptionsImage FOptions;
    bool FInUpdate = false;
    TFocusPanel* FPnPngCol;
    QLabel* FLbPngCol;
    QTabWidget* FPages;
    QComboBox* FCobBMPColors;
    QSlider* FTbJpgCompression;
    QLabel* FLbJpgCompression;
    QCheckBox* FCbJpgProgressive;
    QCheckBox* FCbJpgGrayScale;
    QComboBox* FCobPngCompression;
    QComboBox* FCobPngColors;
    QCheckBox* FCbPngInterlaced;
    QCheckBox* FCbPngTransparency;
};

} // namespace korvex
