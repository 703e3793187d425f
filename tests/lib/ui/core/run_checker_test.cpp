#include "lib/ui/core/run_checker.h"
#include "lib/ui/parts/widgets/program_start.h"
#include "tests/support/other_user.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>

#include <memory>

namespace korvex {
namespace {

constexpr int kWaitMS = 20000; // generous: the helper runs under the sanitizers

// Starts the helper program with the guard on Title.
std::unique_ptr<QProcess> StartInstance(const QString& Title, const QString& ClassName) {
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QStringLiteral(KORVEX_RUNCHECK_PROGRAM), {Title, ClassName});
    EXPECT_TRUE(process->waitForStarted(kWaitMS));
    return process;
}

// The next line the helper prints, without its line end; empty when none came.
QString NextLine(QProcess& Process) {
    while (!Process.canReadLine()) {
        if (!Process.waitForReadyRead(kWaitMS))
            return QString();
    }
    return QString::fromUtf8(Process.readLine()).trimmed();
}

// Closes the first instance's input, which ends it normally.
void EndInstance(QProcess& Process) {
    Process.closeWriteChannel();
    ASSERT_TRUE(Process.waitForFinished(kWaitMS));
    EXPECT_EQ(Process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Process.exitCode(), 0);
}

// A later start reports "already running" and ends with status 3.
void ExpectRefused(const QString& Title, const QString& ClassName) {
    const auto second = StartInstance(Title, ClassName);
    ASSERT_TRUE(second->waitForFinished(kWaitMS));
    EXPECT_EQ(second->exitCode(), 3);
    EXPECT_EQ(NextLine(*second), QStringLiteral("already running"));
}

TEST(RunChecker, SecondStartRaisesTheFirstAndEnds) {
    const QString title = QStringLiteral("Korvex Wardex Converter");
    const auto first = StartInstance(title, QStringLiteral("TMainFormWardex"));
    ASSERT_EQ(NextLine(*first), QStringLiteral("listening"));

    ExpectRefused(title, QStringLiteral("TMainFormWardex"));
    EXPECT_EQ(NextLine(*first), QStringLiteral("raise TMainFormWardex"));

    // Another title is another program.
    const auto other = StartInstance(QStringLiteral("Korvex Brevik"), QStringLiteral("TMainForm"));
    EXPECT_EQ(NextLine(*other), QStringLiteral("listening"));
    EndInstance(*other);

    // After a normal end the guard is free again.
    EndInstance(*first);
    const auto next = StartInstance(title, QStringLiteral("TMainFormWardex"));
    EXPECT_EQ(NextLine(*next), QStringLiteral("listening"));
    EndInstance(*next);
}

TEST(RunChecker, LockOfAKilledInstanceDoesNotBlockTheNextStart) {
    const QString title = QStringLiteral("Korvex Sortex");
    const auto first = StartInstance(title, QStringLiteral("TMainFormSortex"));
    ASSERT_EQ(NextLine(*first), QStringLiteral("listening"));
    first->kill(); // SIGKILL: the guard gets no chance to clean up
    ASSERT_TRUE(first->waitForFinished(kWaitMS));
    const QString base =
        TRunChecker::GuardFolder() + QLatin1Char('/') + TRunChecker::GuardName(title);
    EXPECT_TRUE(QFile::exists(base + QStringLiteral(".lock"))) << "the stale lock is left";

    const auto next = StartInstance(title, QStringLiteral("TMainFormSortex"));
    ASSERT_EQ(NextLine(*next), QStringLiteral("listening"));
    // The new first instance also took over the socket of the killed one.
    ExpectRefused(title, QStringLiteral("TMainFormSortex"));
    EXPECT_EQ(NextLine(*next), QStringLiteral("raise TMainFormSortex"));
    EndInstance(*next);
}

// The start-up of the single-instance programs: a start while another instance
// runs hands its work over and asks for the window, and never makes its own; the
// first start runs and gives the event loop's result.
TEST(RunChecker, RunSingleInstanceHandsOverOrRuns) {
    const QString title = QStringLiteral("Korvex Quorrel");
    bool ran = false;
    bool handedOver = false;
    const auto run = [&ran](TRunChecker&) {
        ran = true;
        return 7;
    };
    const auto handOver = [&handedOver] { handedOver = true; };

    const auto first = StartInstance(title, QStringLiteral("TMainForm"));
    ASSERT_EQ(NextLine(*first), QStringLiteral("listening"));
    EXPECT_EQ(RunSingleInstance(title, QStringLiteral("TMainForm"), run, handOver), 0);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(handedOver);
    EXPECT_EQ(NextLine(*first), QStringLiteral("raise TMainForm"));
    EndInstance(*first);

    handedOver = false;
    EXPECT_EQ(RunSingleInstance(title, QStringLiteral("TMainForm"), run, handOver), 7);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(handedOver);
}

// A copy of File in Folder that every user may read and run: the build folder
// may lie where another user cannot enter (a home folder, as in CI as root).
QString ReachableCopy(const QString& File, const QString& Folder) {
    const QString copy = Folder + QLatin1Char('/') + QFileInfo(File).fileName();
    if (!QFile::copy(File, copy) || ::chmod(QFile::encodeName(copy).constData(), 0755) != 0)
        return QString();
    return copy;
}

// The helper started as the user Uid on a login without a runtime folder
// (su, cron): the guard's folder then lies in the temporary folder Temp, which
// also holds the copy of the helper and of the leak checker's suppressions.
std::unique_ptr<QProcess> StartAsUser(uid_t Uid, const QString& Temp, const QString& Title) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("TMPDIR"), Temp);
    env.insert(QStringLiteral("HOME"), Temp);
    QString leaks = env.value(QStringLiteral("LSAN_OPTIONS"));
    const QRegularExpression suppressions(QStringLiteral("suppressions=([^:]*)"));
    if (const QRegularExpressionMatch m = suppressions.match(leaks); m.hasMatch()) {
        const QString copy = QFileInfo::exists(Temp + QStringLiteral("/lsan.supp"))
                                 ? Temp + QStringLiteral("/lsan.supp")
                                 : ReachableCopy(m.captured(1), Temp);
        leaks.replace(m.capturedStart(1), m.capturedLength(1), copy);
        env.insert(QStringLiteral("LSAN_OPTIONS"), leaks);
    }
    process->setProcessEnvironment(env);
    process->setWorkingDirectory(Temp);
    process->setChildProcessModifier([Uid] {
        if (!test::ChangeToUser(Uid))
            ::_exit(126);
    });
    const QString program =
        Temp + QStringLiteral("/") + QFileInfo(QStringLiteral(KORVEX_RUNCHECK_PROGRAM)).fileName();
    process->start(program, {Title, QStringLiteral("TMainForm")});
    EXPECT_TRUE(process->waitForStarted(kWaitMS));
    return process;
}

// Without a runtime folder the guard keeps its lock and socket in a folder of
// the user's own in the temporary folder. A folder of that name that another
// user made first (with an empty lock file in it) is not trusted: the program
// says that it runs without the guard, and starts, instead of ending silently
// as "already running" or sending its requests to the other user's socket.
TEST(RunChecker, WithoutARuntimeFolderTheGuardTrustsNoOtherUsersFolder) {
    if (!test::CanChangeUser())
        GTEST_SKIP() << "a second user needs root";
    const test::TSharedFolder temp;
    ASSERT_FALSE(temp.Path().isEmpty());
    const QByteArray program =
        QFile::encodeName(ReachableCopy(QStringLiteral(KORVEX_RUNCHECK_PROGRAM), temp.Path()));
    ASSERT_FALSE(program.isEmpty());
    ASSERT_EQ(
        test::RunAsUser(test::kFirstUser, [&] { return ::access(program.constData(), X_OK); }), 0);
    const QString title = QStringLiteral("Korvex Sortex");

    // The user's own fallback folder works as the runtime folder does.
    {
        const auto first = StartAsUser(test::kFirstUser, temp.Path(), title);
        ASSERT_EQ(NextLine(*first), QStringLiteral("listening"));
        const auto second = StartAsUser(test::kFirstUser, temp.Path(), title);
        ASSERT_TRUE(second->waitForFinished(kWaitMS));
        EXPECT_EQ(second->exitCode(), 3);
        EXPECT_EQ(NextLine(*second), QStringLiteral("already running"));
        EndInstance(*first);
        struct stat st {};
        const QByteArray own =
            QFile::encodeName(temp.Path()) + "/korvex-run-" + QByteArray::number(test::kFirstUser);
        ASSERT_EQ(::lstat(own.constData(), &st), 0);
        EXPECT_EQ(st.st_uid, test::kFirstUser);
        EXPECT_EQ(st.st_mode & 07777, 0700u);
    }

    // Another user is first: the folder of the second user's name, open to all.
    const QByteArray planted =
        QFile::encodeName(temp.Path()) + "/korvex-run-" + QByteArray::number(test::kSecondUser);
    const QByteArray lock =
        planted + '/' + QFile::encodeName(TRunChecker::GuardName(title)) + ".lock";
    ASSERT_EQ(test::RunAsUser(test::kFirstUser,
                              [&] {
                                  ::umask(0);
                                  if (::mkdir(planted.constData(), 0777) != 0)
                                      return 1;
                                  const int fd = ::open(lock.constData(), O_WRONLY | O_CREAT, 0666);
                                  return fd >= 0 && ::close(fd) == 0 ? 0 : 2;
                              }),
              0);
    const auto victim = StartAsUser(test::kSecondUser, temp.Path(), title);
    EXPECT_EQ(NextLine(*victim), QStringLiteral("listening")) << "the program starts";
    EndInstance(*victim);
    EXPECT_TRUE(QString::fromUtf8(victim->readAllStandardError())
                    .contains(QStringLiteral("The check for a running instance is off")));
}

TEST(RunChecker, NotRunningGuardDoesNotAskAnyone) {
    TRunChecker checker(QStringLiteral("Korvex Listrum"));
    EXPECT_FALSE(checker.IsAlreadyRunning());
    checker.ShowPrevinstance(QStringLiteral("TMainForm")); // does nothing, returns at once
}

struct TNameRow {
    const char* Name;
    QString A, B;
    bool Same;
};

TEST(RunChecker, GuardNames) {
    const QString long260 = QString(260, QLatin1Char('t'));
    const TNameRow rows[] = {
        {"same title", QStringLiteral("Korvex Zuntel"), QStringLiteral("Korvex Zuntel"), true},
        {"space and underscore differ", QStringLiteral("Korvex Zuntel"),
         QStringLiteral("Korvex_Zuntel"), false},
        {"differ after the readable part", QStringLiteral("Korvex Quorrel Verification A"),
         QStringLiteral("Korvex Quorrel Verification B"), false},
        {"only 260 characters count", long260 + QStringLiteral("x"), long260 + QStringLiteral("y"),
         true},
    };
    for (const TNameRow& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(TRunChecker::GuardName(row.A) == TRunChecker::GuardName(row.B), row.Same);
    }
    const QString name = TRunChecker::GuardName(QStringLiteral("Korvex/Ä Wardex"));
    EXPECT_TRUE(name.startsWith(QStringLiteral("korvex-Korvex___Wardex-"))) << name.toStdString();
    EXPECT_LE(TRunChecker::GuardName(long260).size(), 48) << "fits a socket path";
}

} // namespace
} // namespace korvex
