// The printer's capabilities in the print settings window: the paper, its
// printable area and resolution, black-and-white, and the orientation.

#include "report/preview/window/fm_print_preview.h"

#include "platform/dialogs/messages/message_service.h"
#include "platform/printer/printer_backend.h"
#include "report/preview/window/print_preview_texts.h"

namespace korvex {

void TfmPrintPreview::ReadPrinterCaps() {
    if (FIsPrintPrepare)
        return;
    FIsPrintPrepare = true;
    IPrinterBackend& printer = Printer();
    if (printer.HasDeviceContext()) {
        const TPrinterCaps caps = printer.Capabilities();
        FIsBWPrinter = caps.BlackAndWhite;
        TPaperGeometry paper;
        paper.PaperPix = caps.PaperPix;
        paper.XPixelsPerInch = caps.XPixelsPerInch;
        paper.YPixelsPerInch = caps.YPixelsPerInch;
        paper.Printable = caps.Printable;
        FSettings.SetPaper(paper);
        const bool wide = caps.PaperPix.width() > caps.PaperPix.height();
        const bool tall = caps.PaperPix.height() > caps.PaperPix.width();
        if ((wide && !caps.Landscape) || (tall && caps.Landscape))
            ShowMessage(sPageSizeMismatch, dialogs::TMsgDlgType::mtError);
    }
    FIsPrintPrepare = false;
    UpdateControls();
}

void TfmPrintPreview::OrientationClick(bool Landscape) {
    IPrinterBackend& printer = Printer();
    if (!printer.HasDeviceContext())
        return;
    FSettings.OrientationChanged(printer.Capabilities().Landscape, Landscape);
    printer.SetLandscape(Landscape);
    ReadPrinterCaps();
    PaintPreview();
}

} // namespace korvex
