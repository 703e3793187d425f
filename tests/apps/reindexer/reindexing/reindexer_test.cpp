// The re-indexing run on fixture files: the bytes of a run in blocks against
// the fixture's own view of the index fields, progress and event processing
// by time, a halt at a set boundary, failures that keep the sets before them
// re-indexed, writes that stop short with every index field old or new, and a
// recording written anew in place under the run.

#include "apps/reindexer/reindexing/reindexer.h"
#include "lib/online/file_being_written.h"
#include "platform/rtl/binary.h"
#include "tests/apps/counterext/zuntel_fixture.h"
#include "tests/support/drive/write_over.h"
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

// A file-size limit stops the block of sets 17 .. 32 inside the index field
// of set 30 (or at its start): the run fails at set 30 with sets 2 .. 29
// re-indexed and set 30's field old, and a run again is the whole run.
TEST_P(ReindexerRun, AWriteThatStopsShortFailsAtItsSetWithEveryFieldOldOrNew) {
    Write(40, 64);
    const QByteArray whole = Expected(2, 40, 100);
    for (int64_t into : {0, 1, 2, 3}) {
        SCOPED_TRACE(into);
        ASSERT_TRUE(test::WriteTraFixture(FPath, FFixture));
        TReindexer run(FPath, &FStill);
        {
            const test::TFileSizeLimit full(FieldAt(30) + into);
            ASSERT_TRUE(full.Active());
            ASSERT_EQ(run.Execute(2, 40, 100), TReindexer::roFailed);
        }
        EXPECT_TRUE(run.ErrorText().startsWith(QStringLiteral("Error writing set 30\r")))
            << run.ErrorText().toStdString();
        EXPECT_EQ(run.StoppedAt(), 30);
        EXPECT_EQ(test::ReadFileBytes(FPath), Expected(2, 29, 100));
        ASSERT_EQ(run.Execute(2, 40, 100), TReindexer::roCompleted)
            << run.ErrorText().toStdString();
        EXPECT_EQ(test::ReadFileBytes(FPath), whole);
    }
}

// Another recording written over the file in place between two blocks of
// the run (when the run lets its caller process events for the first or the
// fourth time): by a writer that cuts the file first, or over the old bytes
// as `dd conv=notrunc` does; a recording that begins otherwise, or one with
// the same file header and first set whose later sets differ. The run fails
// with the changed-while-read text, and the file holds the new recording
// byte for byte: nothing of the old recording, no index of the run.
TEST_P(ReindexerRun, ARecordingWrittenAnewInPlaceStopsTheRunBeforeItWritesAgain) {
    struct TRow {
        const char* Name;
        bool SameBeginning; // the same file header and first set as the old one
        bool OverInPlace;   // written over the old bytes without cutting the file
        int AtIdle;
    };
    const TRow rows[] = {
        {"another recording, cut first, after the first block", false, false, 1},
        {"another recording, over in place, later", false, true, 4},
        {"the same beginning, cut first, after the first block", true, false, 1},
        {"the same beginning, over in place, after the first block", true, true, 1},
        {"the same beginning, cut first, later", true, false, 4},
        {"the same beginning, over in place, later", true, true, 4},
    };
    Write(3000, 64);
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        ASSERT_TRUE(test::WriteTraFixture(FPath, FFixture));
        TTraFixture fresh = FFixture;
        for (size_t i = row.SameBeginning ? 1 : 0; i < fresh.Sets.size(); ++i) {
            fresh.Sets[i].Time += 500;
            fresh.Sets[i].TRIndex += 7;
        }
        const QString freshPath = FPath + QStringLiteral(".fresh");
        ASSERT_TRUE(test::WriteTraFixture(freshPath, fresh));
        const QByteArray freshBytes = test::ReadFileBytes(freshPath);
        test::TStepClock clock(10);
        TReindexer run(FPath, &clock);
        int idle = 0;
        run.SetOnIdle([&] {
            if (++idle != row.AtIdle)
                return;
            EXPECT_TRUE(row.OverInPlace ? test::WriteOverInPlace(FPath, freshPath)
                                        : test::WriteTraFixture(FPath, fresh));
        });
        ASSERT_EQ(run.Execute(1, 3000, 40000), TReindexer::roFailed);
        EXPECT_GE(idle, row.AtIdle);
        EXPECT_EQ(run.ErrorText(),
                  ChangedWhileReadText(FPath, QStringLiteral("the re-indexing is incomplete")));
        EXPECT_LT(run.StoppedAt(), 3000);
        EXPECT_EQ(test::ReadFileBytes(FPath), freshBytes);
    }
}

// The file cut shorter between two blocks: the run says the file was changed
// and writes nothing past its end as it is then (the file keeps its length).
TEST_P(ReindexerRun, AFileCutUnderTheRunIsToldAndNotGrownAgain) {
    Write(3000, 64);
    const int64_t cut = test::TraSetPosition(FFixture, 2000) + 20;
    test::TStepClock clock(10);
    TReindexer run(FPath, &clock);
    int idle = 0;
    QByteArray before;
    run.SetOnIdle([&] {
        if (++idle != 2)
            return;
        EXPECT_TRUE(QFile(FPath).resize(cut));
        before = test::ReadFileBytes(FPath);
    });
    ASSERT_EQ(run.Execute(1, 3000, 40000), TReindexer::roFailed);
    EXPECT_EQ(run.ErrorText(),
              ChangedWhileReadText(FPath, QStringLiteral("the re-indexing is incomplete")));
    EXPECT_EQ(test::ReadFileBytes(FPath), before);
}

INSTANTIATE_TEST_SUITE_P(BothGenerations, ReindexerRun,
                         ::testing::Values(TTraGeneration::Tov3, TTraGeneration::Krym4),
                         [](const auto& Info) {
                             return Info.param == TTraGeneration::Tov3 ? "Older" : "Newer";
                         });

} // namespace
} // namespace korvex
