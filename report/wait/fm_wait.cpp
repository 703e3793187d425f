#include "report/wait/fm_wait.h"

#include "lib/texts/common_texts.h"
#include "lib/ui/parts/widgets/center_window.h"
#include "lib/ui/parts/widgets/local_message_dlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace korvex {

namespace {

QLabel* MakeLabel(QWidget* Parent, int Left, int Top, const QString& Text) {
    auto* label = new QLabel(Text, Parent);
    label->setTextFormat(Qt::PlainText);
    label->move(Left, Top);
    label->setMinimumWidth(384);
    return label;
}

} // namespace

TfmWait::TfmWait(QWidget* AOwner) : QWidget(AOwner, Qt::Dialog) {
    setWindowTitle(QStringLiteral("Copying..."));
    setFixedSize(512, 166);
    FLbHeader = MakeLabel(this, 10, 74, QString());
    FLbStatus = MakeLabel(this, 10, 94, QString());
    FPbProgress = new QProgressBar(this);
    FPbProgress->setGeometry(10, 124, 384, 16);
    FPbProgress->setRange(0, 100);
    FPbProgress->setTextVisible(false);
    FBtnCancel = new QPushButton(sCancelBtn, this);
    FBtnCancel->setGeometry(402, 117, 100, 28);
    FBtnCancel->setDefault(true);
    FBtnCancel->setAutoDefault(true);
    connect(FBtnCancel, &QPushButton::clicked, this, &TfmWait::AskCancel);
    FLbTimeLeft = MakeLabel(this, 10, 146, QStringLiteral("Time left:"));
    CenterOnScreen(*this);
}

TfmWait::~TfmWait() {
    FUserClose = true;
    EndModal();
    // The abort question's nested loop is still running: it ends as "No".
    if (FInDialog) {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            box->reject();
    }
}

void TfmWait::Show(const QString& ACaption, const QString& AHeader) {
    FUserClose = false;
    setWindowTitle(ACaption);
    FLbHeader->setText(AHeader);
    FCancelled = false;
    ProgressStatus(0, QString(), QString());
    FPbProgress->setVisible(false);
    FBtnCancel->setText(sCancelBtn);
    FActiveWindow = QApplication::activeWindow();
    show();
}

void TfmWait::ProgressStatus(int Progress, const QString& Status, const QString& TimeLeft) {
    FPbProgress->setValue(qBound(0, Progress, 100));
    FPbProgress->setVisible(Progress >= 0);
    FLbStatus->setText(Status);
    FLbTimeLeft->setText(TimeLeft);
    FLbStatus->adjustSize();
    FLbTimeLeft->adjustSize();
}

void TfmWait::DisableCancel() {
    FBtnCancel->setEnabled(false);
}

void TfmWait::Close() {
    FUserClose = true;
    EndModal();
    QWidget::close();
}

void TfmWait::AskCancel() {
    if (FCancelled || FInDialog)
        return;
    QPointer<TfmWait> self(this);
    FInDialog = true;
    int answer = dialogs::mrNone;
    try {
        // The box has no parent: should this window go while the question is
        // open, the box must not go with it.
        answer = LocalMessageDlg(sAbortQuestion, dialogs::TMsgDlgType::mtConfirmation,
                                 dialogs::mbYesNo, 0, nullptr);
    } catch (...) {
        if (self)
            FInDialog = false;
        throw;
    }
    if (!self)
        return;
    FInDialog = false;
    if (answer == dialogs::mrYes)
        Cancel();
}

void TfmWait::MakeModal() {
    if (FMakeModal)
        return;
    FWindowList.clear();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == this || !window->isVisible() || !window->isEnabled())
            continue;
        window->setEnabled(false);
        FWindowList.emplace_back(window);
    }
    FMakeModal = true;
}

void TfmWait::EndModal() {
    if (!FMakeModal)
        return;
    for (const QPointer<QWidget>& window : FWindowList) {
        if (window)
            window->setEnabled(true);
    }
    FWindowList.clear();
    if (FActiveWindow)
        FActiveWindow->activateWindow();
    FActiveWindow = nullptr;
    FMakeModal = false;
}

bool TfmWait::event(QEvent* Event) {
    // A deferred delete while the abort question is open would pull the window
    // from under the question: the question is closed first (as "No") and the
    // window is deleted once the question's loop has ended. Qt drops a second
    // deleteLater of the same object, so the delete is queued on the application.
    if (Event->type() == QEvent::DeferredDelete && FInDialog) {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            box->reject();
        ReleaseWhenAnswered(this);
        return true;
    }
    return QWidget::event(Event);
}

void TfmWait::ReleaseWhenAnswered(TfmWait* Window) {
    QMetaObject::invokeMethod(
        qApp,
        [window = QPointer<TfmWait>(Window)] {
            if (!window)
                return;
            if (window->FInDialog)
                ReleaseWhenAnswered(window);
            else
                delete window.data();
        },
        Qt::QueuedConnection);
}

void TfmWait::showEvent(QShowEvent* Event) {
    MakeModal();
    QWidget::showEvent(Event);
}

void TfmWait::hideEvent(QHideEvent* Event) {
    EndModal();
    QWidget::hideEvent(Event);
}

void TfmWait::closeEvent(QCloseEvent* Event) {
    if (FUserClose) {
        Event->accept();
        return;
    }
    Event->ignore();
    AskCancel();
}

void TfmWait::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        AskCancel();
        return;
    }
    QWidget::keyPressEvent(Event);
}

} // namespace korvex
