#include "lib/ui/parts/widgets/local_message_dlg.h"

#include "lib/texts/common_texts.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QVariant>

namespace korvex {

using dialogs::TMsgDlgBtn;
using dialogs::TMsgDlgType;

namespace {

const char* const kModalResult = "korvexModalResult";

int StandardButtonResult(QMessageBox::StandardButton Button) {
    switch (Button) {
    case QMessageBox::Ok:
        return dialogs::mrOk;
    case QMessageBox::Cancel:
        return dialogs::mrCancel;
    case QMessageBox::Abort:
        return dialogs::mrAbort;
    case QMessageBox::Retry:
        return dialogs::mrRetry;
    case QMessageBox::Ignore:
        return dialogs::mrIgnore;
    case QMessageBox::Yes:
        return dialogs::mrYes;
    case QMessageBox::No:
        return dialogs::mrNo;
    case QMessageBox::NoToAll:
        return dialogs::mrNoToAll;
    case QMessageBox::YesToAll:
        return dialogs::mrYesToAll;
    case QMessageBox::Close:
        return dialogs::mrClose;
    default:
        return dialogs::mrNone;
    }
}

} // namespace

QString DialogTypeCaption(TMsgDlgType DlgType) {
    switch (DlgType) {
    case TMsgDlgType::mtWarning:
        return sWarning;
    case TMsgDlgType::mtError:
        return sError;
    case TMsgDlgType::mtInformation:
        return sInformation;
    case TMsgDlgType::mtConfirmation:
        return sConfirm;
    default:
        return {};
    }
}

QString ModalResultCaption(int ModalResult) {
    switch (ModalResult) {
    case dialogs::mrOk:
        return sOKBtn;
    case dialogs::mrCancel:
        return sCancelBtn;
    case dialogs::mrAbort:
        return sAbort;
    case dialogs::mrRetry:
        return sRetry;
    case dialogs::mrIgnore:
        return sIgnore;
    case dialogs::mrYes:
        return sYes;
    case dialogs::mrNo:
        return sNo;
    case dialogs::mrAll:
        return sAll;
    case dialogs::mrNoToAll:
        return sNoToAll;
    case dialogs::mrYesToAll:
        return sYesToAll;
    default:
        return {};
    }
}

void SetButtonModalResult(QAbstractButton* Button, int ModalResult) {
    if (Button)
        Button->setProperty(kModalResult, ModalResult);
}

int ButtonModalResult(const QAbstractButton* Button) {
    if (!Button)
        return dialogs::mrNone;
    const QVariant stored = Button->property(kModalResult);
    if (stored.isValid())
        return stored.toInt();
    for (QObject* p = Button->parent(); p; p = p->parent())
        if (auto* box = qobject_cast<QMessageBox*>(p))
            return StandardButtonResult(box->standardButton(const_cast<QAbstractButton*>(Button)));
    return dialogs::mrNone;
}

void SetDialogButtonCaptions(QWidget* Form, int DefaultResult) {
    if (!Form)
        return;
    for (QAbstractButton* button : Form->findChildren<QAbstractButton*>()) {
        const int result = ButtonModalResult(button);
        const bool isDefault = result == DefaultResult && DefaultResult != dialogs::mrNone;
        if (auto* push = qobject_cast<QPushButton*>(button)) {
            push->setAutoDefault(false);
            push->setDefault(isDefault);
        }
        if (isDefault)
            button->setFocus();
        const QString caption = ModalResultCaption(result);
        if (!caption.isEmpty())
            button->setText(caption);
    }
}

int LocalMessageDlg(const QString& Msg, TMsgDlgType DlgType, dialogs::TMsgDlgButtons Buttons,
                    int HelpCtx, QWidget* Parent) {
    dialogs::TMessageRequest request;
    request.Type = DlgType;
    request.Caption = DialogTypeCaption(DlgType);
    request.Text = Msg;
    request.Buttons = Buttons;
    request.HelpContext = HelpCtx;
    request.Parent = Parent;
    for (int b = 0; b < dialogs::MsgDlgBtnCount; ++b) {
        const auto button = TMsgDlgBtn(b);
        const QString caption = ModalResultCaption(dialogs::ModalResultOf(button));
        if (Buttons.Contains(button) && !caption.isEmpty())
            request.ButtonCaptions.insert(button, caption);
    }
    return dialogs::MessageService().Show(request);
}

void ErrorBox(const QString& Text, QWidget* Parent) {
    LocalMessageDlg(Text, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0, Parent);
}

} // namespace korvex
