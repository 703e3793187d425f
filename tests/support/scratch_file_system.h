#pragma once

// A second file system for one test, standing for a shared data disk: a
// small tmpfs of mode 1777 mounted on a folder inside a temporary folder of
// its own (which every user can reach), unmounted and removed when the
// object goes. The mount lies in a mount namespace of the test process's own,
// made on first use, so that nobody else sees it and a test that dies leaves
// no mount behind. It needs root; otherwise Reason tells why there is none,
// and the test skips with it.

#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvex::test {

class TScratchFileSystem {
public:
    TScratchFileSystem() {
        if (::geteuid() != 0) {
            FReason = QStringLiteral("a second file system needs root");
            return;
        }
        if (const QString refused = OwnMountNamespace(); !refused.isEmpty()) {
            FReason = refused;
            return;
        }
        char folder[] = "/tmp/korvex-disk-XXXXXX";
        if (!::mkdtemp(folder) || ::chmod(folder, 0755) != 0) {
            FReason = QStringLiteral("no temporary folder: ") +
                      QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        FFolder = QString::fromLocal8Bit(folder);
        const QByteArray disk = QFile::encodeName(FFolder + QStringLiteral("/disk"));
        if (::mkdir(disk.constData(), 0755) != 0 ||
            ::mount("korvex-scratch", disk.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    "size=16m,mode=1777") != 0) {
            FReason = QStringLiteral("a tmpfs cannot be mounted: ") +
                      QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        FPath = QFile::decodeName(disk);
    }
    ~TScratchFileSystem() {
        if (!FPath.isEmpty())
            ::umount2(QFile::encodeName(FPath).constData(), MNT_DETACH);
        if (!FFolder.isEmpty())
            QDir(FFolder).removeRecursively();
    }
    TScratchFileSystem(const TScratchFileSystem&) = delete;
    TScratchFileSystem& operator=(const TScratchFileSystem&) = delete;

    bool Ready() const { return !FPath.isEmpty(); }
    const QString& Reason() const { return FReason; }
    // The top folder of the file system (its mount point).
    const QString& Path() const { return FPath; }

private:
    // Empty when the process (this thread and those it starts) has a mount
    // namespace of its own whose mounts reach no other namespace.
    static QString OwnMountNamespace() {
        static std::once_flag once;
        static QString refused;
        std::call_once(once, [] {
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                refused = QStringLiteral("no mount namespace of the test's own: ") +
                          QString::fromLocal8Bit(std::strerror(errno));
        });
        return refused;
    }

    QString FFolder;
    QString FPath;
    QString FReason;
};

} // namespace korvex::test
