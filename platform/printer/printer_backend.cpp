#include "platform/printer/printer_backend.h"

#include "platform/printer/qt_printer_backend.h"

#include <memory>

namespace korvex {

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
