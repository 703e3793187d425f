#pragma once

// A message service for tests: records every box and answers from a queue.

#include "platform/dialogs/messages/message_service.h"

#include <QList>
#include <QString>

#include <deque>

namespace korvex::dialogs {

class TScriptedResponder : public IMessageService {
public:
    struct TRecord {
        TMsgDlgType Type;
        QString Caption;
        QString Text;
        TMsgDlgButtons Buttons;
        bool HasDefaultButton;
        TMsgDlgBtn DefaultButton;
        QMap<TMsgDlgBtn, QString> ButtonCaptions;
        TModalResult Answer;
    };

    // Records the box and returns the next queued answer, else the default answer.
    TModalResult Show(const TMessageRequest& Request) override;

    void Push(TModalResult Answer) { FAnswers.push_back(Answer); }
    // Answer when the queue is empty (mrNone at first: "the box was not expected").
    void SetDefaultAnswer(TModalResult Answer) { FDefaultAnswer = Answer; }
    TModalResult DefaultAnswer() const { return FDefaultAnswer; }
    int PendingAnswers() const { return int(FAnswers.size()); }

    const QList<TRecord>& Records() const { return FRecords; }
    int Count() const { return int(FRecords.size()); }
    const TRecord& Last() const { return FRecords.back(); }
    void Clear() {
        FRecords.clear();
        FAnswers.clear();
    }

private:
    QList<TRecord> FRecords;
    std::deque<TModalResult> FAnswers;
    TModalResult FDefaultAnswer = mrNone;
};

} // namespace korvex::dialogs
