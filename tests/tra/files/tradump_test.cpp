// tradump run as a program on fixture files of both generations.

#include "tests/support/test_env.h"
#include "tests/support/tra/tool_run.h"
#include "tests/support/tra/tra_fixture_writer.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace korvex {
namespace {

test::TToolRun RunTradump(const QStringList& Arguments) {
    return test::RunTool(QStringLiteral(TRADUMP_PATH), Arguments);
}

TEST(Tradump, PrintsTheHeaderAndOneLinePerSet) {
    for (auto generation : {test::TTraGeneration::Tov3, test::TTraGeneration::Krym4}) {
        test::TTraFixture fixture;
        fixture.Generation = generation;
        fixture.SamplesPerSet = 128;
        fixture.Sets = test::TraSampleSets(5, 100);
        const QString path = test::FreshDir() + QStringLiteral("/dump.tra");
        ASSERT_TRUE(test::WriteTraFixture(path, fixture));
        const bool older = generation == test::TTraGeneration::Tov3;

        const test::TToolRun all = RunTradump({path});
        ASSERT_EQ(all.Exit, 0) << all.Error.toStdString();
        ASSERT_EQ(all.Lines.size(), 8 + 5);
        EXPECT_EQ(all.Lines[0],
                  older ? QStringLiteral("format\tTov3") : QStringLiteral("format\tKrym4/Krym5"));
        EXPECT_EQ(all.Lines[1], QStringLiteral("sets\t5"));
        EXPECT_EQ(all.Lines[3], QStringLiteral("samples\t128"));
        EXPECT_EQ(all.Lines[8], QStringLiteral("1\t1\t100\t1000\t128"));
        EXPECT_EQ(all.Lines[12], QStringLiteral("5\t1\t104\t5000\t128"));

        const test::TToolRun range =
            RunTradump({path, QStringLiteral("--sets"), QStringLiteral("2-3")});
        ASSERT_EQ(range.Exit, 0);
        ASSERT_EQ(range.Lines.size(), 8 + 2);
        EXPECT_EQ(range.Lines[8], QStringLiteral("2\t2\t101\t2000\t128"));
        EXPECT_EQ(range.Lines[9], QStringLiteral("3\t3\t102\t3000\t128"));

        const test::TToolRun beyond =
            RunTradump({path, QStringLiteral("--sets"), QStringLiteral("4-6")});
        EXPECT_EQ(beyond.Exit, 1);
        EXPECT_TRUE(beyond.Error.contains(QStringLiteral("5 sets")));
    }
    const test::TToolRun missing = RunTradump({test::FreshDir() + QStringLiteral("/none.tra")});
    EXPECT_EQ(missing.Exit, 1);
    EXPECT_TRUE(missing.Error.contains(QStringLiteral("no such file")));
}

} // namespace
} // namespace korvex
