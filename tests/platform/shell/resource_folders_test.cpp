#include "platform/shell/resource_folders.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>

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

TEST(ResourceFolderFor, FallsBackToTheTreesOfTheBuild) {
    const QString bin = test::FreshDir();
    EXPECT_TRUE(QFile::exists(ResourceFolderFor(bin, "help") + "/index.html"));
    EXPECT_TRUE(QFile::exists(ResourceFolderFor(bin, "templates") + "/PelkP.template.docx"));
}

} // namespace
} // namespace korvex
