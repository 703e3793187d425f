#include "platform/dialogs/boxes/message_box_service.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <memory>

namespace korvex::dialogs {

namespace {

struct TButtonInfo {
    TMsgDlgBtn Button;
    QMessageBox::StandardButton Standard;
};

// In the order in which the buttons are shown.
constexpr TButtonInfo kButtons[MsgDlgBtnCount] = {
    {TMsgDlgBtn::mbYes, QMessageBox::Yes},
    {TMsgDlgBtn::mbNo, QMessageBox::No},
    {TMsgDlgBtn::mbOK, QMessageBox::Ok},
    {TMsgDlgBtn::mbCancel, QMessageBox::Cancel},
    {TMsgDlgBtn::mbAbort, QMessageBox::Abort},
    {TMsgDlgBtn::mbRetry, QMessageBox::Retry},
    {TMsgDlgBtn::mbIgnore, QMessageBox::Ignore},
    {TMsgDlgBtn::mbAll, QMessageBox::YesAll}, // QMessageBox has no plain "All"
    {TMsgDlgBtn::mbNoToAll, QMessageBox::NoToAll},
    {TMsgDlgBtn::mbYesToAll, QMessageBox::YesToAll},
    {TMsgDlgBtn::mbHelp, QMessageBox::Help},
    {TMsgDlgBtn::mbClose, QMessageBox::Close},
};

const char* const kButtonProperty = "korvexModalResult";

QString DefaultCaption(TMsgDlgType Type) {
    switch (Type) {
    case TMsgDlgType::mtWarning:
        return QStringLiteral("Warning");
    case TMsgDlgType::mtError:
        return QStringLiteral("Error");
    case TMsgDlgType::mtInformation:
        return QStringLiteral("Information");
    case TMsgDlgType::mtConfirmation:
        return QStringLiteral("Confirm");
    case TMsgDlgType::mtCustom:
        break;
    }
    return QCoreApplication::applicationName();
}

QMessageBox::Icon IconOf(TMsgDlgType Type) {
    switch (Type) {
    case TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
    case TMsgDlgType::mtError:
        return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
        return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    case TMsgDlgType::mtCustom:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QMessageBox* TMessageBoxService::CreateBox(const TMessageRequest& Request) {
    auto* box = new QMessageBox(Request.Parent);
    box->setIcon(IconOf(Request.Type));
    box->setWindowTitle(Request.Caption.isEmpty() ? DefaultCaption(Request.Type) : Request.Caption);
    box->setText(Request.Text);
    box->setTextFormat(Qt::PlainText);

    TMsgDlgButtons buttons = Request.Buttons;
    if (buttons.IsEmpty())
        buttons.Include(TMsgDlgBtn::mbOK);
    QAbstractButton* first = nullptr;
    QAbstractButton* cancel = nullptr;
    QAbstractButton* no = nullptr;
    QAbstractButton* ok = nullptr;
    QAbstractButton* yes = nullptr;
    QAbstractButton* retry = nullptr;
    for (const TButtonInfo& info : kButtons) {
        if (!buttons.Contains(info.Button))
            continue;
        QPushButton* b = box->addButton(info.Standard);
        const auto caption = Request.ButtonCaptions.constFind(info.Button);
        if (caption != Request.ButtonCaptions.constEnd())
            b->setText(*caption);
        b->setProperty(kButtonProperty, ModalResultOf(info.Button));
        if (!first)
            first = b;
        if (info.Button == TMsgDlgBtn::mbCancel)
            cancel = b;
        else if (info.Button == TMsgDlgBtn::mbNo)
            no = b;
        else if (info.Button == TMsgDlgBtn::mbOK)
            ok = b;
        else if (info.Button == TMsgDlgBtn::mbYes)
            yes = b;
        else if (info.Button == TMsgDlgBtn::mbRetry)
            retry = b;
        if (Request.HasDefaultButton && info.Button == Request.DefaultButton)
            box->setDefaultButton(b);
    }
    // Without a default of the caller's, Enter presses OK, else Yes, else
    // Retry, else the first button, as the VCL's message dialog does.
    if (!box->defaultButton()) {
        QAbstractButton* def = ok ? ok : yes ? yes : retry ? retry : first;
        box->setDefaultButton(qobject_cast<QPushButton*>(def));
    }
    // Escape presses Cancel, else No, else OK, as the VCL's message dialog does.
    if (QAbstractButton* esc = cancel ? cancel : no ? no : ok)
        box->setEscapeButton(esc);
    return box;
}

TModalResult TMessageBoxService::ResultOf(const QMessageBox& Box) {
    const QAbstractButton* b = Box.clickedButton();
    if (!b)
        return mrCancel;
    const QVariant v = b->property(kButtonProperty);
    return v.isValid() ? v.toInt() : mrCancel;
}

TModalResult TMessageBoxService::Show(const TMessageRequest& Request) {
    // Widgets live on the window thread: a box asked for by a worker is shown
    // there while the worker waits. Without a widget application there is no
    // box to show, which counts as closing it.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return mrCancel;
    auto show = [&Request]() -> TModalResult {
        std::unique_ptr<QMessageBox> box(CreateBox(Request));
        box->exec();
        return ResultOf(*box);
    };
    if (QThread::currentThread() == app->thread())
        return show();
    TModalResult result = mrCancel;
    QMetaObject::invokeMethod(app, show, Qt::BlockingQueuedConnection, &result);
    return result;
}

void InstallMessageBoxService() {
    static TMessageBoxService service;
    SetDefaultMessageService(&service);
}

} // namespace korvex::dialogs
