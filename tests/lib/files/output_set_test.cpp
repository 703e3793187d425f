// The outputs of a run placed together: all take their names or none, the
// earlier files are gone only when all have, a link under a name is
// replaced and never followed, and a written name that somebody swapped
// before or during the placement is refused.

#include "lib/files/file.h"
#include "lib/files/output_folder.h"
#include "lib/files/output_set.h"
#include "lib/files/sibling_file.h"
#include "lib/files/sys_error.h"
#include "tests/support/other_user.h"
#include "tests/support/test_env.h"
#include "tests/support/user_folders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <sys/stat.h>
#include <memory>
#include <vector>

namespace korvex {
namespace {

QByteArray Bytes(const QString& APath) {
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

void Put(const QString& APath, const QByteArray& ABytes) {
    QFile file(APath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(ABytes), ABytes.size());
}

// Three outputs a, b and c of a run in AFolder, written under
// "<x>.stopped.txt" and held open as a run holds them.
struct TRun {
    explicit TRun(const QString& AFolder) {
        for (const char* name : {"a", "b", "c"}) {
            const QString base = AFolder + u'/' + QLatin1String(name);
            Names << base + QStringLiteral(".txt");
            Written << base + QStringLiteral(".stopped.txt");
            Files.push_back(std::make_unique<TFile>(Written.last()));
            EXPECT_TRUE(Files.back()->OpenCreate());
            EXPECT_TRUE(Files.back()->WriteString(QByteArray("new ") + name));
            EXPECT_EQ(Set.Add(*Files.back(), Names.last()), 0);
        }
    }
    QStringList Names, Written;
    std::vector<std::unique_ptr<TFile>> Files;
    TOutputSet Set;
};

TEST(OutputSet, AllOutputsTakeTheirNamesOrNone) {
    struct TRow {
        const char* Name;
        // Done to the folder before the placement (a, b, c: the names'
        // paths; the written paths follow).
        std::function<void(const TRun&)> Before;
        int Error; // 0: placed
    };
    const TRow rows[] = {
        {"earlier files and a free name", [](const TRun& ARun) { QFile::remove(ARun.Names[1]); },
         0},
        {"a folder under the last name",
         [](const TRun& ARun) {
             QFile::remove(ARun.Names[2]);
             QDir().mkdir(ARun.Names[2]);
         },
         EISDIR},
        {"the last written name taken away and a link put there",
         [](const TRun& ARun) {
             QFile::rename(ARun.Written[2], ARun.Written[2] + QStringLiteral(".away"));
             QFile::link(ARun.Names[0], ARun.Written[2]);
         },
         kErrorFileReplaced},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const QString folder = test::FreshDir();
        TRun run(folder);
        for (const QString& name : run.Names)
            Put(name, "earlier");
        row.Before(run);
        const TOutputSet::TPlacement placement = run.Set.Place();
        EXPECT_EQ(placement.Error, row.Error) << SysErrorMessage(placement.Error).toStdString();
        EXPECT_TRUE(placement.NotRestored.isEmpty());
        for (int i = 0; i < 3; ++i) {
            const QByteArray own = "new " + QByteArray(1, char('a' + i));
            if (row.Error == 0) {
                // The earlier file is gone with the written name.
                EXPECT_EQ(Bytes(run.Names[i]), own);
                EXPECT_FALSE(QFileInfo::exists(run.Written[i]));
                EXPECT_EQ(run.Set.Where(run.Names[i]), run.Names[i]);
            } else {
                // Nothing has its name: the earlier files are as they were.
                if (!QFileInfo(run.Names[i]).isDir()) {
                    EXPECT_EQ(Bytes(run.Names[i]), "earlier") << i;
                }
                EXPECT_EQ(run.Set.Where(run.Names[i]), run.Written[i]);
                if (i < 2) {
                    EXPECT_EQ(Bytes(run.Written[i]), own);
                }
            }
        }
        if (row.Error != 0) {
            EXPECT_EQ(placement.Written, run.Written[2]);
            EXPECT_EQ(placement.Name, run.Names[2]);
        }
    }
}

// A name swapped for a link by somebody between the check and the rename of
// its output: the renames made before are taken back, the link is not left
// under the name and its target is untouched.
TEST(OutputSet, ANameSwappedDuringThePlacementTakesBackTheRenamesBefore) {
    const QString folder = test::FreshDir();
    TRun run(folder);
    Put(run.Names[0], "earlier a");
    Put(run.Names[2], "earlier c");
    const QString secret = folder + QStringLiteral("/secret");
    Put(secret, "private");
    SetOutputStepHook([&](TOutputStep AStep, const QString& AName) {
        if (AStep != TOutputStep::Rename || AName != run.Names[2])
            return;
        QFile::rename(run.Written[2], folder + QStringLiteral("/moved"));
        QFile::link(secret, run.Written[2]);
    });
    const TOutputSet::TPlacement placement = run.Set.Place();
    SetOutputStepHook(nullptr);
    EXPECT_EQ(placement.Error, kErrorFileReplaced);
    EXPECT_EQ(Bytes(run.Names[0]), "earlier a");
    EXPECT_FALSE(QFileInfo::exists(run.Names[1]));
    EXPECT_EQ(Bytes(run.Names[2]), "earlier c");
    EXPECT_FALSE(QFileInfo(run.Names[2]).isSymLink());
    EXPECT_EQ(Bytes(run.Written[0]), "new a");
    EXPECT_EQ(Bytes(run.Written[1]), "new b");
    EXPECT_EQ(Bytes(secret), "private");
    EXPECT_EQ(run.Set.RefusalText(placement).toStdString(),
              (QStringLiteral("Cannot rename file %1 to %2: The file written has been moved or "
                              "replaced by another one. This run's outputs are kept as %3, %4 and "
                              "%1; %5, %6 and %2 are as they were.")
                   .arg(run.Written[2], run.Names[2], run.Written[0], run.Written[1], run.Names[0],
                        run.Names[1]))
                  .toStdString());
}

// A link under a name is replaced by the output, never followed; the link's
// target keeps what it held.
TEST(OutputSet, ALinkUnderANameIsReplacedNotFollowed) {
    const QString folder = test::FreshDir();
    const QString target = folder + QStringLiteral("/target");
    Put(target, "target");
    TRun run(folder);
    ASSERT_TRUE(QFile::link(target, run.Names[1]));
    Put(run.Names[2], "earlier");
    const TOutputSet::TPlacement placement = run.Set.Place();
    EXPECT_EQ(placement.Error, 0) << SysErrorMessage(placement.Error).toStdString();
    EXPECT_FALSE(QFileInfo(run.Names[1]).isSymLink());
    EXPECT_EQ(Bytes(run.Names[1]), "new b");
    EXPECT_EQ(Bytes(target), "target");
    for (const QString& written : run.Written)
        EXPECT_FALSE(QFileInfo::exists(written) || QFileInfo(written).isSymLink());
}

// In a shared folder with the sticky bit, another user's file under one name
// is refused before anything is renamed.
TEST(OutputSet, AnotherUsersFileInAStickyFolderIsRefusedBeforeAnyRename) {
    if (!test::CanChangeUser())
        GTEST_SKIP() << "another user needs root";
    test::TSharedFolder shared;
    ASSERT_FALSE(shared.Path().isEmpty());
    const QString theirs = shared.Path() + QStringLiteral("/c.txt");
    ASSERT_EQ(test::RunAsUser(
                  test::kSecondUser,
                  [&] {
                      QFile file(theirs);
                      return file.open(QIODevice::WriteOnly) && file.write("theirs") == 6 ? 0 : 1;
                  }),
              0);
    test::TActAsUser user(test::kFirstUser);
    ASSERT_TRUE(user.Active());
    TRun run(shared.Path());
    Put(run.Names[0], "earlier a");
    const TOutputSet::TPlacement placement = run.Set.Place();
    EXPECT_EQ(placement.Error, EPERM);
    EXPECT_EQ(placement.Name, theirs);
    EXPECT_EQ(Bytes(run.Names[0]), "earlier a");
    EXPECT_FALSE(QFileInfo::exists(run.Names[1]));
    EXPECT_EQ(Bytes(theirs), "theirs");
    EXPECT_EQ(Bytes(run.Written[0]), "new a");
}

// The look before a run that writes beside its outputs' names: a name that
// another user's file, or link (here to a file of the user's), holds in a
// sticky folder could not be taken at the end, and is refused before
// anything is made; in a group folder without the sticky bit, and for the
// user's own file, the name can be taken.
TEST(OutputSet, ANameThatCouldNotBeTakenIsRefusedBeforeTheRun) {
    if (!test::CanChangeUser())
        GTEST_SKIP() << "another user needs root";
    const test::TSharedFolder sticky;
    const test::TGroupFolder group(test::kFirstUser);
    ASSERT_FALSE(sticky.Path().isEmpty());
    ASSERT_TRUE(group.Ready());
    const QString own = group.Private() + QStringLiteral("/own");
    ASSERT_TRUE(test::MakeFileOf(own, "own", test::kFirstUser));
    struct TRow {
        const char* Name;
        QString Folder;
        uid_t Owner; // of what lies under the name
        bool Link;
        int Refusal;
    } rows[] = {
        {"another user's file in a sticky folder", sticky.Path(), test::kSecondUser, false, EPERM},
        {"another user's link in a sticky folder", sticky.Path(), test::kSecondUser, true, EPERM},
        {"the user's own file in a sticky folder", sticky.Path(), test::kFirstUser, false, 0},
        {"another user's link in a group folder", group.Group(), test::kSecondUser, true, 0},
    };
    int rowNo = 0;
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const QString name = row.Folder + QStringLiteral("/out%1.txt").arg(++rowNo);
        ASSERT_TRUE(row.Link ? test::MakeLinkOf(own, name, row.Owner)
                             : test::MakeFileOf(name, "theirs", row.Owner));
        // A file that the user may write, so that only the folder refuses it.
        if (!row.Link) {
            ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), 0666), 0);
        }
        test::TActAsUser user(test::kFirstUser);
        ASSERT_TRUE(user.Active());
        EXPECT_EQ(OutputFileRefusal(name), row.Refusal);
        EXPECT_EQ(OutputFileRefusal(row.Folder + QStringLiteral("/none.txt")), 0);
    }
    EXPECT_EQ(Bytes(own), "own");
}

TEST(OutputSet, AnOutputIsAddedBesideItsNameOnly) {
    const QString folder = test::FreshDir();
    TFile file(folder + QStringLiteral("/x.stopped.txt"));
    TOutputSet set;
    EXPECT_EQ(set.Add(file, folder + QStringLiteral("/x.txt")), EBADF);
    ASSERT_TRUE(file.OpenCreate());
    EXPECT_EQ(set.Add(file, folder + QStringLiteral("/other/x.txt")), EXDEV);
    EXPECT_EQ(set.Add(file, folder + QStringLiteral("/")), EISDIR);
    EXPECT_TRUE(set.IsEmpty());
    EXPECT_EQ(set.Add(file, folder + QStringLiteral("/x.txt")), 0);
    EXPECT_EQ(set.Place().Error, 0);
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/x.txt")));
}

} // namespace
} // namespace korvex
