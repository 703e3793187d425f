#pragma once

// The wait window: a header line, a status line, a progress bar, a time-left
// line and a Cancel button. It is shown without a modal loop: the caller keeps
// working on the window thread, updates the window, processes events and polls
// Cancelled(); meanwhile every other window of the program is disabled as if
// the wait window were modal. Cancel, Esc and the title bar's close button ask
// the abort question; Yes only sets the cancel flag.

#include <QPointer>
#include <QWidget>

#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;

namespace korvex {

class TfmWait : public QWidget {
    Q_OBJECT
public:
    explicit TfmWait(QWidget* AOwner = nullptr);
    // Enables the other windows again and closes an open abort question.
    ~TfmWait() override;

    // Shows the window with that caption and header, progress 0 and the bar
    // hidden; the cancel flag is cleared.
    void Show(const QString& ACaption, const QString& AHeader);
    // The bar shows Progress (0 to 100) and is visible exactly when Progress >= 0.
    void ProgressStatus(int Progress, const QString& Status, const QString& TimeLeft);
    void Cancel() { FCancelled = true; }
    void DisableCancel();
    // Closed by the program: never questioned.
    void Close();

    bool Cancelled() const { return FCancelled; }
    bool InDialog() const { return FInDialog; }

    QLabel* HeaderLabel() const { return FLbHeader; }
    QLabel* StatusLabel() const { return FLbStatus; }
    QLabel* TimeLeftLabel() const { return FLbTimeLeft; }
    QProgressBar* ProgressBar() const { return FPbProgress; }
    QPushButton* CancelButton() const { return FBtnCancel; }

protected:
    bool event(QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void AskCancel();
    void MakeModal();
    void EndModal();
    // Deletes the window from the application's queue once no question is open.
    static void ReleaseWhenAnswered(TfmWait* Window);

    QLabel* FLbTimeLeft;
    QLabel* FLbHeader;
    QLabel* FLbStatus;
    QProgressBar* FPbProgress;
    QPushButton* FBtnCancel;
    bool FCancelled = false;
    bool FMakeModal = false;
    bool FUserClose = false;
    // The windows this one disabled when it became visible.
    std::vector<QPointer<QWidget>> FWindowList;
    QPointer<QWidget> FActiveWindow;
    bool FInDialog = false;
};

} // namespace korvex
