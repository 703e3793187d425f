#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <csignal>

namespace korvex {
namespace {

// The links of a process's open descriptors ("<path> (deleted)" for an
// unlinked file).
QStringList OpenFiles(qint64 pid) {
    QStringList links;
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString& fd :
         QDir(fds).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System))
        links << QFile::symLinkTarget(fds + "/" + fd);
    return links;
}

TEST(TempStreamProcess, KilledProcessLeavesNoTemporaryFile) {
    const QString folder = test::FreshDir();
    QProcess holder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), folder);
    holder.setProcessEnvironment(env);
    holder.start(QStringLiteral(KORVEX_STORE_HOLDER), {});
    ASSERT_TRUE(holder.waitForStarted(10000));
    ASSERT_TRUE(holder.waitForReadyRead(30000));
    const QByteArray line = holder.readLine().trimmed();
    ASSERT_TRUE(line.startsWith("ready ")) << line.constData();
    const QString name = QString::fromLocal8Bit(line.mid(6));
    EXPECT_TRUE(name.startsWith(folder + "/~tmp")) << name.toStdString();

    // The store keeps its file open while it has no name in the folder.
    int held = 0;
    for (const QString& link : OpenFiles(holder.processId()))
        held += link.startsWith(name) ? 1 : 0;
    EXPECT_EQ(held, 2) << "one writing and one reading description";
    EXPECT_TRUE(
        QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());

    ASSERT_EQ(::kill(pid_t(holder.processId()), SIGKILL), 0);
    ASSERT_TRUE(holder.waitForFinished(30000));
    EXPECT_EQ(holder.exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(
        QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
        << "nothing is left in the temporary folder";
}

} // namespace
} // namespace korvex
