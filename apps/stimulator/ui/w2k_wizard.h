#pragma once

// The setup-wizard look of the stimulator's dialogs: a white band at the top
// with a bold title, a header line and an optional picture, a separator line
// at the bottom with an embossed company text, and a row of buttons.
// TfmW2KWizard is the frame with Back and Next, TfmMSISetup adds Cancel and a
// modal Execute, TfmMSISetupSeq runs a procedure once it is shown and lets that
// procedure wait for the operator page by page.

#include <QDialog>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;

namespace korvex {

class TBtnHelp;
class TBtnInfo;

enum TW2KUserSelection { usCancel, usBack, usNext };
using TSequenceProc = std::function<void()>;

class TfmW2KWizard : public QDialog {
    Q_OBJECT
public:
    explicit TfmW2KWizard(QWidget* AOwner = nullptr);

    void SetLineText(const QString& AText);
    const QString& LineText() const { return FLineText; }
    // Shows the bitmap resource ResID in the top band; False when there is none.
    bool LoadTopImage(const QString& ResID);

    QLabel* LbTitle() const { return FLBTitle; }
    QLabel* LbHeader() const { return FLBHeader; }
    QPushButton* BtnPrev() const { return FBtnPrev; }
    QPushButton* BtnNext() const { return FBtnNext; }
    TBtnInfo* BtnInfo() const { return FBtnInfo; }
    TBtnHelp* BtnHelp() const { return FBtnHelp; }
    QFrame* BvBottom() const { return FBvBottom; }
    QLabel* TopImage() const { return FTopImage; }

    // The button that Esc presses (none: Esc closes the dialog).
    void SetEscapeButton(QPushButton* Button) { FEscButton = Button; }

    virtual void DoNext();
    virtual void DoBack();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void reject() override;
    // F1 (without shift keys) presses the Help button while it is shown.
    void keyPressEvent(QKeyEvent* Event) override;
    // Places the buttons and lines for the current client size.
    virtual void PlaceParts();
    // Closes the form as its close box does without a Cancel button.
    void CloseNormally();
    int HalfZeroHeight() const;

    bool FNext = false;
    bool FPrev = false;

private:
    QFrame* FPnWhite;
    QLabel* FTopImage;
    QLabel* FLBTitle;
    QLabel* FLBHeader;
    QFrame* FBvWhite;
    QFrame* FBvBottom;
    TBtnInfo* FBtnInfo;
    TBtnHelp* FBtnHelp;
    QPushButton* FBtnPrev;
    QPushButton* FBtnNext;
    QPushButton* FEscButton = nullptr;
    QString FLineText;
    int FLineLeft = 0;
};

class TfmMSISetup : public TfmW2KWizard {
    Q_OBJECT
public:
    explicit TfmMSISetup(QWidget* AOwner = nullptr);

    // Shows the form modally: usNext after Next, usBack after Back, else usCancel.
    TW2KUserSelection Execute();
    // The part between the top band and the bottom line.
    QRect ClientAreaRect() const;

    bool CloseOnButton() const { return FCloseOnButton; }
    void SetCloseOnButton(bool Value) { FCloseOnButton = Value; }
    QPushButton* BtnCancel() const { return FBtnCancel; }
    bool Cancelled() const { return FCancel; }

    void DoNext() override;
    void DoBack() override;
    virtual void DoCancel();

protected:
    // The close box and Alt+F4 press Cancel while it is enabled and visible.
    void closeEvent(QCloseEvent* Event) override;
    void PlaceParts() override;
    TW2KUserSelection Selection() const;
    // Closes the form after a button when it closes on buttons.
    void CloseAfterButton(int Result);

    bool FCloseOnButton = true;
    bool FCancel = false;

private:
    QPushButton* FBtnCancel;
};

class TfmMSISetupSeq : public TfmMSISetup {
    Q_OBJECT
public:
    explicit TfmMSISetupSeq(QWidget* AOwner = nullptr);

    // Makes AClient a child placed over the client area.
    void SetClient(QWidget* AClient);
    // Processes the events until the operator answers (a button) or the form
    // is no longer visible; a nested event loop.
    TW2KUserSelection ExecuteSequence();
    // Shows the form modally; AOnSequence runs as soon as it is shown and the
    // form closes when it ends.
    TW2KUserSelection Execute(TSequenceProc AOnSequence);
    // Execute with a sequence that waits for one answer.
    TW2KUserSelection ExecuteSimpleModal();

    void DoNext() override;
    void DoBack() override;
    void DoCancel() override;
    virtual void PageDone();
    virtual void RunSequence();

protected:
    void showEvent(QShowEvent* Event) override;
    void customEvent(QEvent* Event) override;
    void PlaceParts() override;

private:
    TSequenceProc FOnSequence;
    bool FPageComplete = false;
    bool FModal = false;
    QPointer<QWidget> FClient;
};

} // namespace korvex
