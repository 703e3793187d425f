#pragma once

// The window of Wardex: the PRI file with its Browse button, the three rows of
// processing properties (filter, event builder, output settings), the summary
// of the set-up, the status panel and the About, Start/Stop and Close buttons.
//
// The conversion runs on the window thread and lets the window process its
// messages between steps. Meanwhile everything that could change or free the
// chain is disabled: Browse, the property rows and Close; closing the window
// asks to stop the conversion first, and the window closes once it has ended.

#include "lib/ui/parts/widgets/click_label.h"
#include "processing/output/wardex_records.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QGroupBox;
class QPlainTextEdit;
class QPushButton;

namespace korvex {

class ITickClock;
class TBtnInfo;
class TGroupButton;
class TPanelStatus;
class TWardexConverter;

class TMainFormWardex : public QWidget {
    Q_OBJECT
public:
    // Runs the open dialog in InitialDir with FileName chosen; the chosen
    // file, or empty when cancelled.
    using TFileChooser =
        std::function<QString(QWidget* Parent, const QString& InitialDir, const QString& FileName)>;
    // Runs the output settings dialog on Info; True on OK.
    using TSettingsRunner = std::function<bool(QWidget* Parent, TWardexConvInfo& Info)>;

    explicit TMainFormWardex(QWidget* Parent = nullptr, const ITickClock* Clock = nullptr);
    ~TMainFormWardex() override;

    // What follows a choice in the open dialog: the converter is set up with
    // the file, the dialog's folder and name follow it, and the controls and
    // the summary are updated.
    void SelectFile(const QString& FileName);

    void SetFileChooser(TFileChooser Chooser) { FChooseFile = std::move(Chooser); }
    void SetSettingsRunner(TSettingsRunner Runner) { FRunSettings = std::move(Runner); }

    bool Running() const { return FIsRunning; }
    TWardexConverter& Converter() const { return *FWardexConv; }
    TWardexConvInfo& Info() { return FInfo; }
    const QString& InitialDir() const { return FInitialDir; }

    TGroupButton* GbFile() const { return FGbFile; }
    QPushButton* BtnFilter() const { return FBtnFilter; }
    QPushButton* BtnEvents() const { return FBtnEvents; }
    QPushButton* BtnOutput() const { return FBtnOutput; }
    TClickLabel* LbFilter() const { return FLbFilter; }
    TClickLabel* LbEvents() const { return FLbEvents; }
    TClickLabel* LbOutput() const { return FLbOutput; }
    QPlainTextEdit* MoSummary() const { return FMoSummary; }
    TPanelStatus* Status() const { return FStatus; }
    QPushButton* BtnStart() const { return FBtnStart; }
    QPushButton* BtnClose() const { return FBtnClose; }
    TBtnInfo* BtnAbout() const { return FBtnAbout; }

    // The default open folder, a setting of the program: korvex.ini section
    // "WARDEX", key "InitialDir" (read only; default ~/korvex/gstarted).
    static QString DefaultOpenFolder();

protected:
    // While a conversion runs: asks to stop it, and closes when it has ended.
    void closeEvent(QCloseEvent* Event) override;

private:
    void BrowseClick();
    void FilterClick();
    void EventsClick();
    void OutputClick();
    void StartClick();
    void ShowStatus(const QString& Text);
    void UpdateControls();
    void UpdateSummary();
    void Place();
    QString ChooseWithDialog(const QString& InitialDir, const QString& FileName);

    std::unique_ptr<TWardexConverter> FWardexConv;
    TWardexConvInfo FInfo;
    bool FIsRunning = false;
    bool FCloseAfterRun = false;
    QString FInitialDir;
    QString FDialogFileName;
    TFileChooser FChooseFile;
    TSettingsRunner FRunSettings;

    TGroupButton* FGbFile;
    QGroupBox* FGrpProperties;
    QPushButton* FBtnFilter;
    QPushButton* FBtnEvents;
    QPushButton* FBtnOutput;
    TClickLabel* FLbFilter;
    TClickLabel* FLbEvents;
    TClickLabel* FLbOutput;
    QGroupBox* FGrpSummary;
    QPlainTextEdit* FMoSummary;
    TPanelStatus* FStatus;
    TBtnInfo* FBtnAbout;
    QPushButton* FBtnStart;
    QPushButton* FBtnClose;
};

} // namespace korvex
