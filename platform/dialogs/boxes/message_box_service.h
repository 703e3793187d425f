#pragma once

// The QMessageBox backend of the message service.

#include "platform/dialogs/messages/message_service.h"

class QMessageBox;

namespace korvex::dialogs {

class TMessageBoxService : public IMessageService {
public:
    // Shows the box on the window thread (a worker waits for the answer);
    // mrCancel when the process has no widget application.
    TModalResult Show(const TMessageRequest& Request) override;

    // Builds the box of a request (buttons, default and escape button, icon,
    // captions) without showing it; used by Show and by tests.
    static QMessageBox* CreateBox(const TMessageRequest& Request);
    // The modal result of the button that closed a box made by CreateBox.
    static TModalResult ResultOf(const QMessageBox& Box);
};

// Makes a process-wide QMessageBox backend the default message service; every
// program with windows calls this at start.
void InstallMessageBoxService();

} // namespace korvex::dialogs
