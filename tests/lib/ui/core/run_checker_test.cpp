#include "lib/ui/core/run_checker.h"
#include "lib/ui/parts/program_start.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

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
    const QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
                         QLatin1Char('/') + TRunChecker::GuardName(title);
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
