#pragma once

// The IPv4 networks of this machine and the host addresses of a small network,
// for the search of an instrument on the local network.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace korvex::instruments {

struct TIPv4Network {
    uint32_t Address = 0; // host byte order
    uint32_t Mask = 0;

    bool operator==(const TIPv4Network&) const = default;
};

// Lists the networks to scan; the machine's own by default, a fixed list in tests.
using TNetworkLister = std::function<QList<TIPv4Network>()>;

// The IPv4 networks of the interfaces that are up (getifaddrs), loopback included.
QList<TIPv4Network> LocalIPv4Networks();

// Every address of the network from its first to its last, in ascending order,
// when it holds more than 1 and at most 256 addresses; else none.
QStringList NetworkHosts(const TIPv4Network& Network);

// "a.b.c.d" of an address in host byte order.
QString IPv4Text(uint32_t Address);
// Parses "a.b.c.d"; false when it is no IPv4 address.
bool ParseIPv4(const QString& Text, uint32_t& Address);

} // namespace korvex::instruments
