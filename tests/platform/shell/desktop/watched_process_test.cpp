#include "platform/shell/desktop/watched_process.h"

#include "tests/support/shellfake/shell_fakes.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <memory>
#include <optional>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>

namespace korvex {
namespace {

constexpr int kEndLimitMs = 20000;

// The end of a started program as told, kept where a late call can still find it.
struct TTold {
    std::optional<TProcessEnd> End;
    int Calls = 0;
};

std::shared_ptr<TTold> Start(const TProcessStart& Start, QObject* Context = nullptr,
                             bool* Started = nullptr) {
    auto told = std::make_shared<TTold>();
    const bool started = StartWatchedProcess(Start, Context, [told](const TProcessEnd& End) {
        told->End = End;
        ++told->Calls;
    });
    if (Started)
        *Started = started;
    return told;
}

TProcessStart Script(const QString& Path, const QByteArray& Body) {
    test::WriteScript(Path, Body);
    TProcessStart start;
    start.Program = Path;
    return start;
}

bool Gone(qint64 Pid) {
    // Collected: not even a zombie is left under the number.
    return !QFile::exists(QStringLiteral("/proc/%1").arg(Pid));
}

// Still running: neither gone nor ended and waiting to be collected by
// whoever took it over.
bool Running(qint64 Pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(Pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && close + 2 < text.size() && text[close + 2] != 'Z' &&
           text[close + 2] != 'X';
}

TEST(WatchedProcess, TellsHowEachProgramEnded) {
    const QString dir = test::FreshDir();
    struct Row {
        const char* name;
        QByteArray body;
        bool exited;
        int code;
        bool succeeded;
    };
    const Row rows[] = {
        {"exit 0", "exit 0\n", true, 0, true},
        {"no method available", "exit 3\n", true, 3, false},
        {"killed by a signal", "kill -9 $$\n", false, -1, false},
    };
    for (const Row& row : rows) {
        const auto told = Start(Script(dir + "/" + row.name, row.body));
        ASSERT_TRUE(QTest::qWaitFor([&] { return told->End.has_value(); }, kEndLimitMs))
            << row.name;
        EXPECT_EQ(told->End->Exited, row.exited) << row.name;
        EXPECT_EQ(told->End->ExitCode, row.code) << row.name;
        EXPECT_EQ(told->End->Succeeded(), row.succeeded) << row.name;
        EXPECT_FALSE(told->End->TimedOut) << row.name;
    }
    EXPECT_EQ(WatchedProcessCount(), 0);
}

TEST(WatchedProcess, AProgramThatCannotStartIsToldAtOnce) {
    const QString dir = test::FreshDir();
    TProcessStart missing;
    missing.Program = dir + "/none";
    bool started = true;
    auto told = Start(missing, nullptr, &started);
    EXPECT_FALSE(started);
    TProcessStart notAProgram = Script(dir + "/tool", "exit 0\n");
    QFile::setPermissions(notAProgram.Program, QFile::ReadOwner | QFile::WriteOwner);
    told = Start(notAProgram, nullptr, &started);
    EXPECT_FALSE(started);
    TProcessStart noFolder = Script(dir + "/tool2", "exit 0\n");
    noFolder.Folder = dir + "/no/such/folder";
    told = Start(noFolder, nullptr, &started);
    EXPECT_FALSE(started);
    EXPECT_EQ(WatchedProcessCount(), 0);
    EXPECT_EQ(told->Calls, 0);
}

TEST(WatchedProcess, ArgumentsFolderAndOutputAsGiven) {
    const QString dir = test::FreshDir();
    TProcessStart start =
        Script(dir + "/echo", "pwd\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done\n"
                              "read line || echo 'no input'\necho error >&2\n");
    start.Arguments = {"a file.pri", "it's \"quoted\"", "$(touch pwned)"};
    start.Folder = dir;
    start.ReadOutput = true;
    const auto told = Start(start);
    ASSERT_TRUE(QTest::qWaitFor([&] { return told->End.has_value(); }, kEndLimitMs));
    EXPECT_TRUE(told->End->Succeeded());
    EXPECT_EQ(QString::fromUtf8(told->End->Output),
              QDir(dir).canonicalPath() + "\n" + start.Arguments.join('\n') + "\nno input\n");
    EXPECT_FALSE(QFile::exists(dir + "/pwned"));
}

TEST(WatchedProcess, OutputIsBoundedAndAToolIsStoppedAtItsLimit) {
    const QString dir = test::FreshDir();
    TProcessStart flood = Script(dir + "/flood", "yes 0123456789 | head -c 200000\n");
    flood.ReadOutput = true;
    flood.OutputLimit = 1000;
    const auto flooded = Start(flood);
    // Ends only at the limit, with the child it waits for (its whole session).
    TProcessStart hang = Script(dir + "/hang", "echo partial\nsleep 60\n");
    hang.ReadOutput = true;
    hang.TimeLimitMs = 200;
    const auto hung = Start(hang);
    ASSERT_TRUE(QTest::qWaitFor([&] { return flooded->End && hung->End; }, kEndLimitMs));
    EXPECT_TRUE(flooded->End->Succeeded());
    EXPECT_EQ(flooded->End->Output.size(), 1000);
    EXPECT_TRUE(flooded->End->Output.startsWith("0123456789\n0123456789\n"));
    EXPECT_TRUE(hung->End->TimedOut);
    EXPECT_FALSE(hung->End->Succeeded());
    EXPECT_EQ(hung->End->Output, "partial\n");
}

// A tool stopped at its time limit takes its own children with it: the whole
// session it was started in ends.
TEST(WatchedProcess, AToolStoppedAtItsLimitLeavesNoChildOfItsOwnRunning) {
    const QString dir = test::FreshDir();
    TProcessStart hang = Script(dir + "/hang", "sleep 60 &\necho $! > \"$0.child.tmp\"\n"
                                               "mv \"$0.child.tmp\" \"$0.child\"\nwait\n");
    hang.TimeLimitMs = 3000;
    const auto hung = Start(hang);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QFile::exists(hang.Program + ".child"); }, kEndLimitMs));
    QFile pidFile(hang.Program + ".child");
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const qint64 child = pidFile.readAll().trimmed().toLongLong();
    ASSERT_GT(child, 0);
    ASSERT_TRUE(Running(child));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hung->End.has_value(); }, kEndLimitMs));
    EXPECT_TRUE(hung->End->TimedOut);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Running(child); }, kEndLimitMs))
        << "the tool's own child still runs";
}

// No descriptor of this program beyond the standard ones reaches a started
// program (an instrument's port, a file being written), also one opened
// without close-on-exec.
TEST(WatchedProcess, NoDescriptorOfTheProgramReachesAStartedOne) {
    const QString dir = test::FreshDir();
    const int open = ::open(QFile::encodeName(dir).constData(), O_RDONLY);
    ASSERT_GE(open, 0);
    constexpr int kHeld = 200;
    ASSERT_EQ(::dup2(open, kHeld), kHeld);
    ::close(open);
    TProcessStart start =
        Script(dir + "/fds", "for fd in 3 4 5 6 7 8 9 " + QByteArray::number(kHeld) +
                                 "; do [ -e /proc/$$/fd/$fd ] && echo \"open $fd\"; done\n"
                                 "echo done\n");
    start.ReadOutput = true;
    const auto told = Start(start);
    ASSERT_TRUE(QTest::qWaitFor([&] { return told->End.has_value(); }, kEndLimitMs));
    ::close(kHeld);
    EXPECT_EQ(told->End->Output, "done\n");
}

// A program that ends is collected at once; its asker, when it has gone, is
// not called (ASan would see a call into the freed asker).
TEST(WatchedProcess, AnAskerThatHasGoneIsNotToldAndNoZombieIsLeft) {
    const QString dir = test::FreshDir();
    const QString release = dir + "/release";
    TProcessStart start =
        // The number is written whole before the file has its name: the test
        // reads it as soon as the name is there.
        Script(dir + "/viewer", "echo $$ > \"$0.pid.tmp\"\nmv \"$0.pid.tmp\" \"$0.pid\"\n"
                                "while [ ! -e '" +
                                    release.toUtf8() +
                                    "' ]; do sleep 0.05; done\n"
                                    "exit 3\n");
    auto asker = std::make_unique<QObject>();
    const auto told = Start(start, asker.get());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QFile::exists(start.Program + ".pid"); }, kEndLimitMs));
    QFile pidFile(start.Program + ".pid");
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const qint64 pid = pidFile.readAll().trimmed().toLongLong();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WatchedProcessCount(), 1);
    asker.reset();
    QFile(release).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QTest::qWaitFor([] { return WatchedProcessCount() == 0; }, kEndLimitMs));
    EXPECT_EQ(told->Calls, 0);
    EXPECT_TRUE(Gone(pid));
}

// The program's end does not wait for a viewer and does not stop it: a child
// run of this test program starts one that never ends by itself, and ends.
TEST(WatchedProcess, TheProgramsEndNeitherWaitsForNorStopsAViewer) {
    const QString child = qEnvironmentVariable("KORVEX_WATCHED_CHILD_VIEWER");
    if (!child.isEmpty()) {
        // The child run: starts the viewer and ends with the viewer running.
        TProcessStart start;
        start.Program = child;
        ASSERT_TRUE(StartWatchedProcess(start, nullptr, [](const TProcessEnd&) {}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(child + ".pid"); }, kEndLimitMs));
        return;
    }
    const QString dir = test::FreshDir();
    const QString viewer = dir + "/viewer";
    const QString release = dir + "/release";
    test::WriteScript(viewer, "echo $$ > \"$0.pid.tmp\"\nmv \"$0.pid.tmp\" \"$0.pid\"\n"
                              "while [ ! -e '" +
                                  release.toUtf8() + "' ]; do sleep 0.05; done\nexit 0\n");
    // The viewer, left behind by the child, comes to this process, which
    // collects it at the end.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KORVEX_WATCHED_CHILD_VIEWER", viewer);
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=WatchedProcess.TheProgramsEndNeitherWaitsForNorStopsAViewer"});
    const bool ended = run.waitForFinished(60000);
    QFile(release).open(QIODevice::WriteOnly);
    ASSERT_TRUE(ended) << "the program's end waited for its viewer";
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardOutput().toStdString();
    QFile pidFile(viewer + ".pid");
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const pid_t pid = pid_t(pidFile.readAll().trimmed().toLongLong());
    ASSERT_GT(pid, 0);
    // Still running after the child's end: it ends now, released, by itself.
    int status = 0;
    pid_t collected = -1;
    (void)QTest::qWaitFor([&] { return (collected = ::waitpid(pid, &status, WNOHANG)) != 0; },
                          kEndLimitMs);
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    ASSERT_EQ(collected, pid);
    EXPECT_TRUE(WIFEXITED(status)) << "the viewer was stopped";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
} // namespace korvex
