#include "lib/settings/korvex_ini_file.h"

#include "platform/registry/lockedfile/locked_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>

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

// The suite's settings are read from the file once in a run; the program's
// own write goes to the file at once and is read back from it; the keys that
// the acquisition program writes while it records are read every time.
TEST(KorvexIniFile, IsReadOncePerRunUntilTheProgramWritesIt) {
    const QString path = TKorvexIniFile::IniFilePath();
    TKorvexIniFile().WriteString("WARDEX", "LibraryRoot", "/data/library");
    std::atomic<int> reads{0};
    SetSettingsReadHook([&](const QString& FileName) {
        if (FileName == path)
            ++reads;
    });
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(TKorvexIniFile().ReadString("WARDEX", "LibraryRoot", ""), "/data/library");
    EXPECT_EQ(reads.load(), 1);

    // Another program changes the file: the values of this run stay as read,
    // a read of every call sees the change.
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
        file.write("[MessageCommunication]\nPRIFile=/data/run7.pri\n");
    }
    EXPECT_EQ(TKorvexIniFile().ReadString("MessageCommunication", "PRIFile", "<none>"), "<none>");
    EXPECT_EQ(TKorvexIniFile(TIniReads::EveryCall)
                  .ReadString("MessageCommunication", "PRIFile", "<none>"),
              "/data/run7.pri");
    EXPECT_EQ(reads.load(), 2);

    // The program's own write reads the file under its lock and writes it at
    // once; the next read is from the file again, and only the next.
    TKorvexIniFile().WriteString("WARDEX", "InitialDir", "/data/runs");
    for (int i = 0; i < 50; ++i) {
        const TKorvexIniFile ini;
        EXPECT_EQ(ini.ReadString("WARDEX", "InitialDir", ""), "/data/runs");
        EXPECT_EQ(ini.ReadString("MessageCommunication", "PRIFile", "<none>"), "/data/run7.pri");
    }
    EXPECT_EQ(reads.load(), 4);
    SetSettingsReadHook({});
}

} // namespace
} // namespace korvex
