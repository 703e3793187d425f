// The Trash of a file on a second file system (a shared data disk) is a
// folder at the top of that file system, and another user of the machine may
// have made it there in advance: the item goes only into a Trash folder of
// the user's own, and stays where it is otherwise, with the reason.

#include "lib/files/trash.h"

#include "tests/support/foreign_trash.h"
#include "tests/support/other_user.h"
#include "tests/support/scratch_file_system.h"
#include "tests/support/user_folders.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace korvex {
namespace {

using test::kFirstUser;
using test::kSecondUser;

const QByteArray kNotes = "confidential measurement notes";

QByteArray TrashedBytes(const QString& Path) {
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct TTrashRow {
    const char* Name;
    std::function<bool(const QString& Top)> Prepare; // as root, before the user deletes
    QString InTrash;                                 // below the top folder; empty: the file stays
    QString Reason;                                  // %1: the top folder
};

TEST(Trash, AFileOnASecondFileSystemGoesOnlyIntoATrashFolderOfTheUsersOwn) {
    if (!test::CanChangeUser())
        GTEST_SKIP() << "a second user needs root";
    const QString uid = QString::number(kFirstUser);
    const TTrashRow rows[] = {
        {"none yet: the user's own is made", [](const QString&) { return true; },
         "/.Trash-" + uid + "/files/notes.txt", QString()},
        {"made by another user",
         [](const QString& Top) {
             return test::PlantForeignTrash(Top, test::TForeignTrash::OwnName, kFirstUser,
                                            kSecondUser);
         },
         QString(), "The Trash folder %1/.Trash-" + uid + " belongs to another user"},
        {"a link to a folder of the user's",
         [&](const QString& Top) {
             return test::MakeFolderOf(Top + "/mine", kFirstUser, 0700) &&
                    test::MakeLinkOf(Top + "/mine", Top + "/.Trash-" + uid, kSecondUser);
         },
         QString(), "The Trash folder %1/.Trash-" + uid + " is a link"},
        {"its files folder made by another user",
         [&](const QString& Top) {
             return test::MakeFolderOf(Top + "/.Trash-" + uid, kFirstUser, 0777) &&
                    test::MakeFolderOf(Top + "/.Trash-" + uid + "/files", kSecondUser, 0777);
         },
         QString(), "The Trash folder %1/.Trash-" + uid + "/files belongs to another user"},
        {"the shared Trash: the user's folder is made",
         [](const QString& Top) { return test::MakeFolderOf(Top + "/.Trash", 0, 01777); },
         "/.Trash/" + uid + "/files/notes.txt", QString()},
        // Another user made the user's folder first in root's shared Trash:
        // it is passed over for the user's own, not a refusal of every Delete.
        {"the shared Trash: the user's folder made by another user is passed over",
         [](const QString& Top) {
             return test::PlantForeignTrash(Top, test::TForeignTrash::SharedSticky, kFirstUser,
                                            kSecondUser);
         },
         "/.Trash-" + uid + "/files/notes.txt", QString()},
        {"the shared Trash: the user's folder open to others is passed over",
         [&](const QString& Top) {
             return test::MakeFolderOf(Top + "/.Trash", 0, 01777) &&
                    test::MakeFolderOf(Top + "/.Trash/" + uid, kFirstUser, 0777);
         },
         "/.Trash-" + uid + "/files/notes.txt", QString()},
        {"the shared Trash: the user's folder a link is passed over",
         [&](const QString& Top) {
             return test::MakeFolderOf(Top + "/.Trash", 0, 01777) &&
                    test::MakeFolderOf(Top + "/mine", kFirstUser, 0700) &&
                    test::MakeLinkOf(Top + "/mine", Top + "/.Trash/" + uid, kSecondUser);
         },
         "/.Trash-" + uid + "/files/notes.txt", QString()},
        {"both made by another user",
         [](const QString& Top) {
             return test::PlantForeignTrash(Top, test::TForeignTrash::Both, kFirstUser,
                                            kSecondUser);
         },
         QString(), "The Trash folder %1/.Trash-" + uid + " belongs to another user"},
        {"a shared Trash without the sticky bit is passed over",
         [&](const QString& Top) {
             return test::MakeFolderOf(Top + "/.Trash", 0, 0777) &&
                    test::MakeFolderOf(Top + "/.Trash/" + uid, kSecondUser, 0777);
         },
         "/.Trash-" + uid + "/files/notes.txt", QString()},
        {"a sticky shared Trash made by another user is passed over",
         [](const QString& Top) { return test::MakeFolderOf(Top + "/.Trash", kSecondUser, 01777); },
         "/.Trash-" + uid + "/files/notes.txt", QString()},
        {"a link to a sticky folder is no shared Trash",
         [](const QString& Top) {
             return test::MakeFolderOf(Top + "/elsewhere", 0, 01777) &&
                    test::MakeLinkOf(Top + "/elsewhere", Top + "/.Trash", kSecondUser);
         },
         "/.Trash-" + uid + "/files/notes.txt", QString()},
        {"a name already in the Trash",
         [&](const QString& Top) {
             const QString trash = Top + "/.Trash-" + uid;
             return test::MakeFolderOf(trash, kFirstUser, 0700) &&
                    test::MakeFolderOf(trash + "/files", kFirstUser, 0700) &&
                    test::MakeFolderOf(trash + "/info", kFirstUser, 0700) &&
                    test::MakeFileOf(trash + "/files/notes.txt", "older notes", kFirstUser);
         },
         "/.Trash-" + uid + "/files/notes.txt.2", QString()},
    };
    for (const TTrashRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const test::TScratchFileSystem disk;
        if (!disk.Ready())
            GTEST_SKIP() << disk.Reason().toStdString();
        const QString top = disk.Path();
        const QString file = top + "/data/notes.txt";
        ASSERT_TRUE(test::MakeFolderOf(top + "/data", kFirstUser, 0700));
        ASSERT_TRUE(test::MakeFileOf(file, kNotes, kFirstUser));
        ASSERT_TRUE(row.Prepare(top));
        QString reason, inTrash;
        bool moved = false;
        {
            test::TActAsUser user(kFirstUser);
            ASSERT_TRUE(user.Active());
            moved = MoveToTrash(file, reason, &inTrash);
        }
        if (row.InTrash.isEmpty()) {
            EXPECT_FALSE(moved);
            EXPECT_EQ(reason, row.Reason.arg(top));
            EXPECT_EQ(TrashedBytes(file), kNotes) << "the file stays where it was";
            continue;
        }
        ASSERT_TRUE(moved) << reason.toStdString();
        EXPECT_EQ(inTrash, top + row.InTrash);
        EXPECT_FALSE(QFileInfo::exists(file));
        EXPECT_EQ(TrashedBytes(inTrash), kNotes);
        // The Trash folder is the user's own and private, and its information
        // file names the item from the top of the file system.
        const QString trash = QFileInfo(QFileInfo(inTrash).path()).path();
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(trash).constData(), &st), 0);
        EXPECT_EQ(st.st_uid, kFirstUser);
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        const QByteArray info =
            TrashedBytes(trash + "/info/" + QFileInfo(inTrash).fileName() + ".trashinfo");
        EXPECT_TRUE(info.startsWith("[Trash Info]\nPath=data/notes.txt\nDeletionDate="))
            << info.toStdString();
    }
}

} // namespace
} // namespace korvex
