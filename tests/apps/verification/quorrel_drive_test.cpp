// The demo's driver run as a program: Quorrel's window on a recorded channel
// verification and its configuration document, PelkP Start (or, with
// --system, a system verification and System Start), and the status text of
// the end as its last line; the report beside the PRI file.

#include "tests/support/test_env.h"
#include "tests/support/tra/tool_run.h"
#include "tests/support/verifyconfig/channel_verification.h"
#include "tests/support/verifyrun/verification_run.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <utility>

namespace korvex {
namespace {

test::TToolRun Drive(const QStringList& Arguments) {
    return test::RunTool(QStringLiteral(QUORREL_DRIVE_PATH), Arguments);
}

TEST(QuorrelDrive, WritesTheReportAndEndsWithTheCompletedStatus) {
    const QString dir = test::FreshDir();
    const QString pri = dir + "/run.pri";
    const QString config = dir + "/run.docx";
    ASSERT_TRUE(test::WriteChannelVerification(pri, config));
    const QString shot = dir + "/window.png";
    const test::TToolRun run = Drive({pri, config, "--screenshot=" + shot});
    ASSERT_EQ(run.Exit, 0) << run.Lines.join('\n').toStdString() << run.Error.toStdString();
    ASSERT_FALSE(run.Lines.isEmpty());
    EXPECT_EQ(run.Lines.last(), "Report completed");
    EXPECT_TRUE(run.Lines.contains("report file: " + dir + "/run.plk.docx"));
    EXPECT_TRUE(QFileInfo(dir + "/run.plk.docx").isFile());
    EXPECT_TRUE(QFileInfo(dir + "/run.plk.txt").isFile());
    EXPECT_GT(QFileInfo(shot).size(), 0);
    // Each channel's verdict as its page states it; channel 2 measures 2 dB low
    // in test 5, and the line says so with the values of that test.
    EXPECT_TRUE(run.Lines.contains("channel 1: All tests passed"))
        << run.Lines.join('\n').toStdString();
    const QStringList failing = run.Lines.filter(QRegularExpression(
        "^channel 2: At least 1 test failed; test 5 failed: correction factor -?\\d+\\.\\d\\d dB "
        "\\(allowed -0\\.50 to 0\\.50 dB\\), amplitude: largest deviation -2\\.\\d dB \\(allowed "
        "1\\.0 dB\\), energy: largest deviation -?\\d+\\.\\d % \\(allowed 5\\.0 %\\)$"));
    EXPECT_EQ(failing.size(), 1) << run.Lines.join('\n').toStdString();
}

TEST(QuorrelDrive, SystemStartRunsTheSystemVerificationToItsReport) {
    const QString dir = test::FreshDir();
    const QString pri = dir + "/system.pri";
    const QString config = dir + "/system.docx";
    // Four parametric inputs with reference channel 1.
    ASSERT_TRUE(test::WriteSystemRun(pri));
    ASSERT_TRUE(test::WriteConfigDocument(config, test::TConfigFixture{}));
    const test::TToolRun run = Drive({"--system", pri, config});
    ASSERT_EQ(run.Exit, 0) << run.Lines.join('\n').toStdString() << run.Error.toStdString();
    ASSERT_FALSE(run.Lines.isEmpty());
    EXPECT_EQ(run.Lines.last(), "Report completed");
    EXPECT_TRUE(run.Lines.contains("report file: " + dir + "/system.sys.docx"));
    EXPECT_TRUE(run.Lines.contains("result file: " + dir + "/system.sys.txt"));
    EXPECT_EQ(run.Lines.filter(QRegularExpression("^summary file: .*/sys\\.inc\\.txt$")).size(), 1);
    EXPECT_TRUE(QFileInfo(dir + "/system.sys.docx").isFile());
    EXPECT_TRUE(QFileInfo(dir + "/system.sys.txt").isFile());
    EXPECT_FALSE(QFileInfo(dir + "/system.plk.docx").exists());
    EXPECT_TRUE(run.Lines.contains("system: All tests passed"))
        << run.Lines.join('\n').toStdString();
}

// The operator cancelled Brevik's system step at the prompt to invert the
// inputs: -10 to -1 V were recorded only, and the system is not verified.
TEST(QuorrelDrive, ASystemRunCancelledAtTheInvertPromptFailsTest5) {
    const QString dir = test::FreshDir();
    const QString pri = dir + "/cancelled.pri";
    const QString config = dir + "/cancelled.docx";
    test::TSystemRunOptions options;
    options.DCStepsPlayed = 10;
    ASSERT_TRUE(test::WriteSystemRun(pri, options));
    ASSERT_TRUE(test::WriteConfigDocument(config, test::TConfigFixture{}));
    const test::TToolRun run = Drive({"--system", pri, config});
    ASSERT_EQ(run.Exit, 0) << run.Lines.join('\n').toStdString() << run.Error.toStdString();
    QStringList errors;
    for (int j = 0; j < 4; ++j)
        errors << QStringLiteral("PA%1 failed: no reading in DC steps 11 (0.0 V) to 21 (10.0 V)")
                      .arg(j);
    EXPECT_TRUE(run.Lines.contains("system: At least 1 test failed; test 5 failed: errors: " +
                                   errors.join(", ")))
        << run.Lines.join('\n').toStdString();
    EXPECT_EQ(run.Lines.last(), "Report completed");
}

// Channel 1's test 3 measured no frequency (its first duration hit timed
// out); channel 2 was not pulsed in test 7. The verdict print names what could
// not be evaluated and why, shows no number that was never computed, and says
// that a test failed only where one did.
TEST(QuorrelDrive, PrintsTestsThatCouldNotBeEvaluatedAndTestsThatWereNotRun) {
    const QString dir = test::FreshDir();
    const QString pri = dir + "/gaps.pri";
    const QString config = dir + "/gaps.docx";
    ASSERT_TRUE(test::WriteChannelVerificationWithGaps(pri, config));
    const test::TToolRun run = Drive({pri, config});
    ASSERT_EQ(run.Exit, 0) << run.Lines.join('\n').toStdString() << run.Error.toStdString();
    const QString why = "failed (not evaluated: no frequency measured): ";
    EXPECT_TRUE(run.Lines.contains(
        "channel 1: At least 1 test failed; test 3 " + why +
        "duration: largest deviation n/a (allowed 5.0 %), energy: largest deviation n/a "
        "(allowed 5.0 %), counts: largest deviation n/a (allowed 5.0 %); test 5 " +
        why +
        "correction factor n/a (allowed n/a to n/a), amplitude: largest deviation n/a (allowed "
        "1.0 dB), energy: largest deviation n/a (allowed 5.0 %); test 6 " +
        why +
        "RMS: largest deviation n/a (allowed 5.0 %), threshold: largest deviation n/a (allowed "
        "1.0 dB)"))
        << run.Lines.join('\n').toStdString();
    EXPECT_TRUE(run.Lines.contains("channel 2: Not all tests were run: test 7 not tested; test 7 "
                                   "not tested: amplitude n/a"))
        << run.Lines.join('\n').toStdString();
    EXPECT_EQ(run.Lines.last(), "Report completed");
}

QByteArray Bytes(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The user's own summary file (the record of the runs of a system) and data
// files stay as they were: the driver's settings lie in a folder of its own.
TEST(QuorrelDrive, LeavesTheUsersSummaryFileAndDataAlone) {
    const QString summaryFolder =
        QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + "/Korvex-Tamlin/Quorrel";
    const QString dataFolder = test::TestHome() + "/korvex/gstarted";
    ASSERT_TRUE(QDir().mkpath(summaryFolder) && QDir().mkpath(dataFolder));
    const QString summary = summaryFolder + "/pelkp.inc.txt";
    const QString mine = dataFolder + "/demo7-mine.dat";
    const QByteArray summaryBytes = "SerNr\tHWCH\r\n4711\tC1\r\n";
    const QByteArray mineBytes = "my own data file\r\n";
    for (const auto& [path, bytes] : {std::pair{summary, summaryBytes}, std::pair{mine, mineBytes}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    }
    const QString dir = test::FreshDir();
    const QString pri = dir + "/run.pri";
    const QString config = dir + "/run.docx";
    ASSERT_TRUE(test::WriteChannelVerification(pri, config));
    const test::TToolRun run = Drive({pri, config});
    ASSERT_EQ(run.Exit, 0) << run.Lines.join('\n').toStdString() << run.Error.toStdString();
    const QStringList lines = run.Lines.filter(QRegularExpression("^summary file: "));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_FALSE(lines[0].contains(summaryFolder)) << lines[0].toStdString();
    EXPECT_EQ(Bytes(summary), summaryBytes);
    EXPECT_EQ(Bytes(mine), mineBytes);
    EXPECT_EQ(QDir(dataFolder).entryList(QDir::Files), QStringList{"demo7-mine.dat"});
}

TEST(QuorrelDrive, AConfigurationFaultEndsWithoutAReport) {
    const QString dir = test::FreshDir();
    const QString pri = dir + "/run.pri";
    const QString config = dir + "/run.docx";
    test::TConfigFixture f = test::TwoChannelConfig();
    f.RemoveField("Q5Ver");
    ASSERT_TRUE(test::WriteChannelVerification(pri, config, f));
    const test::TToolRun run = Drive({pri, config});
    EXPECT_EQ(run.Exit, 1);
    EXPECT_TRUE(
        run.Lines.contains("box: Configuration file problem: Version field not found. -> OK"));
    EXPECT_FALSE(QFileInfo(dir + "/run.plk.docx").exists());
    EXPECT_EQ(Drive({pri}).Exit, 2);
}

} // namespace
} // namespace korvex
