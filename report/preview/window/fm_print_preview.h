#pragma once

// The "Printer Page Settings" window: a preview of the current page on a
// picture of the printer's paper, the position and size of the printed area
// in mm or mil, orientation, page steps and zoom; it prints the pages or
// turns them into pictures (one file per page, or a single page to the
// clipboard).

#include "diagram/export/image_options.h"
#include "report/preview/pagesettings/page_settings.h"
#include "report/preview/window/preview_dialog.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QScrollBar;
class QStatusBar;
class QTimer;

namespace korvex {

class ITickClock;
class TSaveDialogImage;
namespace dialogs {
enum class TMsgDlgType;
}

class TfmPrintPreview : public QDialog {
public:
    explicit TfmPrintPreview(QWidget* AOwner = nullptr);
    ~TfmPrintPreview() override;

    bool Execute(TAutoPrintMode AutoPrint, const QString& AutoFileName);
    // Takes the settings and reads the printer capabilities, with the preview
    // suppressed meanwhile.
    void SetDefaults(const TPrintInfoRecord& APrintInfo);
    void SetFixBitmapSize(int ABmpWidthPix, int ABmpHeightPix);
    // The ratio label and list shown (fixed pictures) or hidden.
    void ShowSizeRatio(bool Value);

    // Prints the pages (with the print dialog, or without it in the automatic
    // modes); True when the pages were sent to the printer.
    bool PrintPages(bool WithDialog);
    // Turns the pages into pictures: interactively with the setup dialog, or
    // automatically into AFileName with the last used size settings.
    bool PrintToBitmap(bool AAutomatic, const QString& AFileName);
    // Paints the preview of the current page now.
    void PaintPreview();
    // The repaint timer: paints a pending repaint once its delay has passed.
    void TimeOutTimer();
    void RequestRepaint(uint32_t DelayMs);
    void StatusMessage(const QString& AMessage);
    // Next, previous, first and last page (a beep beyond the ends).
    void StepPage(int Delta);
    void ShowPage(int Page);
    void ZoomIn();
    void ZoomOut();

    TPageSettings& Settings() { return FSettings; }
    const TPrintInfoRecord& PrintInfo() const { return FSettings.Info(); }
    TPrintPageRecord& Pages() { return FPrintPages; }
    QRect PrintRect() const { return FPrintRect; }
    int UserScale() const { return FUserScale; }
    bool IsPrinting() const { return FIsPrinting; }
    int PreviewPaints() const { return FPreviewPaints; }
    const TSaveOptionsImage& SaveOptions() const { return FSaveOptions; }
    TSaveDialogImage* SaveDialog() const { return FSaveDialog; }
    // The clock of the repaint delay (the system's unless set; not owned).
    void SetTickClock(ITickClock* Clock) { FClock = Clock; }

    void SetCallbacks(const TOnPrintEvent& OnPrint, const TOnPrintEvent& OnPreviewPaint,
                      const TOnPrintEvent& OnBitmapPaint);
    TPreviewDialog* FPreviewDialog = nullptr;
    bool FUseViewportPreview = false;
    bool FEnableJPGSave = false;
    QString FHelpJump = QStringLiteral("common/print/PrintSettings");

    QLineEdit* EdLeft() const { return FEdLeft; }
    QLineEdit* EdTop() const { return FEdTop; }
    QLineEdit* EdWidth() const { return FEdWidth; }
    QLineEdit* EdHeight() const { return FEdHeight; }
    QLabel* LbHeight() const { return FLbHeight; }
    QCheckBox* ChkCenter() const { return FChkCenter; }
    QCheckBox* ChkFitOnPage() const { return FChkFitOnPage; }
    QComboBox* CobSize() const { return FCobSize; }
    QRadioButton* RadLandscape() const { return FRadLandscape; }
    QRadioButton* RadMil() const { return FRadMil; }
    QPushButton* BtnPrint() const { return FBtnPrint; }
    QPushButton* BtnBitmap() const { return FBtnBitmap; }
    QPushButton* BtnHelp() const { return FBtnHelp; }
    QPushButton* BtnOK() const { return FBtnOK; }
    QLabel* PreviewImage() const { return FPreviewImage; }
    QString StatusText(int Panel) const;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void BuildForm();
    void ReadPrinterCaps();
    void UpdateControls(QWidget* Source = nullptr);
    void UpdatePageDisplay();
    void EditChanged(QLineEdit* Edit);
    void OrientationClick(bool Landscape);
    bool CheckSize();
    void BeginBusy(const QString& AStatus);
    void EndBusy(const QString& AStatus, bool Interactive);
    void BtnOKClick();
    // A message box with an OK button over the window.
    void ShowMessage(const QString& AText, dialogs::TMsgDlgType AType);
    // Before a print or export without a preview: the preview callback once on
    // a canvas that only measures, so that it sets the page count.
    void CountPages();
    // The picture types of the save dialog: JPG and PNG only when allowed.
    void ApplySaveFilter();
    uint32_t Now() const;

    TPageSettings FSettings;
    QRect FPrintRect;
    bool FOK = false;
    bool FIsBWPrinter = false;
    int FPreviewDisable = 0;
    bool FIsPrinting = false;
    bool FIsPrintPrepare = false;
    TOnPrintEvent FOnPreviewPaint;
    TOnPrintEvent FOnBitmapPaint;
    TOnPrintEvent FOnPrint;
    TRepaintRequest FRedraw;
    bool FEditModify = false;
    int FUserScale = 1;
    bool FMouseMove = false;
    QPoint FMouse;
    int FMouseDif = 0;
    TPrintPageRecord FPrintPages;
    QString FAutoFileName;
    TSaveOptionsImage FSaveOptions;
    int FPreviewPaints = 0;
    ITickClock* FClock = nullptr;

    TSaveDialogImage* FSaveDialog;
    QGroupBox* FGrpOrientation;
    QRadioButton* FRadPortrait;
    QRadioButton* FRadLandscape;
    QGroupBox* FGrpUnits;
    QRadioButton* FRadMM;
    QRadioButton* FRadMil;
    QGroupBox* FGrpPosition;
    QLabel* FLbLeft;
    QLineEdit* FEdLeft;
    QLabel* FLbTop;
    QLineEdit* FEdTop;
    QCheckBox* FChkCenter;
    QGroupBox* FGrpSize;
    QLabel* FLbWidth;
    QLineEdit* FEdWidth;
    QLabel* FLbHeight;
    QLineEdit* FEdHeight;
    QCheckBox* FChkFitOnPage;
    QLabel* FLbSize;
    QComboBox* FCobSize;
    QPushButton* FBtnBitmap;
    QPushButton* FBtnHelp;
    QPushButton* FBtnPrint;
    QPushButton* FBtnOK;
    QWidget* FPnPreview;
    QScrollArea* FScrollBox;
    QLabel* FPreviewImage;
    QStatusBar* FStatusBar;
    QLabel* FStatus1;
    QLabel* FStatus2;
    QScrollBar* FUpDown;
    QTimer* FTimeOut;
};

} // namespace korvex
