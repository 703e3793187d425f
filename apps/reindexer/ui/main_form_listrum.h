#pragma once

// The window of the TRA re-indexer: the file group with its browse button,
// the progress panel, the three edits of the set range and the first index,
// and the Start/Halt, Close, Help and About buttons. A run (TReindexer) stays
// on the window thread; it shows its progress every 250 ms and keeps the
// window alive by processing pending window messages every 25 ms between
// blocks of sets.

#include <QString>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <functional>

class QLineEdit;
class QGroupBox;
class QLabel;
class QPushButton;

namespace korvex {

class ITickClock;
class TReindexer;
class TBtnHelp;
class TBtnInfo;
class TGroupButton;
class TPanelProgress;

// Listrum's application title, "Korvex Listrum".
QString ListrumTitle();

// The valid-file check of the re-indexer: True when the file opens as a TRA
// file of either generation. Otherwise an error box names the file, followed
// by " is not a valid transient data file." when it exists or by
// " not found." when it does not (and the name is not "<none>").
bool IsValidTransientFile(const QString& FileName, QWidget* Parent = nullptr);

class TMainFormListrum : public QWidget {
    Q_OBJECT
public:
    // Runs the open dialog; the chosen file, or empty.
    using TFileChooser = std::function<QString(QWidget* Parent)>;

    explicit TMainFormListrum(QWidget* Parent = nullptr);
    ~TMainFormListrum() override;

    // What follows a choice in the open dialog: the check, the overwrite
    // warning, the range of all sets from index 1.
    void SelectFile(const QString& FileName);

    // For tests and the demo: the open dialog and the stopwatch's clock.
    void SetFileChooser(TFileChooser Chooser) { FChooseFile = std::move(Chooser); }
    void SetTickClock(const ITickClock* Clock) { FClock = Clock; }

    // The exits of the three edits: a number is taken and held within the
    // file's sets; any other text restores the edit.
    void EdStartSetExit();
    void EdEndSetExit();
    void EdStartIndexExit();

    bool Running() const { return FRunning; }
    bool UserBreak() const { return FUserBreak.load(); }
    const QString& FileName() const { return FFileName; }
    int32_t SetsOnFile() const { return FSetsOnFile; }
    int32_t StartSet() const { return FStartSet; }
    int32_t EndSet() const { return FEndSet; }
    int32_t StartIndex() const { return FStartIndex; }

    QPushButton* BtnStart() const { return FBtnStart; }
    QPushButton* BtnClose() const { return FBtnClose; }
    TBtnHelp* BtnHelp() const { return FBtnHelp; }
    TBtnInfo* BtnInfo() const { return FBtnInfo; }
    TGroupButton* GbFile() const { return FGbFile; }
    TPanelProgress* PnProgress() const { return FPnProgress; }
    QLineEdit* EdStartSet() const { return FEdStartSet; }
    QLineEdit* EdEndSet() const { return FEdEndSet; }
    QLineEdit* EdStartIndex() const { return FEdStartIndex; }

    static QString HelpTopic();

protected:
    // F1 in any control of the form opens the help.
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    // Refused while a run is under way.
    void closeEvent(QCloseEvent* Event) override;

private:
    void BtnStartClick();
    void BtnBrowseClick();
    // The re-indexing of StartSet .. EndSet; the status text of its end.
    QString Reindex();
    bool FileChosen() const;
    void UpdateControls();
    void Place();
    QString ChooseWithDialog();
    // A non-number restores Edit to Previous and puts the focus back.
    bool TakeNumber(QLineEdit* Edit, int32_t Previous, int32_t& Value);

    bool FRunning = false;
    QString FFileName;
    // Set by the window's Halt while the run pumps messages.
    std::atomic<bool> FUserBreak{false};
    // The run in work, which Halt stops; set and cleared by Reindex around it.
    TReindexer* FRun = nullptr;
    int32_t FSetsOnFile = 0;
    int32_t FStartSet = 0;
    int32_t FEndSet = 0;
    int32_t FStartIndex = 0;
    TFileChooser FChooseFile;
    const ITickClock* FClock = nullptr;

    TGroupButton* FGbFile;
    TPanelProgress* FPnProgress;
    QGroupBox* FGrpSettings;
    QLabel* FLbStartSet;
    QLabel* FLbStartIndex;
    QLabel* FLbEndSet;
    QLineEdit* FEdStartSet;
    QLineEdit* FEdStartIndex;
    QLineEdit* FEdEndSet;
    TBtnHelp* FBtnHelp;
    QPushButton* FBtnStart;
    QPushButton* FBtnClose;
    TBtnInfo* FBtnInfo;
};

} // namespace korvex
