#pragma once

// A function generator on the TCP simulator and the test signals on a fake
// marker adapter, both on the rig's virtual clock; the simulator records the
// adapter's counter at every trigger.

#include "apps/stimulator/core/hp_func_gen.h"
#include "apps/stimulator/core/signal_blocks.h"
#include "tests/apps/stimulator/stim_rig.h"
#include "tests/support/instsim/fake_marker_adapter.h"

#include <gtest/gtest.h>

#include <memory>

namespace korvex::test {

struct TSignalsRig : TStimRig {
    TScpiSimulator Sim{TScpiSimulator::TKind::k33220A};
    std::unique_ptr<THPFuncGen> Gen;
    TFakeMarkerAdapter* Adapter = nullptr; // owned by Signals
    std::unique_ptr<TTestSignals> Signals;

    // Connect: the generator is found on the simulator; else it stays unconnected.
    explicit TSignalsRig(bool Connect = true) {
        const uint16_t port = Sim.ListenTcp();
        Sim.Start();
        Gen = std::make_unique<THPFuncGen>(TInstrumentBench::Key(), Ports({}, port), &StimClock);
        if (Connect) {
            // The search waits 100 ms for the identification, which a loaded
            // machine may let pass: it searches again, a few times at most.
            bool found = false;
            for (int attempt = 0; attempt < 5 && !found; ++attempt)
                found = Gen->Connect(false, false, true, QStringLiteral("127.0.0.1"), QString());
            EXPECT_TRUE(found);
        }
        auto adapter = std::make_unique<TFakeMarkerAdapter>(&Clock);
        Adapter = adapter.get();
        Sim.AttachAdapter(Adapter);
        Signals = std::make_unique<TTestSignals>(TInstrumentBench::Key(), Gen.get(),
                                                 std::move(adapter), &StimClock);
        Signals->SetPrinterPortLister([] { return QStringList(); });
        EXPECT_TRUE(Signals->ConnectToLPT());
        Sim.ClearLog();
        Adapter->ClearLog();
        // A reply the simulator holds goes once the wait has pumped.
        AfterPump = [this] { Sim.ReleaseHeld(); };
    }
    ~TSignalsRig() {
        AfterPump = nullptr;
        Sim.AttachAdapter(nullptr);
    }

    QList<int> TriggerMarkers() const {
        QList<int> m;
        for (const TScpiSimulator::TTrigger& t : Sim.Triggers())
            m.append(t.Counter);
        return m;
    }
};

} // namespace korvex::test
