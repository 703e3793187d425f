#pragma once

// The burst modes of manual control, the software trigger that sends a number
// of bus triggers, one per burst period ("Burst (SW)"), and the one queue of
// what the operator asks of the generator. The window's messages are processed
// during every read, so a period can end and the operator can choose a mode, a
// function or "Trigger Now!" while the generator's reply to something else is
// awaited; a write then would be refused. What is asked then waits in the
// queue, owed triggers among it, and goes out in the order asked as soon as
// that exchange has ended, so that nothing asked is dropped. A trigger the
// generator does not take stops the burst with a message; a burst mode it does
// not take is told in the status and a box.

#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>

namespace korvex {

class THPFuncGen;

enum TBurstMode { bmContinuous, bmBurstFG, bmBurstSW };

class TBurstTrigger : public QObject {
    Q_OBJECT
public:
    // AGen is not owned and must outlive the trigger.
    explicit TBurstTrigger(THPFuncGen& AGen, QObject* Parent = nullptr);

    // Carries Request out at once unless an exchange with the generator runs or
    // earlier requests wait: then in turn, once the exchange has ended.
    void Ask(std::function<void()> Request);
    // Sets the generator's burst mode and arms the software trigger: its period
    // is TrigPer seconds, and it runs in "Burst (SW)" when more than one burst
    // per trigger is asked for or Endless is set. Triggers still owed to the
    // setting before are not sent. False when the generator did not take the
    // mode: the software trigger then stays off, the status and a box say so
    // (unless no generator is connected at all), and Mode keeps the mode the
    // generator was set to before.
    bool ApplyBurstMode(TBurstMode Mode, float TrigPer, int Cycles, int TrigCnt, bool Endless);
    // One period: counts the burst down unless Endless, keeps the timer running
    // while bursts are left (or Endless) and sends one bus trigger.
    void TriggerTimer();
    // "Trigger Now!": arms the trigger and sends the first burst at once; false
    // when the generator did not take the mode (nothing is triggered).
    bool TriggerNow(TBurstMode Mode, float TrigPer, int Cycles, int TrigCnt, bool Endless);
    // Stops the software trigger and forgets its owed triggers; a test sequence
    // must not get stray triggers. The operator's requests still wait their turn.
    void Stop();

    bool Active() const { return FTimer.isActive(); }
    int Count() const { return FCount; }
    int Interval() const { return FTimer.interval(); }
    // Triggers asked for that have not gone out yet.
    int Owed() const;
    // Requests and triggers that wait for an exchange to end or for their turn.
    int Waiting() const { return int(FQueue.size()); }
    // Triggers sent since the last ApplyBurstMode.
    int Sent() const { return FSent; }
    // The burst mode the generator was last set to (continuous after a reset).
    TBurstMode Mode() const { return FApplied; }

    // The burst mode's name as the window's box lists it: "Continuous", ...
    static QString ModeName(TBurstMode Mode);

private:
    struct TRequest {
        // An owed trigger; else the operator's Run.
        bool Trigger = false;
        std::function<void()> Run;
    };
    // Counts one period down and keeps the timer running while bursts are left.
    void CountPeriod();
    // Carries out what waits unless an exchange with the generator is in
    // progress; then the retry timer tries again once it may have ended.
    void RunQueue();
    // Sends one owed trigger; a refused one stops the burst with a message.
    void SendTrigger();
    void DropTriggers();
    // Why the generator did not take a command: NotTaken, unless it was lost or
    // refused with a reply, or is not connected.
    QString Reason(const QString& NotTaken) const;

    THPFuncGen* FGen;
    QTimer FTimer;
    QTimer FRetry;
    std::deque<TRequest> FQueue;
    int FSent = 0;
    // Bursts the operator asked for per trigger command (for the stop message).
    int FAsked = 1;
    // RunQueue is carrying out the queue (a period or a request that comes
    // inside its exchanges waits in the queue for the loop to reach it).
    bool FRunning = false;
    TBurstMode FMode = bmContinuous;
    TBurstMode FApplied = bmContinuous;
    bool FEndless = false;
    int FCount = 0;
};

} // namespace korvex
