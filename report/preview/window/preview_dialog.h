#pragma once

// The component through which a program prints page by page: it opens the
// "Printer Page Settings" window with a preview of the current page, where
// the user places and sizes the printed area, then prints or exports the
// pages as pictures. The program's callbacks draw a page on a given target;
// the page settings are shared by all programs in the print settings.

#include "report/preview/pagesettings/page_settings.h"

#include <QObject>
#include <QString>

#include <functional>

namespace korvex {

class TPreviewDialog;
class TTargetInfo;
class TfmPrintPreview;

// Draws the pages MinPrintPage .. MaxPrintPage of the target into its OutRect.
using TOnPrintEvent = std::function<void(TPreviewDialog* Sender, TTargetInfo& TargetInfo)>;

class TPreviewDialog : public QObject {
public:
    // AOwner also owns the window when it is a widget.
    explicit TPreviewDialog(QObject* AOwner = nullptr);
    ~TPreviewDialog() override;

    // Pages of free size. True when the window ended with OK, a print or a
    // picture export; the page settings are then written back.
    bool Execute(const TOnPrintEvent& OnPrint, const TOnPrintEvent& OnPreviewPaint,
                 const TOnPrintEvent& OnBitmapPaint, TAutoPrintMode AutoPrint,
                 const QString& AutoFileName);
    // A picture of fixed aspect ratio (BmpWidth × BmpHeight at XRes × YRes),
    // no picture export.
    bool ExecuteEx(int BmpWidth, int BmpHeight, TAutoPrintMode AutoPrint,
                   const TOnPrintEvent& OnPrint, const TOnPrintEvent& OnPreviewPaint, int XRes,
                   int YRes);
    // Shows the text in the open window's second status panel at once.
    void StatusMessage(const QString& AMessage);

    // The open window and its page record (callbacks set MaxPage there).
    TfmPrintPreview* Window() const { return FfmPrintPreview; }
    PPrintPageRecord PrintPages() const { return FPrintPages; }

    TPrintInfoRecord FPrintInfo;
    bool FUseViewportPreview = false;
    bool FAllowJPG = false;
    QString FHelpJump = QStringLiteral("common/print/PrintSettings");

private:
    bool Run(TfmPrintPreview& Window, TAutoPrintMode AutoPrint, const QString& AutoFileName);

    TfmPrintPreview* FfmPrintPreview = nullptr;
    PPrintPageRecord FPrintPages = nullptr;
};

// The texts of the component.
extern QString sNoPrinterInstalled;
extern QString sPrinterDriverError;

} // namespace korvex
