// Printing the pages of the print settings window: the print dialog, the page
// range, the wait for the printer, and a result that says whether and where
// the document went.

#include "report/preview/window/fm_print_preview.h"

#include "diagram/controls/target_info.h"
#include "platform/dialogs/messages/message_service.h"
#include "platform/printer/printer_backend.h"
#include "platform/rtl/format.h"
#include "report/preview/window/print_preview_texts.h"
#include "report/preview/window/printed_document.h"

#include <QApplication>
#include <QLabel>
#include <QThread>

#include <algorithm>

namespace korvex {

bool TfmPrintPreview::PrintPages(bool WithDialog) {
    if (!CheckSize())
        return false;
    CountPages();
    IPrinterBackend& printer = Printer();
    TPrintDialogOptions options;
    if (FPrintPages.MaxPage > FPrintPages.MinPage) {
        options.PageNumbers = true;
        options.MinPage = FPrintPages.MinPage;
        options.MaxPage = FPrintPages.MaxPage;
        options.FromPage = FPrintPages.MinPage;
        options.ToPage = FPrintPages.MaxPage;
    }
    if (WithDialog) {
        bool changed = false;
        if (!printer.PrintDialog(options, changed)) {
            PaintPreview();
            return false;
        }
        if (changed) {
            ShowMessage(sPrinterChanged, dialogs::TMsgDlgType::mtInformation);
            ReadPrinterCaps();
            PaintPreview();
            return false;
        }
    }
    FIsPrinting = true;
    ReadPrinterCaps();
    if (printer.Printing()) {
        ShowMessage(sPrinterBusy, dialogs::TMsgDlgType::mtInformation);
        FIsPrinting = false;
        UpdateControls();
        return false;
    }
    BeginBusy(rtl::Format(sSendingData, {printer.PrinterName()}));
    PaintPreview();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TPrinterCaps caps = printer.Capabilities();
    FPrintRect = FSettings.PrintRect(true);
    TTargetInfo target(tdPrinter, &printer.Canvas(), caps.XPixelsPerInch);
    target.SetIsMonochrome(caps.BlackAndWhite);
    target.SetOutRect(FPrintRect);
    switch (options.Range) {
    case TPrintDialogOptions::prSelection:
        target.SetMinPrintPage(FPrintPages.CurrentPage);
        target.SetMaxPrintPage(FPrintPages.CurrentPage);
        break;
    case TPrintDialogOptions::prPageNums: {
        int from = std::clamp(options.FromPage, FPrintPages.MinPage, FPrintPages.MaxPage);
        int to = std::clamp(options.ToPage, FPrintPages.MinPage, FPrintPages.MaxPage);
        if (from > to)
            std::swap(from, to);
        target.SetMinPrintPage(from);
        target.SetMaxPrintPage(to);
        break;
    }
    default:
        target.SetMinPrintPage(FPrintPages.MinPage);
        target.SetMaxPrintPage(FPrintPages.MaxPage);
    }
    printer.ResetResult();
    if (FOnPrint)
        FOnPrint(FPreviewDialog, target);
    FStatus2->setText(rtl::Format(sPrinterPrinting, {printer.PrinterName()}));
    while (printer.Printing()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    QApplication::restoreOverrideCursor();
    // Done only when a document was completed; a print that did not start
    // or did not finish says why, and a document that went to a file says
    // where (also when the window closes after the print or is not shown).
    const TPrintResult result = printer.Result();
    // The PDF printer's document is written here, by the one writer of files.
    QString reason = result.Error.isEmpty() ? sPrintNotStarted : result.Error;
    if (!result.Printed || !WritePrintedDocument(result, reason)) {
        const QString text = rtl::Format(sPrintFailed, {reason});
        EndBusy(text, WithDialog);
        ShowMessage(text, dialogs::TMsgDlgType::mtError);
        return false;
    }
    if (result.FileName.isEmpty()) {
        EndBusy(sPrintingDone, WithDialog);
    } else {
        const QString text = rtl::Format(sPrintedToFile, {result.FileName});
        EndBusy(text, WithDialog);
        ShowMessage(text, dialogs::TMsgDlgType::mtInformation);
    }
    return true;
}

} // namespace korvex
