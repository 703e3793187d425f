#include "lib/files/in_place.h"

#include "lib/files/share_lock.h"
#include "platform/fileopen/trusted_path.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace korvex {

namespace {

// A name that becomes a link between the walk and the open is walked again,
// this often at most.
constexpr int kAttempts = 3;

} // namespace

int OpenInPlace(const QString& FileName, TFileShare Share, int& Error) {
    const QByteArray name = QFile::encodeName(FileName);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        TTrustedPath path;
        if ((Error = path.Resolve(name)) != 0)
            return -1;
        // O_NOFOLLOW: what the walk found to be no link is opened as it is.
        const int fd =
            OpenSharedAt(path.Folder(), path.Name(), O_RDWR | O_NOFOLLOW, true, Share, Error);
        if (fd >= 0 || Error != ELOOP)
            return fd;
    }
    return -1;
}

QString InPlaceName(const QString& FileName) {
    const QByteArray name = QFile::encodeName(FileName);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return FileName;
    TTrustedPath path;
    if (path.Resolve(name) != 0)
        return FileName; // the rewrite refuses it and tells why
    return QFile::decodeName(path.Resolved()) + QStringLiteral(" (the file that ") + FileName +
           QStringLiteral(" links to)");
}

QString ForeignLinkOf(const QString& FileName) {
    TTrustedPath path;
    if (path.Resolve(QFile::encodeName(FileName)) != kErrorForeignLink)
        return QString();
    return QFile::decodeName(path.ForeignLink());
}

} // namespace korvex
