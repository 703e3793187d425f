#pragma once

// The detection dialog of an instrument: page 1 chooses the interfaces over
// which it is looked for (USB, serial ports, network), page 2 shows the
// search. The choice is kept per list of accepted models, under the general
// settings key "FuncGenInterface". Each step of a search (begun, found, not
// found, cancelled while it ran) is told to the window that opened the dialog,
// so that its status says the same as the dialog.

#include "apps/stimulator/core/detection_target.h"
#include "apps/stimulator/ui/w2k_wizard.h"
#include "lib/ui/core/bd_timer.h"

#include <QString>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QTimer;

namespace korvex {

class TIEEE488Instrument;

class TfmHPInit : public TfmW2KWizard {
    Q_OBJECT
public:
    // Where the last search of this dialog stands: none began yet, it runs, it
    // found the instrument, it ended without one, or the dialog was closed
    // while it ran (and it found nothing).
    enum TSearchState { ssNone, ssSearching, ssFound, ssNotFound, ssCancelled };

    explicit TfmHPInit(QWidget* AOwner = nullptr);
    ~TfmHPInit() override;

    // Shows the dialog modally; True when an instrument was found.
    bool Execute(TIEEE488Instrument* AHPInstrument);
    // The same on the instrument that Target lends while its detection runs;
    // False at once when none runs.
    bool Execute(TDetectionTarget& Target);
    // Makes a dialog, runs it and frees it. ReturnMsg: "<identification>
    // detected on <connection>" on success, else the error description.
    static bool ExecuteDetect(TIEEE488Instrument* AHPInstrument, QString& ReturnMsg,
                              QWidget* AOwner = nullptr);
    static bool ExecuteDetect(TIEEE488Instrument* AHPInstrument, QWidget* AOwner = nullptr);

    bool Hidden() const { return FHidden; }
    void SetHidden(bool Value) { FHidden = Value; }
    bool AutoClose() const { return FAutoClose; }
    void SetAutoClose(bool Value) { FAutoClose = Value; }
    const QString& ErrorMessage() const { return FErrorDescription; }
    void SetErrorMessage(const QString& Value) { FErrorDescription = Value; }

    void DoNext() override;
    void DoBack() override;
    virtual void ShowSearching();
    virtual void ShowSuccess();
    virtual void ShowFailure(const QString& Text);

    QLabel* LbStatus() const { return FLbStatus; }
    QProgressBar* ProgressBar() const { return FProgressBar; }
    QGroupBox* GrpBox() const { return FGrpBox; }
    QCheckBox* ChkSerial() const { return FChkSerial; }
    QComboBox* CbComPortSelect() const { return FCbComPortSelect; }
    QCheckBox* ChkTCP() const { return FChkTCP; }
    QLineEdit* EdtHost() const { return FEdtHost; }
    QCheckBox* ChkVISA() const { return FChkVISA; }
    int Page() const { return FPage; }
    TSearchState SearchState() const { return FSearchState; }

    // The interface choice of an instrument's list of accepted models.
    static QString SettingsKey(const QString& Models);
    // Closed while a search runs (Esc, the close box): the search is cancelled.
    void done(int Result) override;

Q_SIGNALS:
    // A search began (Text: what the dialog shows, "Searching ...") or ended.
    void SearchStateChanged(korvex::TfmHPInit::TSearchState State, const QString& Text);

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void TimerTimer();
    void StartDetection();
    void DetectStep();
    void UpdatePage();
    void SetStatus(const QString& Text);
    void LoadSettings();
    void SaveSettings();
    void SetSearchState(TSearchState State);

    std::unique_ptr<TBdTimer> FTimer;
    bool FFirst = false;
    bool FHidden = false;
    bool FCheckSuccess = false;
    bool FAutoClose = false;
    int FPage = 1;
    TIEEE488Instrument* FHPInstrument = nullptr;
    QString FErrorDescription;
    TSearchState FSearchState = ssNone;
    // The dialog was closed while its search ran.
    bool FSearchCancelled = false;

    QLabel* FLbStatus;
    QProgressBar* FProgressBar;
    QGroupBox* FGrpBox;
    QCheckBox* FChkSerial;
    QComboBox* FCbComPortSelect;
    QCheckBox* FChkTCP;
    QLineEdit* FEdtHost;
    QCheckBox* FChkVISA;
    QTimer* FStepTimer;
};

// "Device not detected on any of the selected interfaces. ..."
QString HPInitErrorDescription();
// The network address searched when none was saved: "*", the local networks.
QString DefaultDestIP();

} // namespace korvex
