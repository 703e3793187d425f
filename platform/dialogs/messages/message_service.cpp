#include "platform/dialogs/messages/message_service.h"

#include <QtGlobal>

#include <atomic>

namespace korvex::dialogs {

namespace {

// The current service and the default one; boxes are shown from the window
// thread, but a worker may read the pointers, so they are atomic.
std::atomic<IMessageService*> gService{nullptr};
std::atomic<IMessageService*> gDefaultService{nullptr};

// Where no window backend is installed (a tool without windows, a test that
// set no responder): the box goes to the log and counts as closed unanswered.
class TLogMessageService : public IMessageService {
public:
    TModalResult Show(const TMessageRequest& Request) override {
        qWarning("%s: %s", qUtf8Printable(Request.Caption), qUtf8Printable(Request.Text));
        return mrCancel;
    }
};

IMessageService& DefaultService() {
    if (IMessageService* s = gDefaultService.load())
        return *s;
    static TLogMessageService log;
    return log;
}

} // namespace

TModalResult ModalResultOf(TMsgDlgBtn Button) {
    switch (Button) {
    case TMsgDlgBtn::mbYes:
        return mrYes;
    case TMsgDlgBtn::mbNo:
        return mrNo;
    case TMsgDlgBtn::mbOK:
        return mrOk;
    case TMsgDlgBtn::mbCancel:
        return mrCancel;
    case TMsgDlgBtn::mbAbort:
        return mrAbort;
    case TMsgDlgBtn::mbRetry:
        return mrRetry;
    case TMsgDlgBtn::mbIgnore:
        return mrIgnore;
    case TMsgDlgBtn::mbAll:
        return mrAll;
    case TMsgDlgBtn::mbNoToAll:
        return mrNoToAll;
    case TMsgDlgBtn::mbYesToAll:
        return mrYesToAll;
    case TMsgDlgBtn::mbHelp:
        return mrNone;
    case TMsgDlgBtn::mbClose:
        return mrClose;
    }
    return mrNone;
}

IMessageService& MessageService() {
    IMessageService* s = gService.load();
    return s ? *s : DefaultService();
}

void SetMessageService(IMessageService* Service) {
    gService.store(Service);
}

void SetDefaultMessageService(IMessageService* Service) {
    gDefaultService.store(Service);
}

TModalResult MessageDlg(const QString& Text, TMsgDlgType Type, TMsgDlgButtons Buttons,
                        int HelpContext) {
    TMessageRequest r;
    r.Type = Type;
    r.Text = Text;
    r.Buttons = Buttons;
    r.HelpContext = HelpContext;
    return MessageService().Show(r);
}

TScopedMessageService::TScopedMessageService(IMessageService& Service)
    : FPrevious(gService.exchange(&Service)) {}

TScopedMessageService::~TScopedMessageService() {
    gService.store(FPrevious);
}

} // namespace korvex::dialogs
