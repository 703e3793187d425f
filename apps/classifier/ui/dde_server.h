#pragma once

// Dynamic data exchange between instances of a program over a local socket
// private to the user: a running program serves its service on the topic
// "System"; a later start (as the shell's "open" of a document) sends it a
// macro such as "[fileopen(\"<file>\")]". The macro travels as UTF-16
// (little-endian) code units ended by a zero unit.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

namespace korvex {

class TDdeServerConv : public QObject {
    Q_OBJECT
public:
    using TExecuteMacro = std::function<void(const QString& AMacro)>;

    // Serves AService on the topic "System"; OnExecuteMacro receives each
    // macro in the thread of the server. Listening() tells whether it serves.
    TDdeServerConv(const QString& AService, TExecuteMacro AOnExecuteMacro);
    ~TDdeServerConv() override;
    bool Listening() const { return FServer != nullptr; }

    // The socket of AService's topic "System".
    static QString ServerPath(const QString& AService);

private:
    void AcceptConnections();

    std::unique_ptr<QLocalServer> FServer;
    TExecuteMacro FOnExecuteMacro;
};

// Executes AMacro on the topic "System" of a running AService; True when it
// answered.
bool DdeSendMacro(const QString& AService, const QString& AMacro);

} // namespace korvex
