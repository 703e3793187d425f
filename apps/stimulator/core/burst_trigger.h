#pragma once

// The burst modes of manual control and the software trigger that sends a
// number of bus triggers, one per burst period ("Burst (SW)"). A period that
// ends while the generator is busy with something else owes its trigger: the
// instrument sequencer sends the owed triggers once nothing else waits, the
// operator's requests first. A bounded burst owes every trigger asked for, an
// endless one at most one (a period that ends while one is owed is skipped), so
// that a generator slower than the period never falls behind by more than one
// burst. A trigger the generator does not take stops the burst with a message;
// a burst mode it does not take is told in the status and a box.

#include <QObject>
#include <QString>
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
    // per trigger is asked for or Endless is set. Triggers still owed to the
    // setting before are not sent. False when the generator did not take the
    // mode: the software trigger then stays off, the status and a box say so
    // (unless no generator is connected at all), and Mode keeps the mode the
    // generator was set to before.
    bool ApplyBurstMode(TBurstMode Mode, float TrigPer, int Cycles, int TrigCnt, bool Endless);
    // "Trigger Now!": arms the trigger and sends the first burst at once; false
    // when the generator did not take the mode (nothing is triggered).
    bool TriggerNow(TBurstMode Mode, float TrigPer, int Cycles, int TrigCnt, bool Endless);
    // One period: counts the burst down unless Endless, keeps the timer running
    // while bursts are left (or Endless) and owes one trigger (TriggerOwed).
    // Once a bounded burst's count is used up, or the burst has stopped, a
    // period owes nothing.
    void TriggerTimer();
    // Sends one owed trigger; a refused one stops the burst with a message.
    void SendOwed();
    // Stops the software trigger and forgets its owed triggers; a test sequence
    // must not get stray triggers.
    void Stop();
    // The program ends: stopped for good, and a mode under way that fails
    // says nothing.
    void Shutdown();

    bool Active() const { return FTimer.isActive(); }
    int Count() const { return FCount; }
    int Interval() const { return FTimer.interval(); }
    // Triggers asked for that have not gone out yet.
    int Owed() const { return FOwed; }
    // Triggers sent since the last ApplyBurstMode.
    int Sent() const { return FSent; }
    // The burst mode the generator was last set to (continuous after a reset).
    TBurstMode Mode() const;

    // The burst mode's name as the window's box lists it: "Continuous", ...
    static QString ModeName(TBurstMode Mode);

Q_SIGNALS:
    // A period has left a trigger owed.
    void TriggerOwed();

private:
    // Counts one period down and keeps the timer running while bursts are left.
    void CountPeriod();
    // Sends one trigger; a refused one stops the burst with a message.
    void SendTrigger();
    // Why the generator did not take a command: NotTaken, unless it was lost or
    // refused with a reply, or is not connected.
    QString Reason(const QString& NotTaken) const;

    THPFuncGen* FGen;
    QTimer FTimer;
    int FOwed = 0;
    int FSent = 0;
    // Bursts the operator asked for per trigger command (for the stop message).
    int FAsked = 1;
    // A series of triggers is under way (armed by a mode, ended by Stop): a
    // trigger in flight when it was stopped says nothing when it fails.
    bool FArmed = false;
    bool FShutDown = false;
    TBurstMode FMode = bmContinuous;
    bool FEndless = false;
    int FCount = 0;
};

// The burst mode of a generator setting; Unknown when the setting does not say.
struct TGeneratorSetting;
TBurstMode BurstModeOf(const TGeneratorSetting& Setting, TBurstMode Unknown);

} // namespace korvex
