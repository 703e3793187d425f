#pragma once

// The burst modes of manual control and the software trigger that sends a
// number of bus triggers, one per burst period ("Burst (SW)"). A period that
// ends while the generator's reply to something else is awaited (the window's
// messages are processed during every read) owes its trigger: owed triggers go
// out in order as soon as that exchange has ended, so that every trigger asked
// for is sent; a trigger the generator does not take stops the burst with a
// message.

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
    // Triggers asked for that have not gone out yet.
    int Owed() const { return FOwed; }
    // Triggers sent since the last ApplyBurstMode.
    int Sent() const { return FSent; }

private:
    // Sends the owed triggers unless an exchange with the generator is in
    // progress; then the retry timer tries again once it may have ended.
    void SendOwed();

    THPFuncGen* FGen;
    QTimer FTimer;
    QTimer FRetry;
    int FOwed = 0;
    int FSent = 0;
    int FAsked = 0;
    // SendOwed is sending (a period ends inside its exchange).
    bool FSending = false;
    TBurstMode FMode = bmContinuous;
    bool FEndless = false;
    int FCount = 0;
};

} // namespace korvex
