// wardexconv, the headless converter of the tests and the demo, run as a
// program: the files it writes and its failures; and wardex_drive, the
// demo's driver of the window.

#include "lib/files/sys_error.h"
#include "processing/core/filter_processor.h"
#include "report/library/files/library_file.h"
#include "tests/apps/converter/wardex_fixture.h"
#include "tests/support/pri/pri_fixture_writer.h"
#include "tests/support/test_env.h"
#include "tests/support/tra/tool_run.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace korvex {
namespace {

using test::FixtureHit;
using test::FixtureLabel;
using test::RunTool;

const QString kTool = QStringLiteral(WARDEXCONV_PATH);

// A recording of several conversion steps at ARecording, and another one
// (another tag, more hits) at AOther, to be copied over it.
bool WriteRecordingAndAnother(const QString& ARecording, const QString& AOther) {
    return test::WriteWardexBulkFixture(ARecording, 3000, 4) &&
           test::WriteWardexBulkFixture(AOther, 3100, 4) && test::PatchU32(AOther, 44, 0x00c0ffee);
}

TEST(WardexConv, WritesTheBlocksBesideTheFile) {
    const QString dir = test::FreshDir();
    const QString pri = dir + QStringLiteral("/run.pri");
    ASSERT_TRUE(test::WriteWardexFixture(pri, {FixtureHit(1, 10000), FixtureLabel("L"),
                                               FixtureHit(5, 20000), FixtureHit(9, 30000)}));
    const auto run = RunTool(
        kTool, {pri, "--split", "4", "--title", "Tank 7", "--date", "today", "--energy", "2"});
    ASSERT_EQ(run.Exit, 0) << qPrintable(run.Error);
    EXPECT_EQ(run.Lines,
              (QStringList{dir + "/run.dat\t37 lines", dir + "/run2.dat\t37 lines",
                           dir + "/run3.dat\t37 lines", "3 output file(s) have been created."}));
    const QStringList lines = test::DataFileLines(dir + QStringLiteral("/run3.dat"));
    ASSERT_EQ(lines.size(), 37);
    EXPECT_EQ(lines[3], QStringLiteral("\"today\""));
    EXPECT_EQ(lines[4], QStringLiteral("-1,\"Tank 7\""));
    EXPECT_EQ(lines[34], QStringLiteral("0,\"M\""));
    EXPECT_TRUE(lines[35].startsWith(QStringLiteral("30,1,")));
}

TEST(WardexConv, EventsMakeOneLinePerEvent) {
    const QString dir = test::FreshDir();
    const QString pri = dir + QStringLiteral("/ev.pri");
    ASSERT_TRUE(test::WriteWardexFixture(pri, {FixtureHit(1, 10000), FixtureHit(2, 10100),
                                               FixtureHit(3, 10200), FixtureHit(1, 40000)}));
    const auto run = RunTool(kTool, {pri, "--events", "1:Normal,2:normal,3:1"});
    ASSERT_EQ(run.Exit, 0) << qPrintable(run.Error);
    EXPECT_EQ(test::DataFileLines(dir + QStringLiteral("/ev.dat")).size(), 35 + 2);
}

TEST(WardexConv, AFilterEntryOfTheLibraryFiltersTheHits) {
    const QString dir = test::FreshDir();
    const QString pri = dir + QStringLiteral("/flt.pri");
    ASSERT_TRUE(test::WriteWardexFixture(pri, {FixtureHit(1, 10000), FixtureHit(5, 20000),
                                               FixtureHit(9, 30000), FixtureHit(5, 40000)}));
    const QString kfl = dir + QStringLiteral("/channel5.kfl");
    {
        auto processor = MakeControl<TFilterProcessor>();
        processor->Filter().AddFilterPass()->AddCondition()->Setup(A_Channel, frEqual, 5);
        TLibraryFile entry(rKFL, kfl);
        ASSERT_TRUE(entry.Save(
            QStringLiteral("Channel 5"), QStringLiteral("tests"),
            [&](TFile& f) { return processor->Save(f); }, processor->TotalSize()));
    }
    const auto run = RunTool(kTool, {pri, "--filter", kfl});
    ASSERT_EQ(run.Exit, 0) << qPrintable(run.Error);
    const QStringList lines = test::DataFileLines(dir + QStringLiteral("/flt.dat"));
    ASSERT_EQ(lines.size(), 35 + 2);
    EXPECT_TRUE(lines[34].startsWith(QStringLiteral("20,5,")));
    EXPECT_TRUE(lines[35].startsWith(QStringLiteral("40,5,")));
    // An entry that is not there: the loader's reason, no file.
    const auto missing = RunTool(kTool, {pri, "--filter", dir + "/none.kfl"});
    EXPECT_EQ(missing.Exit, 1);
    EXPECT_EQ(missing.Error, "The filter entry \"" + dir + "/none.kfl\" does not exist.\n");
}

TEST(WardexConv, FailuresGiveTheProgramsMessage) {
    const QString dir = test::FreshDir();
    const QString pri = dir + QStringLiteral("/f.pri");
    ASSERT_TRUE(test::WriteWardexFixture(pri, {FixtureHit(1, 10000)}));
    // Another recording copied over a file of several steps while it is
    // converted.
    const QString big = dir + QStringLiteral("/big.pri");
    const QString other = dir + QStringLiteral("/other.pri");
    ASSERT_TRUE(WriteRecordingAndAnother(big, other));
    const struct {
        const char* Name;
        QStringList Args;
        int Exit;
        QString Error;
        bool Created = true; // the count of the files created is printed
    } rows[] = {
        {"missing file", {dir + "/none.pri"}, 1, dir + "/none.pri not found.\n"},
        {"quote in the title",
         {pri, "--title", "a\"b"},
         1,
         "The test title must not hold a line break or a double quote: \"a\"b\".\n"},
        {"split of 1", {pri, "--split", "1"}, 2, {}},
        {"bad events", {pri, "--events", "1:Sometimes"}, 2, {}},
        {"no file", {}, 2, {}},
        {"written over while converted",
         {big, "--write-over", other},
         1,
         "The file '" + big + "' was changed while it was read: the output '" + dir +
             "/big.dat' is incomplete.\n",
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        const auto run = RunTool(kTool, row.Args);
        EXPECT_EQ(run.Exit, row.Exit);
        if (!row.Error.isEmpty()) {
            EXPECT_EQ(run.Error, row.Error);
        }
        if (!row.Created) {
            EXPECT_FALSE(run.Lines.join(u'\n').contains(QStringLiteral("have been created")));
        }
    }
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/f.dat")));
}

TEST(WardexDrive, ConvertsThroughTheWindowAndSavesIt) {
    const QString dir = test::FreshDir();
    const QString pri = dir + QStringLiteral("/drive.pri");
    ASSERT_TRUE(test::WriteWardexFixture(pri, {FixtureHit(1, 10000), FixtureHit(60, 20000)}));
    const QString shot = dir + QStringLiteral("/drive.png");
    const auto run = RunTool(QStringLiteral(WARDEX_DRIVE_PATH), {pri, "--screenshot=" + shot});
    ASSERT_EQ(run.Exit, 0) << qPrintable(run.Error);
    ASSERT_GE(run.Lines.size(), 3);
    EXPECT_EQ(run.Lines[0], "summary: Input file:  " + pri);
    EXPECT_TRUE(run.Lines.contains(QStringLiteral("status: Conversion completed.")));
    EXPECT_EQ(run.Lines.back(), QStringLiteral("2 output file(s) have been created."));
    EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/drive2.dat")));
    EXPECT_TRUE(QFileInfo::exists(shot));
    // A file that is no PRI file: no conversion, exit status 1.
    const auto refused = RunTool(QStringLiteral(WARDEX_DRIVE_PATH), {dir + "/none.pri"});
    EXPECT_EQ(refused.Exit, 1);
    EXPECT_EQ(refused.Lines.back(), dir + QStringLiteral("/none.pri not found."));
    // Another recording copied over the file while it is converted: exit
    // status 1, the text in the status and the last box, no file said to be
    // created.
    const QString big = dir + QStringLiteral("/big.pri");
    const QString other = dir + QStringLiteral("/other.pri");
    ASSERT_TRUE(WriteRecordingAndAnother(big, other));
    const auto changed =
        RunTool(QStringLiteral(WARDEX_DRIVE_PATH), {big, "--write-over=" + other});
    EXPECT_EQ(changed.Exit, 1) << qPrintable(changed.Error);
    const QString text = "The file '" + big + "' was changed while it was read: the output '" +
                         dir + "/big.dat' is incomplete.";
    EXPECT_TRUE(changed.Lines.contains("status: " + text)) << qPrintable(changed.Lines.join(u'\n'));
    ASSERT_FALSE(changed.Lines.isEmpty());
    EXPECT_EQ(changed.Lines.back(), text);
    EXPECT_FALSE(changed.Lines.join(u'\n').contains(QStringLiteral("have been created")));
}

// As scripts/demo runs the driver: with HOME an empty folder, the run makes
// nothing there (Wardex's library root is made only when an entry is saved;
// the settings are the driver's own).
TEST(WardexDrive, LeavesAnEmptyHomeAsItWas) {
    const QString dir = test::FreshDir();
    const QString pri = dir + QStringLiteral("/home.pri");
    ASSERT_TRUE(test::WriteWardexFixture(pri, {FixtureHit(1, 10000)}));
    const QString home = dir + QStringLiteral("/home");
    ASSERT_TRUE(QDir().mkpath(home));
    const QByteArray saved = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home));
    const auto run = RunTool(QStringLiteral(WARDEX_DRIVE_PATH), {pri});
    qputenv("HOME", saved);
    ASSERT_EQ(run.Exit, 0) << qPrintable(run.Error);
    EXPECT_EQ(run.Lines.back(), QStringLiteral("1 output file(s) have been created."));
    EXPECT_EQ(QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

// Under a file-size limit (ulimit -f) a write beyond it fails with EFBIG as
// on a full disk: the program, started the way every program of the suite
// starts, is not killed by the limit's signal, reports the file incomplete
// and ends normally.
TEST(WardexDrive, AFileSizeLimitGivesTheIncompleteFile) {
    const QString dir = test::FreshDir();
    const QString pri = dir + QStringLiteral("/limit.pri");
    ASSERT_TRUE(test::WriteWardexBulkFixture(pri, 20000, 4));
    // 100 blocks of 512 bytes: far less than the data file needs.
    const auto run =
        RunTool(QStringLiteral("/bin/sh"), {"-c", "ulimit -f 100 && exec \"$0\" \"$@\"",
                                            QStringLiteral(WARDEX_DRIVE_PATH), pri});
    ASSERT_EQ(run.Exit, 1) << qPrintable(run.Error);
    const QString data = dir + QStringLiteral("/limit.dat");
    const QString incomplete = "box: Error writing file '" + data + "': " + SysErrorMessage(EFBIG) +
                               ". The file '" + data + "' is incomplete. -> OK";
    EXPECT_TRUE(run.Lines.contains(incomplete)) << qPrintable(run.Lines.join(u'\n'));
    EXPECT_FALSE(run.Lines.contains(QStringLiteral("status: Conversion completed.")));
    EXPECT_LE(QFileInfo(data).size(), 100 * 512);
}

} // namespace
} // namespace korvex
