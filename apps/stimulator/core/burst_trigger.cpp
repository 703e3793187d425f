#include "apps/stimulator/core/burst_trigger.h"

#include "apps/stimulator/core/hp_func_gen.h"

#include <cmath>

namespace korvex {

TBurstTrigger::TBurstTrigger(THPFuncGen& AGen, QObject* Parent) : QObject(Parent), FGen(&AGen) {
    FTimer.setSingleShot(false);
    connect(&FTimer, &QTimer::timeout, this, &TBurstTrigger::TriggerTimer);
}

void TBurstTrigger::ApplyBurstMode(TBurstMode Mode, float TrigPer, int Cycles, int TrigCnt,
                                   bool Endless) {
    FMode = Mode;
    FEndless = Endless;
    FCount = TrigCnt;
    FTimer.setInterval(int(std::nearbyint(double(TrigPer) * 1000.0)));
    if (Mode == bmBurstSW && (TrigCnt > 1 || Endless))
        FTimer.start();
    else
        FTimer.stop();
    if (Mode == bmBurstFG)
        FGen->TriggerModeInternal(1.0 / double(TrigPer), Cycles);
    else
        FGen->TriggerModeSingle(Mode != bmContinuous, Cycles);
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
    FGen->TriggerSingle();
}

void TBurstTrigger::TriggerNow(TBurstMode Mode, float TrigPer, int Cycles, int TrigCnt,
                               bool Endless) {
    ApplyBurstMode(Mode, TrigPer, Cycles, TrigCnt, Endless);
    TriggerTimer();
}

void TBurstTrigger::Stop() {
    FTimer.stop();
    FCount = 0;
}

} // namespace korvex
