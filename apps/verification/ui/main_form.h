#pragma once

// Quorrel's window: the configuration document and the PRI files of a channel
// and of a system verification, each with its browse button; the diagram
// area; the status line; and the buttons Help, About, Stop, System Start,
// PelkP Start and Close. A start reads the configuration, runs the analysis
// and builds the report (TAnalysisRun with the verification stages); the
// window shows the status every 250 ms and keeps its controls to the run's
// state.

#include "apps/verification/report/verification_report.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QFrame;
class QPushButton;
class QTimer;

namespace korvex {

class TAnalysisRun;
class TBtnHelp;
class TBtnInfo;
class TGroupButton;
class TPanelStatus;
class TReportDiagram;
class TVerificationStages;

// "Korvex Quorrel".
QString QuorrelTitle();

class TMainForm : public QWidget {
    Q_OBJECT
public:
    // The open dialog: title, filter, default extension and the file it starts
    // with (empty: none) in its initial folder; the chosen file or empty.
    using TFileChooser = std::function<QString(const QString& Title, const QString& Filter,
                                               const QString& DefaultExt, const QString& StartFile,
                                               const QString& InitialDir)>;

    explicit TMainForm(QWidget* Parent = nullptr);
    ~TMainForm() override;

    static QString HelpTopic();

    // For tests and the demo: the open dialog, the folder of the report
    // templates (TemplateFolder() unless set) and the drawing of the report
    // diagrams (the window's own diagram unless set).
    void SetFileChooser(TFileChooser AValue) { FChooser = std::move(AValue); }
    void SetProgramFolder(const QString& AFolder);
    void SetRenderer(TDiagramRenderer AValue);

    void FormActivate();
    void UpdateControls();
    void TmrStatusTimer();

    const QString& ConfigFileName() const { return FConfigFileName; }
    const QString& PelkpDataFileName() const { return FPelkpDataFileName; }
    const QString& SysDataFileName() const { return FSysDataFileName; }
    const QString& Path() const { return FPath; }
    const QString& InitialDir() const { return FInitialDir; }
    QString StatusText() const;
    TAnalysisRun& Run() const { return *FRun; }
    TVerificationStages& Stages() const { return *FStages; }
    // An analysis or a report is running, or a worker still exists.
    bool Busy() const;

    TGroupButton* GrpConfig() const { return FGrpConfig; }
    TGroupButton* GrpSystem() const { return FGrpSystem; }
    TGroupButton* GrpPelkp() const { return FGrpPelkp; }
    QFrame* PnDiagram() const { return FPnDiagram; }
    TPanelStatus* PnStatus() const { return FPnStatus; }
    TReportDiagram& ReportDiagram() const { return *FReportDiagram; }
    TBtnHelp* BtnHelp() const { return FBtnHelp; }
    TBtnInfo* BtnInfo() const { return FBtnInfo; }
    QPushButton* BtnStop() const { return FBtnStop; }
    QPushButton* BtnSysStart() const { return FBtnSysStart; }
    QPushButton* BtnStart() const { return FBtnStart; }
    QPushButton* BtnClose() const { return FBtnClose; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void Place();
    void BrowseBtnClick(TGroupButton* AGroup);
    void BtnStartClick(bool ASystem);
    void BtnStopClick();
    QString ChooseWithDialog(const QString& Title, const QString& Filter, const QString& DefaultExt,
                             const QString& StartFile, const QString& InitialDir);

    QString FPath; // the folder of the report templates, with a trailing delimiter
    QString FPelkpDataFileName;
    QString FSysDataFileName;
    QString FConfigFileName;
    QString FInitialDir;
    TFileChooser FChooser;
    std::unique_ptr<TAnalysisRun> FRun;
    std::unique_ptr<TVerificationStages> FStages;
    std::unique_ptr<TReportDiagram> FReportDiagram; // its container is a child of FPnDiagram

    TGroupButton* FGrpConfig;
    TGroupButton* FGrpSystem;
    TGroupButton* FGrpPelkp;
    QFrame* FPnDiagram;
    TPanelStatus* FPnStatus;
    TBtnHelp* FBtnHelp;
    TBtnInfo* FBtnInfo;
    QPushButton* FBtnStop;
    QPushButton* FBtnSysStart;
    QPushButton* FBtnStart;
    QPushButton* FBtnClose;
    QTimer* FTmrStatus;
};

} // namespace korvex
