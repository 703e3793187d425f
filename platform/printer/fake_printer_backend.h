#pragma once

// A printer for tests: capabilities and the answers of its print dialog are
// set by the test, and every document is recorded on a recording canvas with
// the call index at which each page starts.

#include "platform/canvas/recording_canvas.h"
#include "platform/printer/printer_backend.h"

#include <QList>

namespace korvex {

class TFakePrinterBackend : public IPrinterBackend {
public:
    TFakePrinterBackend();

    bool Installed() const override { return FInstalled; }
    bool HasDeviceContext() const override { return FHasDeviceContext; }
    QString PrinterName() const override { return FName; }
    TPrinterCaps Capabilities() const override { return FCaps; }
    void SetLandscape(bool Value) override;
    bool Printing() const override { return FBusy || FInDoc; }
    void SetTitle(const QString& Title) override { FTitle = Title; }
    bool PrintDialog(TPrintDialogOptions& Options, bool& PrinterChanged) override;
    TCanvas& Canvas() override { return FCanvas; }
    bool BeginDoc() override;
    void NewPage() override;
    bool EndDoc() override;
    void Abort() override;

    // A4 portrait at that resolution, the printable area 5 mm inside the
    // paper (rounded to pixels).
    static TPrinterCaps A4(int PixelsPerInch);

    // The texts drawn on page Page (1-based) of the last document.
    QStringList PageTexts(int Page) const;
    int PageCount() const { return int(FPageStarts.size()); }

    bool FInstalled = true;
    bool FHasDeviceContext = true;
    QString FName = QStringLiteral("Fake Printer");
    TPrinterCaps FCaps;
    // Printing already (another job).
    bool FBusy = false;
    QString FTitle;
    int FDocuments = 0;
    int FAborts = 0;
    // The print dialog's answer: Accept, the range chosen, another printer.
    bool FDialogAccept = true;
    TPrintDialogOptions::TRange FDialogRange = TPrintDialogOptions::prAllPages;
    int FDialogFrom = 0;
    int FDialogTo = 0;
    bool FDialogChangesPrinter = false;
    // A printer that refuses documents with this reason (none when empty),
    // one that does not complete them, and the file a completed document
    // goes to (a printer on paper has none).
    QString FRefuseReason;
    bool FEndFails = false;
    QString FOutputFile;
    TPrintDialogOptions FLastDialog;
    int FDialogs = 0;
    TRecordingCanvas FCanvas;

private:
    bool FInDoc = false;
    QList<int> FPageStarts;
};

} // namespace korvex
