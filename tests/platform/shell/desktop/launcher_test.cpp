#include "platform/shell/desktop/launcher.h"

#include "platform/shell/desktop/desktop_tools.h"
#include "tests/support/shellfake/shell_fakes.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QDir>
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

TEST(DesktopLauncher, BareNameIsFoundOnTheSearchPathOnly) {
    // Started from a terminal inside an unpacked archive that holds its own
    // "xdg-open": only the one on the search path may run.
    const QString dir = test::FreshDir();
    const QString bin = dir + "/bin";
    const QString unpacked = dir + "/unpacked";
    QDir().mkpath(bin);
    QDir().mkpath(unpacked);
    test::WriteScript(bin + "/xdg-open", ": > \"$1.path\"\n");
    test::WriteScript(unpacked + "/xdg-open", ": > \"$1.current\"\n");
    const QString doc = unpacked + "/notes.txt";
    test::WriteScript(doc, "");
    test::TScopedCurrentFolder here(unpacked);
    TDesktopLauncher launcher;
    {
        // A relative entry of the search path means the current folder: skipped.
        test::TScopedPath path({".", "", bin});
        EXPECT_EQ(launcher.Execute({"open", "xdg-open", SW_SHOWNORMAL, unpacked, {doc}}), SE_OK);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(doc + ".path"); }, 10000));
        EXPECT_FALSE(QFile::exists(doc + ".current"));
    }
    {
        test::TScopedPath path({"."});
        // Neither the current folder nor the working folder is a place to find it.
        EXPECT_EQ(launcher.Execute({"open", "xdg-open", SW_SHOWNORMAL, ".", {doc}}), SE_ERR_FNF);
        EXPECT_EQ(launcher.Execute({"open", "xdg-open", SW_SHOWNORMAL, unpacked, {doc}}),
                  SE_ERR_FNF);
    }
    QTest::qWait(300);
    EXPECT_FALSE(QFile::exists(doc + ".current"));
}

TEST(DesktopLauncher, ExecutableDocumentIsOpenedNotRun) {
    const QString dir = test::FreshDir();
    test::TScopedPath path({test::FakeXdgMime(dir + "/bin", {{"text/plain", "editor.desktop"}})});
    // A text file with the execute bit, as files from a Windows disk have.
    const QString doc = dir + "/notes.txt";
    test::WriteScript(doc, ": > \"$0.ran\"\n");
    const QString program = dir + "/tool";
    test::WriteScript(program, "exit 0\n");
    test::TRecordedDesktop desktop;
    TDesktopLauncher launcher(desktop.Hooks());
    EXPECT_EQ(launcher.Execute({"open", doc, SW_SHOWNORMAL, dir, {}}), SE_OK);
    EXPECT_EQ(desktop.Opened, QList<QUrl>{QUrl::fromLocalFile(doc)});
    EXPECT_TRUE(desktop.Started.isEmpty());
    // A program meant to be run is started.
    EXPECT_EQ(launcher.Execute({"open", program, SW_SHOWNORMAL, dir, {"-x"}}), SE_OK);
    ASSERT_EQ(desktop.Started.size(), 1);
    EXPECT_EQ(desktop.Started[0], (QStringList{program, "-x", dir}));
    EXPECT_EQ(desktop.Opened.size(), 1);
    EXPECT_FALSE(QFile::exists(doc + ".ran"));
}

TEST(DesktopLauncher, DocumentWithoutAProgramIsNotHandedToTheOpener) {
    const QString dir = test::FreshDir();
    const QString log = dir + "/queries.txt";
    const QString bin = test::FakeXdgMime(
        dir + "/bin", {{"text/plain", "editor.desktop"}, {"text/csv", "sheet.desktop"}}, log);
    struct Row {
        const char* name;
        QString file;
        QByteArray content;
        int code;
    };
    const Row rows[] = {
        {"plain text has a program", "a.txt", "text\n", SE_OK},
        {"a type below plain text with a program of its own", "b.csv", "1,2\n", SE_OK},
        // A web page is plain text too, but an editor does not show it as a page.
        {"a web page does not take the program of plain text", "page.html", "<html></html>\n",
         SE_ERR_NOASSOC},
        {"unknown binary type has none", "c.xyz", QByteArray("\x00\x01\x02\xFF", 4),
         SE_ERR_NOASSOC},
    };
    for (const Row& row : rows) {
        const QString file = dir + "/" + row.file;
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(row.content);
        out.close();
        test::TRecordedDesktop desktop;
        TDesktopLauncher launcher(desktop.Hooks());
        {
            test::TScopedPath path({bin});
            EXPECT_EQ(launcher.Execute({"open", file, SW_SHOWNORMAL, dir, {}}), row.code)
                << row.name;
        }
        EXPECT_EQ(desktop.Opened.size(), row.code == SE_OK ? 1 : 0) << row.name;
        // Without the desktop's tool nothing can be told: the opener decides.
        test::TScopedPath none({dir + "/empty"});
        EXPECT_EQ(launcher.Execute({"open", file, SW_SHOWNORMAL, dir, {}}), SE_OK) << row.name;
    }
    QFile queries(log);
    ASSERT_TRUE(queries.open(QIODevice::ReadOnly));
    EXPECT_TRUE(queries.readAll().startsWith("query|default|text/plain|\n"));
}

TEST(DesktopTools, TextEditorIsTheProgramOfPlainText) {
    const QString dir = test::FreshDir();
    const QString bin = test::FakeXdgMime(dir + "/bin", {{"text/plain", "my-editor.desktop"}});
    test::WriteScript(bin + "/my-editor", "exit 0\n");
    const QString apps = qEnvironmentVariable("XDG_DATA_HOME") + "/applications";
    QDir().mkpath(apps);
    QFile entry(apps + "/my-editor.desktop");
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nName=Editor\nExec=my-editor --new-window \"a b\" %F\n"
                "[Desktop Action x]\nExec=other\n");
    entry.close();
    test::TScopedPath path({bin});
    EXPECT_EQ(DesktopTextEditor(), (QStringList{bin + "/my-editor", "--new-window", "a b"}));
    // The program of a type that a type belongs to does not count.
    EXPECT_EQ(DefaultApplicationFor("text/x-csrc"), QString());
    EXPECT_EQ(DefaultApplicationFor("application/x-korvex-none"), QString());
    QFile::remove(apps + "/my-editor.desktop");
    EXPECT_TRUE(DesktopTextEditor().isEmpty());
}

// The desktop's opener is waited for: when it ends with "no method available"
// (3) nothing showed the file, whether the opener took the document or was
// started by name.
TEST(DesktopLauncher, TheOpenersExitStatusTellsWhetherTheFileWasShown) {
    struct Row {
        const char* name;
        int exit;
        int code;
    };
    const Row rows[] = {
        {"no method available", 3, SE_ERR_NOASSOC},
        {"a program shows it", 0, SE_OK},
    };
    for (const Row& row : rows) {
        const QString dir = test::FreshDir() + "/" + QString::number(row.exit);
        const QString log = dir + "/opened.txt";
        const QString page = test::WriteDocument(dir + "/page.html", "<html></html>\n");
        // Without xdg-mime the association cannot be told: the opener decides.
        test::TScopedPath path({test::FakeXdgOpen(dir + "/bin", row.exit, log)});
        TDesktopLauncher launcher;
        EXPECT_EQ(launcher.Execute({"open", page, SW_SHOWNORMAL, dir, {}}), row.code) << row.name;
        EXPECT_EQ(launcher.Execute({"open", "xdg-open", SW_SHOWNORMAL, dir, {page}}), row.code)
            << row.name;
        QFile opened(log);
        ASSERT_TRUE(opened.open(QIODevice::ReadOnly)) << row.name;
        EXPECT_EQ(opened.readAll(), (page + "\n" + page + "\n").toUtf8()) << row.name;
    }
}

TEST(ShellErrorText, KnownCodes) {
    EXPECT_EQ(ShellErrorText(SE_ERR_FNF), "The system cannot find the file specified.");
    EXPECT_EQ(ShellErrorText(SE_ERR_ACCESSDENIED), "Access is denied.");
}

} // namespace
} // namespace korvex
