// The demo's driver run as a program: Listrum's window on a file, the range
// entered, Start, Yes, and the status text of the end as its last line.

#include "tests/support/test_env.h"
#include "tests/support/tra/tool_run.h"
#include "tests/support/tra/tra_fixture_writer.h"
#include "tra/files/open_transient_file.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

test::TToolRun Drive(const QStringList& Arguments) {
    return test::RunTool(QStringLiteral(LISTRUM_DRIVE_PATH), Arguments);
}

TEST(ListrumDrive, ReindexesTheRangeAndEndsWithTheSuccessText) {
    test::TTraFixture fixture;
    fixture.SamplesPerSet = 64;
    fixture.Sets = test::TraSampleSets(25, 300);
    const QString path = test::FreshDir() + QStringLiteral("/drive.tra");
    ASSERT_TRUE(test::WriteTraFixture(path, fixture));

    const test::TToolRun run =
        Drive({path, QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("1000")});
    ASSERT_EQ(run.Exit, 0) << run.Lines.join(QLatin1Char('\n')).toStdString()
                           << run.Error.toStdString();
    ASSERT_FALSE(run.Lines.isEmpty());
    EXPECT_EQ(run.Lines.last(), QStringLiteral("Re-indexing completed successfully."));
    EXPECT_TRUE(run.Lines.contains(QStringLiteral("box: File ") + path +
                                   QStringLiteral(" will be overwritten. Are you sure? -> Yes")));
    EXPECT_TRUE(run.Lines.contains(QStringLiteral("sets 10 to 20 from index 1000")));

    bool exists = false;
    const auto file = OpenTransientFile(path, exists);
    ASSERT_NE(file, nullptr);
    for (int32_t n = 1; n <= 25; ++n) {
        ASSERT_TRUE(file->ReadSetHeader(n));
        EXPECT_EQ(file->TRIndex(), n >= 10 && n <= 20 ? 1000 + n - 10 : 300 + n - 1) << n;
    }
}

TEST(ListrumDrive, AFileThatIsNoTraFileEndsWithoutSuccess) {
    const QString path = test::FreshDir() + QStringLiteral("/missing.tra");
    const test::TToolRun run =
        Drive({path, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1")});
    EXPECT_EQ(run.Exit, 1);
    ASSERT_FALSE(run.Lines.isEmpty());
    EXPECT_TRUE(
        run.Lines.contains(QStringLiteral("box: ") + path + QStringLiteral(" not found. -> OK")));
    EXPECT_EQ(run.Lines.last(), QStringLiteral("Click on \"Browse\" to select a TRA-file."));
    EXPECT_EQ(Drive({path}).Exit, 2);
}

} // namespace
} // namespace korvex
