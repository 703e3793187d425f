#include "report/preview/pagesettings/page_settings.h"

#include "lib/settings/user_registry.h"
#include "platform/rtl/format.h"

#include <cmath>
#include <utility>

namespace korvex {

QString sLeftCaption = QStringLiteral("&Left [%s]:");
QString sTopCaption = QStringLiteral("&Top [%s]:");
QString sWidthCaption = QStringLiteral("&Width [%s]:");
// Alt+H belongs to the Help button; the height takes Alt+G as on the form.
QString sHeightCaption = QStringLiteral("Hei&ght [%s]:");
QString sMinimumWidth = QStringLiteral("Minimum width:");
QString sMinimumHeight = QStringLiteral("Minimum height:");

namespace {

constexpr float MMPerMil = 0.0254f;
// The margin that fitting leaves around the printed area, both sides together.
constexpr float FitMarginMM = 40;

float RoundMM(float Value) {
    return float(std::nearbyint(Value));
}

} // namespace

QString PrintRatioName(TPrintRatios Ratio) {
    switch (Ratio) {
    case prManual:
        return QStringLiteral("Manual");
    case pr025:
        return QStringLiteral("1 : 1/4");
    case pr05:
        return QStringLiteral("1 : 1/2");
    default:
        return QStringLiteral("1 : %1").arg(int(Ratio) - int(pr1) + 1);
    }
}

float PrintRatioFactor(TPrintRatios Ratio) {
    switch (Ratio) {
    case prManual:
        return 0;
    case pr025:
        return 0.25f;
    case pr05:
        return 0.5f;
    default:
        return float(int(Ratio) - int(pr1) + 1);
    }
}

QString PrinterUnitName(TPrinterUnits Units) {
    return Units == puInch ? QStringLiteral("mil") : QStringLiteral("mm");
}

QString FormatPrintLength(float MM, TPrinterUnits Units) {
    const long double value = Units == puInch ? (long double)MM / MMPerMil : MM;
    return rtl::FloatToStrF(value, rtl::TFloatFormat::ffGeneral, 5, 3);
}

bool ParsePrintLength(const QString& Text, TPrinterUnits Units, float& MM) {
    double value = 0;
    if (!rtl::TryStrToFloat(Text.trimmed(), value) || !std::isfinite(value))
        return false;
    MM = float(Units == puInch ? value * MMPerMil : value);
    return true;
}

void TPageSettings::SetDefaults(const TPrintInfoRecord& APrintInfo) {
    FPrintInfo = APrintInfo;
    if (FPrintInfo.WidthMM == 0)
        FPrintInfo.WidthMM = FPrintInfo.HeightMM;
}

void TPageSettings::SetPaper(const TPaperGeometry& APaper) {
    FPaper = APaper;
    const int xppi = std::max(1, APaper.XPixelsPerInch);
    const int yppi = std::max(1, APaper.YPixelsPerInch);
    FHorzSizeMM = float(APaper.PaperPix.width()) / float(xppi) * 25.4f;
    FVertSizeMM = float(APaper.PaperPix.height()) / float(yppi) * 25.4f;
    FXPixelPerMM = float(xppi) / 25.4f;
    FYPixelPerMM = float(yppi) / 25.4f;
}

void TPageSettings::SetFixBitmapSize(int ABmpWidthPix, int ABmpHeightPix) {
    if (ABmpWidthPix < 1 || ABmpHeightPix < 1) {
        FBmpAspectRatio = 0;
        FBmpWidth = 0;
        FBmpHeight = 0;
        return;
    }
    FBmpAspectRatio = float(ABmpHeightPix) / float(ABmpWidthPix);
    FBmpWidth = ABmpWidthPix;
    FBmpHeight = ABmpHeightPix;
    const bool areaTall = FPrintInfo.HeightMM > FPrintInfo.WidthMM;
    const bool pictureTall = ABmpHeightPix > ABmpWidthPix;
    if (areaTall != pictureTall)
        std::swap(FPrintInfo.WidthMM, FPrintInfo.HeightMM);
}

void TPageSettings::SetScale(int AScale) {
    FBmpScale = AScale >= 0 && AScale < PrintRatioCount ? TPrintRatios(AScale) : prManual;
    if (FBmpScale != prManual)
        FPrintInfo.FitOnPage = false;
}

void TPageSettings::CenterHorizontally() {
    FPrintInfo.LeftMM = (FHorzSizeMM - FPrintInfo.WidthMM) / 2;
}

void TPageSettings::CenterVertically() {
    FPrintInfo.TopMM = (FVertSizeMM - FPrintInfo.HeightMM) / 2;
}

void TPageSettings::Update() {
    TPrintInfoRecord& p = FPrintInfo;
    if (p.FitOnPage) {
        p.WidthMM = FHorzSizeMM - FitMarginMM;
        if (FixedRatio()) {
            p.HeightMM = FBmpAspectRatio * p.WidthMM;
            if (p.HeightMM > FVertSizeMM - FitMarginMM) {
                p.HeightMM = FVertSizeMM - FitMarginMM;
                p.WidthMM = p.HeightMM / FBmpAspectRatio;
            }
        } else {
            p.HeightMM = FVertSizeMM - FitMarginMM;
        }
    } else if (FixedRatio()) {
        if (FBmpScale != prManual) {
            // Both sides by the horizontal resolution, so the picture keeps its shape.
            const float factor = PrintRatioFactor(FBmpScale);
            p.WidthMM = float(FBmpWidth) * factor / FXPixelPerMM;
            p.HeightMM = float(FBmpHeight) * factor / FXPixelPerMM;
        } else {
            p.HeightMM = RoundMM(FBmpAspectRatio * p.WidthMM);
        }
    }
    if (p.CenterOnPage) {
        CenterHorizontally();
        CenterVertically();
    }
}

void TPageSettings::TypeWidth(float MM) {
    FPrintInfo.WidthMM = MM;
    if (FixedRatio())
        FPrintInfo.HeightMM = RoundMM(FBmpAspectRatio * MM);
}

void TPageSettings::TypeHeight(float MM) {
    FPrintInfo.HeightMM = MM;
    if (FixedRatio()) {
        FPrintInfo.WidthMM = MM / FBmpAspectRatio;
        if (FPrintInfo.CenterOnPage)
            CenterHorizontally();
    }
}

void TPageSettings::TypeLeft(float MM) {
    FPrintInfo.LeftMM = MM;
    if (FPrintInfo.CenterOnPage && !FPrintInfo.FitOnPage) {
        FPrintInfo.WidthMM = FHorzSizeMM - 2 * MM;
        if (FixedRatio())
            FPrintInfo.HeightMM = FBmpAspectRatio * FPrintInfo.WidthMM;
        CenterVertically();
    }
}

void TPageSettings::TypeTop(float MM) {
    FPrintInfo.TopMM = MM;
    if (FPrintInfo.CenterOnPage && !FPrintInfo.FitOnPage) {
        FPrintInfo.HeightMM = FVertSizeMM - 2 * MM;
        if (FixedRatio())
            FPrintInfo.WidthMM = FPrintInfo.HeightMM / FBmpAspectRatio;
        CenterHorizontally();
    }
}

void TPageSettings::SetCenterOnPage(bool Value) {
    FPrintInfo.CenterOnPage = Value;
}

void TPageSettings::SetFitOnPage(bool Value) {
    FPrintInfo.FitOnPage = Value;
    if (Value) {
        FPrintInfo.CenterOnPage = true;
        FBmpScale = prManual;
    }
}

void TPageSettings::OrientationChanged(bool PaperWasLandscape, bool Landscape) {
    if (PaperWasLandscape != Landscape && !FixedRatio())
        std::swap(FPrintInfo.WidthMM, FPrintInfo.HeightMM);
}

QRect TPageSettings::PrintRect(bool ForPrinting) const {
    const auto px = [](float MM, float PerMM) { return int(std::nearbyint(MM * PerMM)); };
    const TPrintInfoRecord& p = FPrintInfo;
    int left = px(p.LeftMM, FXPixelPerMM);
    int top = px(p.TopMM, FYPixelPerMM);
    int right = px(p.LeftMM + p.WidthMM, FXPixelPerMM);
    int bottom = px(p.TopMM + p.HeightMM, FYPixelPerMM);
    if (ForPrinting) {
        left -= FPaper.Printable.left();
        right -= FPaper.Printable.left();
        top -= FPaper.Printable.top();
        bottom -= FPaper.Printable.top();
    }
    // QRect holds inclusive edges; the area ends before right and bottom.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

bool TPageSettings::PositionEnabled() const {
    return !(FPrintInfo.CenterOnPage && FPrintInfo.FitOnPage);
}

bool TPageSettings::SizeEnabled() const {
    return !FPrintInfo.FitOnPage && (!FixedRatio() || FBmpScale == prManual);
}

QString TPageSettings::MinimumMessage(const QString& ACaption) const {
    return ACaption + QLatin1Char(' ') + FormatPrintLength(1, FPrintInfo.Units) + QLatin1Char(' ') +
           PrinterUnitName(FPrintInfo.Units) + QStringLiteral(" !");
}

bool ReadPrintSettings(TPrintInfoRecord& APrintInfo, int& AOrientation) {
    auto reg = TUserRegistry::CreateGeneral(QString(), false);
    if (!reg->OpenApplicationSubKey(TUserRegistry::TGeneralSubKey::kPrint, false))
        return false;
    TPrintInfoRecord p = APrintInfo;
    const TPrintInfoRecord defaults;
    try {
        AOrientation = reg->DefReadInteger(QStringLiteral("PrnOrientation"), AOrientation) == 1;
        p.HeightMM = float(reg->DefReadFloat(QStringLiteral("PrnHeightMM"), defaults.HeightMM));
        p.WidthMM = float(reg->DefReadFloat(QStringLiteral("PrnWidthMM"), defaults.WidthMM));
        p.LeftMM = float(reg->DefReadFloat(QStringLiteral("PrnLeftMM"), defaults.LeftMM));
        p.TopMM = float(reg->DefReadFloat(QStringLiteral("PrnTopMM"), defaults.TopMM));
        p.CenterOnPage = reg->DefReadBool(QStringLiteral("PrnCenterOnPage"), defaults.CenterOnPage);
        p.FitOnPage = reg->DefReadBool(QStringLiteral("PrnFitOnPage"), defaults.FitOnPage);
        p.Units =
            reg->DefReadInteger(QStringLiteral("PrnPrintUnits"), puMM) == puInch ? puInch : puMM;
    } catch (const ERegistryException&) {
        return false;
    }
    if (!std::isfinite(p.HeightMM) || !std::isfinite(p.WidthMM) || !std::isfinite(p.LeftMM) ||
        !std::isfinite(p.TopMM))
        return false;
    APrintInfo = p;
    return true;
}

bool WritePrintSettings(const TPrintInfoRecord& APrintInfo, int AOrientation) {
    auto reg = TUserRegistry::CreateGeneral(QString(), true);
    if (!reg->OpenApplicationSubKey(TUserRegistry::TGeneralSubKey::kPrint, true))
        return false;
    try {
        reg->WriteInteger(QStringLiteral("PrnOrientation"), AOrientation);
        reg->WriteFloat(QStringLiteral("PrnHeightMM"), APrintInfo.HeightMM);
        reg->WriteFloat(QStringLiteral("PrnWidthMM"), APrintInfo.WidthMM);
        reg->WriteFloat(QStringLiteral("PrnLeftMM"), APrintInfo.LeftMM);
        reg->WriteFloat(QStringLiteral("PrnTopMM"), APrintInfo.TopMM);
        reg->WriteBool(QStringLiteral("PrnCenterOnPage"), APrintInfo.CenterOnPage);
        reg->WriteBool(QStringLiteral("PrnFitOnPage"), APrintInfo.FitOnPage);
        reg->WriteInteger(QStringLiteral("PrnPrintUnits"), APrintInfo.Units);
    } catch (const ERegistryException&) {
        return false;
    }
    return true;
}

void TRepaintRequest::Request(uint32_t NowMs, uint32_t DelayMs) {
    FPending = true;
    FStart = NowMs;
    FDelay = DelayMs;
}

bool TRepaintRequest::Due(uint32_t NowMs) const {
    // Unsigned difference: right also across a wrap of the tick counter.
    return FPending && NowMs - FStart >= FDelay;
}

} // namespace korvex
