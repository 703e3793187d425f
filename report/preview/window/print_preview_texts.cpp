#include "report/preview/window/print_preview_texts.h"

namespace korvex {

QString sPageOf = QStringLiteral("Page %d of %d");
QString sClickPrint = QStringLiteral("Click on \"Print\" to continue or \"Close\" to quit.");
QString sInvalidPrinter =
    QStringLiteral("Invalid Printer. No Printer defined or network resource not accessible.");
QString sPrintingDone = QStringLiteral("Printing done. Click on \"Close\" to exit.");
QString sPrinterBusy =
    QStringLiteral("Printer driver is busy. Please retry to print in a few moments.");
QString sSendingData = QStringLiteral("Please wait while sending data to %s ...");
QString sPrinterPrinting = QStringLiteral("Please wait while %s is printing ...");
QString sPrinterChanged = QStringLiteral("Current printer has been changed. Please verify your "
                                         "page settings and click on \"Print\" again.");
QString sPageSizeMismatch = QStringLiteral("Printer page size mismatch.");
QString sPrintFailed = QStringLiteral("Printing failed: %s");
QString sPrintNotStarted = QStringLiteral("No document was sent to the printer.");
QString sPrintedToFile = QStringLiteral("Printing done. The document was written to \"%s\".");

QString sExportSizeInit = QStringLiteral("Export bitmap size initialization");
QString sSelectSizeSource =
    QStringLiteral("Please select where to take settings from to initialize bitmap size:");
QString sSizeFromLastUsed = QStringLiteral("Initialize bitmap size with last used settings.");
QString sSizeFromPrintSettings = QStringLiteral("Use currently specified print settings.");
QString sPrintToBitmap = QStringLiteral("Print to Bitmap");
QString sBuildingBitmap = QStringLiteral("Building memory bitmap ...");
QString sPaintingBitmap = QStringLiteral("Painting memory bitmap ...");
QString sConvertingColors = QStringLiteral("Converting bitmap colors...");
QString sSavingBitmap = QStringLiteral("Saving memory bitmap ...");
QString sCopyingBitmap = QStringLiteral("Copying bitmap to clipboard ...");
QString sBitmapCompleted = QStringLiteral("Bitmap completed. Click on \"Close\" to exit.");

} // namespace korvex
