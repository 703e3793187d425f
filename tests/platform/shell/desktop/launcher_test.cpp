#include "platform/shell/desktop/launcher.h"

#include "platform/shell/desktop/desktop_tools.h"
#include "platform/shell/desktop/watched_process.h"
#include "tests/support/shellfake/shell_fakes.h"
#include "tests/support/shellfake/stand_in_viewer.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>
#include <optional>

namespace korvex {
namespace {

constexpr int kLimitMs = 20000;

// The answer of a request: its code at once, and its final code once every
// program it started has ended (a later failure's code, else the first).
struct TAnswer {
    int AtOnce;
    int Final;
};

TAnswer Answer(IShellLauncher& Launcher, const TShellRequest& Request) {
    const auto late = std::make_shared<std::optional<int>>();
    const int atOnce =
        Launcher.Execute(Request, TLateFailure(nullptr, [late](int Code) { *late = Code; }));
    EXPECT_TRUE(QTest::qWaitFor([] { return WatchedProcessCount() == 0; }, kLimitMs));
    return {atOnce, late->value_or(atOnce)};
}

// What the desktop answers, once it has answered.
template <typename T, typename Query> std::optional<T> Asked(Query&& Ask) {
    const auto answer = std::make_shared<std::optional<T>>();
    const bool asked = Ask([answer](const T& Value) { *answer = Value; });
    if (asked) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer->has_value(); }, kLimitMs));
    }
    return *answer;
}

std::optional<QStringList> TextEditorNow() {
    return Asked<QStringList>([](auto Done) { return QueryDesktopTextEditor(nullptr, Done); });
}

// The entry the desktop names for Type: "" for none, "?" when it cannot tell,
// "-" when it is not asked (its tool is missing).
QString DefaultApplicationNow(const QString& Type) {
    const std::optional<std::optional<QString>> entry = Asked<std::optional<QString>>(
        [&](auto Done) { return QueryDefaultApplication(Type, nullptr, Done); });
    return !entry ? QString("-") : !*entry ? QString("?") : **entry;
}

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
    EXPECT_EQ(Answer(launcher, {"open", doc, SW_SHOWNORMAL, dir, {}}).Final, SE_OK);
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
            // The desktop is asked without waiting: the answer comes later.
            test::TScopedPath path({bin});
            const TAnswer answer = Answer(launcher, {"open", file, SW_SHOWNORMAL, dir, {}});
            EXPECT_EQ(answer.AtOnce, SE_OK) << row.name;
            EXPECT_EQ(answer.Final, row.code) << row.name;
        }
        EXPECT_EQ(desktop.Opened.size(), row.code == SE_OK ? 1 : 0) << row.name;
        // Without the desktop's tool nothing can be told: the opener decides.
        test::TScopedPath none({dir + "/empty"});
        const TAnswer answer = Answer(launcher, {"open", file, SW_SHOWNORMAL, dir, {}});
        EXPECT_EQ(answer.AtOnce, SE_OK) << row.name;
        EXPECT_EQ(answer.Final, SE_OK) << row.name;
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
    EXPECT_EQ(TextEditorNow(), (QStringList{bin + "/my-editor", "--new-window", "a b"}));
    // The program of a type that a type belongs to does not count.
    EXPECT_EQ(DefaultApplicationNow("text/x-csrc"), "");
    EXPECT_EQ(DefaultApplicationNow("application/x-korvex-none"), "");
    QFile::remove(apps + "/my-editor.desktop");
    EXPECT_EQ(TextEditorNow(), QStringList());
    // A desktop whose tool fails cannot tell; one without the tool is not asked.
    test::WriteScript(bin + "/xdg-mime", "exit 4\n");
    EXPECT_EQ(DefaultApplicationNow("text/plain"), "?");
    test::TScopedPath none({dir + "/empty"});
    EXPECT_EQ(DefaultApplicationNow("text/plain"), "-");
}

// The desktop's opener is watched: when it ends with "no method available"
// (3) nothing showed the file, whether the opener took the document or was
// started by name; the request has been answered before.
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
        for (const TShellRequest& request :
             {TShellRequest{"open", page, SW_SHOWNORMAL, dir, {}},
              TShellRequest{"open", "xdg-open", SW_SHOWNORMAL, dir, {page}}}) {
            const TAnswer answer = Answer(launcher, request);
            EXPECT_EQ(answer.AtOnce, SE_OK) << row.name;
            EXPECT_EQ(answer.Final, row.code) << row.name;
        }
        QFile opened(log);
        ASSERT_TRUE(opened.open(QIODevice::ReadOnly)) << row.name;
        EXPECT_EQ(opened.readAll(), (page + "\n" + page + "\n").toUtf8()) << row.name;
    }
}

// The launcher answers before its viewer has ended, however long the viewer
// takes; a failure then comes once, and a viewer that runs on is no failure.
TEST(DesktopLauncher, AViewersFailureIsToldHoweverLateAndOnce) {
    for (const test::TViewerEnd end :
         {test::TViewerEnd::FailsAtOnce, test::TViewerEnd::FailsLate, test::TViewerEnd::Never}) {
        const char* name = test::ViewerEndName(end);
        const QString dir = test::FreshDir() + "/" + QString::number(int(end));
        const QString page = test::WriteDocument(dir + "/page.html", "<html></html>\n");
        test::TStandInViewer viewer(dir + "/bin", end);
        test::TScopedPath path({viewer.Folder()});
        TDesktopLauncher launcher;
        auto failures = std::make_shared<QList<int>>();
        EXPECT_EQ(
            launcher.Execute({"open", page, SW_SHOWNORMAL, dir, {}},
                             TLateFailure(nullptr, [failures](int Code) { *failures << Code; })),
            SE_OK)
            << name;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !viewer.Starts().isEmpty(); }, kLimitMs)) << name;
        EXPECT_EQ(viewer.Starts().front(), QStringList{page}) << name;
        if (end != test::TViewerEnd::FailsAtOnce) {
            // Running: shown so far.
            EXPECT_EQ(WatchedProcessCount(), 1) << name;
            EXPECT_TRUE(failures->isEmpty()) << name;
        }
        viewer.Release();
        ASSERT_TRUE(QTest::qWaitFor([] { return WatchedProcessCount() == 0; }, kLimitMs)) << name;
        EXPECT_EQ(*failures,
                  end == test::TViewerEnd::Never ? QList<int>{} : QList<int>{SE_ERR_NOASSOC})
            << name;
    }
}

TEST(LateFailure, TellsOnceAndNotAfterItsAskerHasGone) {
    int told = 0;
    auto asker = std::make_unique<QObject>();
    const TLateFailure late(asker.get(), [&told](int Code) { told += Code; });
    const TLateFailure copy = late;
    copy.Tell(SE_ERR_NOASSOC);
    late.Tell(SE_ERR_NOASSOC);
    EXPECT_EQ(told, SE_ERR_NOASSOC);
    const TLateFailure gone(asker.get(), [&told](int) { ++told; });
    asker.reset();
    gone.Tell(SE_ERR_NOASSOC);
    TLateFailure().Tell(SE_ERR_NOASSOC);
    EXPECT_EQ(told, SE_ERR_NOASSOC);
}

TEST(ShellErrorText, KnownCodes) {
    EXPECT_EQ(ShellErrorText(SE_ERR_FNF), "The system cannot find the file specified.");
    EXPECT_EQ(ShellErrorText(SE_ERR_ACCESSDENIED), "Access is denied.");
}

} // namespace
} // namespace korvex
