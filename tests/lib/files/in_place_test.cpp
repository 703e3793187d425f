// A rewrite in place follows a link only when the user or root made it: in a
// folder that others may write (a group folder, setgid but not sticky, where
// the kernel's protected_symlinks plays no part), another member who puts a
// link to a private file of the user's under the name cannot make the user
// rewrite that file.

#include "lib/files/in_place.h"

#include "lib/files/file.h"
#include "lib/files/file_utils.h"
#include "lib/files/open_refusal.h"
#include "tests/support/user_folders.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace korvex {
namespace {

using test::kFirstUser;
using test::kSecondUser;

QByteArray LinkTargetBytes(const QString& Path) {
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The user's private folder ("keep"), and a group folder that every member
// writes ("group"). Skipped without root.
class InPlace : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::CanChangeUser())
            GTEST_SKIP() << "a second user needs root";
        ASSERT_TRUE(FFolders.Ready());
    }

    const test::TGroupFolder FFolders{kFirstUser};
    const QString FKeep = FFolders.Private();
    const QString FGroup = FFolders.Group();
};

TEST_F(InPlace, OnlyTheUsersOwnLinksAndRootsAreFollowed) {
    const QString target = FKeep + "/other2.pri";
    ASSERT_TRUE(test::MakeFileOf(target, "private recording", kFirstUser));

    const QString name = FGroup + "/w.pri";
    const struct {
        const char* Name;
        std::function<bool()> Plant;
        QString Opened; // the name opened
        bool Followed;
        QString Refusal; // when not followed
    } rows[] = {
        {"another member's link under the name",
         [&] { return test::MakeLinkOf(target, name, kSecondUser); }, name, false,
         name + " is a link made by another user; it is not rewritten."},
        {"another member's link in place of a folder on the way",
         [&] { return test::MakeLinkOf(FKeep, FGroup + "/sub", kSecondUser); },
         FGroup + "/sub/other2.pri", false,
         FGroup + "/sub is a link made by another user; " + FGroup +
             "/sub/other2.pri is not rewritten."},
        {"the user's own link to another user's link",
         [&] {
             return test::MakeLinkOf(target, FGroup + "/second", kSecondUser) &&
                    test::MakeLinkOf(FGroup + "/second", name, kFirstUser);
         },
         name, false,
         FGroup + "/second is a link made by another user; " + name + " is not rewritten."},
        {"the user's own link", [&] { return test::MakeLinkOf(target, name, kFirstUser); }, name,
         true, QString()},
        {"root's link", [&] { return test::MakeLinkOf(target, name, 0); }, name, true, QString()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        for (const char* planted : {"/w.pri", "/sub", "/second"})
            ::unlink(QFile::encodeName(FGroup + planted).constData());
        ASSERT_TRUE(row.Plant());
        test::TActAsUser user(kFirstUser);
        ASSERT_TRUE(user.Active());
        TFile reader(row.Opened);
        EXPECT_TRUE(reader.OpenRead(fsReadWrite)) << "an input follows any link";
        reader.Close();
        TFile file(row.Opened);
        if (!row.Followed) {
            EXPECT_FALSE(file.OpenWrite(fsNone));
            EXPECT_EQ(file.Error(), kErrorForeignLink);
            EXPECT_EQ(OpenRefusalText(row.Opened, file.Error()), row.Refusal);
            EXPECT_EQ(InPlaceName(row.Opened), row.Opened);
            EXPECT_EQ(LinkTargetBytes(target), QByteArray("private recording"))
                << "the target is untouched";
            continue;
        }
        ASSERT_TRUE(file.OpenWrite(fsNone)) << file.GetErrorMessage().toStdString();
        EXPECT_TRUE(file.WriteString(QByteArray("PRIVATE")));
        file.Close();
        EXPECT_EQ(LinkTargetBytes(target), QByteArray("PRIVATE recording"));
        EXPECT_EQ(InPlaceName(row.Opened), target + " (the file that " + row.Opened + " links to)");
        QFile restore(target);
        ASSERT_TRUE(restore.open(QIODevice::WriteOnly));
        restore.write("private recording");
    }
}

// An append (a result or summary file that grows over runs) follows the same
// links as a rewrite in place: the user's own and root's lead on, another
// user's is refused, and so is a file of another user, writable or not, with
// its owner; nothing is written through what is refused.
TEST_F(InPlace, AnAppendFollowsTheSameLinksAndTakesOnlyTheUsersOwnFile) {
    const QString target = FKeep + "/summary.txt";
    const QString name = FGroup + "/summary.txt";
    const struct {
        const char* Name;
        std::function<bool()> Plant;
        QString Appended; // the file that takes the line; empty: refused
        int Error;        // when refused
        uid_t Owner = 0;  // of a file of another user
    } rows[] = {
        {"a new file", [] { return true; }, name, 0},
        {"the user's own link", [&] { return test::MakeLinkOf(target, name, kFirstUser); }, target,
         0},
        {"root's link", [&] { return test::MakeLinkOf(target, name, 0); }, target, 0},
        {"another member's link",
         [&] { return test::MakeLinkOf(target, name, kSecondUser); },
         {},
         kErrorForeignLink},
        {"the user's own link to another member's link",
         [&] {
             return test::MakeLinkOf(target, FGroup + "/second", kSecondUser) &&
                    test::MakeLinkOf(FGroup + "/second", name, kFirstUser);
         },
         {},
         kErrorForeignLink},
        {"another member's file open to all",
         [&] {
             return test::MakeFileOf(name, "theirs", kSecondUser) &&
                    ::chmod(QFile::encodeName(name).constData(), 0666) == 0;
         },
         {},
         kErrorForeignFile,
         kSecondUser},
        {"another member's file",
         [&] { return test::MakeFileOf(name, "theirs", kSecondUser); },
         {},
         kErrorForeignFile,
         kSecondUser},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        for (const QString& planted : {name, FGroup + "/second", target})
            ::unlink(QFile::encodeName(planted).constData());
        ASSERT_TRUE(test::MakeFileOf(target, "kept\n", kFirstUser));
        ASSERT_TRUE(row.Plant());
        int error = 0;
        uid_t owner = 0;
        {
            test::TActAsUser user(kFirstUser);
            ASSERT_TRUE(user.Active());
            const int fd = OpenAppendOwnFile(name, error, &owner);
            if (fd >= 0) {
                EXPECT_EQ(::write(fd, "line\n", 5), 5);
                ::close(fd);
            }
            EXPECT_EQ(fd >= 0, !row.Appended.isEmpty());
        }
        if (row.Appended.isEmpty()) {
            EXPECT_EQ(error, row.Error);
            if (row.Error == kErrorForeignFile) {
                EXPECT_EQ(owner, row.Owner);
                EXPECT_EQ(LinkTargetBytes(name), QByteArray("theirs"));
            }
            EXPECT_EQ(LinkTargetBytes(target), QByteArray("kept\n")) << "the target is untouched";
            continue;
        }
        EXPECT_EQ(LinkTargetBytes(row.Appended),
                  row.Appended == target ? QByteArray("kept\nline\n") : QByteArray("line\n"));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(row.Appended).constData(), &st), 0);
        EXPECT_EQ(st.st_uid, kFirstUser);
    }
}

} // namespace
} // namespace korvex
