#pragma once

// The one way to the instruments of Brevik's window (its session owns the
// sequencer and lets the window only look at it). The sequencer owns the
// function generator, the test signals with the marker adapter and the software
// burst trigger, and hands them out only to the action it runs: whatever talks
// to an instrument (a test, a manual setting, a link, an adapter button, the
// detection) is an action asked of it, so that nothing reaches an instrument
// beside it.
//
// Every reply wait and every pumped delay processes the window's messages, so
// an action may be asked while another one waits. It never starts inside that
// wait: it waits its turn and starts once the action under way has ended, the
// actions in the order asked, then the triggers that the software burst owes.
// One action runs at a time, and between two the window's event loop runs.
//
// Closing stops the burst, drops what waits and closes the gate of the
// instruments (TInstrumentGate), which every instrument made from the ports it
// hands out shares, the calibrator of a test too: from then on nothing plays,
// whatever the action under way goes on to do; its reply wait and its waits end
// at once, it breaks off, and nothing starts after.

#include "apps/stimulator/core/hp_func_gen.h"
#include "apps/stimulator/core/instrument_ports.h"
#include "apps/stimulator/core/signal_blocks.h"

#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

namespace korvex {

class TBurstTrigger;

// What an action may use while it runs.
struct TInstruments {
    THPFuncGen& Gen;
    TTestSignals& Signals;
    TBurstTrigger& Burst;
    // Where a calibrator of a test is looked for, and the clock of its waits.
    const TInstrumentPorts& Ports;
    const TStimClock* Clock;
    // The right to make that calibrator.
    TInstrumentKey Key;
};

struct TSequencerSetup {
    TInstrumentPorts Ports = TInstrumentPorts::Defaults();
    // Not owned; nullptr: the system's clock.
    const TStimClock* Clock = nullptr;
    // The marker adapter's port (owned by the test signals); none: the ppdev
    // device of Ports.
    std::unique_ptr<instruments::IMarkerPort> MarkerPort;
    // The local printers; empty: the print system's list.
    TPrinterPortLister PrinterPorts;
    // The generator's status messages and the operator messages of the tests.
    TStatusProc OnGenStatus;
    TSysTamselTestMessage OnTestMessage;
};

class TInstrumentSequencer : public QObject {
    Q_OBJECT
public:
    using TAction = std::function<void(TInstruments&)>;
    // A request of manual control, or a run (a test or a link), which the
    // window counts as running while it waits; the owed triggers come last.
    enum TKind { skRequest, skRun };

    // Key: only the holder of one makes a sequencer (TInstrumentKey).
    TInstrumentSequencer(TInstrumentKey Key, TSequencerSetup Setup, QObject* Parent = nullptr);
    // Must not be destroyed while an action runs.
    ~TInstrumentSequencer() override;

    // Runs Action at once when nothing is under way and nothing waits, else in
    // its turn once the action under way has ended. False, and nothing is
    // done, once the sequencer has been shut down.
    bool Ask(TAction Action, TKind Kind = skRequest);
    // One period of the software burst's timer (the burst owes a trigger).
    void TriggerPeriod();
    // Stops the software burst and forgets the triggers it owes, also while an
    // action runs: a test asked meanwhile must not get them.
    void StopBurst();
    // The operator's Stop: a running test breaks off at its next break test,
    // and runs that wait are dropped; returns how many were.
    int Break();
    // The window closes: see the header.
    void Shutdown();

    // An action runs.
    bool Busy() const { return FBusy; }
    bool IsShutDown() const { return FShutDown; }
    // Actions that wait their turn, all or of one kind.
    int Waiting() const { return int(FQueue.size()); }
    int Waiting(TKind Kind) const;
    // Actions run to their end so far, owed triggers among them.
    int Finished() const { return FFinished; }

    // The instruments to look at, not to drive.
    const THPFuncGen& Gen() const { return *FGen; }
    const TTestSignals& Signals() const { return *FSignals; }
    const TBurstTrigger& Burst() const { return *FBurst; }

Q_SIGNALS:
    // An action (or an owed trigger) has run to its end.
    void ActionFinished();

private:
    struct TEntry {
        TKind Kind = skRequest;
        TAction Action;
    };
    // Runs the next action unless one is under way; the one after waits for the
    // event loop.
    void RunNext();

    TInstrumentPorts FPorts;
    const TStimClock* FClock;
    std::unique_ptr<THPFuncGen> FGen;
    std::unique_ptr<TTestSignals> FSignals;
    std::unique_ptr<TBurstTrigger> FBurst;
    TInstruments FInstruments;
    std::deque<TEntry> FQueue;
    QTimer FNext;
    bool FBusy = false;
    bool FShutDown = false;
    int FFinished = 0;
};

} // namespace korvex
