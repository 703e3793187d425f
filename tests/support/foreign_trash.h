#pragma once

// A Trash folder for the user Uid that another user has made in advance at
// the top of a file system (see scratch_file_system.h), in either of the
// freedesktop.org forms: "$top/.Trash-$uid", or "$top/.Trash/$uid" inside the
// shared sticky ".Trash" that an administrator sets up, or both (a user
// passes over the second for the first, so only both leave him without a
// Trash there). The other user keeps it open for everybody, so that what
// lands in it could be read and removed. Made by root.

#include "tests/support/user_folders.h"

#include <QString>

namespace korvex::test {

enum class TForeignTrash {
    OwnName,      // $top/.Trash-$uid
    SharedSticky, // $top/.Trash/$uid
    Both,         // $top/.Trash/$uid and $top/.Trash-$uid
};

// The folder that a move refused there names: $top/.Trash-$uid of Both.
inline QString ForeignTrashFolder(const QString& Top, TForeignTrash Form, uid_t Uid) {
    return Form == TForeignTrash::SharedSticky
               ? Top + QStringLiteral("/.Trash/") + QString::number(Uid)
               : Top + QStringLiteral("/.Trash-") + QString::number(Uid);
}

// True when the folders were made.
inline bool PlantForeignTrash(const QString& Top, TForeignTrash Form, uid_t Uid, uid_t Other) {
    if (Form == TForeignTrash::Both)
        return PlantForeignTrash(Top, TForeignTrash::SharedSticky, Uid, Other) &&
               PlantForeignTrash(Top, TForeignTrash::OwnName, Uid, Other);
    if (Form == TForeignTrash::SharedSticky &&
        !MakeFolderOf(Top + QStringLiteral("/.Trash"), 0, 01777))
        return false;
    const QString trash = ForeignTrashFolder(Top, Form, Uid);
    return MakeFolderOf(trash, Other, 0777) &&
           MakeFolderOf(trash + QStringLiteral("/files"), Other, 0777) &&
           MakeFolderOf(trash + QStringLiteral("/info"), Other, 0777);
}

} // namespace korvex::test
