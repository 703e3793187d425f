// The demo's driver run as a program: Zuntel's window on a file, Start, OK,
// the final box as the last line, the window saved, and an exit status that
// tells whether the run was done; the counters read back with pridump.

#include "lib/pri/file/primary_file_set.h"
#include "tests/apps/counterext/zuntel_fixture.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStringList>

namespace korvex {
namespace {

struct TRunResult {
    int ExitCode = -1;
    QStringList Lines; // stdout
};

TRunResult RunTool(const QString& Program, const QStringList& Arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(Program, Arguments);
    TRunResult result;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.ExitCode = process.exitCode();
    result.Lines =
        QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    return result;
}

// PCTD and PCTA of every parametric set, from "pridump --counters".
std::vector<std::pair<uint16_t, uint16_t>> Counters(const QString& Path) {
    const TRunResult dump = RunTool(QStringLiteral(PRIDUMP_PATH), {"--counters", Path});
    EXPECT_EQ(dump.ExitCode, 0);
    std::vector<std::pair<uint16_t, uint16_t>> counters;
    for (const QString& line : dump.Lines) {
        const QStringList fields = line.split('\t');
        EXPECT_EQ(fields.size(), 5) << line.toStdString();
        if (fields.size() == 5 && fields[1] == QStringLiteral("parametric"))
            counters.emplace_back(uint16_t(fields[3].toUInt()), uint16_t(fields[4].toUInt()));
    }
    return counters;
}

TEST(ZuntelDrive, ConvertsTheFileAndEndsWithConversionDone) {
    const QString path = test::FreshDir() + QStringLiteral("/drive.pri");
    test::TZuntelFixture fixture;
    fixture.Pcta = test::ClimbingPcta(30, 60000, 9000);
    fixture.HitsBetween = 60;
    ASSERT_TRUE(test::WriteZuntelFixture(path, fixture));
    const auto before = Counters(path);
    ASSERT_EQ(before.size(), fixture.Pcta.size());
    EXPECT_EQ(before.front().first, fixture.OldPctd);

    const QString shot = test::TestOutputDir() + QStringLiteral("/zuntel_drive_done.png");
    QFile::remove(shot);
    const TRunResult run =
        RunTool(QStringLiteral(ZUNTEL_DRIVE_PATH), {path, QStringLiteral("--screenshot=") + shot});
    EXPECT_EQ(run.ExitCode, 0);
    ASSERT_FALSE(run.Lines.isEmpty());
    EXPECT_EQ(run.Lines.last(), QStringLiteral("Conversion done."));
    EXPECT_TRUE(run.Lines.contains(QStringLiteral("box: PCTD will be cleared in ") + path +
                                   QStringLiteral(". Continue? -> OK")));
    EXPECT_EQ(QImage(shot).width(), 460);

    const auto after = Counters(path);
    const std::vector<uint16_t> expected = test::ExpectedPctd(fixture.Pcta);
    ASSERT_EQ(after.size(), expected.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].first, expected[i]) << "set " << i;
        EXPECT_EQ(after[i].second, fixture.Pcta[i]) << "set " << i;
    }
    EXPECT_GT(expected.back(), 1) << "the fixture wraps around more than once";
}

TEST(ZuntelDrive, ARunThatIsNotDoneExitsWithOne) {
    const QString dir = test::FreshDir();
    const QString held = dir + QStringLiteral("/held.pri");
    test::TZuntelFixture fixture;
    fixture.Pcta = test::ClimbingPcta(10, 60000, 9000);
    ASSERT_TRUE(test::WriteZuntelFixture(held, fixture));
    const QString bad = dir + QStringLiteral("/bad.pri");
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(30000, '\x07'));
    }
    TPrimaryFileSet other(held); // another program reads the file
    ASSERT_TRUE(other.OpenFileRead());
    const QByteArray heldBytes = test::FileBytes(held);

    struct TRow {
        const char* Name;
        QString File;
        QString LastLineStart;
        QString LastLineEnd;
    };
    const TRow rows[] = {
        {"no PRI file", bad, bad, QStringLiteral(" is not a valid Primary Data File.")},
        {"a file in use", held, held,
         QStringLiteral(" cannot be opened for writing: another program is reading it.")},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const TRunResult run = RunTool(QStringLiteral(ZUNTEL_DRIVE_PATH), {row.File});
        EXPECT_EQ(run.ExitCode, 1);
        ASSERT_FALSE(run.Lines.isEmpty());
        EXPECT_TRUE(run.Lines.last().startsWith(row.LastLineStart))
            << run.Lines.last().toStdString();
        EXPECT_TRUE(run.Lines.last().contains(row.LastLineEnd)) << run.Lines.last().toStdString();
    }
    EXPECT_EQ(test::FileBytes(held), heldBytes);
    EXPECT_EQ(RunTool(QStringLiteral(ZUNTEL_DRIVE_PATH), {}).ExitCode, 2);
}

} // namespace
} // namespace korvex
