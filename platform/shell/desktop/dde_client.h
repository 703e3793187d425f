#pragma once

// Dynamic data exchange with a running program. This platform has no DDE
// servers: the default client answers "no server" to every conversation, so
// callers take their fallback (starting the program). A client can be set
// for tests.

#include <QByteArray>
#include <QString>

namespace korvex {

class IDdeClient {
public:
    virtual ~IDdeClient() = default;
    // Opens a conversation with Service on Topic and executes Command (bytes
    // in the ANSI code page); False when no server answered.
    virtual bool Execute(const QString& Service, const QString& Topic,
                         const QByteArray& Command) = 0;
};

class TNoDdeServer : public IDdeClient {
public:
    bool Execute(const QString&, const QString&, const QByteArray&) override { return false; }
};

IDdeClient& DdeClient();
// Not owned; nullptr returns to the "no server" client.
void SetDdeClient(IDdeClient* Client);

} // namespace korvex
