#include "report/shellops/fileops/shell_file_operation.h"

#include "platform/dialogs/messages/scripted_responder.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QUrl>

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
    // The path as the freedesktop.org Trash standard lays it out: percent-encoded.
    EXPECT_TRUE(info.contains("\nPath=" + QUrl::toPercentEncoding(file, "/") + "\n"))
        << info.toStdString();
    EXPECT_TRUE(info.contains("entry%201.kfl\n"));
    EXPECT_TRUE(info.contains("DeletionDate="));
}

TEST_F(TTrashTest, ANameWithALineBreakGetsAnInformationFileATrashCanRestore) {
    const QString file = FDir + "/lib/first\nsecond %41.kfl";
    Write(file, "payload");
    ASSERT_TRUE(ShellDeleteToRecycleBin(nullptr, file, false));
    EXPECT_FALSE(QFile::exists(file));
    const QString name = "first\nsecond %41.kfl";
    EXPECT_EQ(Read(Trash() + "/files/" + name), "payload");
    const QByteArray info = Read(Trash() + "/info/" + name + ".trashinfo");
    const QList<QByteArray> lines = info.split('\n');
    ASSERT_EQ(lines.size(), 4) << info.toStdString(); // three lines and the end
    EXPECT_EQ(lines[0], "[Trash Info]");
    ASSERT_TRUE(lines[1].startsWith("Path="));
    EXPECT_TRUE(lines[1].endsWith("/lib/first%0Asecond%20%2541.kfl")) << lines[1].toStdString();
    EXPECT_EQ(QFile::decodeName(QByteArray::fromPercentEncoding(lines[1].mid(5))), file);
    EXPECT_TRUE(lines[2].startsWith("DeletionDate=20"));
    EXPECT_TRUE(lines[3].isEmpty());
}

// Every name below Root with its content, to tell that nothing changed.
QStringList Tree(const QString& Root) {
    QStringList out;
    QDirIterator it(Root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = it.next();
        out << name.mid(Root.size()) + "=" + QString::fromUtf8(Read(name));
    }
    out.sort();
    return out;
}

TEST_F(TTrashTest, MoveOrCopyIntoItsOwnSubfolderIsRefusedAndTheTreeIsUnchanged) {
    const struct {
        const char* name;
        bool move;
        QString to; // below the source folder "src"
        QString message;
    } rows[] = {
        {"move into an existing subfolder", true, "/src/sub",
         "Cannot move \"%1/src\" to \"%1/src/sub/src\"."},
        {"copy into a new folder two levels down", false, "/src/sub/new/deeper",
         "Cannot copy \"%1/src\" to \"%1/src/sub/new/deeper\"."},
        {"move into itself", true, "/src", "Cannot move \"%1/src\" to \"%1/src/src\"."},
        {"copy into itself through a link", false, "/link/sub",
         "Cannot copy \"%1/src\" to \"%1/link/sub/src\"."},
    };
    Write(FDir + "/src/a.kfl", "a");
    Write(FDir + "/src/sub/b.kfl", "b");
    ASSERT_TRUE(QFile::link(FDir + "/src", FDir + "/link"));
    const QStringList before = Tree(FDir);
    FResponder.SetDefaultAnswer(dialogs::mrOk);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString from = FDir + "/src";
        const QString to = FDir + row.to;
        const bool done =
            row.move ? ShellMoveFiles(nullptr, from, to) : ShellCopyFiles(nullptr, from, to, true);
        EXPECT_FALSE(done);
        ASSERT_GT(FResponder.Count(), 0);
        EXPECT_EQ(FResponder.Last().Type, dialogs::TMsgDlgType::mtError);
        EXPECT_EQ(FResponder.Last().Text,
                  row.message.arg(FDir) +
                      " The destination folder is a subfolder of the source folder.");
        EXPECT_EQ(Tree(FDir), before);
    }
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
