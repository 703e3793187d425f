#include "platform/printer/qt_printer_backend.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QStandardPaths>

#include <filesystem>
#include <system_error>

namespace korvex {

QString DefaultPdfFileName() {
    QString name = QCoreApplication::applicationName();
    if (name.isEmpty())
        name = QStringLiteral("print");
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(name + QStringLiteral(".pdf"));
}

TQtPrinterBackend::TQtPrinterBackend()
    : FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    // Without a CUPS printer Qt's printer has no name; the PDF printer stands in.
    if (QPrinterInfo::defaultPrinter().isNull() || FPrinter->printerName().isEmpty()) {
        FPrinter->setOutputFormat(QPrinter::PdfFormat);
        FPrinter->setOutputFileName(DefaultPdfFileName());
    }
}

TQtPrinterBackend::~TQtPrinterBackend() {
    if (FPainter.isActive())
        FPainter.end();
}

QString TQtPrinterBackend::PrinterName() const {
    if (IsPdfPrinter())
        return QStringLiteral("PDF");
    return FPrinter->printerName();
}

TPrinterCaps TQtPrinterBackend::Capabilities() const {
    TPrinterCaps caps;
    const QRect paper = FPrinter->paperRect(QPrinter::DevicePixel).toRect();
    const QRect page = FPrinter->pageRect(QPrinter::DevicePixel).toRect();
    caps.PaperPix = paper.size();
    caps.XPixelsPerInch = FPrinter->logicalDpiX();
    caps.YPixelsPerInch = FPrinter->logicalDpiY();
    caps.Printable = QRect(page.topLeft() - paper.topLeft(), page.size());
    caps.Landscape = FPrinter->pageLayout().orientation() == QPageLayout::Landscape;
    caps.BlackAndWhite = FPrinter->colorMode() == QPrinter::GrayScale;
    return caps;
}

void TQtPrinterBackend::SetLandscape(bool Value) {
    FPrinter->setPageOrientation(Value ? QPageLayout::Landscape : QPageLayout::Portrait);
}

bool TQtPrinterBackend::PrintDialog(TPrintDialogOptions& Options, bool& PrinterChanged) {
    const QString before = PrinterName();
    QPrintDialog dialog(FPrinter.get());
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, Options.PageNumbers);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, Options.PageNumbers);
    if (Options.PageNumbers) {
        dialog.setMinMax(Options.MinPage, Options.MaxPage);
        dialog.setFromTo(Options.FromPage, Options.ToPage);
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    PrinterChanged = PrinterName() != before;
    switch (dialog.printRange()) {
    case QAbstractPrintDialog::Selection:
        Options.Range = TPrintDialogOptions::prSelection;
        break;
    case QAbstractPrintDialog::PageRange:
        Options.Range = TPrintDialogOptions::prPageNums;
        Options.FromPage = dialog.fromPage();
        Options.ToPage = dialog.toPage();
        break;
    default:
        Options.Range = TPrintDialogOptions::prAllPages;
    }
    return true;
}

bool TQtPrinterBackend::PrepareOutputFile() {
    QString file = FPrinter->outputFileName();
    if (file.isEmpty()) {
        file = DefaultPdfFileName();
        FPrinter->setOutputFileName(file);
    }
    const QString folder = QFileInfo(file).absolutePath();
    std::error_code error;
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
    if (error || !QFileInfo(folder).isDir()) {
        DocumentFailed(sPrintFolderNotMade.arg(folder, error
                                                           ? QString::fromLocal8Bit(error.message())
                                                           : QStringLiteral("Not a folder")));
        return false;
    }
    // The PDF writer gives no reason when it cannot open its file: the file
    // is opened here first (without cutting an existing one) for the
    // system's reason.
    const bool existed = QFileInfo::exists(file);
    QFile probe(file);
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Append)) {
        DocumentFailed(sPrintFileNotWritable.arg(file, probe.errorString()));
        return false;
    }
    probe.close();
    if (!existed)
        probe.remove();
    return true;
}

bool TQtPrinterBackend::BeginDoc() {
    if (FPainter.isActive()) {
        DocumentFailed(sPrinterDocumentOpen);
        return false;
    }
    if (IsPdfPrinter() && !PrepareOutputFile())
        return false;
    if (!FPainter.begin(FPrinter.get())) {
        DocumentFailed(sPrinterRefusedDocument.arg(PrinterName()));
        return false;
    }
    FCanvas.Begin(&FPainter);
    return true;
}

bool TQtPrinterBackend::EndDoc() {
    if (!FPainter.isActive())
        return false;
    FCanvas.End();
    if (!FPainter.end() || FPrinter->printerState() == QPrinter::Error) {
        DocumentFailed(sPrintNotCompleted.arg(PrinterName()));
        return false;
    }
    if (!IsPdfPrinter()) {
        DocumentPrinted(QString());
        return true;
    }
    const QFileInfo written(FPrinter->outputFileName());
    if (!written.isFile() || written.size() == 0) {
        DocumentFailed(sPrintFileNotWritten.arg(written.filePath()));
        return false;
    }
    DocumentPrinted(written.absoluteFilePath());
    return true;
}

void TQtPrinterBackend::Abort() {
    if (!FPainter.isActive())
        return;
    FPrinter->abort();
    FCanvas.End();
    FPainter.end();
    DocumentFailed(sPrintCancelled);
}

} // namespace korvex
