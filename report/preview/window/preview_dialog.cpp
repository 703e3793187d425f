#include "report/preview/window/preview_dialog.h"

#include "lib/ui/parts/widgets/local_message_dlg.h"
#include "platform/printer/printer_backend.h"
#include "report/preview/window/fm_print_preview.h"

#include <QApplication>
#include <QWidget>

#include <memory>

namespace korvex {

QString sNoPrinterInstalled = QStringLiteral(
    "Print function not available. No printer installed.\nThere must be a printer installed "
    "prior to printing.");
QString sPrinterDriverError = QStringLiteral(
    "Error: Cannot access printer driver!\n\nPlease check your standard printer. Maybe no "
    "printer defined.\nIf you want to print over a network, then maybe the network resource is "
    "not at all or not anymore available.");

TPreviewDialog::TPreviewDialog(QObject* AOwner) : QObject(AOwner) {}

TPreviewDialog::~TPreviewDialog() = default;

namespace {

// The stored settings into the record and the printer's orientation.
void ReadSettings(TPrintInfoRecord& APrintInfo) {
    IPrinterBackend& printer = Printer();
    int orientation = printer.HasDeviceContext() && printer.Capabilities().Landscape ? 1 : 0;
    if (ReadPrintSettings(APrintInfo, orientation) && printer.HasDeviceContext())
        printer.SetLandscape(orientation == 1);
}

void WriteSettings(const TPrintInfoRecord& APrintInfo) {
    IPrinterBackend& printer = Printer();
    WritePrintSettings(APrintInfo,
                       printer.HasDeviceContext() && printer.Capabilities().Landscape ? 1 : 0);
}

} // namespace

bool TPreviewDialog::Run(TfmPrintPreview& Window, TAutoPrintMode AutoPrint,
                         const QString& AutoFileName) {
    FfmPrintPreview = &Window;
    FPrintPages = &Window.Pages();
    Window.FPreviewDialog = this;
    const bool ok = Window.Execute(AutoPrint, AutoFileName);
    if (ok) {
        FPrintInfo = Window.PrintInfo();
        WriteSettings(FPrintInfo);
    }
    FfmPrintPreview = nullptr;
    FPrintPages = nullptr;
    return ok;
}

bool TPreviewDialog::Execute(const TOnPrintEvent& OnPrint, const TOnPrintEvent& OnPreviewPaint,
                             const TOnPrintEvent& OnBitmapPaint, TAutoPrintMode AutoPrint,
                             const QString& AutoFileName) {
    if (!Printer().Installed()) {
        LocalMessageDlg(sNoPrinterInstalled, dialogs::TMsgDlgType::mtError,
                        dialogs::TMsgDlgButtons{dialogs::TMsgDlgBtn::mbOK}, 0);
        return false;
    }
    if (!Printer().HasDeviceContext())
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto window = std::make_unique<TfmPrintPreview>(qobject_cast<QWidget*>(parent()));
    ReadSettings(FPrintInfo);
    window->ShowSizeRatio(false);
    window->FEnableJPGSave = true;
    window->SetDefaults(FPrintInfo);
    window->SetFixBitmapSize(0, 0);
    window->FUseViewportPreview = FUseViewportPreview;
    window->FHelpJump = FHelpJump;
    window->SetCallbacks(OnPrint, OnPreviewPaint, OnBitmapPaint);
    QApplication::restoreOverrideCursor();
    return Run(*window, AutoPrint, AutoFileName);
}

bool TPreviewDialog::ExecuteEx(int BmpWidth, int BmpHeight, TAutoPrintMode AutoPrint,
                               const TOnPrintEvent& OnPrint, const TOnPrintEvent& OnPreviewPaint,
                               int XRes, int YRes) {
    if (!Printer().Installed()) {
        LocalMessageDlg(sNoPrinterInstalled, dialogs::TMsgDlgType::mtError,
                        dialogs::TMsgDlgButtons{dialogs::TMsgDlgBtn::mbOK}, 0);
        return false;
    }
    auto window = std::make_unique<TfmPrintPreview>(qobject_cast<QWidget*>(parent()));
    ReadSettings(FPrintInfo);
    window->FEnableJPGSave = true;
    window->SetDefaults(FPrintInfo);
    if (BmpWidth >= 1 && BmpHeight >= 1) {
        // Pixels of another aspect than square become the size they print at.
        const int m = std::min(XRes, YRes);
        int w = BmpWidth;
        int h = BmpHeight;
        if (m >= 1) {
            w = int(int64_t(BmpWidth) * YRes / m);
            h = int(int64_t(BmpHeight) * XRes / m);
        }
        window->SetFixBitmapSize(w, h);
        window->ShowSizeRatio(true);
    } else {
        window->SetFixBitmapSize(0, 0);
        window->ShowSizeRatio(false);
    }
    window->FUseViewportPreview = FUseViewportPreview;
    window->FHelpJump = FHelpJump;
    window->SetCallbacks(OnPrint, OnPreviewPaint, nullptr);
    return Run(*window, AutoPrint, QString());
}

void TPreviewDialog::StatusMessage(const QString& AMessage) {
    if (FfmPrintPreview)
        FfmPrintPreview->StatusMessage(AMessage);
}

} // namespace korvex
