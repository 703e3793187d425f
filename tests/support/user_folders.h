#pragma once

// Folders, files and links that root makes for the users of a test (see
// other_user.h): owned by the user named, with the mode named. And a folder
// that every member of a group writes (setgid, not sticky, so that the
// kernel's protected_symlinks plays no part in it) beside a private folder of
// one user, both in a shared temporary folder.

#include "tests/support/other_user.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

namespace korvex::test {

// The folder Path, owned by Owner (user and group), with the mode Mode.
inline bool MakeFolderOf(const QString& Path, uid_t Owner, mode_t Mode) {
    const QByteArray name = QFile::encodeName(Path);
    return ::mkdir(name.constData(), 0700) == 0 && ::chown(name.constData(), Owner, Owner) == 0 &&
           ::chmod(name.constData(), Mode) == 0;
}

// The file Path holding Bytes, owned by Owner.
inline bool MakeFileOf(const QString& Path, const QByteArray& Bytes, uid_t Owner) {
    QFile file(Path);
    if (!file.open(QIODevice::WriteOnly) || file.write(Bytes) != Bytes.size())
        return false;
    file.close();
    return ::chown(QFile::encodeName(Path).constData(), Owner, Owner) == 0;
}

// A link at Path that leads to Target, made by Owner.
inline bool MakeLinkOf(const QString& Target, const QString& Path, uid_t Owner) {
    const QByteArray name = QFile::encodeName(Path);
    return ::symlink(QFile::encodeName(Target).constData(), name.constData()) == 0 &&
           ::lchown(name.constData(), Owner, Owner) == 0;
}

class TGroupFolder {
public:
    // Group(): the shared folder's "group", mode 02777; Private(): its "keep",
    // the user Uid's own, mode 0700.
    explicit TGroupFolder(uid_t Uid)
        : FReady(!FShared.Path().isEmpty() &&
                 MakeFolderOf(FShared.Path() + QStringLiteral("/keep"), Uid, 0700) &&
                 MakeFolderOf(FShared.Path() + QStringLiteral("/group"), 0, 02777)) {}

    bool Ready() const { return FReady; }
    QString Group() const { return FShared.Path() + QStringLiteral("/group"); }
    QString Private() const { return FShared.Path() + QStringLiteral("/keep"); }

private:
    TSharedFolder FShared;
    bool FReady;
};

} // namespace korvex::test
