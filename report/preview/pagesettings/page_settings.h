#pragma once

// The page settings of a print: where on the paper the printed area lies and
// how large it is (millimetres, shown in mm or mil), fitted or centred, of
// free size or of a fixed picture's aspect ratio; the printed area in printer
// pixels; the eight stored values of the shared print settings; and the delay
// of a preview repaint. No windows: the print settings window shows and edits
// one TPageSettings.

#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>

namespace korvex {

enum TPrinterUnits { puMM, puInch };

struct TPrintInfoRecord {
    float HeightMM = 100;
    float WidthMM = 100;
    float LeftMM = 10;
    float TopMM = 10;
    bool CenterOnPage = true;
    bool FitOnPage = true;
    TPrinterUnits Units = puMM;
};

struct TPrintPageRecord {
    int MinPage = 1;
    int MaxPage = 1;
    int CurrentPage = 1;
};
using PPrintPageRecord = TPrintPageRecord*;

// Bitmap pixels to printer pixels.
enum TPrintRatios { prManual, pr025, pr05, pr1, pr2, pr3, pr4, pr5, pr6, pr7, pr8 };
inline constexpr int PrintRatioCount = 11;
// "Manual", "1 : 1/4", "1 : 1/2", "1 : 1", "1 : 2" ... "1 : 8".
QString PrintRatioName(TPrintRatios Ratio);
// 0.25, 0.5, 1, 2 ... 8; 0 for prManual.
float PrintRatioFactor(TPrintRatios Ratio);

enum TAutoPrintMode { apmManual, apmPrint, apmJPG, apmPrintHide, apmJPGHide };

// "mm" or "mil".
QString PrinterUnitName(TPrinterUnits Units);
// Millimetres in the unit, shown with five significant digits.
QString FormatPrintLength(float MM, TPrinterUnits Units);
// A text in the unit read as millimetres; False when it is not a number.
bool ParsePrintLength(const QString& Text, TPrinterUnits Units, float& MM);

// The paper of the printer: size, resolution and printable area in its pixels.
struct TPaperGeometry {
    QSize PaperPix;
    int XPixelsPerInch = 600;
    int YPixelsPerInch = 600;
    QRect Printable;
};

class TPageSettings {
public:
    // The settings (a width of 0 becomes the height).
    void SetDefaults(const TPrintInfoRecord& APrintInfo);
    const TPrintInfoRecord& Info() const { return FPrintInfo; }
    // The paper and resolution of the printer (its capabilities).
    void SetPaper(const TPaperGeometry& APaper);
    const TPaperGeometry& Paper() const { return FPaper; }
    float PaperWidthMM() const { return FHorzSizeMM; }
    float PaperHeightMM() const { return FVertSizeMM; }
    float XPixelPerMM() const { return FXPixelPerMM; }
    float YPixelPerMM() const { return FYPixelPerMM; }

    // A picture of fixed size (both at least 1): its aspect ratio is kept and
    // the printed area turned to the picture's orientation; else free size.
    void SetFixBitmapSize(int ABmpWidthPix, int ABmpHeightPix);
    float BmpAspectRatio() const { return FBmpAspectRatio; }
    int BmpWidth() const { return FBmpWidth; }
    int BmpHeight() const { return FBmpHeight; }
    bool FixedRatio() const { return FBmpAspectRatio != 0; }
    TPrintRatios Scale() const { return FBmpScale; }
    // A value outside the list becomes prManual; any ratio but prManual
    // switches fitting off.
    void SetScale(int AScale);

    // Recomputes size and position from fitting, ratio and centring.
    void Update();

    // What the user typed into the four edits (millimetres).
    void TypeWidth(float MM);
    void TypeHeight(float MM);
    void TypeLeft(float MM);
    void TypeTop(float MM);
    void SetCenterOnPage(bool Value);
    // Fitting on also centres and sets the ratio to prManual.
    void SetFitOnPage(bool Value);
    void SetUnits(TPrinterUnits Value) { FPrintInfo.Units = Value; }
    // The printer's orientation is changed to the chosen one: without a fixed
    // ratio width and height of the printed area are swapped.
    void OrientationChanged(bool PaperWasLandscape, bool Landscape);

    // The printed area in printer pixels; for printing less the offset of the
    // printable area (the printer's origin).
    QRect PrintRect(bool ForPrinting) const;
    // The edits' enabled states.
    bool PositionEnabled() const;
    bool SizeEnabled() const;
    bool CenterEnabled() const { return !FPrintInfo.FitOnPage; }
    // Texts of the four edits in the chosen unit.
    QString WidthText() const { return FormatPrintLength(FPrintInfo.WidthMM, FPrintInfo.Units); }
    QString HeightText() const { return FormatPrintLength(FPrintInfo.HeightMM, FPrintInfo.Units); }
    QString LeftText() const { return FormatPrintLength(FPrintInfo.LeftMM, FPrintInfo.Units); }
    QString TopText() const { return FormatPrintLength(FPrintInfo.TopMM, FPrintInfo.Units); }
    // The size check before printing and bitmap export: the messages of a
    // width (and, without a fixed ratio, a height) below 1 mm.
    bool WidthTooSmall() const { return FPrintInfo.WidthMM < 1; }
    bool HeightTooSmall() const { return !FixedRatio() && FPrintInfo.HeightMM < 1; }
    QString MinimumMessage(const QString& ACaption) const;

private:
    void CenterHorizontally();
    void CenterVertically();

    TPrintInfoRecord FPrintInfo;
    TPaperGeometry FPaper;
    float FHorzSizeMM = 210;
    float FVertSizeMM = 297;
    float FXPixelPerMM = 600 / 25.4f;
    float FYPixelPerMM = 600 / 25.4f;
    float FBmpAspectRatio = 0;
    int FBmpWidth = 0;
    int FBmpHeight = 0;
    TPrintRatios FBmpScale = prManual;
};

// The stored print settings ("Print Settings" of the shared settings): False
// (the record unchanged) when the key does not open. Orientation: 0 portrait,
// 1 landscape; a missing value keeps the one given.
bool ReadPrintSettings(TPrintInfoRecord& APrintInfo, int& AOrientation);
bool WritePrintSettings(const TPrintInfoRecord& APrintInfo, int AOrientation);

// A repaint asked for after a delay: due once the delay has passed since the
// request, on a millisecond tick counter that may wrap.
class TRepaintRequest {
public:
    void Request(uint32_t NowMs, uint32_t DelayMs);
    bool Pending() const { return FPending; }
    bool Due(uint32_t NowMs) const;
    void Clear() { FPending = false; }

private:
    bool FPending = false;
    uint32_t FStart = 0;
    uint32_t FDelay = 0;
};

// The window's texts.
extern QString sLeftCaption;
extern QString sTopCaption;
extern QString sWidthCaption;
extern QString sHeightCaption;
extern QString sMinimumWidth;
extern QString sMinimumHeight;

} // namespace korvex
