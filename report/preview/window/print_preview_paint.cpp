// The preview of the print settings window: the current page painted on a
// picture of the paper, repainted once a change has settled, and the page
// number in the status line.

#include "report/preview/window/fm_print_preview.h"

#include "diagram/controls/target_info.h"
#include "lib/ui/core/tick_clock.h"
#include "platform/canvas/painter_canvas.h"
#include "platform/rtl/format.h"
#include "report/preview/window/print_preview_texts.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace korvex {

uint32_t TfmPrintPreview::Now() const {
    return (FClock ? *FClock : SystemTickClock()).TickCount();
}

void TfmPrintPreview::RequestRepaint(uint32_t DelayMs) {
    FRedraw.Request(Now(), DelayMs);
}

void TfmPrintPreview::TimeOutTimer() {
    if (FRedraw.Due(Now()))
        PaintPreview();
}

void TfmPrintPreview::UpdatePageDisplay() {
    FStatus1->setText(rtl::Format(sPageOf, {FPrintPages.CurrentPage, FPrintPages.MaxPage}));
    const bool arrows = FPrintPages.MaxPage >= 2;
    if (arrows) {
        const QSignalBlocker block(FUpDown);
        FUpDown->setRange(1, FPrintPages.MaxPage);
        FUpDown->setValue(FPrintPages.CurrentPage);
    }
    FUpDown->setVisible(arrows);
    FStatus1->setMinimumWidth(
        FStatus1->fontMetrics().horizontalAdvance(FStatus1->text() + QLatin1Char('0')) + 4);
}

void TfmPrintPreview::PaintPreview() {
    if (FPreviewDisable > 0)
        return;
    UpdatePageDisplay();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TPaperGeometry& paper = FSettings.Paper();
    const QSize panel = FScrollBox->size();
    const double zoom = FUserScale == 3 ? 0.5 : FUserScale == 2 ? 0.75 : 1.0;
    const auto scaleFor = [&](int Border) {
        const double sx = double(paper.PaperPix.width()) / std::max(1, panel.width() - Border);
        const double sy = double(paper.PaperPix.height()) / std::max(1, panel.height() - Border);
        return std::max(sx, sy) * zoom;
    };
    const double s = scaleFor(8);
    const double sPicture = scaleFor(4);
    const QSize picture(std::max(1, int(paper.PaperPix.width() / sPicture)),
                        std::max(1, int(paper.PaperPix.height() / sPicture)));
    QImage image(picture, QImage::Format_RGB32);
    image.fill(FScrollBox->palette().color(QPalette::Window));
    {
        QPainter painter(&image);
        const QSize paperSize(int(paper.PaperPix.width() / s), int(paper.PaperPix.height() / s));
        painter.fillRect(QRect(QPoint(4, 4), paperSize), Qt::black);
        painter.fillRect(QRect(QPoint(0, 0), paperSize), palette().color(QPalette::Button));
        painter.setPen(Qt::black);
        painter.drawRect(QRect(QPoint(0, 0), paperSize - QSize(1, 1)));
        const QRect printable = paper.Printable;
        painter.fillRect(QRect(int(printable.x() / s), int(printable.y() / s),
                               int(printable.width() / s), int(printable.height() / s)),
                         Qt::white);
        const TPrintInfoRecord& info = FSettings.Info();
        if (FOnPreviewPaint && info.WidthMM >= 1 && info.HeightMM >= 1) {
            TPainterCanvas canvas;
            canvas.Begin(&painter);
            const QRect area = FSettings.PrintRect(false);
            if (FUseViewportPreview) {
                TTargetInfo target(tdPreview, &canvas, paper.XPixelsPerInch);
                target.SetIsMonochrome(FIsBWPrinter);
                target.SetMinPrintPage(FPrintPages.CurrentPage);
                target.SetMaxPrintPage(FPrintPages.CurrentPage);
                target.SetOutRect(area);
                const int view = std::max(1, int(std::nearbyint(area.width() / s)));
                target.SetWindowViewPort(area.width(), area.width(), view, view);
                FOnPreviewPaint(FPreviewDialog, target);
            } else {
                const int ppi = std::max(1, int(std::nearbyint(paper.XPixelsPerInch / s)));
                TTargetInfo target(tdPreview, &canvas, ppi);
                target.SetIsMonochrome(FIsBWPrinter);
                target.SetMinPrintPage(FPrintPages.CurrentPage);
                target.SetMaxPrintPage(FPrintPages.CurrentPage);
                target.SetOutRect(QRect(int(area.x() / s), int(area.y() / s), int(area.width() / s),
                                        int(area.height() / s)));
                FOnPreviewPaint(FPreviewDialog, target);
            }
            canvas.End();
        }
    }
    const TPrintInfoRecord& info = FSettings.Info();
    FPreviewImage->setVisible(info.WidthMM >= 1 && info.HeightMM >= 1);
    FPreviewImage->setPixmap(QPixmap::fromImage(image));
    FPreviewImage->resize(picture);
    ++FPreviewPaints;
    UpdatePageDisplay();
    FRedraw.Clear();
    QApplication::restoreOverrideCursor();
}

void TfmPrintPreview::CountPages() {
    if (!FOnPreviewPaint || FPreviewPaints > 0)
        return;
    TPainterCanvas canvas;
    TTargetInfo target(tdPreview, &canvas, FSettings.Paper().XPixelsPerInch);
    target.SetOutRect(FSettings.PrintRect(false));
    target.SetMinPrintPage(FPrintPages.CurrentPage);
    target.SetMaxPrintPage(FPrintPages.CurrentPage);
    FOnPreviewPaint(FPreviewDialog, target);
}

} // namespace korvex
