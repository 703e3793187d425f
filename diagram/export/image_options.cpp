#include "diagram/export/image_options.h"

#include "diagram/controls/pixel_formats.h"
#include "diagram/controls/target_info.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace korvex {

TSaveOptionsImage StartImageOptions;
TBitmapSizeInfo StartBitmapSize;

QString sCompressionQuality =
    QStringLiteral("Compression Quality (1..100): %d (use 80 or better!)");
QString sImgFormatOptions = QStringLiteral("Image Format Options");
QString sBitmapSettings = QStringLiteral("Bitmap settings:");
QString sBmpWidth = QStringLiteral("&Width:");
QString sBmpHeight = QStringLiteral("x    He&ight:");
QString sScreenResUnknown = QStringLiteral("Screen resolution unknown.");
QString sImageResolution = QStringLiteral("&Image resolution (dpi):");
QString sFontScaleFactor = QStringLiteral("&Font scale factor:");
QString sImageFormat = QStringLiteral("&Image format:");
QString sDimPixels = QStringLiteral("Dimensions in pixels");
QString sDimMM = QStringLiteral("Dimensions in mm");
QString sEquivalentsMM = QStringLiteral("Equivalents to %0:0.1f x %1:0.1f mm.");
QString sEquivalentsPixels = QStringLiteral("Equivalents to %0:d x %1:d pixels.");
QString sBitmapSize = QStringLiteral("Bitmap size: %s");
QString sInvalidDimensions = QStringLiteral("Invalid dimensions.");
QString sCurrentScreenRes = QStringLiteral("Current screen resolution is %d dpi.");
QString sBitmapLimit16MB =
    QStringLiteral("Bitmap images are limited to 16MB in size on Windows 9x/Me based systems.\r"
                   "Please either reduce bitmap size, color depth or resolution to continue.");
QString sSaveError = QStringLiteral("Could not save %s.\rCheck for device full, write protection "
                                    "or\rmissing user privileges.");
QString sImageCreationError = QStringLiteral(
    "Unexpected error occurred during image creation.\r\rPossible reasons:\r   - Color format "
    "might not be supported for this graphic type.\r   - Windows 9x based systems have a bitmap "
    "limitation to 16MB.\r   - System resources might be too low to perform this "
    "operation.\r\rTry to use a different color depth and smaller bitmap size.");
QString sBitmapSaved = QStringLiteral("Bitmap successfully saved as %s\r\rSwitch to any other "
                                      "application and import\rthe image for further use.");
QString sBitmapCopied =
    QStringLiteral("Bitmap successfully copied to clipboard.\r\rSwitch to any other application "
                   "and use\r\"Paste\" out of \"Edit\" menu to retrieve bitmap.");
QString sBitmapExportInfo = QStringLiteral("Bitmap Export Information");

QRgb TransparentRgb(const TSaveOptionsPNG& APng) {
    return ToQColor(APng.TransparentColor & 0xFFFFFF).rgb() & 0xFFFFFF;
}

int ClampPixelFormatRow(int Row) {
    return std::clamp(Row, 0, int(ExportPixelFormats.size()) - 1);
}

int GetImagePixelFormatIndex(const TSaveOptionsImage& AOptions) {
    switch (AOptions.SelectedType) {
    case vifBMP:
        return ClampPixelFormatRow(AOptions.BMP.PixelFormat);
    case vifPNG:
        return ClampPixelFormatRow(AOptions.PNG.PixelFormat);
    default:
        return 4;
    }
}

TPixelFormat ExportPixelFormatOfRow(int Row) {
    return ExportPixelFormats[size_t(ClampPixelFormatRow(Row))].PixelFormat;
}

bool ReadBitmapSizeInfo(TBitmapSizeInfo& ASizeInfo, TUserRegistry& ARegistry) {
    if (!ARegistry.HasCurrentKey())
        return false;
    try {
        TBitmapSizeInfo s = ASizeInfo;
        const int units = ARegistry.DefReadInteger("ExpBmpDimUnits", StartBitmapSize.DimUnits);
        s.DimUnits = units == dimMM ? dimMM : dimPixels;
        s.Width = float(ARegistry.DefReadFloat("ExpBmpWidth", 300.0));
        s.Height = float(ARegistry.DefReadFloat("ExpBmpHeight", 200.0));
        s.Resolution = ARegistry.DefReadInteger("ExpBmpResolution", ScreenPixelsPerInch());
        s.FontScale = float(ARegistry.DefReadFloat("ExpBmpFontScale", 1.0));
        s.PixelFormat = ARegistry.DefReadInteger("ExpBmpPixelFormat", 3);
        ASizeInfo = s;
        return true;
    } catch (const ERegistryException&) {
        return false;
    }
}

bool WriteBitmapSizeInfo(const TBitmapSizeInfo& ASizeInfo, TUserRegistry& ARegistry) {
    if (!ARegistry.HasCurrentKey())
        return false;
    try {
        ARegistry.WriteInteger("ExpBmpDimUnits", ASizeInfo.DimUnits);
        ARegistry.WriteFloat("ExpBmpWidth", ASizeInfo.Width);
        ARegistry.WriteFloat("ExpBmpHeight", ASizeInfo.Height);
        ARegistry.WriteInteger("ExpBmpResolution", ASizeInfo.Resolution);
        ARegistry.WriteFloat("ExpBmpFontScale", ASizeInfo.FontScale);
        ARegistry.WriteInteger("ExpBmpPixelFormat", ASizeInfo.PixelFormat);
        return true;
    } catch (const ERegistryException&) {
        return false;
    }
}

bool ReadSaveOptionsImage(TSaveOptionsImage& AOptions, TUserRegistry& ARegistry) {
    if (!ARegistry.HasCurrentKey())
        return false;
    try {
        TSaveOptionsImage o = AOptions;
        o.JPG.Compression = ARegistry.DefReadInteger("jpgCompression", 95);
        o.JPG.Progressive = ARegistry.DefReadBool("jpgProgressive", true);
        o.JPG.GrayScale = ARegistry.DefReadBool("jpgGrayScale", false);
        o.BMP.PixelFormat = ARegistry.DefReadInteger("bmpPixelFormat", 3);
        o.BMP.GrayScale = ARegistry.DefReadBool("bmpGrayScale", false);
        o.PNG.PixelFormat = ARegistry.DefReadInteger("pngPixelFormat", 3);
        o.PNG.Compression = ARegistry.DefReadInteger("pngCompression", 7);
        o.PNG.Interlaced = ARegistry.DefReadBool("pngInterlaced", false);
        o.PNG.GrayScale = ARegistry.DefReadBool("pngGrayScale", false);
        o.PNG.Transparency = ARegistry.DefReadBool("pngTransparency", false);
        o.PNG.TransparentColor =
            TColor(ARegistry.DefReadInteger("pngTransparentColor", 0x6FC0FF)) & 0xFFFFFF;
        o.SelectedType = TValidImageFormat(std::clamp(
            ARegistry.DefReadInteger("imgDefault", StartImageOptions.SelectedType), 0, 2));
        AOptions = o;
        return true;
    } catch (const ERegistryException&) {
        return false;
    }
}

bool WriteSaveOptionsImage(const TSaveOptionsImage& AOptions, TUserRegistry& ARegistry) {
    if (!ARegistry.HasCurrentKey())
        return false;
    try {
        ARegistry.WriteInteger("jpgCompression", AOptions.JPG.Compression);
        ARegistry.WriteBool("jpgProgressive", AOptions.JPG.Progressive);
        ARegistry.WriteBool("jpgGrayScale", AOptions.JPG.GrayScale);
        ARegistry.WriteInteger("bmpPixelFormat", AOptions.BMP.PixelFormat);
        ARegistry.WriteBool("bmpGrayScale", AOptions.BMP.GrayScale);
        ARegistry.WriteInteger("pngPixelFormat", AOptions.PNG.PixelFormat);
        ARegistry.WriteInteger("pngCompression", AOptions.PNG.Compression);
        ARegistry.WriteBool("pngInterlaced", AOptions.PNG.Interlaced);
        ARegistry.WriteBool("pngGrayScale", AOptions.PNG.GrayScale);
        ARegistry.WriteBool("pngTransparency", AOptions.PNG.Transparency);
        ARegistry.WriteInteger("pngTransparentColor", int32_t(AOptions.PNG.TransparentColor));
        ARegistry.WriteInteger("imgDefault", AOptions.SelectedType);
        return true;
    } catch (const ERegistryException&) {
        return false;
    }
}

QString ImageFormatExt(TValidImageFormat AFormat) {
    switch (AFormat) {
    case vifJPG:
        return QStringLiteral(".jpg");
    case vifPNG:
        return QStringLiteral(".png");
    default:
        return QStringLiteral(".bmp");
    }
}

} // namespace korvex
