#pragma once

// Services of the worker threads: message boxes shown in the window thread
// from any thread, and the base of objects that report progress and may be
// asked to cancel.

#include "platform/dialogs/messages/message_service.h"

#include <QString>

#include <functional>

namespace korvex {

// Shows a message box in the window thread (no help context) and returns its
// modal result; callable from any thread, the caller waits for the answer.
int ThreadMessageDlg(const QString& Msg, dialogs::TMsgDlgType DlgType,
                     dialogs::TMsgDlgButtons Buttons);
// An error box with the OK button.
int ThreadShowError(const QString& Msg);
// Runs the events that are waiting for the calling thread, once.
void ProcessThreadMessage();

using TProgressNotify = std::function<void(float AProgress, const QString& AStatus)>;
using TProgressCancelNotify =
    std::function<void(float AProgress, const QString& AStatus, bool& AUserBreak)>;

class TProgressObject {
public:
    virtual ~TProgressObject() = default;

    const TProgressCancelNotify& OnProgressCancel() const { return FOnProgressCancel; }
    void SetOnProgressCancel(TProgressCancelNotify AValue) {
        FOnProgressCancel = std::move(AValue);
    }
    const TProgressNotify& OnProgress() const { return FOnProgress; }
    void SetOnProgress(TProgressNotify AValue) { FOnProgress = std::move(AValue); }
    bool UserBreak() const { return FUserBreak; }
    void SetUserBreak(bool AValue) { FUserBreak = AValue; }

    // DoProgressCancel with the same arguments.
    void ReportProgress(float AProgress, const QString& AStatus, bool& AUserBreak);

protected:
    // OnProgress when assigned.
    virtual void DoProgress(float AProgress, const QString& AStatus);
    // OnProgressCancel when assigned; otherwise DoProgress and AUserBreak =
    // UserBreak.
    virtual void DoProgressCancel(float AProgress, const QString& AStatus, bool& AUserBreak);

private:
    TProgressCancelNotify FOnProgressCancel;
    TProgressNotify FOnProgress;
    bool FUserBreak = false;
};

} // namespace korvex
