#include "lib/settings/korvex_ini_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace korvex {
namespace {

TEST(KorvexIniFile, LivesInTheSuiteFolderOfTheConfigHome) {
    const QString expected =
        QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + "/Korvex Tamlin/korvex.ini";
    TKorvexIniFile ini;
    EXPECT_EQ(ini.FileName(), expected);
    EXPECT_TRUE(QFileInfo(QFileInfo(expected).path()).isDir());
    ini.WriteString("MessageCommunication", "PRIFile", "<none>");
    EXPECT_EQ(TKorvexIniFile().ReadString("messagecommunication", "prifile", ""), "<none>");
}

TEST(KorvexIniFile, PathIsWorkedOutOncePerRun) {
    const QString first = TKorvexIniFile::IniFilePath();
    const QString folder = QFileInfo(first).path();
    // The folder is made on first use only: a later object keeps the path and
    // does not create the folder again.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    TKorvexIniFile again;
    EXPECT_EQ(again.FileName(), first);
    EXPECT_FALSE(QFileInfo::exists(folder));
    QDir().mkpath(folder);
}

} // namespace
} // namespace korvex
