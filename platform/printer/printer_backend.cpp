#include "platform/printer/printer_backend.h"

#include "platform/printer/qt_printer_backend.h"

#include <memory>

namespace korvex {

QString sPrinterRefusedDocument = QStringLiteral("The printer \"%1\" did not accept the document.");
QString sPrinterDocumentOpen = QStringLiteral("The printer is busy with another document.");
QString sPrintCancelled = QStringLiteral("Printing was cancelled.");
QString sPrintNotCompleted = QStringLiteral("The printer \"%1\" did not complete the document.");
QString sPrintFolderNotMade = QStringLiteral("Cannot create the folder \"%1\": %2");
QString sPrintFileNotWritable = QStringLiteral("Cannot write the file \"%1\": %2");
QString sPrintFileNotWritten = QStringLiteral("The file \"%1\" was not written.");

namespace {
IPrinterBackend* GBackend = nullptr;
} // namespace

IPrinterBackend& Printer() {
    if (GBackend)
        return *GBackend;
    static TQtPrinterBackend qtPrinter;
    return qtPrinter;
}

void SetPrinterBackend(IPrinterBackend* Backend) {
    GBackend = Backend;
}

} // namespace korvex
