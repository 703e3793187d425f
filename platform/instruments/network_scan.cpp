#include "platform/instruments/network_scan.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace korvex::instruments {

QList<TIPv4Network> LocalIPv4Networks() {
    QList<TIPv4Network> result;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return result;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || !a->ifa_netmask || a->ifa_addr->sa_family != AF_INET ||
            !(a->ifa_flags & IFF_UP))
            continue;
        TIPv4Network n;
        n.Address = ntohl(reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr.s_addr);
        n.Mask = ntohl(reinterpret_cast<const sockaddr_in*>(a->ifa_netmask)->sin_addr.s_addr);
        result.append(n);
    }
    ::freeifaddrs(list);
    return result;
}

QStringList NetworkHosts(const TIPv4Network& Network) {
    QStringList result;
    const uint64_t size = uint64_t(~Network.Mask) + 1;
    if (size <= 1 || size > 256)
        return result;
    const uint32_t first = Network.Address & Network.Mask;
    for (uint64_t i = 0; i < size; ++i)
        result.append(IPv4Text(first + uint32_t(i)));
    return result;
}

QString IPv4Text(uint32_t Address) {
    return QStringLiteral("%1.%2.%3.%4")
        .arg(Address >> 24)
        .arg((Address >> 16) & 0xFF)
        .arg((Address >> 8) & 0xFF)
        .arg(Address & 0xFF);
}

bool ParseIPv4(const QString& Text, uint32_t& Address) {
    in_addr a{};
    if (::inet_pton(AF_INET, Text.toLatin1().constData(), &a) != 1)
        return false;
    Address = ntohl(a.s_addr);
    return true;
}

} // namespace korvex::instruments
