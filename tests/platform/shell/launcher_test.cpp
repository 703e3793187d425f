#include "platform/shell/launcher.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTest>

namespace korvex {
namespace {

TEST(DesktopLauncher, MissingFileAndFolderCodes) {
    TDesktopLauncher launcher;
    const QString dir = test::FreshDir();
    EXPECT_EQ(launcher.Execute({"open", dir + "/none.txt", SW_SHOWNORMAL, dir, {}}), SE_ERR_FNF);
    EXPECT_EQ(launcher.Execute({"open", dir + "/no/none.txt", SW_SHOWNORMAL, dir, {}}), SE_ERR_PNF);
    EXPECT_EQ(launcher.Execute({"open", "korvex-no-such-program", SW_SHOWNORMAL, "", {}}),
              SE_ERR_FNF);
    EXPECT_EQ(launcher.Execute({"print", dir, SW_SHOWNORMAL, "", {}}), SE_ERR_NOASSOC);
}

TEST(DesktopLauncher, ProgramGetsItsArgumentsUntouched) {
    const QString dir = test::FreshDir();
    const QString script = dir + "/echo-args";
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$PWD/args.txt.tmp\"\n"
        "mv \"$PWD/args.txt.tmp\" \"$PWD/args.txt\"\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Names with blanks, quotes and shell characters stay single arguments.
    const QStringList args = {"a file.pri", "it's \"quoted\"", "$(touch pwned); `x` | y"};
    TDesktopLauncher launcher;
    EXPECT_GT(launcher.Execute({"open", script, SW_SHOWNORMAL, dir, args}), 32);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(dir + "/args.txt"); }, 10000));
    QFile out(dir + "/args.txt");
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(out.readAll()), args.join('\n') + '\n');
    EXPECT_FALSE(QFile::exists(dir + "/pwned"));
}

TEST(RecordingLauncher, RecordsAndAnswersInTurn) {
    TRecordingLauncher fake;
    TScopedShellLauncher scope(fake);
    fake.Push(SE_ERR_FNF);
    EXPECT_EQ(ShellLauncher().Execute({"open", "x", SW_HIDE, "", {"-paste"}}), SE_ERR_FNF);
    EXPECT_EQ(ShellLauncher().Execute({"open", "y", SW_HIDE, "", {}}), SE_OK);
    ASSERT_EQ(fake.Requests().size(), 2);
    EXPECT_EQ(fake.Requests()[0].Arguments, QStringList{"-paste"});
    EXPECT_EQ(fake.Requests()[1].ShowCommand, SW_HIDE);
}

TEST(TextEditorProgram, IsASettingWithTheDesktopOpenerAsDefault) {
    EXPECT_EQ(TextEditorProgram(), "xdg-open");
    SetTextEditorProgram("mousepad");
    EXPECT_EQ(TextEditorProgram(), "mousepad");
    SetTextEditorProgram("");
    EXPECT_EQ(TextEditorProgram(), "xdg-open");
}

TEST(ShellErrorText, KnownCodes) {
    EXPECT_EQ(ShellErrorText(SE_ERR_FNF), "The system cannot find the file specified.");
    EXPECT_EQ(ShellErrorText(SE_ERR_ACCESSDENIED), "Access is denied.");
}

} // namespace
} // namespace korvex
