#include "apps/classifier/ui/dde_server.h"

#include "lib/ui/core/run_checker.h"
#include "platform/ipc/ipc_endpoint.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

namespace korvex {

namespace {

// A macro is a line of a few hundred characters; longer input is dropped.
constexpr qsizetype kMaxMacroBytes = 64 * 1024;
constexpr int kConnectTimeoutMS = 1000;
constexpr int kAnswerTimeoutMS = 2000;
const char kAnswer[] = "ok\n";

// The position of the ending zero unit in Bytes (an even offset), or -1.
qsizetype EndOfMacro(const QByteArray& Bytes) {
    for (qsizetype i = 0; i + 1 < Bytes.size(); i += 2)
        if (Bytes[i] == 0 && Bytes[i + 1] == 0)
            return i;
    return -1;
}

} // namespace

QString TDdeServerConv::ServerPath(const QString& AService) {
    // The user's private folder, or nothing: requests carry the user's file
    // names and must reach no other user's listener.
    const QString folder = TRunChecker::GuardFolder();
    if (folder.isEmpty())
        return {};
    return folder + QLatin1Char('/') +
           TRunChecker::GuardName(QStringLiteral("DDE ") + AService + QStringLiteral(" System")) +
           QStringLiteral(".sock");
}

TDdeServerConv::TDdeServerConv(const QString& AService, TExecuteMacro AOnExecuteMacro)
    : FOnExecuteMacro(std::move(AOnExecuteMacro)) {
    const QString path = ServerPath(AService);
    if (path.isEmpty())
        return;
    // Only the first instance (the one holding the single-instance lock) serves;
    // a socket file left there belongs to an ended instance.
    QLocalServer::removeServer(path);
    FServer = std::make_unique<QLocalServer>();
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!FServer->listen(path)) {
        FServer.reset();
        return;
    }
    connect(FServer.get(), &QLocalServer::newConnection, this, &TDdeServerConv::AcceptConnections);
}

TDdeServerConv::~TDdeServerConv() {
    if (FServer)
        FServer->close();
}

void TDdeServerConv::AcceptConnections() {
    while (QLocalSocket* socket = FServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(ipc::DefaultRequestTimeMS, socket, &QLocalSocket::abort);
        auto received = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, received] {
            *received += socket->readAll();
            const qsizetype end = EndOfMacro(*received);
            if (end < 0) {
                if (received->size() > kMaxMacroBytes)
                    socket->abort();
                return;
            }
            const QString macro = QString::fromUtf16(
                reinterpret_cast<const char16_t*>(received->constData()), end / 2);
            socket->write(kAnswer);
            socket->flush();
            socket->disconnectFromServer();
            if (FOnExecuteMacro)
                FOnExecuteMacro(macro);
        });
    }
}

bool DdeSendMacro(const QString& AService, const QString& AMacro) {
    QLocalSocket socket;
    socket.connectToServer(TDdeServerConv::ServerPath(AService));
    if (!socket.waitForConnected(kConnectTimeoutMS))
        return false;
    QByteArray bytes;
    for (const QChar c : AMacro) {
        const char16_t unit = c.unicode();
        // A zero unit would end the macro early.
        if (unit == 0)
            break;
        bytes += char(unit & 0xff);
        bytes += char(unit >> 8);
    }
    bytes += QByteArray(2, '\0');
    socket.write(bytes);
    if (!socket.waitForBytesWritten(kConnectTimeoutMS))
        return false;
    const bool answered =
        socket.waitForReadyRead(kAnswerTimeoutMS) && socket.readAll().startsWith("ok");
    socket.disconnectFromServer();
    return answered;
}

} // namespace korvex
