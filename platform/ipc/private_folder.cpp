#include "platform/ipc/private_folder.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvex {

namespace {

QString SystemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Makes the folder when it is missing and checks that it is a folder of the own
// user with mode 0700 (setting the mode when it is wider). The checks and the
// mode change go through one descriptor opened without following a link, so the
// folder cannot be swapped for another between them. An empty result is success,
// anything else the reason.
QString MakePrivateFolder(const QByteArray& path) {
    const QString name = QFile::decodeName(path);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return QStringLiteral("the folder %1 cannot be made: %2.").arg(name, SystemError(errno));
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return QStringLiteral("the folder %1 cannot be read: %2.").arg(name, SystemError(errno));
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("%1 is not a folder.").arg(name);
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("the folder %1 cannot be opened: %2.").arg(name, SystemError(errno));
    QString why;
    if (::fstat(fd, &st) != 0)
        why = QStringLiteral("the folder %1 cannot be read: %2.").arg(name, SystemError(errno));
    else if (!S_ISDIR(st.st_mode))
        why = QStringLiteral("%1 is not a folder.").arg(name);
    else if (st.st_uid != ::getuid())
        why = QStringLiteral("the folder %1 belongs to another user (user id %2).")
                  .arg(name)
                  .arg(st.st_uid);
    else if ((st.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0)
        why = QStringLiteral("the folder %1 cannot be made private: %2.")
                  .arg(name, SystemError(errno));
    ::close(fd);
    return why;
}

// Why $XDG_RUNTIME_DIR cannot be trusted as the user's runtime folder (which
// must be a folder of the user's own that nobody else may enter, mode 0700);
// empty when it can. It is only looked at, never changed: the folder is the
// login's, not the suite's.
QString RuntimeFolderRefusal(const QByteArray& path) {
    const QString name = QFile::decodeName(path);
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("it cannot be opened as a folder: %1").arg(SystemError(errno));
    struct stat st {};
    QString why;
    if (::fstat(fd, &st) != 0)
        why = QStringLiteral("it cannot be read: %1").arg(SystemError(errno));
    else if (st.st_uid != ::getuid())
        why = QStringLiteral("it belongs to another user (user id %1)").arg(st.st_uid);
    else if ((st.st_mode & 07777) != 0700)
        why = QStringLiteral("its mode is %1, not 0700")
                  .arg(QString::number(st.st_mode & 07777, 8).rightJustified(4, u'0'));
    ::close(fd);
    return why;
}

} // namespace

QString PrivateFolder(const QByteArray& Sub, QString* Why) {
    QByteArray base = qgetenv("XDG_RUNTIME_DIR");
    if (!base.isEmpty()) {
        const QString refusal = RuntimeFolderRefusal(base);
        if (!refusal.isEmpty()) {
            // As for a login without a runtime folder, said once per folder.
            static std::mutex lock;
            static QSet<QByteArray> warned;
            std::scoped_lock guard(lock);
            if (!warned.contains(base)) {
                warned.insert(base);
                qWarning("The runtime folder %s is not used: %s.", base.constData(),
                         qUtf8Printable(refusal));
            }
            base.clear();
        }
    }
    const QByteArray folder = base.isEmpty() ? QFile::encodeName(QDir::tempPath()) + '/' + Sub +
                                                   '-' + QByteArray::number(::getuid())
                                             : base + '/' + Sub;
    const QString why = MakePrivateFolder(folder);
    if (Why)
        *Why = why;
    return why.isEmpty() ? QFile::decodeName(folder) : QString();
}

} // namespace korvex
