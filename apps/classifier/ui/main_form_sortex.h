#pragma once

// The window of the classifier program: the classifier file and the TRA file
// with their browse buttons, the names of the resulting feature file, report
// and splitting script, the status, and the Start/Stop, Exit, Help, About and
// "Show" buttons. A run goes on in a worker thread; the window follows the
// acquisition program's reports about a TRA file it is still writing and
// passes them to the worker.

#include "tra/classify/sortex_result.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;

namespace korvex {

class TBitBtnResource;
class TBtnHelp;
class TBtnInfo;
class TFeatureFile;
class TGroupButton;
class TPanelStatus;
class TRunClassifier;
class TTRAReceiver;
struct TFeatureInfoRecord;
struct TFeatureSet;

// Sortex's application title, "Korvex Classifier".
QString SortexTitle();

// The status after a run that was stopped after ASetsWalked sets: "Stopped
// after set 4. Click on "Show Report File" for the results so far."
QString StoppedStatusText(int ASetsWalked);

// The box shown when the feature file cannot be created.
QString WriteAccessDeniedText(const QString& AFileName);

class TMainFormSortex : public QWidget {
    Q_OBJECT
public:
    // Runs an open dialog; the chosen file, or empty.
    using TFileChooser = std::function<QString(QWidget* Parent)>;

    explicit TMainFormSortex(QWidget* Parent = nullptr);
    ~TMainFormSortex() override;

    bool LoadClassifier(const QString& FileName);
    bool SelectTRAFile(const QString& FileName);
    // The window's activation: the controls, then one queued command (the
    // command line is decoded at the first activation only).
    void FormActivate();

    // For tests and the demo: the two open dialogs.
    void SetClassifierChooser(TFileChooser AChooser) { FChooseClassifier = std::move(AChooser); }
    void SetTraChooser(TFileChooser AChooser) { FChooseTra = std::move(AChooser); }

    bool Running() const { return FRunning; }
    bool Done() const { return FDone; }
    // The error of the last run or the refusal of a start; empty when the
    // last run ended normally.
    const QString& RunError() const { return FRunError; }
    const QString& ClassifierFile() const { return FClassifierFile; }
    const QString& TraFile() const { return FTraFile; }
    const QString& OutputFile() const { return FOutputFile; }
    const QString& ReportFileName() const { return FReportFileName; }
    const QString& SplitFileName() const { return FSplitFileName; }
    // Where the last run's report and script lie: under their names after a
    // whole run, else beside them under their stopped names; "Show Report
    // File" and "Show Splitting File" open these.
    const QString& ShownReport() const { return FShownReport; }
    const QString& ShownSplit() const { return FShownSplit; }
    const QString& OnlineInfo() const { return FOnlineInfo; }
    // The whole status text (the panel may show it shortened).
    QString StatusText() const;
    TTRAReceiver& Receiver() const { return *FTRAReceiver; }

    TGroupButton* GrpClass() const { return FGrpClass; }
    TGroupButton* GrpTRAFile() const { return FGrpTRAFile; }
    QPushButton* BtnStart() const { return FBtnStart; }
    QPushButton* BtnExit() const { return FBtnExit; }
    TBitBtnResource* BtnShowReport() const { return FBtnShowReport; }
    TBitBtnResource* BtnShowSplit() const { return FBtnShowSplit; }
    TBtnHelp* BtnHelp() const { return FBtnHelp; }
    TBtnInfo* BtnInfo() const { return FBtnInfo; }
    TPanelStatus* PnStatus() const { return FPnStatus; }
    QLabel* LbResultFile() const { return FLbResultFile; }
    QLabel* LbReportFile() const { return FLbReportFile; }
    QLabel* LbSplittingFile() const { return FLbSplittingFile; }

    static QString HelpTopic();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void LoadSettings();
    void SaveSettings();
    void UpdateControls();
    void ShowStatus(const QString& AText);
    void Place();
    void BtnBrowseClassifierClick();
    void BtnBrowseTraClick();
    void BtnStartClick();
    void BtnShowReportClick();
    void BtnShowSplitClick();
    bool ThreadDataStart();
    bool ThreadSetProcessed(const TSortexResult& ResultRecord);
    // The end of the feature file, in the worker after the walk: empty, or
    // why it could not be written whole (also kept as the run's error).
    QString FinishFeatureFile();
    // "Could not write set N to " (ASets; N the first set of the block lost)
    // or "Could not write the feature file ", then its name and the reason.
    QString FeatureWriteFailure(bool ASets) const;
    void ThreadTimeUpdate(float AProgress, const QString& AStatus);
    void ThreadTerminate();
    void ReceiverOnInvalid();
    void ReceiverRestart();
    void ReceiverResume();
    void ReceiverRunning(int ALastValidSet);
    void ReceiverSuspend();
    // FOnlineInfo from AInfo while the file is being written, else empty.
    void SetOnlineInfo(const QString& AInfo);
    QString ChooseWithDialog(const QString& Title, const QString& Extension, const QString& Filter,
                             QString& Folder);

    bool FRunning = false;
    QString FClassifierFile;
    QString FTraFile;
    QString FOutputFile;
    QString FReportFileName;
    QString FSplitFileName;
    QString FShownReport;
    QString FShownSplit;
    // Where the last run's feature file lies, as "Resulting Files" shows it.
    QString FShownOutput;
    // The status of the last run when it was stopped; empty otherwise.
    QString FStoppedText;
    std::unique_ptr<TRunClassifier> FRunClassifier;
    bool FDone = false;
    QString FRunError;
    QString FStatusText;
    std::unique_ptr<TFeatureFile> FFeatureFile;
    // The set whose feature record opens the block not yet written.
    int FFirstPendingSetNo = 0;
    bool FUpdateRunning = true;
    std::unique_ptr<TTRAReceiver> FTRAReceiver;
    QString FOnlineInfo;
    bool FCommandLineSet = false;
    // The folders and file names of the two open dialogs.
    QString FSCFDir;
    QString FTRADir;
    QString FSCFDialogFile;
    QString FTRADialogFile;
    TFileChooser FChooseClassifier;
    TFileChooser FChooseTra;

    TGroupButton* FGrpClass;
    TGroupButton* FGrpTRAFile;
    QGroupBox* FGrpFiles;
    QLabel* FLbResultFile;
    QLabel* FLbReportFile;
    QLabel* FLbSplittingFile;
    TBitBtnResource* FBtnShowReport;
    TBitBtnResource* FBtnShowSplit;
    TPanelStatus* FPnStatus;
    TBtnHelp* FBtnHelp;
    TBtnInfo* FBtnInfo;
    QPushButton* FBtnStart;
    QPushButton* FBtnExit;
};

} // namespace korvex
