#pragma once

// Where the stimulator looks for its instruments and its marker adapter, and the
// gate in front of them. The serial ports keep the instruments' names "COM1",
// "COM2", ...; each name stands for a device file of the configured list.

#include "apps/stimulator/core/instrument_gate.h"
#include "platform/instruments/network_scan.h"
#include "platform/instruments/usbtmc.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace korvex {

namespace test {
struct TInstrumentBench;
} // namespace test

class TStimulatorSession;

// The right to make an instrument, the test signals or the sequencer that owns
// them. Brevik's session makes its sequencer with it, the sequencer holds it and
// hands it only to the actions it runs (TInstruments); the test benches hold
// one of their own. Whatever holds none, Brevik's window above all, cannot make
// an instrument beside the sequencer's.
class TInstrumentKey {
    TInstrumentKey() = default;
    friend class TInstrumentSequencer;
    friend class TStimulatorSession;
    friend struct test::TInstrumentBench;
};

struct TInstrumentPorts {
    // Device file of COM1, COM2, ... in this order.
    QStringList ComPorts;
    instruments::TUsbTmcPaths UsbTmc;
    // Port of the raw SCPI socket.
    uint16_t TcpPort = 5025;
    // The networks that the search with the address "*" scans; empty: the
    // machine's own.
    instruments::TNetworkLister Networks;
    // The ppdev device of the marker adapter.
    QString MarkerDevice = QStringLiteral("/dev/parport0");
    // The gate of every instrument made from these ports or a copy of them (the
    // copies share it): closed, they take nothing but what leaves them at rest.
    std::shared_ptr<TInstrumentGate> Gate = std::make_shared<TInstrumentGate>();

    // COM1 to COM9 on /dev/ttyS0 to /dev/ttyS8.
    static TInstrumentPorts Defaults();
    // The defaults, with the settings "SerialPorts" (device files separated by
    // ";") and "MarkerAdapter" under General Settings\FuncGenInterface where given.
    static TInstrumentPorts FromSettings();

    // The device file of a port name "COMn"; empty when the name is not of that
    // form or names no configured port.
    QString ComPortDevice(const QString& Name) const;
    // The number of "COMn"; 0 when the name is not of that form.
    static int ComPortNumber(const QString& Name);
    QList<instruments::TIPv4Network> ListNetworks() const;
};

} // namespace korvex
