#pragma once

// The report window: a program fills a report through a callback, and the
// window asks whether it is printed (through the print settings and
// preview) or exported: then it shows the report as RTF in a read-only view
// from which the user copies it (RTF and plain text) or saves it as an RTF
// or tab-separated text file.

#include "report/output/rtf/rtf_writer.h"
#include "report/preview/pagesettings/page_settings.h"

#include <QDialog>
#include <QString>

#include <functional>

class QFileDialog;
class QPushButton;
class QTextEdit;

namespace korvex {

class TBitBtnResource;
class TBtnHelp;
class TPreviewDialog;
class TRptReport;
class TTargetInfo;

using TCreateReportEvent = std::function<void(TRptReport* AReport)>;

class TfmReportOutput : public QDialog {
public:
    explicit TfmReportOutput(QWidget* AOwner = nullptr);
    ~TfmReportOutput() override;

    bool Execute(const QString& ATitle, TRptReport* Report,
                 const TCreateReportEvent& OnCreateReport);
    bool ExecuteEx(const QString& ATitle, const QString& DefaultFileName, TRptReport* Report,
                   const TCreateReportEvent& OnCreateReport);
    // A window without owner for one call, freed afterwards.
    static bool cExecute(const QString& ATitle, TRptReport* Report,
                         const TCreateReportEvent& OnCreateReport);
    static bool cExecuteEx(const QString& ATitle, const QString& DefaultFileName,
                           TRptReport* Report, const TCreateReportEvent& OnCreateReport);

    // Prints the report through the print settings window in that mode (the
    // Print button: apmManual); True when the window ended with a print or OK.
    bool PrintReport(TAutoPrintMode AMode);
    // Copies the selection, or the whole report as RTF and text, to the
    // clipboard and says so.
    void CopyToClipboard();
    // Saves the RTF (a name ending ".rtf", any case) or the text; False after
    // the error message.
    bool SaveToFile(const QString& AFileName);

    const TRtfWriter& Rtf() const { return FRtf; }
    QTextEdit* RichEdit() const { return FRichEdit; }
    QPushButton* BtnClose() const { return FBtnClose; }
    TBitBtnResource* BtnPrint() const { return FBtnPrint; }
    TBitBtnResource* BtnCopy() const { return FBtnCopy; }
    TBitBtnResource* BtnSave() const { return FBtnSave; }
    QFileDialog* SaveDialog() const { return FSaveDialog; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void UpdateButtons();
    void StartRTF(int Resolution);
    void EndRTF();
    // Fills the view from the collected lines.
    void ShowRTF();
    void BtnSaveClick();
    void PaintReport(TPreviewDialog* Sender, TTargetInfo& Target);
    void PrintReportPages(TTargetInfo& Target);

    QTextEdit* FRichEdit;
    QPushButton* FBtnClose;
    QFileDialog* FSaveDialog;
    TBitBtnResource* FBtnPrint;
    TBtnHelp* FBtnHelp;
    TBitBtnResource* FBtnCopy;
    TBitBtnResource* FBtnSave;
    TRptReport* FReport = nullptr;
    TRtfWriter FRtf;
    // Holds a report without a parent while it is laid out: a control
    // without a window counts as hidden and would not print.
    QWidget* FReportHost;
};

// The texts of the window.
extern QString sReportTypeQuery;
extern QString sPrintReport;
extern QString sExportReport;
extern QString sReportCopied;
extern QString sErrorSavingFile;

} // namespace korvex
