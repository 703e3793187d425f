#include "platform/printer/qt_printer_backend.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <sys/mman.h>
#include <system_error>
#include <unistd.h>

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
    EndOutputFile();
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

QString TQtPrinterBackend::OutputFileName() const {
    return FDocument >= 0 ? FTarget : FPrinter->outputFileName();
}

void TQtPrinterBackend::SetOutputFileName(const QString& FileName) {
    FPrinter->setOutputFileName(FileName);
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
    const int document = ::memfd_create("korvex-print", MFD_CLOEXEC);
    if (document < 0) {
        DocumentFailed(
            sPrintFileNotWritable.arg(file, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    FTarget = file;
    FDocument = document;
    // The anonymous file, reopened by Qt through the process's own link to it.
    FPrinter->setOutputFileName(QStringLiteral("/proc/self/fd/%1").arg(document));
    return true;
}

QByteArray TQtPrinterBackend::EndOutputFile() {
    if (FDocument < 0)
        return {};
    FPrinter->setOutputFileName(FTarget);
    QByteArray bytes;
    const off_t size = ::lseek(FDocument, 0, SEEK_END);
    if (size > 0 && size < off_t(std::numeric_limits<int>::max())) {
        bytes.resize(qsizetype(size));
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n =
                ::pread(FDocument, bytes.data() + done, size_t(bytes.size() - done), off_t(done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += n;
        }
        if (done != bytes.size())
            bytes.clear();
    }
    ::close(FDocument);
    FDocument = -1;
    return bytes;
}

bool TQtPrinterBackend::BeginDoc() {
    if (FPainter.isActive()) {
        DocumentFailed(sPrinterDocumentOpen);
        return false;
    }
    if (IsPdfPrinter() && !PrepareOutputFile())
        return false;
    if (!FPainter.begin(FPrinter.get())) {
        EndOutputFile();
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
    const bool ended = FPainter.end() && FPrinter->printerState() != QPrinter::Error;
    const QByteArray document = EndOutputFile();
    if (!ended) {
        DocumentFailed(sPrintNotCompleted.arg(PrinterName()));
        return false;
    }
    if (!IsPdfPrinter()) {
        DocumentPrinted(QString());
        return true;
    }
    const QString file = FPrinter->outputFileName();
    // A document that Qt could not write whole (a full disk) lacks its end mark.
    if (!document.trimmed().endsWith("%%EOF")) {
        DocumentFailed(sPrintFileNotWritten.arg(file));
        return false;
    }
    DocumentPrinted(QFileInfo(file).absoluteFilePath(), document);
    return true;
}

void TQtPrinterBackend::Abort() {
    if (!FPainter.isActive())
        return;
    FPrinter->abort();
    FCanvas.End();
    FPainter.end();
    EndOutputFile();
    DocumentFailed(sPrintCancelled);
}

} // namespace korvex
