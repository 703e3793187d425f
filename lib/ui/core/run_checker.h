#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

namespace korvex {

// Keeps a second instance of a program from starting. The first instance of a title
// holds a lock file in the user's runtime folder for the life of the guard and listens
// on a local socket beside it; a later instance finds the lock held, reports
// IsAlreadyRunning, and ShowPrevinstance asks the first one over the socket to bring its
// main window forward. The first instance emits ShowRequested for that; the program
// connects it to its main window (raise and activate, when the class name is its own).
//
// The lock belongs to a process: a lock left behind by a killed instance is stale and
// is taken over by the next start. Lock and socket live in the user's private folder
// (GuardFolder). When the guard cannot be set up at all (no private folder, no write
// right) it warns and reports that no other instance runs, so the program starts.
class TRunChecker : public QObject {
    Q_OBJECT

public:
    // Guard on the application name of the running QCoreApplication.
    TRunChecker();
    // Guard on ApplicationTitle; only its first 260 characters count.
    explicit TRunChecker(const QString& ApplicationTitle);
    ~TRunChecker() override;

    bool IsAlreadyRunning() const { return FIsRunning; }

    // Only when IsAlreadyRunning: asks the first instance to bring its main window of
    // class AClassName forward and waits briefly for its answer. Does nothing when the
    // first instance cannot be reached.
    void ShowPrevinstance(const QString& AClassName);

    // The file name (without folder and extension) of the lock and socket of a title:
    // readable part of the title plus a hash of it, short enough for a socket path.
    static QString GuardName(const QString& ApplicationTitle);
    // The user's private folder of the guards' locks and sockets; empty (with the
    // reason in Why) when none can be had.
    static QString GuardFolder(QString* Why = nullptr);

Q_SIGNALS:
    // The first instance was asked (by a later start) to show its window of this class.
    void ShowRequested(const QString& AClassName);

private:
    void Listen(const QString& ServerPath);
    void AcceptConnections();

    std::unique_ptr<QLockFile> FLock;
    std::unique_ptr<QLocalServer> FServer;
    QString FServerPath;
    bool FIsRunning = false;
};

} // namespace korvex
