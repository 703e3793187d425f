#include "lib/files/trash.h"

#include "lib/files/file.h"
#include "lib/files/file_names.h"
#include "lib/files/output_folder.h"
#include "lib/files/sys_error.h"
#include "platform/fileopen/input_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace korvex {

namespace {

// The most names tried in one Trash for one item: "name", "name.2", ...
constexpr int kMaxNames = 1000;

QString TrashFolderText(const QString& Path) {
    return QStringLiteral("The Trash folder ") + Path;
}

// Opens Name in Parent as a folder of a Trash: without following a link, made
// with mode 0700 when missing; it must be the user's own, and with Private
// nobody else may write it. Path is its full name for the reasons. False
// with the reason when there is none and it cannot be made, or it may not be
// used.
bool OpenOwnFolder(int Parent, const QByteArray& Name, const QString& Path, bool Private,
                   TDescriptor& Folder, QString& Reason) {
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::openat(Parent, Name.constData(), kFlags);
    if (fd < 0 && errno == ENOENT) {
        if (::mkdirat(Parent, Name.constData(), 0700) != 0 && errno != EEXIST) {
            Reason = TrashFolderText(Path) + QStringLiteral(" cannot be made: ") +
                     SysErrorMessage(errno);
            return false;
        }
        fd = ::openat(Parent, Name.constData(), kFlags);
    }
    if (fd < 0) {
        const int error = errno;
        struct stat st {};
        const bool seen = ::fstatat(Parent, Name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        Reason = TrashFolderText(Path) +
                 (seen && S_ISLNK(st.st_mode) ? QStringLiteral(" is a link")
                  : seen && !S_ISDIR(st.st_mode)
                      ? QStringLiteral(" is not a folder")
                      : QStringLiteral(" cannot be opened: ") + SysErrorMessage(error));
        return false;
    }
    TDescriptor folder(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        Reason =
            TrashFolderText(Path) + QStringLiteral(" cannot be opened: ") + SysErrorMessage(errno);
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        Reason = TrashFolderText(Path) + QStringLiteral(" belongs to another user");
        return false;
    }
    if (Private && (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        Reason = TrashFolderText(Path) + QStringLiteral(" may be written by other users");
        return false;
    }
    Folder = std::move(folder);
    return true;
}

// The Trash an item goes into.
struct TTrash {
    TDescriptor Folder; // the Trash folder itself
    QString Path;       // its full name
    QString Top;        // the folder its information files name paths from; empty: absolute paths
};

// The top folder of the file system Device that holds the folder Folder (a
// full name without links): the highest folder above it on that device.
QString TopOf(const QString& Folder, dev_t Device) {
    QString top = Folder;
    while (top != QLatin1String("/")) {
        const QString up = QFileInfo(top).path();
        struct stat st {};
        if (::stat(QFile::encodeName(up).constData(), &st) != 0 || st.st_dev != Device)
            break;
        top = up;
    }
    return top;
}

// The Trash at the top of the file system Device, which holds the folder
// Folder (a full name without links).
bool FindTopTrash(const QString& Folder, dev_t Device, TTrash& Trash, QString& Reason) {
    const QString top = TopOf(Folder, Device);
    TDescriptor topFolder(
        ::open(QFile::encodeName(top).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st {};
    if (!topFolder.Valid() || ::fstat(topFolder.Get(), &st) != 0 || st.st_dev != Device) {
        Reason = QStringLiteral("The top folder %1 of the file system cannot be opened").arg(top);
        return false;
    }
    const QString base = top == QLatin1String("/") ? QString() : top;
    const QByteArray uid = QByteArray::number(qulonglong(::geteuid()));
    // The administrator's shared Trash: a real folder with the sticky bit,
    // made by root or by the owner of the top folder; anything else under
    // that name (another user's folder on a disk anyone may write, who could
    // rename the user's Trash folder away) is no Trash and is passed over.
    const auto sharedTrash = [&st](const struct stat& AShared) {
        return S_ISDIR(AShared.st_mode) && (AShared.st_mode & S_ISVTX) != 0 &&
               (AShared.st_uid == 0 || AShared.st_uid == st.st_uid);
    };
    struct stat shared {};
    if (::fstatat(topFolder.Get(), ".Trash", &shared, AT_SYMLINK_NOFOLLOW) == 0 &&
        sharedTrash(shared)) {
        TDescriptor sharedFolder(
            ::openat(topFolder.Get(), ".Trash", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (sharedFolder.Valid() && ::fstat(sharedFolder.Get(), &shared) == 0 &&
            sharedTrash(shared)) {
            const QString path = base + QStringLiteral("/.Trash/") + QString::fromLatin1(uid);
            // A folder under the user's number that is not the user's own
            // (another user made it first in the shared Trash) or that
            // others may write, or one that cannot be made, is passed over
            // for the user's own Trash folder of the file system, as the
            // freedesktop.org rules have it.
            if (OpenOwnFolder(sharedFolder.Get(), uid, path, true, Trash.Folder, Reason)) {
                Trash.Path = path;
                Trash.Top = top;
                return true;
            }
            Reason.clear();
        }
    }
    const QByteArray own = ".Trash-" + uid;
    const QString path = base + u'/' + QString::fromLatin1(own);
    if (!OpenOwnFolder(topFolder.Get(), own, path, false, Trash.Folder, Reason))
        return false;
    Trash.Path = path;
    Trash.Top = top;
    return true;
}

// The home Trash, when the user's data folder lies on the file system Device.
// False without a reason when it lies elsewhere.
bool FindHomeTrash(dev_t Device, TTrash& Trash, QString& Reason) {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty() || MakeFolders(data) != 0)
        return false;
    TDescriptor dataFolder(
        ::open(QFile::encodeName(data).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st {};
    if (!dataFolder.Valid() || ::fstat(dataFolder.Get(), &st) != 0 || st.st_dev != Device)
        return false;
    const QString path = data + QStringLiteral("/Trash");
    if (!OpenOwnFolder(dataFolder.Get(), "Trash", path, false, Trash.Folder, Reason))
        return false;
    Trash.Path = path;
    return true;
}

// The text of an information file.
QByteArray TrashInfo(const QString& OriginalPath) {
    const QByteArray path = QUrl::toPercentEncoding(QFile::encodeName(OriginalPath), "/");
    const QByteArray date =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toUtf8();
    return "[Trash Info]\nPath=" + path + "\nDeletionDate=" + date + "\n";
}

} // namespace

bool MoveToTrash(const QString& Path, QString& Reason, QString* InTrash) {
    Reason.clear();
    const QString absolute = QDir::cleanPath(QFileInfo(Path).absoluteFilePath());
    int error = 0;
    const std::shared_ptr<const TOutputFolder> source = TOutputFolder::Open(absolute, error);
    struct stat item {
    }, folder{};
    if (!source ||
        ::fstatat(source->Handle(), source->Name().constData(), &item, AT_SYMLINK_NOFOLLOW) != 0) {
        Reason = absolute + QStringLiteral(" cannot be found");
        return false;
    }
    if (::fstat(source->Handle(), &folder) != 0) {
        Reason = absolute + QStringLiteral(": ") + SysErrorMessage(errno);
        return false;
    }
    // The Trash of the file system that holds the item's folder.
    TTrash trash;
    const QString canonicalFolder = QFileInfo(QFileInfo(absolute).path()).canonicalFilePath();
    if (!FindHomeTrash(folder.st_dev, trash, Reason)) {
        if (!Reason.isEmpty())
            return false;
        if (canonicalFolder.isEmpty() ||
            !FindTopTrash(canonicalFolder, folder.st_dev, trash, Reason))
            return false;
    }
    TDescriptor files, info;
    if (!OpenOwnFolder(trash.Folder.Get(), "files", trash.Path + QStringLiteral("/files"), false,
                       files, Reason) ||
        !OpenOwnFolder(trash.Folder.Get(), "info", trash.Path + QStringLiteral("/info"), false,
                       info, Reason))
        return false;

    // A path below the top folder is named from it, any other in full.
    const QString original =
        trash.Top.isEmpty() || !canonicalFolder.startsWith(trash.Top)
            ? absolute
            : (canonicalFolder + u'/' + QFile::decodeName(source->Name()))
                  .mid(trash.Top == QLatin1String("/") ? 1 : trash.Top.size() + 1);
    const QByteArray content = TrashInfo(original);
    const QByteArray name = source->Name();
    for (int n = 1; n <= kMaxNames; ++n) {
        const QByteArray inTrash = n == 1 ? name : name + '.' + QByteArray::number(n);
        const QByteArray infoName = inTrash + ".trashinfo";
        // The information file takes the name first: two moves at once cannot
        // both have it.
        const int fd = ::openat(info.Get(), infoName.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        int failure = fd < 0 ? errno : 0;
        if (failure == 0) {
            TFile file(trash.Path + QStringLiteral("/info/") + QFile::decodeName(infoName));
            file.OpenHandle(fd);
            if (!file.WriteString(content) || !file.FlushFileBuffers())
                failure = file.Error() != 0 ? file.Error() : EIO;
        }
        if (failure == 0)
            failure = RenameNoReplaceAt(source->Handle(), name, files.Get(), inTrash);
        if (failure == 0) {
            if (InTrash)
                *InTrash = trash.Path + QStringLiteral("/files/") + QFile::decodeName(inTrash);
            return true;
        }
        if (fd >= 0)
            ::unlinkat(info.Get(), infoName.constData(), 0);
        if (failure == EEXIST)
            continue;
        Reason = absolute + QStringLiteral(" cannot be moved into the Trash folder ") + trash.Path +
                 QStringLiteral(": ") + SysErrorMessage(failure);
        return false;
    }
    Reason = absolute + QStringLiteral(" cannot be given a name in the Trash folder ") + trash.Path;
    return false;
}

} // namespace korvex
