#include "platform/printer/fake_printer_backend.h"

#include <cmath>
#include <utility>

namespace korvex {

TFakePrinterBackend::TFakePrinterBackend() : FCaps(A4(600)) {}

TPrinterCaps TFakePrinterBackend::A4(int PixelsPerInch) {
    const auto pix = [PixelsPerInch](double MM) {
        return int(std::nearbyint(MM * PixelsPerInch / 25.4));
    };
    TPrinterCaps caps;
    caps.PaperPix = QSize(pix(210), pix(297));
    caps.XPixelsPerInch = PixelsPerInch;
    caps.YPixelsPerInch = PixelsPerInch;
    caps.Printable = QRect(pix(5), pix(5), pix(200), pix(287));
    return caps;
}

void TFakePrinterBackend::SetLandscape(bool Value) {
    if (Value == FCaps.Landscape)
        return;
    FCaps.Landscape = Value;
    FCaps.PaperPix.transpose();
    FCaps.Printable = QRect(FCaps.Printable.y(), FCaps.Printable.x(), FCaps.Printable.height(),
                            FCaps.Printable.width());
}

bool TFakePrinterBackend::PrintDialog(TPrintDialogOptions& Options, bool& PrinterChanged) {
    ++FDialogs;
    FLastDialog = Options;
    if (!FDialogAccept)
        return false;
    Options.Range = FDialogRange;
    if (FDialogRange == TPrintDialogOptions::prPageNums) {
        Options.FromPage = FDialogFrom;
        Options.ToPage = FDialogTo;
    }
    PrinterChanged = FDialogChangesPrinter;
    if (FDialogChangesPrinter)
        FName += QStringLiteral(" 2");
    return true;
}

bool TFakePrinterBackend::BeginDoc() {
    if (FInDoc || FBusy) {
        DocumentFailed(sPrinterDocumentOpen);
        return false;
    }
    if (!FRefuseReason.isEmpty()) {
        DocumentFailed(FRefuseReason);
        return false;
    }
    FInDoc = true;
    ++FDocuments;
    FCanvas.Calls.clear();
    FPageStarts = {0};
    return true;
}

void TFakePrinterBackend::NewPage() {
    if (FInDoc)
        FPageStarts.append(int(FCanvas.Calls.size()));
}

bool TFakePrinterBackend::EndDoc() {
    if (!FInDoc)
        return false;
    FInDoc = false;
    if (FEndFails) {
        DocumentFailed(sPrintNotCompleted.arg(FName));
        return false;
    }
    DocumentPrinted(FOutputFile);
    return true;
}

void TFakePrinterBackend::Abort() {
    ++FAborts;
    FInDoc = false;
    DocumentFailed(sPrintCancelled);
}

QStringList TFakePrinterBackend::PageTexts(int Page) const {
    QStringList texts;
    if (Page < 1 || Page > FPageStarts.size())
        return texts;
    const int from = FPageStarts[Page - 1];
    const int to = Page < FPageStarts.size() ? FPageStarts[Page] : int(FCanvas.Calls.size());
    for (int i = from; i < to; ++i)
        if (FCanvas.Calls[i].Op == QLatin1String("TextOut"))
            texts << FCanvas.Calls[i].Text;
    return texts;
}

} // namespace korvex
