#include "platform/shell/desktop/resource_folders.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace korvex {
namespace {

// A program folder in a tree laid out as named, with the folders given made.
struct TLayoutRow {
    const char* Name;
    QStringList Folders;  // below the tree's root
    const char* Expected; // below the tree's root
};

TEST(ResourceFolderFor, TakesTheFirstLayoutThatHoldsTheKind) {
    const TLayoutRow rows[] = {
        {"installed share folder",
         {"share/korvex/help", "bin/resources/help"},
         "share/korvex/help"},
        {"resources beside the program", {"bin/resources/help"}, "bin/resources/help"},
    };
    for (const TLayoutRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const QString root = test::FreshDir() + '/' + QString::fromLatin1(row.Name);
        QDir().mkpath(root + "/bin");
        for (const QString& folder : row.Folders)
            QDir().mkpath(root + '/' + folder);
        EXPECT_EQ(ResourceFolderFor(root + "/bin", "help"),
                  QDir::cleanPath(root + '/' + QString::fromLatin1(row.Expected)));
    }
}

// A program of the build tree (as this test is) falls back to the trees of the
// build; a program elsewhere finds its resources only in its installed place.
TEST(ResourceFolderFor, OnlyAProgramOfTheBuildTreeFallsBackToTheTrees) {
    const QString bin = QCoreApplication::applicationDirPath();
    EXPECT_TRUE(QFile::exists(ResourceFolderFor(bin, "help") + "/index.html"));
    EXPECT_TRUE(QFile::exists(ResourceFolderFor(bin, "templates") + "/PelkP.template.docx"));

    const QString root = test::FreshDir();
    QDir().mkpath(root + "/bin");
    EXPECT_EQ(ResourceFolderFor(root + "/bin", "help"), root + "/share/korvex/help");
    EXPECT_EQ(ResourceFolderFor(root + "/bin", "templates"), root + "/share/korvex/templates");
}

} // namespace
} // namespace korvex
