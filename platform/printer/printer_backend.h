#pragma once

// The printer of the suite: what the print settings ask of the installed
// printer (paper, resolution, printable area, orientation, colours, busy
// state), its print dialog and one document of pages drawn on its canvas.
// Windows print through Printer(); tests put a fake printer in its place.

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>

namespace korvex {

class TCanvas;

// The page geometry of the printer in its device pixels.
struct TPrinterCaps {
    QSize PaperPix; // physical paper width and height
    int XPixelsPerInch = 0;
    int YPixelsPerInch = 0;
    QRect Printable; // the printable area on the paper (offset and size)
    bool Landscape = false;
    bool BlackAndWhite = false;
};

// What the print dialog offers and what the user chose there.
struct TPrintDialogOptions {
    int MinPage = 0;
    int MaxPage = 0;
    int FromPage = 0;
    int ToPage = 0;
    bool PageNumbers = false; // page numbers are offered (more than one page)
    enum TRange { prAllPages, prSelection, prPageNums } Range = prAllPages;
};

// What became of the documents of one print: whether a document was
// completed, why one did not start or was not completed, and the file a
// completed document went to.
struct TPrintResult {
    bool Printed = false;
    // The reason of the last failure, in the system's words; empty when none.
    QString Error;
    // The file of the completed document (the PDF printer); empty on paper.
    QString FileName;
    // The PDF printer's document, which the printer writes into no file of
    // its own: the program puts it under FileName with its writer of files.
    QByteArray Document;
};

class IPrinterBackend {
public:
    virtual ~IPrinterBackend() = default;

    // A printer is installed (the PDF printer always is).
    virtual bool Installed() const = 0;
    // The printer can be asked for its capabilities (a device context exists).
    virtual bool HasDeviceContext() const = 0;
    virtual QString PrinterName() const = 0;
    virtual TPrinterCaps Capabilities() const = 0;
    virtual void SetLandscape(bool Value) = 0;
    // A document is being printed.
    virtual bool Printing() const = 0;
    virtual void SetTitle(const QString& Title) = 0;

    // The print dialog; False on Cancel. PrinterChanged tells that the user
    // chose another printer there.
    virtual bool PrintDialog(TPrintDialogOptions& Options, bool& PrinterChanged) = 0;

    // The printer's canvas: it measures at all times and draws between
    // BeginDoc and EndDoc.
    virtual TCanvas& Canvas() = 0;
    // Starts the document on the first page; False when the printer refuses
    // (the result tells why).
    virtual bool BeginDoc() = 0;
    virtual void NewPage() = 0;
    // Ends the document; False when it was not completed (the result tells why).
    virtual bool EndDoc() = 0;
    virtual void Abort() = 0;

    // The outcome of the documents since the last ResetResult: a print asks
    // it after its pages were drawn, so that a document that did not start
    // or did not finish is never reported as printed.
    const TPrintResult& Result() const { return FResult; }
    void ResetResult() { FResult = TPrintResult(); }

protected:
    void DocumentFailed(const QString& Reason) {
        FResult.Printed = false;
        FResult.Error = Reason;
    }
    void DocumentPrinted(const QString& FileName, const QByteArray& Document = QByteArray()) {
        FResult.Printed = true;
        FResult.FileName = FileName;
        FResult.Document = Document;
    }

private:
    TPrintResult FResult;
};

// The reasons of a print that failed.
extern QString sPrinterRefusedDocument;
extern QString sPrinterDocumentOpen;
extern QString sPrintCancelled;
extern QString sPrintNotCompleted;
extern QString sPrintFolderNotMade;
extern QString sPrintFileNotWritable;
extern QString sPrintFileNotWritten;

// The printer of the program: the one set by SetPrinterBackend, else the Qt
// printer of the process.
IPrinterBackend& Printer();
// A printer in place of the Qt one (not owned); nullptr restores the Qt one.
void SetPrinterBackend(IPrinterBackend* Backend);

} // namespace korvex
