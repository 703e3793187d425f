#pragma once

// The burst modes of manual control and the software trigger that sends a
// number of bus triggers, one per burst period ("Burst (SW)").

#include <QObject>
#include <QTimer>

namespace korvex {

class THPFuncGen;

enum TBurstMode { bmContinuous, bmBurstFG, bmBurstSW };

class TBurstTrigger : public QObject {
    Q_OBJECT
public:
    // AGen is not owned and must outlive the trigger.
    explicit TBurstTrigger(THPFuncGen& AGen, QObject* Parent = nullptr);

    // Sets the generator's burst mode and arms the software trigger: its period
    // is TrigPer seconds, and it runs in "Burst (SW)" when more than one burst
    // per trigger is asked for or Endless is set.
    void ApplyBurstMode(TBurstMode Mode, float TrigPer, int Cycles, int TrigCnt, bool Endless);
    // One period: counts the burst down unless Endless, keeps the timer running
    // while bursts are left (or Endless) and sends one bus trigger.
    void TriggerTimer();
    // "Trigger Now!": arms the trigger and sends the first burst at once.
    void TriggerNow(TBurstMode Mode, float TrigPer, int Cycles, int TrigCnt, bool Endless);
    // Stops the software trigger; a test sequence must not get stray triggers.
    void Stop();

    bool Active() const { return FTimer.isActive(); }
    int Count() const { return FCount; }
    int Interval() const { return FTimer.interval(); }

private:
    THPFuncGen* FGen;
    QTimer FTimer;
    TBurstMode FMode = bmContinuous;
    bool FEndless = false;
    int FCount = 0;
};

} // namespace korvex
