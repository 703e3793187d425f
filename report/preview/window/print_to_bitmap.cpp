// The pages of the print settings window as pictures: one bitmap per page,
// saved as BMP, JPG or PNG files or (a single page) copied to the clipboard.

#include "report/preview/window/fm_print_preview.h"

#include "diagram/controls/target_info.h"
#include "diagram/export/bitmap_clipboard.h"
#include "diagram/export/bitmap_res.h"
#include "diagram/export/render_bitmap.h"
#include "diagram/export/save_dialog_image.h"
#include "platform/canvas/painter_canvas.h"
#include "platform/printer/printer_backend.h"
#include "report/preview/window/fm_bitmap_setup.h"
#include "report/preview/window/page_bitmap.h"
#include "report/preview/window/print_preview_texts.h"
#include "report/wait/select_option_dialog.h"

#include <QApplication>
#include <QFileInfo>
#include <QPainter>

#include <cmath>

namespace korvex {

bool TfmPrintPreview::PrintToBitmap(bool AAutomatic, const QString& AFileName) {
    if (!CheckSize())
        return false;
    CountPages();
    const bool multiPage = FPrintPages.MaxPage - FPrintPages.MinPage > 0;
    int source = 0;
    if (!AAutomatic && !SelectOptionDialog(sExportSizeInit, sSelectSizeSource,
                                           {sSizeFromLastUsed, sSizeFromPrintSettings}, source))
        return false;
    TBitmapSizeInfo size;
    LoadPrintBitmapSize(size);
    if (!AAutomatic && source == 1) {
        size.DimUnits = dimMM;
        size.Resolution = FSettings.Paper().XPixelsPerInch;
        size.FontScale = 1.0f;
        size.Width = FSettings.Info().WidthMM;
        size.Height = FSettings.Info().HeightMM;
        size.PixelFormat = FIsBWPrinter ? 0 : 4;
    }
    bool toFile = true;
    TSaveOptionsImage options = FSaveOptions;
    if (!AAutomatic) {
        TfmBitmapSetup setup(this);
        ApplySaveFilter();
        FSaveDialog->SetFileName(LastPictureName());
        FSaveDialog->SetInitialDir(QFileInfo(LastPictureName()).path());
        FSaveDialog->SetFilterIndex(int(FSaveOptions.SelectedType) + 1);
        if (!setup.Execute(sPrintToBitmap, size, toFile, !multiPage, FSaveDialog, FSaveOptions))
            return false;
        SavePrintBitmapSize(size);
        SavePrintImageOptions(FSaveOptions);
        options = FSaveOptions;
        if (toFile)
            LastPictureFileName = FSaveDialog->FileName();
        else
            options.SelectedType = vifBMP; // the clipboard takes a bitmap
    } else {
        FSaveDialog->SetFileName(AFileName);
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    BeginBusy(sBuildingBitmap);
    FIsPrinting = true;
    UpdateControls();

    const int row = ClampPixelFormatRow(size.PixelFormat);
    const TPixelFormat target = ExportPixelFormatOfRow(row);
    const TPixelFormat drawing = target == pf4bit || target == pf8bit ? pf24bit : target;
    TBitmapRes work;
    TBitmapRes blank;
    work.SetMonochrome(row == 0);
    work.SetPixelFormat(drawing);
    const QSize pixels = PageBitmapSize(size);
    bool ok = !pixels.isEmpty() && work.SetSize(pixels.width(), pixels.height());
    if (!ok)
        ShowImageCreationError();
    if (ok) {
        const int pelsPerMeter = int(std::nearbyint(size.Resolution / 0.0254));
        work.SetXPelsPerMeter(pelsPerMeter);
        work.SetYPelsPerMeter(pelsPerMeter);
        StatusMessage(sPaintingBitmap);
        QCoreApplication::processEvents();
        const QString ext = QStringLiteral(".") + QFileInfo(FSaveDialog->FileName()).suffix();
        QRgb background = 0xFFFFFF;
        if (options.SelectedType == vifPNG && options.PNG.Transparency) {
            work.SetTransparent(true);
            work.SetTransparentColor(TransparentRgb(options.PNG));
            background = work.TransparentColor();
        }
        work.Image().fill(QColor(QRgb(background)));
        blank.Assign(work);
        for (int page = FPrintPages.MinPage; page <= FPrintPages.MaxPage; ++page) {
            work.Assign(blank);
            QString fileName = PageFileName(FSaveDialog->FileName(), ext, page, multiPage);
            {
                QPainter painter(&work.Image());
                if (row <= 2)
                    painter.setRenderHint(QPainter::TextAntialiasing, false);
                TPainterCanvas canvas;
                canvas.Begin(&painter);
                TTargetInfo info(tdBitmap, &canvas,
                                 int(std::nearbyint(size.Resolution * double(size.FontScale))));
                info.SetOutRect(QRect(QPoint(0, 0), pixels));
                info.SetIsMonochrome(work.Monochrome());
                info.SetKeepBackground(work.Transparent());
                info.SetMinPrintPage(page);
                info.SetMaxPrintPage(page);
                if (FOnBitmapPaint)
                    FOnBitmapPaint(FPreviewDialog, info);
                canvas.End();
            }
            if (drawing != target) {
                StatusMessage(sConvertingColors);
                ReduceBitmapColors(work, row);
                work.SetPixelFormat(target);
            }
            if (toFile) {
                StatusMessage(sSavingBitmap);
                QCoreApplication::processEvents();
                if (!work.SaveAsImageFile(fileName, options)) {
                    ShowSaveError(fileName);
                    ok = false;
                    break;
                }
                if (!AAutomatic && !multiPage)
                    ShowExportInfoDialog(fileName, true);
            } else {
                StatusMessage(sCopyingBitmap);
                QCoreApplication::processEvents();
                work.CopyToClipboard();
                ShowExportInfoDialog(QString(), true);
            }
        }
    }
    QApplication::restoreOverrideCursor();
    EndBusy(sBitmapCompleted, !AAutomatic);
    QCoreApplication::processEvents();
    return ok;
}

} // namespace korvex
