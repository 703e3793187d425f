#pragma once

// The option records of the picture export (one per file format, and the size,
// resolution, font scale and colour depth of the picture), their start values
// and their registry form.

#include "lib/settings/user_registry.h"
#include "lib/ui/parts/widgets/hdc_tools.h"
#include "platform/canvas/colors.h"

#include <QRgb>
#include <QString>

#include <cstdint>

namespace korvex {

enum TValidImageFormat : int32_t { vifBMP, vifJPG, vifPNG };
enum TDimensionUnits : int32_t { dimPixels, dimMM };

struct TSaveOptionsBMP {
    int32_t PixelFormat = 3; // a row of ExportPixelFormats
    bool GrayScale = false;
};

struct TSaveOptionsJPG {
    int32_t Compression = 95; // JPEG quality 1..100
    bool Progressive = true;
    bool GrayScale = false;
};

struct TSaveOptionsPNG {
    int32_t PixelFormat = 3;
    int32_t Compression = 7; // zlib level 0..9
    bool Interlaced = false;
    bool Transparency = false;
    bool GrayScale = false;
    // Stored like every colour of the suite, as $00BBGGRR: $6FC0FF is light
    // orange (red $FF, green $C0, blue $6F).
    TColor TransparentColor = 0x6FC0FF;
};

// The transparent colour of the PNG options as the picture's pixel value.
QRgb TransparentRgb(const TSaveOptionsPNG& APng);

struct TSaveOptionsImage {
    TValidImageFormat SelectedType = vifBMP;
    TSaveOptionsBMP BMP;
    TSaveOptionsJPG JPG;
    TSaveOptionsPNG PNG;
};
using PSaveOptionsImage = TSaveOptionsImage*;

struct TBitmapSizeInfo {
    TDimensionUnits DimUnits = dimPixels;
    int32_t Resolution = 120; // dots per inch
    float FontScale = 1.0f;
    float Width = 300.0f; // pixels or millimetres by DimUnits
    float Height = 200.0f;
    int32_t PixelFormat = 3;
};

enum TBitmapIncludeOptions {
    boFrame,
    boHeaderTop,
    boHeaderInfo,
    boHeaderLeft,
    boHeaderBot,
    boHeaderRight,
    boComment,
    boLegend,
    boDiagram
};
// Bit n stands for the n-th option.
using TBitmapOptions = uint16_t;
constexpr TBitmapOptions BitmapOption(TBitmapIncludeOptions O) {
    return TBitmapOptions(1u << O);
}
constexpr bool HasBitmapOption(TBitmapOptions S, TBitmapIncludeOptions O) {
    return (S & BitmapOption(O)) != 0;
}

// Program-wide start values: the fixed per-format defaults with BMP selected, and
// 300 × 200 pixels at 120 dpi, font scale 1.0, "64K Colors".
extern TSaveOptionsImage StartImageOptions;
extern TBitmapSizeInfo StartBitmapSize;

// A stored pixel-format row limited to the rows of the export table (0..4).
int ClampPixelFormatRow(int Row);
// The row a picture of the selected format gets: JPG always True Color (4).
int GetImagePixelFormatIndex(const TSaveOptionsImage& AOptions);
// The pixel format of a row (clamped) of the export table.
TPixelFormat ExportPixelFormatOfRow(int Row);

// Read from and write to the key open in ARegistry. A missing value gives its
// default; False when no key is open or a value has another type.
bool ReadBitmapSizeInfo(TBitmapSizeInfo& ASizeInfo, TUserRegistry& ARegistry);
bool WriteBitmapSizeInfo(const TBitmapSizeInfo& ASizeInfo, TUserRegistry& ARegistry);
bool ReadSaveOptionsImage(TSaveOptionsImage& AOptions, TUserRegistry& ARegistry);
bool WriteSaveOptionsImage(const TSaveOptionsImage& AOptions, TUserRegistry& ARegistry);

// ".bmp", ".jpg", ".png".
QString ImageFormatExt(TValidImageFormat AFormat);

// The texts of the picture export, replaceable at run time.
extern QString sCompressionQuality;
extern QString sImgFormatOptions;
extern QString sBitmapSettings;
extern QString sBmpWidth;
extern QString sBmpHeight;
extern QString sScreenResUnknown;
extern QString sImageResolution;
extern QString sFontScaleFactor;
extern QString sImageFormat;
extern QString sDimPixels;
extern QString sDimMM;
extern QString sEquivalentsMM;
extern QString sEquivalentsPixels;
extern QString sBitmapSize;
extern QString sInvalidDimensions;
extern QString sCurrentScreenRes;
extern QString sBitmapLimit16MB;
extern QString sSaveError;
extern QString sImageCreationError;
extern QString sBitmapSaved;
extern QString sBitmapCopied;
extern QString sBitmapExportInfo;

} // namespace korvex
