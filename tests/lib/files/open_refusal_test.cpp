// The texts of a file that cannot be opened: held by another open of the suite
// (with what that open does with the file), refused by the system for another
// reason, or opened (no text).

#include "lib/files/open_refusal.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cerrno>
#include <memory>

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
