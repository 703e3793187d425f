// The texts of a file that cannot be opened: held by another open of the suite
// (with what that open does with the file), refused by the system for another
// reason, or opened (no text).

#include "lib/files/open_refusal.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cerrno>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

namespace korvex {
namespace {

QString MakeHeldFile(const QString& Name) {
    const QString path = test::FreshDir() + u'/' + Name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("data");
    return path;
}

TEST(OpenRefusal, TellsAHeldFileWithTheHoldersUse) {
    struct TRow {
        const char* Name;
        bool HolderWrites;
        TFileShare HolderShare;
        bool ProbeWrites;
        TFileShare ProbeShare;
        const char* Text; // after the file name; empty: the file opens
    };
    const TRow rows[] = {
        // Zuntel or Listrum rewriting in place: nobody else may open the file.
        {"an exclusive writer", true, fsNone, false, fsReadWrite,
         " is in use: another program is writing it."},
        {"an exclusive reader", false, fsNone, false, fsReadWrite,
         " is in use: another program is reading it."},
        // Sortex or Wardex reading, an in-place rewrite wanting the file alone.
        {"a reader that shares all", false, fsReadWrite, true, fsNone,
         " is in use: another program is reading it."},
        {"a writer that lets others read", true, fsRead, false, fsReadWrite, ""},
        {"a writer that lets others read, and a second writer", true, fsRead, true, fsReadWrite,
         " is in use: another program is writing it."},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const QString path = MakeHeldFile(QStringLiteral("held.dat"));
        TFile holder(path);
        ASSERT_TRUE(row.HolderWrites ? holder.OpenWrite(row.HolderShare)
                                     : holder.OpenRead(row.HolderShare));
        const QString text = ProbeOpenRefusal(path, row.ProbeWrites, row.ProbeShare);
        EXPECT_EQ(text, *row.Text ? path + QLatin1String(row.Text) : QString());
    }
}

// Child of a fork: holds Path for reading with no sharing as user 65534 (with
// only the right to pass folder permissions kept, to reach the test's folder),
// writes one byte to Ready and waits until Release ends. Exit status: 0 done,
// 3 the user id could not be changed, 4 the permission right could not be
// kept, 5 the open was refused.
[[noreturn]] void HoldAsAnotherUser(const QString& Path, int Ready, int Release) {
    if (const int failed = test::BecomeAnotherUser())
        ::_exit(failed);
    TFile file(Path);
    if (!file.OpenRead(fsNone))
        ::_exit(5);
    const char byte = 1;
    if (::write(Ready, &byte, 1) != 1)
        ::_exit(5);
    char ignored;
    while (::read(Release, &ignored, 1) > 0) {
    }
    ::_exit(0);
}

TEST(OpenRefusal, ALockOfAnotherUserIsToldLikeOneOfTheOwn) {
    if (::getuid() != 0)
        GTEST_SKIP() << "changing the user id needs root";
    const QString path = MakeHeldFile(QStringLiteral("shared.dat"));
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        HoldAsAnotherUser(path, ready[1], release[0]);
    }
    ::close(ready[1]);
    ::close(release[0]);
    char byte = 0;
    const bool held = ::read(ready[0], &byte, 1) == 1;
    QString text;
    if (held)
        text = ProbeOpenRefusal(path, false, fsReadWrite);
    // The child ends in every case once its pipe is closed.
    ::close(release[1]);
    ::close(ready[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 4)
        GTEST_SKIP() << "this system does not let a process keep a permission right";
    ASSERT_TRUE(held) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(text, path + QStringLiteral(" is in use: another program is reading it."));
    EXPECT_EQ(ProbeOpenRefusal(path, false, fsReadWrite), QString()) << "the lock went with it";
}

TEST(OpenRefusal, OtherReasonsAreTheSystemsAndAMissingFileHasNone) {
    const QString path = MakeHeldFile(QStringLiteral("free.dat"));
    EXPECT_EQ(ProbeOpenRefusal(path, true, fsNone), QString());
    EXPECT_EQ(ProbeOpenRefusal(path + QStringLiteral(".gone"), false, fsReadWrite), QString());
    EXPECT_EQ(OpenRefusalText(path, EACCES), path + QStringLiteral(": Permission denied."));
    EXPECT_EQ(OpenRefusalText(path, 0), QString());
    EXPECT_EQ(OpenRefusalReason(path, EACCES), QStringLiteral("Permission denied"));
    // The holder closed meanwhile: in use, without its use.
    EXPECT_EQ(OpenRefusalText(path, kErrorSharingViolation),
              path + QStringLiteral(" is in use: another program holds it open."));
}

} // namespace
} // namespace korvex
