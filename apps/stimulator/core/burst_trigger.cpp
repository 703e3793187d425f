#include "apps/stimulator/core/burst_trigger.h"

#include "apps/stimulator/core/hp_func_gen.h"
#include "platform/dialogs/messages/message_service.h"
#include "platform/rtl/format.h"

#include <algorithm>
#include <cmath>

namespace korvex {

TBurstTrigger::TBurstTrigger(THPFuncGen& AGen, QObject* Parent) : QObject(Parent), FGen(&AGen) {
    FTimer.setSingleShot(false);
    connect(&FTimer, &QTimer::timeout, this, &TBurstTrigger::TriggerTimer);
}

TBurstMode BurstModeOf(const TGeneratorSetting& Setting, TBurstMode Unknown) {
    if (!Setting.Burst)
        return Unknown;
    if (!*Setting.Burst)
        return bmContinuous;
    if (!Setting.BusTrigger)
        return Unknown;
    return *Setting.BusTrigger ? bmBurstSW : bmBurstFG;
}

TBurstMode TBurstTrigger::Mode() const {
    return BurstModeOf(FGen->Setting(), bmContinuous);
}

QString TBurstTrigger::ModeName(TBurstMode Mode) {
    switch (Mode) {
    case bmBurstFG:
        return QStringLiteral("Burst (FG)");
    case bmBurstSW:
        return QStringLiteral("Burst (SW)");
    case bmContinuous:
        break;
    }
    return QStringLiteral("Continuous");
}

QString TBurstTrigger::Reason(const QString& NotTaken) const {
    const QString failure = FGen->FailureText();
    if (!failure.isEmpty())
        return failure;
    return FGen->Connected() ? NotTaken : FGen->IDDescription() + QStringLiteral(" not connected.");
}

bool TBurstTrigger::ApplyBurstMode(TBurstMode Mode, float TrigPer, int Cycles, int TrigCnt,
                                   bool Endless) {
    // Triggers owed to an earlier setting do not go out under this one.
    FOwed = 0;
    FArmed = false;
    FSent = 0;
    // The message of a burst that stops names what this setting's triggers met.
    FGen->ClearRefusal();
    FMode = Mode;
    FEndless = Endless;
    FCount = TrigCnt;
    FAsked = std::max(1, TrigCnt);
    FTimer.setInterval(int(std::nearbyint(double(TrigPer) * 1000.0)));
    // The timer starts once the generator is in its burst mode: the waits of the
    // mode commands process the window's messages, and periods ending there
    // would trigger under the old mode and count bursts off before the first.
    FTimer.stop();
    const bool set = Mode == bmBurstFG ? FGen->TriggerModeInternal(1.0 / double(TrigPer), Cycles)
                                       : FGen->TriggerModeSingle(Mode != bmContinuous, Cycles);
    if (!set) {
        FCount = 0;
        // Without a generator nothing was sent: the search has said so already.
        // A program that ends shows no box.
        if ((!FGen->Connected() && !FGen->Lost()) || FShutDown)
            return false;
        const QString text =
            rtl::Format(QStringLiteral("Burst mode \"%s\" not set."), {ModeName(Mode)});
        FGen->SendStatusMessage(text);
        dialogs::MessageDlg(text + QLatin1Char('\r') +
                                Reason(QStringLiteral("The mode was not taken.")),
                            dialogs::TMsgDlgType::mtError, {dialogs::TMsgDlgBtn::mbOK});
        return false;
    }
    FArmed = Mode == bmBurstSW && !FShutDown;
    if (FArmed && (TrigCnt > 1 || Endless))
        FTimer.start();
    return true;
}

void TBurstTrigger::CountPeriod() {
    if (!FEndless && FCount > 0)
        --FCount;
    if (FMode == bmBurstSW && (FEndless || FCount > 0)) {
        if (!FTimer.isActive())
            FTimer.start();
    } else {
        FTimer.stop();
    }
}

void TBurstTrigger::TriggerTimer() {
    // A period after the end of the series (a bounded burst's count used up, or
    // the burst stopped) owes nothing: a period already queued when the timer
    // stopped must not send one burst more than asked for.
    if (!FArmed || (!FEndless && FCount <= 0)) {
        FTimer.stop();
        return;
    }
    CountPeriod();
    // An endless burst owes one trigger at most: the generator is behind by one
    // burst, not by as many as periods have passed.
    if (FEndless && FOwed > 0)
        return;
    ++FOwed;
    Q_EMIT TriggerOwed();
}

void TBurstTrigger::SendOwed() {
    if (FOwed <= 0)
        return;
    --FOwed;
    SendTrigger();
}

void TBurstTrigger::SendTrigger() {
    if (FGen->TriggerSingle()) {
        ++FSent;
        return;
    }
    // Stopped meanwhile (a test begins, the window closes): nothing to tell.
    if (!FArmed)
        return;
    // The generator did not take it: the rest would fare no better.
    const QString reason = Reason(QStringLiteral("The trigger was not taken."));
    const int sent = FSent;
    const QString text =
        FEndless ? rtl::Format(QStringLiteral("Burst (SW) stopped after %d triggers.\r%s"),
                               {sent, reason})
                 : rtl::Format(QStringLiteral("Burst (SW) stopped after %d of %d triggers.\r%s"),
                               {sent, FAsked, reason});
    Stop();
    dialogs::MessageDlg(text, dialogs::TMsgDlgType::mtError, {dialogs::TMsgDlgBtn::mbOK});
}

bool TBurstTrigger::TriggerNow(TBurstMode Mode, float TrigPer, int Cycles, int TrigCnt,
                               bool Endless) {
    // A program that ended while the mode went out sends no trigger.
    if (!ApplyBurstMode(Mode, TrigPer, Cycles, TrigCnt, Endless) || FShutDown)
        return false;
    // The first burst at once; the timer's periods follow.
    CountPeriod();
    SendTrigger();
    return true;
}

void TBurstTrigger::Shutdown() {
    FShutDown = true;
    Stop();
}

void TBurstTrigger::Stop() {
    FTimer.stop();
    FCount = 0;
    FOwed = 0;
    FArmed = false;
}

} // namespace korvex
