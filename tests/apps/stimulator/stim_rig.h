#pragma once

// The test bench of the stimulator: a virtual clock that every wait advances, a
// SCPI simulator reached over loopback TCP or a pseudo-terminal, and the ports
// that lead the instruments to it (no USB instruments, no real serial port).

#include "apps/stimulator/core/instrument_ports.h"
#include "apps/stimulator/core/stim_clock.h"
#include "tests/support/instsim/scpi_simulator.h"
#include "tests/support/instsim/virtual_clock.h"

#include <QTemporaryDir>

#include <functional>

namespace korvex::test {

// The benches' right to make instruments and test signals of their own.
struct TInstrumentBench {
    static TInstrumentKey Key() { return TInstrumentKey(); }
};

struct TStimRig {
    TVirtualClock Clock;
    // Runs at every message pump of a wait (the operator's chance to press Stop).
    std::function<void()> OnPump;
    // Runs after OnPump (a simulator lets the replies it holds go).
    std::function<void()> AfterPump;
    TStimClock StimClock{Clock, [this](int MS) { Clock.Sleep(MS); },
                         [this] {
                             if (OnPump)
                                 OnPump();
                             if (AfterPump)
                                 AfterPump();
                         }};
    QTemporaryDir Dir;

    // Serial ports COM1.. on the given device files, the network port, no USB.
    TInstrumentPorts Ports(const QStringList& ComPorts = {}, uint16_t TcpPort = 5025) const {
        TInstrumentPorts p;
        p.ComPorts = ComPorts;
        p.TcpPort = TcpPort;
        p.UsbTmc.SysClassDir = Dir.path() + QStringLiteral("/no-usbtmc");
        p.Networks = [] { return QList<instruments::TIPv4Network>(); };
        return p;
    }
    // A device file that does not exist.
    QString Missing(int N) const { return Dir.path() + QStringLiteral("/ttyNone%1").arg(N); }
};

} // namespace korvex::test
