#include "apps/stimulator/core/burst_trigger.h"

#include "apps/stimulator/core/hp_func_gen.h"
#include "platform/dialogs/messages/message_service.h"
#include "platform/rtl/format.h"

#include <cmath>

namespace korvex {

namespace {

// Wait between two looks whether the exchange that holds back owed triggers
// has ended.
constexpr int RetryMS = 5;

} // namespace

TBurstTrigger::TBurstTrigger(THPFuncGen& AGen, QObject* Parent) : QObject(Parent), FGen(&AGen) {
    FTimer.setSingleShot(false);
    connect(&FTimer, &QTimer::timeout, this, &TBurstTrigger::TriggerTimer);
    FRetry.setSingleShot(true);
    FRetry.setInterval(RetryMS);
    connect(&FRetry, &QTimer::timeout, this, &TBurstTrigger::SendOwed);
}

void TBurstTrigger::ApplyBurstMode(TBurstMode Mode, float TrigPer, int Cycles, int TrigCnt,
                                   bool Endless) {
    // Triggers owed to an earlier setting do not go out under this one.
    FRetry.stop();
    FOwed = 0;
    FSent = 0;
    FAsked = 0;
    // The message of a burst that stops names what this setting's triggers met.
    FGen->ClearRefusal();
    FMode = Mode;
    FEndless = Endless;
    FCount = TrigCnt;
    FTimer.setInterval(int(std::nearbyint(double(TrigPer) * 1000.0)));
    // The timer starts once the generator is in its burst mode: the waits of the
    // mode commands process the window's messages, and periods ending there
    // would trigger under the old mode and count bursts off before the first.
    FTimer.stop();
    if (Mode == bmBurstFG)
        FGen->TriggerModeInternal(1.0 / double(TrigPer), Cycles);
    else
        FGen->TriggerModeSingle(Mode != bmContinuous, Cycles);
    if (Mode == bmBurstSW && (TrigCnt > 1 || Endless))
        FTimer.start();
}

void TBurstTrigger::TriggerTimer() {
    if (!FEndless && FCount > 0)
        --FCount;
    if (FMode == bmBurstSW && (FEndless || FCount > 0)) {
        if (!FTimer.isActive())
            FTimer.start();
    } else {
        FTimer.stop();
    }
    ++FOwed;
    ++FAsked;
    SendOwed();
}

void TBurstTrigger::SendOwed() {
    // Inside the exchange of a trigger being sent the loop below sends this one
    // too; inside any other exchange a write would be refused.
    if (FSending || FOwed == 0)
        return;
    if (FGen->ConnectionInterface().Reading()) {
        FRetry.start();
        return;
    }
    FSending = true;
    while (FOwed > 0) {
        --FOwed;
        if (FGen->TriggerSingle()) {
            ++FSent;
            continue;
        }
        // The generator did not take it: the rest would fare no better.
        QString reason = FGen->FailureText();
        if (reason.isEmpty())
            reason = FGen->Connected() ? QStringLiteral("The trigger was not taken.")
                                       : FGen->IDDescription() + QStringLiteral(" not connected.");
        const int sent = FSent;
        const int asked = FAsked;
        Stop();
        FSending = false;
        dialogs::MessageDlg(rtl::Format(QStringLiteral("Burst (SW) stopped after %d of %d "
                                                       "triggers.\r%s"),
                                        {sent, asked, reason}),
                            dialogs::TMsgDlgType::mtError, {dialogs::TMsgDlgBtn::mbOK});
        return;
    }
    FSending = false;
}

void TBurstTrigger::TriggerNow(TBurstMode Mode, float TrigPer, int Cycles, int TrigCnt,
                               bool Endless) {
    ApplyBurstMode(Mode, TrigPer, Cycles, TrigCnt, Endless);
    TriggerTimer();
}

void TBurstTrigger::Stop() {
    FTimer.stop();
    FRetry.stop();
    FCount = 0;
    FOwed = 0;
}

} // namespace korvex
