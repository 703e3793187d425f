#pragma once

// The printer of Qt PrintSupport: the default CUPS printer, or, where none is
// installed, the PDF printer that writes each document into a PDF file.

#include "platform/canvas/painter_canvas.h"
#include "platform/printer/printer_backend.h"

#include <QPainter>
#include <QPrinter>

#include <memory>

namespace korvex {

class TQtPrinterBackend : public IPrinterBackend {
public:
    TQtPrinterBackend();
    ~TQtPrinterBackend() override;

    bool Installed() const override { return true; }
    bool HasDeviceContext() const override { return FPrinter->isValid(); }
    QString PrinterName() const override;
    TPrinterCaps Capabilities() const override;
    void SetLandscape(bool Value) override;
    bool Printing() const override { return FPrinter->printerState() == QPrinter::Active; }
    void SetTitle(const QString& Title) override { FPrinter->setDocName(Title); }
    bool PrintDialog(TPrintDialogOptions& Options, bool& PrinterChanged) override;
    TCanvas& Canvas() override { return FCanvas; }
    bool BeginDoc() override;
    void NewPage() override { FPrinter->newPage(); }
    bool EndDoc() override;
    void Abort() override;

    // The PDF printer's file (the PDF printer only).
    bool IsPdfPrinter() const { return FPrinter->outputFormat() == QPrinter::PdfFormat; }
    QString OutputFileName() const { return FPrinter->outputFileName(); }
    void SetOutputFileName(const QString& FileName) { FPrinter->setOutputFileName(FileName); }
    QPrinter& QtPrinter() { return *FPrinter; }

private:
    // The PDF printer's file can be written: its folder is made when it is
    // missing (a fresh account has no documents folder); False with the
    // reason in the result.
    bool PrepareOutputFile();

    std::unique_ptr<QPrinter> FPrinter;
    QPainter FPainter;
    TPainterCanvas FCanvas;
};

// The PDF printer's file name when no other is set: the program's name with
// ".pdf" in the user's documents folder (made at the first print when it is
// missing).
QString DefaultPdfFileName();

} // namespace korvex
