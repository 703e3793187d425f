#include "report/shellops/scan/scan_folder_files.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace korvex {
namespace {

void Touch(const QString& Path) {
    QDir().mkpath(Path.left(Path.lastIndexOf('/')));
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(ScanFolderFiles, WindowsMaskRules) {
    const struct {
        const char* name;
        const char* mask;
        bool matches;
    } rows[] = {
        {"x.klc", "*.*", true},   {"README", "*.*", true},    {"sub", "*.*", true},
        {"X.KLC", "*.klc", true}, {"x.klcx", "*.klc", false}, {"README", "*.klc", false},
        {"a.b.c", "*.c", true},   {"ab", "a?", true},         {"a", "a?", false},
        {"README", "*.", true},   {"x.klc", "*.", false},     {"anything", "*", true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(MatchesFileMask(row.name, row.mask), row.matches) << row.name << " " << row.mask;
}

TEST(ScanFolderFiles, FilesBeforeSubfoldersWithCallbacks) {
    const QString root = test::FreshDir() + "/lib";
    Touch(root + "/x.klc");
    Touch(root + "/sub/y.klc");
    Touch(root + "/.git/HEAD");
    Touch(root + "/README");
    Touch(root + "/sub/deeper/z.klc");

    QStringList list;
    QList<QPair<QString, int>> calls;
    ScanFolderFiles(root + "/*.*", list, [&](const QString& Folder, int Count) {
        calls.append({Folder, Count});
    });
    // The first folder's own files come first (in the file system's order),
    // then the subfolder, then its subfolder.
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(QSet<QString>(list.begin(), list.begin() + 2),
              (QSet<QString>{root + "/x.klc", root + "/README"}));
    EXPECT_EQ(list[2], root + "/sub/y.klc");
    EXPECT_EQ(list[3], root + "/sub/deeper/z.klc");
    const QList<QPair<QString, int>> expected = {
        {root + "/", 0}, {root + "/sub/", 2}, {root + "/sub/deeper/", 3}};
    EXPECT_EQ(calls, expected); // ".git" is never entered
}

TEST(ScanFolderFiles, NarrowMaskStaysInTheFirstFolder) {
    const QString root = test::FreshDir();
    Touch(root + "/x.klc");
    Touch(root + "/sub/y.klc");
    Touch(root + "/a.klc/inner.klc");
    QStringList list;
    ScanFolderFiles(root + "/*.klc", list);
    list.sort();
    EXPECT_EQ(list, (QStringList{root + "/a.klc/inner.klc", root + "/x.klc"}));
}

TEST(ScanFolderFiles, LinkLoopIsNotFollowed) {
    const QString root = test::FreshDir();
    Touch(root + "/sub/y.klc");
    ASSERT_TRUE(QFile::link(root, root + "/sub/loop"));
    QStringList list;
    ScanFolderFiles(root + "/*.*", list);
    EXPECT_EQ(list, QStringList{root + "/sub/y.klc"});
}

TEST(ScanFolderFiles, MissingFolderYieldsNothing) {
    QStringList list{"kept"};
    int calls = 0;
    ScanFolderFiles(test::FreshDir() + "/none/*.*", list, [&](const QString&, int) { ++calls; });
    EXPECT_EQ(list, QStringList{"kept"});
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace korvex
