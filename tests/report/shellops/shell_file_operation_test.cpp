#include "report/shellops/shell_file_operation.h"

#include "platform/dialogs/scripted_responder.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace korvex {
namespace {

const QChar NUL(0);

void Write(const QString& Path, const QByteArray& Content) {
    QDir().mkpath(Path.left(Path.lastIndexOf('/')));
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Content);
}

QByteArray Read(const QString& Path) {
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A Trash of its own for one test: the XDG data folder points into the
// test's folder while it runs.
class TTrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        FDir = test::FreshDir();
        FOldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(FDir + "/data"));
        dialogs::SetMessageService(&FResponder);
    }
    void TearDown() override {
        dialogs::SetMessageService(nullptr);
        qputenv("XDG_DATA_HOME", FOldData);
    }
    QString Trash() const { return FDir + "/data/Trash"; }

    QString FDir;
    QByteArray FOldData;
    dialogs::TScriptedResponder FResponder;
};

TEST(MakeShellFileList, Table) {
    const struct {
        const char* name;
        QString in;
        QString out;
    } rows[] = {
        {"empty", "", ""},
        {"one name", "/a/x", QString("/a/x") + NUL + NUL},
        {"two names", "/a/x\r\n/a/y", QString("/a/x") + NUL + "/a/y" + NUL + NUL},
        {"ends with a NUL", QString("/a/x") + NUL, QString("/a/x") + NUL},
    };
    for (const auto& row : rows)
        EXPECT_EQ(MakeShellFileList(row.in), row.out) << row.name;
}

TEST_F(TTrashTest, DeleteWithoutConfirmGoesToTheTrash) {
    const QString file = FDir + "/lib/entry 1.kfl";
    Write(file, "payload");
    ASSERT_TRUE(ShellDeleteToRecycleBin(nullptr, file, false));
    EXPECT_EQ(FResponder.Count(), 0);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(Read(Trash() + "/files/entry 1.kfl"), "payload");
    const QString info = QString::fromUtf8(Read(Trash() + "/info/entry 1.kfl.trashinfo"));
    EXPECT_TRUE(info.startsWith("[Trash Info]\n")) << info.toStdString();
    EXPECT_TRUE(info.contains("\nPath=" + file + "\n")) << info.toStdString();
    EXPECT_TRUE(info.contains("DeletionDate="));
}

TEST_F(TTrashTest, DeleteWithConfirmAsksAndNoKeepsTheFolder) {
    const QString folder = FDir + "/lib/Group";
    Write(folder + "/a.kfl", "a");
    FResponder.Push(dialogs::mrNo);
    EXPECT_FALSE(ShellDeleteToRecycleBin(nullptr, folder, true));
    ASSERT_EQ(FResponder.Count(), 1);
    EXPECT_EQ(FResponder.Last().Type, dialogs::TMsgDlgType::mtConfirmation);
    EXPECT_TRUE(QFile::exists(folder + "/a.kfl"));

    FResponder.Push(dialogs::mrYes);
    EXPECT_TRUE(ShellDeleteToRecycleBin(nullptr, folder, true));
    EXPECT_FALSE(QFile::exists(folder));
    EXPECT_EQ(Read(Trash() + "/files/Group/a.kfl"), "a");
}

TEST_F(TTrashTest, MissingItemFailsSilentlyWithoutConfirm) {
    EXPECT_FALSE(ShellDeleteToRecycleBin(nullptr, FDir + "/none", false));
    EXPECT_EQ(FResponder.Count(), 0);
    FResponder.SetDefaultAnswer(dialogs::mrYes);
    EXPECT_FALSE(ShellDeleteToRecycleBin(nullptr, FDir + "/none", true));
    EXPECT_EQ(FResponder.Last().Type, dialogs::TMsgDlgType::mtError);
}

TEST_F(TTrashTest, MoveTwoFilesInOneOperation) {
    Write(FDir + "/a/x.kfl", "x");
    Write(FDir + "/a/y.kfl", "y");
    QDir().mkpath(FDir + "/b");
    ASSERT_TRUE(ShellMoveFiles(nullptr, FDir + "/a/x.kfl\r\n" + FDir + "/a/y.kfl", FDir + "/b"));
    EXPECT_EQ(Read(FDir + "/b/x.kfl"), "x");
    EXPECT_EQ(Read(FDir + "/b/y.kfl"), "y");
    EXPECT_FALSE(QFile::exists(FDir + "/a/x.kfl"));
    EXPECT_EQ(FResponder.Count(), 0);
}

TEST_F(TTrashTest, MoveOntoAnExistingFileAsksFirst) {
    Write(FDir + "/a/x.kfl", "new");
    Write(FDir + "/b/x.kfl", "old");
    FResponder.Push(dialogs::mrCancel);
    EXPECT_FALSE(ShellMoveFiles(nullptr, FDir + "/a/x.kfl", FDir + "/b"));
    EXPECT_EQ(Read(FDir + "/b/x.kfl"), "old");
    EXPECT_EQ(Read(FDir + "/a/x.kfl"), "new");
    // Replacing puts the old file into the Trash rather than destroying it.
    FResponder.Push(dialogs::mrYes);
    EXPECT_TRUE(ShellMoveFiles(nullptr, FDir + "/a/x.kfl", FDir + "/b"));
    EXPECT_EQ(Read(FDir + "/b/x.kfl"), "new");
    EXPECT_EQ(Read(Trash() + "/files/x.kfl"), "old");
}

TEST_F(TTrashTest, RenameAndCopy) {
    Write(FDir + "/lib/Old/a.kfl", "a");
    ASSERT_TRUE(ShellRenameFile(nullptr, FDir + "/lib/Old", FDir + "/lib/New"));
    EXPECT_EQ(Read(FDir + "/lib/New/a.kfl"), "a");
    // Renaming onto an existing name fails with an error box.
    Write(FDir + "/lib/Other/b.kfl", "b");
    FResponder.SetDefaultAnswer(dialogs::mrOk);
    EXPECT_FALSE(ShellRenameFile(nullptr, FDir + "/lib/New", FDir + "/lib/Other"));
    EXPECT_EQ(FResponder.Last().Type, dialogs::TMsgDlgType::mtError);

    ASSERT_TRUE(ShellCopyFiles(nullptr, FDir + "/lib/New", FDir + "/copies", true));
    EXPECT_EQ(Read(FDir + "/copies/a.kfl"), "a");
    ASSERT_TRUE(ShellCopyFiles(nullptr, FDir + "/lib/New/a.kfl", FDir + "/copies", true));
    EXPECT_EQ(Read(FDir + "/lib/New/a.kfl"), "a");
}

} // namespace
} // namespace korvex
