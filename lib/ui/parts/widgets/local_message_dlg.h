#pragma once

// The library's message box: the caption follows the dialog type and the
// buttons carry the common texts. SetDialogButtonCaptions gives the buttons
// of any dialog those texts by their modal results.

#include "platform/dialogs/messages/message_service.h"

#include <QString>

class QAbstractButton;
class QWidget;

namespace korvex {

// "Warning", "Error", "Information", "Confirm"; empty (the platform's caption)
// for other types.
QString DialogTypeCaption(dialogs::TMsgDlgType DlgType);
// The caption of a button by its modal result 1 .. 10 ("&OK", "&Cancel",
// "Abort", "Retry", "Ignore", "Yes", "No", "All", "No to All", "Yes to All");
// empty for other results.
QString ModalResultCaption(int ModalResult);

// The modal result a dialog button stands for (kept as a property of the button;
// the standard buttons of a QMessageBox have theirs without it).
void SetButtonModalResult(QAbstractButton* Button, int ModalResult);
int ButtonModalResult(const QAbstractButton* Button);

// Every button of Form becomes the default button exactly when its modal result
// equals DefaultResult (and then gets the focus); its caption is set by its
// modal result.
void SetDialogButtonCaptions(QWidget* Form, int DefaultResult);

// Shows the box modally through the message service and returns the modal result.
int LocalMessageDlg(const QString& Msg, dialogs::TMsgDlgType DlgType,
                    dialogs::TMsgDlgButtons Buttons, int HelpCtx, QWidget* Parent = nullptr);
// The error box: Text with the OK button, modal over Parent.
void ErrorBox(const QString& Text, QWidget* Parent);

} // namespace korvex
