#include "lib/ui/core/run_checker.h"

#include "platform/ipc/ipc_endpoint.h"
#include "platform/ipc/private_folder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>

namespace korvex {

namespace {

// Characters of the title that count (the length of a name buffer of 261 with its zero).
constexpr qsizetype kMaxTitleLength = 260;
// Characters of the title kept readable in the file name; the hash tells titles apart.
constexpr qsizetype kReadableLength = 24;
// A request is one line: the window class name and "\n". Longer input is dropped.
constexpr qsizetype kMaxRequestBytes = 1024;
constexpr int kConnectTimeoutMS = 1000;
constexpr int kAnswerTimeoutMS = 2000;

const char kAnswer[] = "ok\n";

// Lock files and sockets of the guards (and of Sortex's "open" requests) live
// in one folder of the user's own.
constexpr char kGuardFolder[] = "korvex-run";

} // namespace

QString TRunChecker::GuardName(const QString& ApplicationTitle) {
    const QString title = ApplicationTitle.left(kMaxTitleLength);
    QString readable;
    for (const QChar c : title.left(kReadableLength)) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                           (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
        readable += plain ? c : QChar(u'_');
    }
    const QByteArray hash =
        QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("korvex-") + readable + QLatin1Char('-') + QString::fromLatin1(hash);
}

TRunChecker::TRunChecker() : TRunChecker(QCoreApplication::applicationName()) {}

QString TRunChecker::GuardFolder(QString* Why) {
    return PrivateFolder(kGuardFolder, Why);
}

TRunChecker::TRunChecker(const QString& ApplicationTitle) {
    QString why;
    const QString folder = GuardFolder(&why);
    if (folder.isEmpty()) {
        // A lock or socket in a shared place could be taken or answered by
        // another user; without a private folder the program runs unguarded.
        qWarning("The check for a running instance is off: %s", qUtf8Printable(why));
        return;
    }
    const QString base = folder + QLatin1Char('/') + GuardName(ApplicationTitle);
    FServerPath = base + QStringLiteral(".sock");
    FLock = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
    // A running first instance holds the lock however long it runs; only a lock whose
    // process has ended is stale.
    FLock->setStaleLockTime(0);
    if (FLock->tryLock(0)) {
        Listen(FServerPath);
        return;
    }
    // Only a lock held by a living process means "already running"; any other failure
    // lets the program start.
    FIsRunning = FLock->error() == QLockFile::LockFailedError;
}

TRunChecker::~TRunChecker() {
    // Stop answering before the lock is given up, so a new first instance can listen.
    if (FServer)
        FServer->close();
    FServer.reset();
    FLock.reset();
}

void TRunChecker::Listen(const QString& ServerPath) {
    // The lock is ours, so a socket file left there belongs to an ended instance.
    QLocalServer::removeServer(ServerPath);
    FServer = std::make_unique<QLocalServer>();
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!FServer->listen(ServerPath)) {
        // The guard still works; only the window of this instance cannot be raised.
        FServer.reset();
        return;
    }
    connect(FServer.get(), &QLocalServer::newConnection, this, &TRunChecker::AcceptConnections);
}

void TRunChecker::AcceptConnections() {
    while (QLocalSocket* socket = FServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A peer that connects and says nothing is dropped after the time a
        // request may take, as the messaging endpoint drops it.
        QTimer::singleShot(ipc::DefaultRequestTimeMS, socket, &QLocalSocket::abort);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxRequestBytes)
                    socket->abort();
                return;
            }
            const QByteArray line = socket->readLine(kMaxRequestBytes).trimmed();
            socket->write(kAnswer);
            socket->flush();
            socket->disconnectFromServer();
            Q_EMIT ShowRequested(QString::fromUtf8(line));
        });
    }
}

void TRunChecker::ShowPrevinstance(const QString& AClassName) {
    if (!FIsRunning)
        return;
    QLocalSocket socket;
    socket.connectToServer(FServerPath);
    if (!socket.waitForConnected(kConnectTimeoutMS))
        return;
    QByteArray request = AClassName.toUtf8().left(kMaxRequestBytes - 1);
    request.replace('\n', ' ');
    request += '\n';
    socket.write(request);
    if (socket.waitForBytesWritten(kConnectTimeoutMS))
        socket.waitForReadyRead(kAnswerTimeoutMS);
    socket.disconnectFromServer();
}

} // namespace korvex
