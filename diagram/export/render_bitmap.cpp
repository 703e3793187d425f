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

bool RenderContainerToBitmap(IExportContainer& AContainer, const TBitmapSizeInfo& ASizeInfo,
                             TBitmapOptions AIncludeOptions, TBitmapRes& ABitmap) {
    const TBorderStyle border = AContainer.BorderStyle();
    const int row = ClampPixelFormatRow(ASizeInfo.PixelFormat);
    const TPixelFormat format = ExportPixelFormatOfRow(row);
    int64_t w = 0, h = 0;
    if (ASizeInfo.DimUnits == dimMM) {
        w = std::llround(double(ASizeInfo.Width) * ASizeInfo.Resolution / 25.4);
        h = std::llround(ASizeInfo.Resolution * double(ASizeInfo.Height) / 25.4);
    } else {
        w = std::llround(double(ASizeInfo.Width));
        h = std::llround(double(ASizeInfo.Height));
    }
    const TBitmapOptions previous = GetContainerIncludeOptions(AContainer);
    bool ok = false;
    bool applied = false;
    try {
        ABitmap.SetPixelFormat(format);
        ABitmap.SetMonochrome(row == 0);
        // The drawing is always made in 32 bits and reduced afterwards.
        if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX || !ABitmap.SetSize(int(w), int(h)))
            throw std::bad_alloc();
        ABitmap.SetXPelsPerMeter(int(std::lround(ASizeInfo.Resolution / 0.0254)));
        ABitmap.SetYPelsPerMeter(ABitmap.XPelsPerMeter());
        const bool transparent = ABitmap.Transparent();
        const QRgb background = transparent ? ABitmap.TransparentColor() : 0xFFFFFF;
        QPainter painter(&ABitmap.Image());
        painter.fillRect(0, 0, int(w) + 1, int(h) + 1, QColor(QRgb(background)));
        TPainterCanvas canvas;
        canvas.Begin(&painter);
        // Few colours: no antialiased text, whose edge colours would take the palette.
        if (row <= 2)
            painter.setRenderHint(QPainter::TextAntialiasing, false);
        TTargetInfo target(tdBitmap, &canvas,
                           int(std::lround(ASizeInfo.Resolution * double(ASizeInfo.FontScale))));
        target.SetOutRect(QRect(0, 0, int(w), int(h)));
        target.SetIsMonochrome(ABitmap.Monochrome());
        // A transparent picture keeps the transparent colour it was cleared to
        // as the background of every control: the controls draw their content
        // on it and leave their own background fill out.
        target.SetKeepBackground(transparent);
        applied = true;
        ApplyIncludeOptions(AContainer, AIncludeOptions);
        AContainer.Print(target);
        canvas.End();
        painter.end();
        ReduceBitmapColors(ABitmap, row);
        ok = true;
    } catch (const std::exception&) {
        ok = false;
    }
    if (applied)
        ApplyIncludeOptions(AContainer, previous);
    AContainer.SetBorderStyle(border);
    if (AContainer.UpdateAfterClipboard())
        AContainer.Update();
    if (!ok)
        ShowImageCreationError();
    return ok;
}

} // namespace korvex
