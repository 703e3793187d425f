#pragma once

// The texts of the "Printer Page Settings" window: its status line, the boxes
// of a print, and the steps of turning the pages into pictures.

#include <QString>

namespace korvex {

extern QString sPageOf;
extern QString sClickPrint;
extern QString sInvalidPrinter;
extern QString sPrintingDone;
extern QString sPrinterBusy;
extern QString sSendingData;
extern QString sPrinterPrinting;
extern QString sPrinterChanged;
extern QString sPageSizeMismatch;
extern QString sPrintFailed;
extern QString sPrintNotStarted;
extern QString sPrintedToFile;
extern QString sExportSizeInit;
extern QString sSelectSizeSource;
extern QString sSizeFromLastUsed;
extern QString sSizeFromPrintSettings;
extern QString sPrintToBitmap;
extern QString sBuildingBitmap;
extern QString sPaintingBitmap;
extern QString sConvertingColors;
extern QString sSavingBitmap;
extern QString sCopyingBitmap;
extern QString sBitmapCompleted;

} // namespace korvex
