// The re-indexing run on fixture files: the bytes of a run in blocks against
// the fixture's own view of the index fields, progress and event processing
// by time, a halt at a set boundary, and failures that keep the sets before
// them re-indexed.

#include "apps/reindexer/reindexing/reindexer.h"
#include "platform/rtl/binary.h"
#include "tests/apps/counterext/zuntel_fixture.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/test_env.h"
#include "tests/support/tra/tra_fixture_writer.h"

#include <gtest/gtest.h>

#include <QFile>

#include <vector>

namespace korvex {
namespace {

using test::TTraFixture;
using test::TTraGeneration;

class ReindexerRun : public ::testing::TestWithParam<TTraGeneration> {
protected:
    void Write(int Sets, int SamplesPerSet) {
        FFixture.Generation = GetParam();
        FFixture.SamplesPerSet = SamplesPerSet;
        FFixture.Sets = test::TraSampleSets(Sets, 500);
        FPath = test::FreshDir() + QStringLiteral("/run.tra");
        ASSERT_TRUE(test::WriteTraFixture(FPath, FFixture));
        FBefore = test::ReadFileBytes(FPath);
    }

    int64_t FieldAt(int32_t SetNo) const {
        return test::TraSetPosition(FFixture, SetNo) + test::TraIndexOffset(FFixture.Generation);
    }

    // The file as the fixture lays it out, sets First .. Last with the
    // indices from Index.
    QByteArray Expected(int32_t First, int32_t Last, int32_t Index) const {
        QByteArray bytes = FBefore;
        for (int32_t n = First; n <= Last; ++n)
            rtl::PutI32(reinterpret_cast<uint8_t*>(bytes.data()) + FieldAt(n), Index + n - First);
        return bytes;
    }

    test::TStepClock FStill{0};
    TTraFixture FFixture;
    QString FPath;
    QByteArray FBefore;
};

// Blocks grow from one set to 1 MiB; with a clock that stands, the first
// block reports its set and the second processes events, and nothing else
// does: neither happens set by set.
TEST_P(ReindexerRun, BlocksWriteTheBytesOfEachIndexFieldAndReportByTime) {
    Write(3000, 256);
    TReindexer run(FPath, &FStill);
    std::vector<int32_t> reported;
    int idle = 0;
    run.SetOnProgress([&](int32_t Set) { reported.push_back(Set); });
    run.SetOnIdle([&] { ++idle; });
    ASSERT_EQ(run.Execute(7, 2990, 40000), TReindexer::roCompleted)
        << run.ErrorText().toStdString();
    EXPECT_TRUE(run.ErrorText().isEmpty());
    EXPECT_EQ(reported, std::vector<int32_t>{7});
    EXPECT_EQ(idle, 1);
    EXPECT_EQ(test::ReadFileBytes(FPath), Expected(7, 2990, 40000));
}

TEST_P(ReindexerRun, AHaltStopsAtASetBoundaryWithTheSetsBeforeItReindexed) {
    Write(200, 64);
    test::TStepClock clock(10);
    TReindexer run(FPath, &clock);
    int idle = 0;
    run.SetOnIdle([&] {
        if (++idle == 2)
            run.SetUserBreak(true);
    });
    ASSERT_EQ(run.Execute(3, 190, 9000), TReindexer::roHalted);
    const int32_t halted = run.StoppedAt();
    EXPECT_GT(halted, 3);
    EXPECT_LE(halted, 190);
    EXPECT_EQ(test::ReadFileBytes(FPath), Expected(3, halted - 1, 9000));
}

TEST_P(ReindexerRun, ASetCutShortFailsWithItsNumberAndKeepsTheSetsBefore) {
    Write(40, 64);
    ASSERT_TRUE(QFile(FPath).resize(test::TraSetPosition(FFixture, 27) + 20));
    FBefore = test::ReadFileBytes(FPath);
    TReindexer run(FPath, &FStill);
    ASSERT_EQ(run.Execute(2, 40, 100), TReindexer::roFailed);
    EXPECT_EQ(run.ErrorText(),
              QStringLiteral("Error reading set 27\rThe header of set 27 cannot be "
                             "read from ") +
                  FPath + QLatin1Char('.'));
    EXPECT_EQ(run.StoppedAt(), 27);
    EXPECT_EQ(test::ReadFileBytes(FPath), Expected(2, 26, 100));
}

TEST_P(ReindexerRun, AWriteThatStopsHalfWayFailsAtItsSetAndARunAgainMendsIt) {
    Write(40, 64);
    TReindexer run(FPath, &FStill);
    // The block of sets 17 .. 32 is written up to the middle of set 30's field.
    const int64_t limit = FieldAt(30) + 2;
    {
        const test::TFileSizeLimit full(limit);
        ASSERT_TRUE(full.Active());
        ASSERT_EQ(run.Execute(2, 40, 100), TReindexer::roFailed);
    }
    EXPECT_TRUE(run.ErrorText().startsWith(QStringLiteral("Error writing set 30\r")))
        << run.ErrorText().toStdString();
    EXPECT_EQ(run.StoppedAt(), 30);
    const QByteArray after = test::ReadFileBytes(FPath);
    const QByteArray expected = Expected(2, 40, 100);
    EXPECT_EQ(after.left(limit), expected.left(limit));
    EXPECT_EQ(after.mid(limit), FBefore.mid(limit));
    ASSERT_EQ(run.Execute(2, 40, 100), TReindexer::roCompleted) << run.ErrorText().toStdString();
    EXPECT_EQ(test::ReadFileBytes(FPath), expected);
}

INSTANTIATE_TEST_SUITE_P(BothGenerations, ReindexerRun,
                         ::testing::Values(TTraGeneration::Tov3, TTraGeneration::Krym4),
                         [](const auto& Info) {
                             return Info.param == TTraGeneration::Tov3 ? "Older" : "Newer";
                         });

} // namespace
} // namespace korvex
