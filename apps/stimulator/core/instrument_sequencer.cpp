#include "apps/stimulator/core/instrument_sequencer.h"

#include "apps/stimulator/core/burst_trigger.h"
#include "apps/stimulator/core/hp_func_gen.h"

#include <QScopeGuard>

#include <algorithm>

namespace korvex {

TInstrumentSequencer::TInstrumentSequencer(TInstrumentKey, TSequencerSetup Setup, QObject* Parent)
    : QObject(Parent), FPorts(std::move(Setup.Ports)), FClock(Setup.Clock),
      FGen(std::make_unique<THPFuncGen>(TInstrumentKey(), FPorts, FClock)),
      FSignals(std::make_unique<TTestSignals>(
          TInstrumentKey(), FGen.get(),
          Setup.MarkerPort ? std::move(Setup.MarkerPort)
                           : std::make_unique<instruments::TPpdevMarkerPort>(FPorts.MarkerDevice),
          FClock)),
      FBurst(std::make_unique<TBurstTrigger>(*FGen)), FInstruments{*FGen,   *FSignals,
                                                                   *FBurst, FPorts,
                                                                   FClock,  TInstrumentKey()} {
    FGen->SetOnSendStatus(std::move(Setup.OnGenStatus));
    FSignals->SetOnTestMessage(std::move(Setup.OnTestMessage));
    if (Setup.PrinterPorts)
        FSignals->SetPrinterPortLister(std::move(Setup.PrinterPorts));
    connect(FBurst.get(), &TBurstTrigger::TriggerOwed, this, &TInstrumentSequencer::RunNext);
    // The next action starts from the event loop, not from inside the one that
    // has just ended.
    FNext.setSingleShot(true);
    FNext.setInterval(0);
    connect(&FNext, &QTimer::timeout, this, &TInstrumentSequencer::RunNext);
}

TInstrumentSequencer::~TInstrumentSequencer() {
    Q_ASSERT_X(!FBusy, "~TInstrumentSequencer", "destroyed while an action runs");
    FBurst->Stop();
}

bool TInstrumentSequencer::Ask(TAction Action, TKind Kind) {
    if (FShutDown || !Action)
        return false;
    FQueue.push_back({Kind, std::move(Action)});
    RunNext();
    return true;
}

int TInstrumentSequencer::Waiting(TKind Kind) const {
    return int(std::count_if(FQueue.begin(), FQueue.end(),
                             [Kind](const TEntry& E) { return E.Kind == Kind; }));
}

void TInstrumentSequencer::TriggerPeriod() {
    FBurst->TriggerTimer();
}

void TInstrumentSequencer::StopBurst() {
    FBurst->Stop();
}

int TInstrumentSequencer::Break() {
    FSignals->SetUserBreak(true);
    const auto runs = std::remove_if(FQueue.begin(), FQueue.end(),
                                     [](const TEntry& E) { return E.Kind == skRun; });
    const int dropped = int(std::distance(runs, FQueue.end()));
    FQueue.erase(runs, FQueue.end());
    return dropped;
}

void TInstrumentSequencer::Shutdown() {
    FShutDown = true;
    FBurst->Shutdown();
    FQueue.clear();
    FNext.stop();
    FSignals->Abandon();
    FGen->SetQuiet(true);
}

void TInstrumentSequencer::RunNext() {
    if (FBusy || FShutDown)
        return;
    TEntry entry;
    if (!FQueue.empty()) {
        entry = std::move(FQueue.front());
        FQueue.pop_front();
    } else if (FBurst->Owed() > 0) {
        entry.Action = [](TInstruments& I) { I.Burst.SendOwed(); };
    } else {
        return;
    }
    {
        FBusy = true;
        // Also when an exception leaves the action, what waits is not held up.
        const auto guard = qScopeGuard([this] {
            FBusy = false;
            if (!FShutDown && (!FQueue.empty() || FBurst->Owed() > 0))
                FNext.start();
        });
        entry.Action(FInstruments);
    }
    ++FFinished;
    Q_EMIT ActionFinished();
}

} // namespace korvex
