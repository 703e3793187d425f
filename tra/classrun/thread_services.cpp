#include "tra/classrun/thread_services.h"

#include "lib/ui/core/main_thread.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace korvex {

int ThreadMessageDlg(const QString& Msg, dialogs::TMsgDlgType DlgType,
                     dialogs::TMsgDlgButtons Buttons) {
    int result = dialogs::mrNone;
    RunInMainThread([&] { result = dialogs::MessageDlg(Msg, DlgType, Buttons); });
    return result;
}

int ThreadShowError(const QString& Msg) {
    return ThreadMessageDlg(Msg, dialogs::TMsgDlgType::mtError, {dialogs::TMsgDlgBtn::mbOK});
}

void ProcessThreadMessage() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TProgressObject::ReportProgress(float AProgress, const QString& AStatus, bool& AUserBreak) {
    DoProgressCancel(AProgress, AStatus, AUserBreak);
}

void TProgressObject::DoProgress(float AProgress, const QString& AStatus) {
    if (FOnProgress)
        FOnProgress(AProgress, AStatus);
}

void TProgressObject::DoProgressCancel(float AProgress, const QString& AStatus, bool& AUserBreak) {
    if (FOnProgressCancel) {
        FOnProgressCancel(AProgress, AStatus, AUserBreak);
        return;
    }
    DoProgress(AProgress, AStatus);
    AUserBreak = FUserBreak;
}

} // namespace korvex
