#pragma once

// The printer of Qt PrintSupport: the default CUPS printer, or, where none is
// installed, the PDF printer that makes each document a PDF file. The PDF
// printer writes no file under the chosen name itself: Qt's PDF writer draws
// into an anonymous file of this process (which no other can reach, and
// which a kill leaves nowhere), and the completed document goes with the
// result to the program, which writes it with its one writer of files.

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
    QString OutputFileName() const;
    void SetOutputFileName(const QString& FileName);
    QPrinter& QtPrinter() { return *FPrinter; }

private:
    // The PDF printer's folder is made when it is missing (a fresh account
    // has no documents folder) and Qt's PDF writer is pointed at a new
    // anonymous file; False with the reason in the result.
    bool PrepareOutputFile();
    // The anonymous file is closed and the chosen name given back to Qt's
    // printer; the document drawn there, or empty when it cannot be read.
    QByteArray EndOutputFile();

    std::unique_ptr<QPrinter> FPrinter;
    // The PDF printer's chosen file while a document is drawn into the
    // anonymous file FDocument (-1 when none).
    QString FTarget;
    int FDocument = -1;
    QPainter FPainter;
    TPainterCanvas FCanvas;
};

// The PDF printer's file name when no other is set: the program's name with
// ".pdf" in the user's documents folder (made at the first print when it is
// missing).
QString DefaultPdfFileName();

} // namespace korvex
