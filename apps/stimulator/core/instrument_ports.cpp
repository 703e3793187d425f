#include "apps/stimulator/core/instrument_ports.h"

#include "lib/settings/user_registry.h"

namespace korvex {

TInstrumentPorts TInstrumentPorts::Defaults() {
    TInstrumentPorts p;
    for (int i = 0; i < 9; ++i)
        p.ComPorts.append(QStringLiteral("/dev/ttyS%1").arg(i));
    return p;
}

TInstrumentPorts TInstrumentPorts::FromSettings() {
    TInstrumentPorts p = Defaults();
    std::unique_ptr<TUserRegistry> reg =
        TUserRegistry::CreateGeneral(QStringLiteral("FuncGenInterface"), false);
    if (!reg)
        return p;
    const QString ports = reg->DefReadString(QStringLiteral("SerialPorts"), QString());
    if (!ports.isEmpty())
        p.ComPorts = ports.split(QLatin1Char(';'));
    p.MarkerDevice = reg->DefReadString(QStringLiteral("MarkerAdapter"), p.MarkerDevice);
    return p;
}

int TInstrumentPorts::ComPortNumber(const QString& Name) {
    if (!Name.startsWith(QStringLiteral("COM")))
        return 0;
    bool ok = false;
    const int n = Name.mid(3).toInt(&ok);
    return ok && n > 0 ? n : 0;
}

QString TInstrumentPorts::ComPortDevice(const QString& Name) const {
    const int n = ComPortNumber(Name);
    if (n < 1 || n > ComPorts.size())
        return {};
    return ComPorts[n - 1];
}

QList<instruments::TIPv4Network> TInstrumentPorts::ListNetworks() const {
    return Networks ? Networks() : instruments::LocalIPv4Networks();
}

} // namespace korvex
