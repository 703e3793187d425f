#pragma once

// The window of the counter extender: the file group with its browse button,
// the progress panel, and the Start/Stop, Close, Help and About buttons. A run
// stays on the window thread; the window is kept alive by the progress
// handler, which processes pending window messages every 250 ms.

#include <QString>
#include <QWidget>

#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;

namespace korvex {

class ITickClock;
class TBtnHelp;
class TBtnInfo;
class TGroupButton;
class TPanelProgress;
class TZuntel;

class TMainForm : public QWidget {
    Q_OBJECT
public:
    // Runs the open dialog in InitialDir; the chosen file, or empty.
    using TFileChooser = std::function<QString(QWidget* Parent, const QString& InitialDir)>;

    explicit TMainForm(QWidget* Parent = nullptr);
    ~TMainForm() override;

    // What follows a choice in the open dialog: the file is checked, the
    // folder stored, the controls updated. The program's command line uses it
    // for a file named there.
    void SelectFile(const QString& FileName);

    // For tests and the demo: the open dialog and the stopwatch's clock.
    void SetFileChooser(TFileChooser Chooser) { FChooseFile = std::move(Chooser); }
    void SetTickClock(const ITickClock* Clock) { FClock = Clock; }

    bool Running() const { return FRunning; }
    bool FileNameValid() const { return FFileNameValid; }
    const QString& FileName() const { return FFileName; }
    const QString& InitialDir() const { return FInitialDir; }
    // The run in progress (nullptr when idle).
    TZuntel* Run() const { return FPCTA; }

    QPushButton* BtnStart() const { return FBtnStart; }
    QPushButton* BtnClose() const { return FBtnClose; }
    TBtnHelp* BtnHelp() const { return FBtnHelp; }
    TBtnInfo* BtnInfo() const { return FBtnInfo; }
    TGroupButton* GrpPRIFile() const { return FGrpPRIFile; }
    TPanelProgress* PnStatus() const { return FPnStatus; }
    QLabel* InfoLabel() const { return FLbInfo; }

    static QString HelpTopic();

protected:
    // F1 without shift keys, in any control of the form, opens the help.
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    // Refused while a run is under way.
    void closeEvent(QCloseEvent* Event) override;

private:
    void BtnStartClick();
    void BtnBrowseClick();
    void ShowHelp();
    void StatusProgress(float PercentDone);
    void UpdateControls();
    void Place();
    QString ChooseWithDialog(const QString& InitialDir);

    // The status after a run that failed: how far it got. Empty otherwise.
    QString FFailedRunText;
    bool FRunning = false;
    bool FFileNameValid = false;
    TZuntel* FPCTA = nullptr;
    QString FFileName;
    QString FInitialDir;
    TFileChooser FChooseFile;
    const ITickClock* FClock = nullptr;

    QPushButton* FBtnStart;
    QPushButton* FBtnClose;
    QGroupBox* FGrpInfo;
    QLabel* FLbInfo;
    TGroupButton* FGrpPRIFile;
    TBtnHelp* FBtnHelp;
    TBtnInfo* FBtnInfo;
    TPanelProgress* FPnStatus;
};

} // namespace korvex
