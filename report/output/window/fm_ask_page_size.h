#pragma once

// "Report Page Width": the printable page width for which a report is laid
// out when it is exported, in millimetres or mil; never below 50 mm.

#include "report/preview/pagesettings/page_settings.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korvex {

class TBtnHelp;

class TFmAskPageSize : public QDialog {
public:
    explicit TFmAskPageSize(QWidget* AOwner = nullptr);

    // Shows AReportWidth in millimetres; True on OK. The sizes are then
    // ReportWidth() and ReportHeight().
    bool Execute(float AReportWidth, float AReportHeight);
    float ReportWidth() const { return FReportWidth; }
    float ReportHeight() const { return FReportHeight; }
    // Reads the width field: below 50 mm becomes 50 mm (False then, and the
    // field keeps the focus); a text that is no number shows the stored width.
    // OK reads it before the dialog closes.
    bool ReadWidth();

    QLineEdit* EdWidth() const { return FEdWidth; }
    QComboBox* CobUnits() const { return FCobUnits; }
    QPushButton* BtnOk() const { return FBtnOk; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ShowWidth();

    QLabel* FLbDescription;
    QLabel* FLbWidth;
    QLineEdit* FEdWidth;
    QComboBox* FCobUnits;
    TBtnHelp* FBtnHelp;
    QPushButton* FBtnOk;
    QPushButton* FBtnCancel;
    TPrinterUnits FPrinterUnits = puMM;
    float FReportHeight = 0;
    float FReportWidth = 0;
};

} // namespace korvex
