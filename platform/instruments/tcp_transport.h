#pragma once

// A raw TCP connection to an instrument (SCPI over a socket), with Nagle's
// algorithm off so that each command line leaves at once.

#include "platform/instruments/line_transport.h"

#include <QString>

#include <cstdint>

namespace korvex::instruments {

class TTcpTransport : public TLineTransport {
public:
    TTcpTransport() = default;
    // Connects to an IPv4 address ("192.168.0.7") within TimeOutMS; false when
    // the address is no IPv4 address, nothing answers or the time passes.
    bool Connect(const QString& Host, uint16_t Port, int TimeOutMS);
};

} // namespace korvex::instruments
