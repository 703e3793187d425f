#include "platform/dialogs/messages/scripted_responder.h"

namespace korvex::dialogs {

TModalResult TScriptedResponder::Show(const TMessageRequest& Request) {
    TModalResult answer = FDefaultAnswer;
    if (!FAnswers.empty()) {
        answer = FAnswers.front();
        FAnswers.pop_front();
    }
    FRecords.append(TRecord{Request.Type, Request.Caption, Request.Text, Request.Buttons,
                            Request.HasDefaultButton, Request.DefaultButton, Request.ButtonCaptions,
                            answer});
    return answer;
}

} // namespace korvex::dialogs
