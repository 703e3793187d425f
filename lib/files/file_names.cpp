#include "lib/files/file_names.h"

#include "lib/files/output_folder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace korvex {

namespace {

// Folders deeper than this below a removed tree are not entered (each level
// holds a descriptor while its entries are removed).
constexpr int kMaxTreeDepth = 256;

// The folder of Name, opened once; a name that ends in "/" is that folder's.
std::shared_ptr<const TOutputFolder> FolderOf(const QString& Name, int& Error) {
    return TOutputFolder::Open(QDir::cleanPath(Name), Error);
}

// Removes everything inside the open folder Folder, then the folder Name in
// Parent.
int RemoveInside(int Parent, const QByteArray& Name, int Depth) {
    struct stat st {};
    if (::fstatat(Parent, Name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(Parent, Name.constData(), 0) == 0 ? 0 : errno;
    if (Depth > kMaxTreeDepth)
        return ELOOP;
    const int fd =
        ::openat(Parent, Name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    int failure = 0;
    // The names first, then their removal: a folder read while it changes may
    // skip or repeat names.
    QList<QByteArray> names;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names << name;
    }
    for (const QByteArray& name : names)
        if (const int error = RemoveInside(::dirfd(dir), name, Depth + 1); error && !failure)
            failure = error;
    ::closedir(dir);
    if (failure)
        return failure;
    return ::unlinkat(Parent, Name.constData(), AT_REMOVEDIR) == 0 ? 0 : errno;
}

} // namespace

int MakeFolders(const QString& Folder, mode_t Mode) {
    const QByteArray path = QFile::encodeName(QDir::cleanPath(Folder));
    if (path.isEmpty())
        return ENOENT;
    int dir = ::open(path.startsWith('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return errno;
    int failure = 0;
    for (const QByteArray& name : path.split('/')) {
        if (name.isEmpty() || name == ".")
            continue;
        int next = ::openat(dir, name.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (next < 0 && errno == ENOENT) {
            if (::mkdirat(dir, name.constData(), Mode) != 0 && errno != EEXIST) {
                failure = errno;
                break;
            }
            next = ::openat(dir, name.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        }
        if (next < 0) {
            failure = errno == ENOTDIR ? EEXIST : errno;
            break;
        }
        ::close(std::exchange(dir, next));
    }
    ::close(dir);
    return failure;
}

int RenameNoReplaceAt(int From, const QByteArray& Name, int To, const QByteArray& NewName) {
    if (::renameat2(From, Name.constData(), To, NewName.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system that cannot refuse the replacement itself: looked at just
    // before.
    struct stat st {};
    if (::fstatat(To, NewName.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    return ::renameat(From, Name.constData(), To, NewName.constData()) == 0 ? 0 : errno;
}

int RenameNoReplace(const QString& From, const QString& To) {
    int error = 0;
    const auto from = FolderOf(From, error);
    if (!from)
        return error;
    const auto to = FolderOf(To, error);
    if (!to)
        return error;
    return RenameNoReplaceAt(from->Handle(), from->Name(), to->Handle(), to->Name());
}

int RemoveFile(const QString& Name) {
    int error = 0;
    const auto folder = FolderOf(Name, error);
    if (!folder)
        return error;
    return ::unlinkat(folder->Handle(), folder->Name().constData(), 0) == 0 ? 0 : errno;
}

int RemoveTree(const QString& Name) {
    int error = 0;
    const auto folder = FolderOf(Name, error);
    if (!folder)
        return error;
    return RemoveInside(folder->Handle(), folder->Name(), 0);
}

QString NameList(const QStringList& Names) {
    QString list;
    for (qsizetype i = 0; i < Names.size(); ++i) {
        if (i > 0)
            list += i + 1 == Names.size() ? QStringLiteral(" and ") : QStringLiteral(", ");
        list += Names[i];
    }
    return list;
}

} // namespace korvex
