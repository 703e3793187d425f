#include "diagram/export/render_bitmap.h"

#include "lib/ui/parts/widgets/local_message_dlg.h"
#include "platform/canvas/painter_canvas.h"
#include "platform/imaging/quantiser.h"

#include <QPainter>

#include <cmath>
#include <exception>

namespace korvex {

const TBitmapIncludeOptions kContainerParts[7] = {
    boHeaderTop, boHeaderInfo, boHeaderLeft, boHeaderRight, boHeaderBot, boLegend, boComment};

TBitmapOptions GetContainerIncludeOptions(const IExportContainer& AContainer) {
    TBitmapOptions result = 0;
    if (AContainer.BorderStyle() != TBorderStyle::bsNone)
        result |= BitmapOption(boFrame);
    for (TBitmapIncludeOptions part : kContainerParts)
        if (AContainer.PartVisible(part))
            result |= BitmapOption(part);
    return result;
}

void ApplyIncludeOptions(IExportContainer& AContainer, TBitmapOptions AOptions) {
    if (AOptions == GetContainerIncludeOptions(AContainer))
        return;
    if (!HasBitmapOption(AOptions, boFrame))
        AContainer.SetBorderStyle(TBorderStyle::bsNone);
    else if (AContainer.BorderStyle() == TBorderStyle::bsNone)
        AContainer.SetBorderStyle(TBorderStyle::bsSingle);
    for (TBitmapIncludeOptions part : kContainerParts)
        AContainer.SetPartVisible(part, false);
    for (TBitmapIncludeOptions part : kContainerParts)
        if (HasBitmapOption(AOptions, part))
            AContainer.SetPartVisible(part, true);
}

void ShowImageCreationError() {
    LocalMessageDlg(sImageCreationError, dialogs::TMsgDlgType::mtError,
                    dialogs::TMsgDlgButtons{dialogs::TMsgDlgBtn::mbOK}, 0);
}

void ReduceBitmapColors(TBitmapRes& ABitmap, int Row) {
    if (Row != 1 && Row != 2)
        return;
    const bool transparent = ABitmap.Transparent();
    int fixedIndex = -1;
    ABitmap.Image() = imaging::QuantiseOctree(
        ABitmap.Image(), Row == 1 ? 16 : 256,
        transparent ? std::optional<QRgb>(ABitmap.TransparentColor()) : std::nullopt, &fixedIndex);
    if (transparent && fixedIndex >= 0)
        ABitmap.SetTransparentColor(ABitmap.Image().color(fixedIndex));
}

QSize ExportBitmapSize(const TBitmapSizeInfo& ASizeInfo) {
    int64_t w = 0, h = 0;
    if (ASizeInfo.DimUnits == dimMM) {
        w = std::llround(double(ASizeInfo.Width) * ASizeInfo.Resolution / 25.4);
        h = std::llround(ASizeInfo.Resolution * double(ASizeInfo.Height) / 25.4);
    } else {
        w = std::llround(double(ASizeInfo.Width));
        h = std::llround(double(ASizeInfo.Height));
    }
    if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX)
        return {};
    return QSize(int(w), int(h));
}

void PrepareExportBitmap(const TBitmapSizeInfo& ASizeInfo, TBitmapRes& ABitmap) {
    const int row = ClampPixelFormatRow(ASizeInfo.PixelFormat);
    const QSize size = ExportBitmapSize(ASizeInfo);
    ABitmap.SetPixelFormat(ExportPixelFormatOfRow(row));
    ABitmap.SetMonochrome(row == 0);
    // The drawing is always made in 32 bits and reduced afterwards.
    if (size.isEmpty() || !ABitmap.SetSize(size.width(), size.height()))
        throw std::bad_alloc();
    ABitmap.SetXPelsPerMeter(int(std::lround(ASizeInfo.Resolution / 0.0254)));
    ABitmap.SetYPelsPerMeter(ABitmap.XPelsPerMeter());
}

void PaintExportBitmap(TBitmapRes& ABitmap, const TBitmapSizeInfo& ASizeInfo,
                       TPainterCanvas& ACanvas, const std::function<void()>& ADraw) {
    const int row = ClampPixelFormatRow(ASizeInfo.PixelFormat);
    const QRgb background = ABitmap.Transparent() ? ABitmap.TransparentColor() : 0xFFFFFF;
    QPainter painter(&ABitmap.Image());
    painter.fillRect(0, 0, ABitmap.Image().width() + 1, ABitmap.Image().height() + 1,
                     QColor(background));
    ACanvas.Begin(&painter);
    // Few colours: no antialiased text, whose edge colours would take the palette.
    if (row <= 2)
        painter.setRenderHint(QPainter::TextAntialiasing, false);
    ADraw();
    ACanvas.End();
    painter.end();
    ReduceBitmapColors(ABitmap, row);
}

void PrintContainerForBitmap(IExportContainer& AContainer, const TBitmapSizeInfo& ASizeInfo,
                             TBitmapOptions AIncludeOptions, QSize ASize, bool AMonochrome,
                             bool ATransparent, TCanvas& ACanvas) {
    TTargetInfo target(tdBitmap, &ACanvas,
                       int(std::lround(ASizeInfo.Resolution * double(ASizeInfo.FontScale))));
    target.SetOutRect(QRect(QPoint(0, 0), ASize));
    target.SetIsMonochrome(AMonochrome);
    // A transparent picture keeps the transparent colour it was cleared to
    // as the background of every control: the controls draw their content
    // on it and leave their own background fill out.
    target.SetKeepBackground(ATransparent);
    ApplyIncludeOptions(AContainer, AIncludeOptions);
    AContainer.Print(target);
}

TContainerExportState::TContainerExportState(IExportContainer& AContainer)
    : FContainer(AContainer), FBorder(AContainer.BorderStyle()),
      FPrevious(GetContainerIncludeOptions(AContainer)) {}

TContainerExportState::~TContainerExportState() {
    ApplyIncludeOptions(FContainer, FPrevious);
    FContainer.SetBorderStyle(FBorder);
    if (FContainer.UpdateAfterClipboard())
        FContainer.Update();
}

bool RenderContainerToBitmap(IExportContainer& AContainer, const TBitmapSizeInfo& ASizeInfo,
                             TBitmapOptions AIncludeOptions, TBitmapRes& ABitmap) {
    bool ok = false;
    {
        const TContainerExportState restore(AContainer);
        try {
            PrepareExportBitmap(ASizeInfo, ABitmap);
            TPainterCanvas canvas;
            PaintExportBitmap(ABitmap, ASizeInfo, canvas, [&] {
                PrintContainerForBitmap(AContainer, ASizeInfo, AIncludeOptions,
                                        ABitmap.Image().size(), ABitmap.Monochrome(),
                                        ABitmap.Transparent(), canvas);
            });
            ok = true;
        } catch (const std::exception&) {
            ok = false;
        }
    }
    if (!ok)
        ShowImageCreationError();
    return ok;
}

} // namespace korvex
