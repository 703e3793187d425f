// The command line and the macros of the shell's "open" requests: which
// commands they queue, in which order, and the macro that another start of
// the program sends over the local socket.

#include "apps/classifier/ui/command_line.h"
#include "apps/classifier/ui/dde_server.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <atomic>
#include <thread>

namespace korvex {
namespace {

struct TFiles {
    TFiles() : Dir(QDir(test::FreshDir()).canonicalPath()) {
        Scf = Dir + QStringLiteral("/a.scf");
        Other = Dir + QStringLiteral("/b.scf");
        for (const QString& name : {Scf, Other}) {
            QFile file(name);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    QString Dir, Scf, Other;
};

QStringList Queue(const TCommandLine& ACommandLine) {
    QStringList queue;
    for (int i = 0; i < ACommandLine.Count(); ++i)
        queue << QString::number(int(ACommandLine.Command(i).Cmd)) + QLatin1Char(' ') +
                     ACommandLine.Command(i).Info;
    return queue;
}

TEST(CommandLine, DecodesTheFirstFileOrFolderOnce) {
    const TFiles f;
    const QString open = QString::number(int(cmd_FileOpen)) + QLatin1Char(' ');
    const QString folder = QString::number(int(cmd_FolderOpen)) + QLatin1Char(' ');
    struct TRow {
        const char* Name;
        QStringList Arguments;
        QStringList Queue;
        QStringList Invalid;
    };
    const TRow rows[] = {
        // Paths of this platform begin with "/": no switch.
        {"a classifier file", {f.Scf}, {open + f.Scf}, {}},
        {"an unregistered switch is ignored", {QStringLiteral("-x"), f.Scf}, {open + f.Scf}, {}},
        {"only the first file counts", {f.Scf, f.Other}, {open + f.Scf}, {}},
        {"a folder", {f.Dir, f.Scf}, {folder + f.Dir}, {}},
        {"a relative name is made full",
         {QStringLiteral("./") + QDir::current().relativeFilePath(f.Scf)},
         {open + f.Scf},
         {}},
        {"what is neither goes to the invalid handler",
         {f.Dir + QStringLiteral("/missing.scf"), f.Scf},
         {open + f.Scf},
         {f.Dir + QStringLiteral("/missing.scf")}},
        {"nothing", {}, {}, {}},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TCommandLine commandLine;
        QStringList invalid;
        int notified = 0;
        commandLine.SetOnInvalidFile([&](const QString& AName) {
            invalid << AName;
            return false;
        });
        commandLine.SetOnNewCmd([&] { ++notified; });
        commandLine.DecodeCmdLine(QStringList{QStringLiteral("/usr/bin/sortex")} + row.Arguments);
        EXPECT_EQ(Queue(commandLine), row.Queue);
        EXPECT_EQ(invalid, row.Invalid);
        EXPECT_EQ(notified, row.Queue.isEmpty() ? 0 : 1);
        EXPECT_EQ(commandLine.Application(), QStringLiteral("/usr/bin/sortex"));
        // Decoded once: a second call (another activation) queues nothing.
        commandLine.DecodeCmdLine(QStringList{QStringLiteral("/usr/bin/sortex")} + row.Arguments);
        EXPECT_EQ(Queue(commandLine), row.Queue);
    }
}

TEST(CommandLine, ARegisteredSwitchQueuesItsRestBehindTheFile) {
    const TFiles f;
    TCommandLine commandLine;
    QStringList calls;
    commandLine.AddSwitch({7, QStringLiteral("log"), [&](int ATag, const QString& AText) {
                               calls << QString::number(ATag) + QLatin1Char(':') + AText;
                               return true;
                           }});
    commandLine.SetOnOpen([&](const QString& AName) {
        calls << AName;
        return true;
    });
    commandLine.DecodeCmdLine({QStringLiteral("sortex"), QStringLiteral("-LOG=full"), f.Scf});
    ASSERT_EQ(commandLine.Count(), 2);
    QString name;
    EXPECT_TRUE(commandLine.GetFileName(name, 0));
    EXPECT_EQ(name, f.Scf);
    EXPECT_FALSE(commandLine.GetFileName(name, 1));
    EXPECT_TRUE(name.isEmpty());
    EXPECT_FALSE(commandLine.GetFolder(name, 0));
    EXPECT_TRUE(commandLine.ProcessCommand());
    EXPECT_TRUE(commandLine.ProcessCommand());
    EXPECT_FALSE(commandLine.ProcessCommand());
    EXPECT_EQ(calls, (QStringList{f.Scf, QStringLiteral("7:=full")}));
}

TEST(CommandLine, MacroParser) {
    const TFiles f;
    const QString open = QString::number(int(cmd_FileOpen)) + QLatin1Char(' ');
    struct TRow {
        const char* Name;
        QString Macro;
        QStringList Queue;
    };
    const TRow rows[] = {
        {"quoted file",
         QStringLiteral("[fileopen(\"") + f.Scf + QStringLiteral("\")]"),
         {open + f.Scf}},
        {"any case, unquoted, blanks around",
         QStringLiteral("  [FileOpen(") + f.Scf + QStringLiteral(")]  "),
         {open + f.Scf}},
        {"only the first line counts",
         QStringLiteral("[fileopen(\"") + f.Scf + QStringLiteral("\")]\r\n[fileopen(\"") + f.Other +
             QStringLiteral("\")]"),
         {open + f.Scf}},
        {"a missing file",
         QStringLiteral("[fileopen(\"") + f.Dir + QStringLiteral("/x.scf\")]"),
         {}},
        {"a folder is no file",
         QStringLiteral("[fileopen(\"") + f.Dir + QStringLiteral("\")]"),
         {}},
        {"a folder",
         QStringLiteral("[folderopen(\"") + f.Dir + QStringLiteral("\")]"),
         {QString::number(int(cmd_FolderOpen)) + QLatin1Char(' ') + f.Dir}},
        {"paste",
         QStringLiteral("[Paste()]"),
         {QString::number(int(cmd_Paste)) + QStringLiteral(" Paste()")}},
        {"quit",
         QStringLiteral("[quit()]"),
         {QString::number(int(cmd_QuitApp)) + QStringLiteral(" quit()")}},
        {"no brackets", QStringLiteral("fileopen(\"") + f.Scf + QStringLiteral("\")"), {}},
        {"too short", QStringLiteral("[]"), {}},
        {"unknown command", QStringLiteral("[print(\"") + f.Scf + QStringLiteral("\")]"), {}},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TCommandLine commandLine;
        commandLine.ExecuteMacro(row.Macro);
        EXPECT_TRUE(commandLine.IsDDE());
        EXPECT_EQ(Queue(commandLine), row.Queue);
        // After a DDE command the command line is not decoded any more.
        commandLine.DecodeCmdLine({QStringLiteral("sortex"), f.Other});
        EXPECT_EQ(Queue(commandLine), row.Queue);
    }
}

TEST(CommandLine, AMacroArrivesOverTheLocalSocket) {
    const TFiles f;
    TCommandLine commandLine;
    commandLine.EnableDDEOpen(QStringLiteral("sortex-test"));
    ASSERT_TRUE(commandLine.DDEEnabled());
    std::atomic<bool> sent{false};
    std::atomic<bool> answered{false};
    std::thread other([&] {
        answered = DdeSendMacro(QStringLiteral("sortex-test"),
                                QStringLiteral("[fileopen(\"") + f.Scf + QStringLiteral("\")]"));
        sent = true;
    });
    while (!sent) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    other.join();
    EXPECT_TRUE(answered);
    ASSERT_EQ(commandLine.Count(), 1);
    EXPECT_EQ(commandLine.Command(0).Info, f.Scf);
    EXPECT_FALSE(DdeSendMacro(QStringLiteral("no-such-program"), QStringLiteral("[quit()]")));
}

} // namespace
} // namespace korvex
