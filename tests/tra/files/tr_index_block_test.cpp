// The TR index fields of a block of sets rewritten at once: the runs of
// fields that share one write, the same bytes as a set-by-set rewrite for
// both generations and for sets across block and page boundaries, a file cut
// short before the run or under it, and writes that stop short.

#include "tests/support/file_size_limit.h"
#include "tests/support/test_env.h"
#include "tests/support/tra/tra_fixture_writer.h"
#include "tra/files/open_transient_file.h"

#include <gtest/gtest.h>

#include <QFile>

#include <unistd.h>

#include <memory>
#include <utility>
#include <vector>

namespace korvex {
namespace {

using test::TTraFixture;
using test::TTraGeneration;

TEST(TRIndexFieldRuns, AFieldAcrossAPageBoundaryIsWrittenByItself) {
    struct TRow {
        const char* Name;
        int64_t First, Step;
        int32_t Count;
        std::vector<TTRFieldRun> Runs;
    };
    const TRow rows[] = {
        {"no fields", 16, 384, 0, {}},
        {"all inside pages", 16, 384, 5, {{0, 5}}},
        {"a field ending at a boundary", 4092, 1000, 2, {{0, 2}}},
        {"a field across a boundary between others", 2094, 1000, 5, {{0, 2}, {2, 1}, {3, 2}}},
        {"the first across a boundary", 4094, 1000, 3, {{0, 1}, {1, 2}}},
        {"the last across a boundary", 2094, 1000, 3, {{0, 2}, {2, 1}}},
        {"two across boundaries in a row", 4095, 4096, 2, {{0, 1}, {1, 1}}},
    };
    for (const TRow& row : rows)
        EXPECT_EQ(TRIndexFieldRuns(row.First, row.Step, row.Count, 4096), row.Runs) << row.Name;
}

class TRIndexBlocks : public ::testing::TestWithParam<TTraGeneration> {
protected:
    // Sets whose size is no multiple of 4 bytes: some index fields straddle
    // a page boundary (the test checks that they do).
    void SetUp() override {
        FFixture.Generation = GetParam();
        // With 4096-byte pages: the index field of set 172 of the older, and
        // that of set 177 of the newer generation.
        FFixture.SamplesPerSet = GetParam() == TTraGeneration::Tov3 ? 91 : 61;
        FFixture.ParameterSize = 0x900e;
        FFixture.Sets = test::TraSampleSets(kSets, 500);
        FPath = test::FreshDir() + QStringLiteral("/blocks.tra");
        ASSERT_TRUE(test::WriteTraFixture(FPath, FFixture));
        FBefore = test::ReadFileBytes(FPath);
    }

    std::unique_ptr<TTRBasicFile> OpenForWrite(const QString& Path) {
        bool exists = false;
        auto file = OpenTransientFile(Path, exists);
        EXPECT_NE(file, nullptr);
        if (file) {
            EXPECT_TRUE(file->OpenFileWriteExclusive());
        }
        return file;
    }

    // The file after sets First .. Last got indices from Index set by set.
    QByteArray SetBySet(int32_t First, int32_t Last, int32_t Index) {
        const QString path = FPath + QStringLiteral(".sets");
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(FPath, path));
        const auto file = OpenForWrite(path);
        for (int32_t n = First; file && n <= Last; ++n) {
            EXPECT_TRUE(file->ReadSetHeader(n));
            file->SetTRIndex(Index + n - First);
            EXPECT_TRUE(file->WriteSetTRIndex(n));
        }
        file->CloseFile();
        return test::ReadFileBytes(path);
    }

    int64_t FieldAt(int32_t SetNo) const {
        return test::TraSetPosition(FFixture, SetNo) + test::TraIndexOffset(FFixture.Generation);
    }

    static constexpr int kSets = 300;
    TTraFixture FFixture;
    QString FPath;
    QByteArray FBefore;
};

TEST_P(TRIndexBlocks, WriteTheBytesOfASetBySetRun) {
    const int64_t page = ::sysconf(_SC_PAGESIZE);
    const std::vector<TTRFieldRun> runs = TRIndexFieldRuns(
        FieldAt(1), test::TraSetPosition(FFixture, 2) - test::TraSetPosition(FFixture, 1), kSets,
        page);
    ASSERT_GT(runs.size(), 2u) << "no index field straddles a page boundary";
    const QByteArray expected = SetBySet(5, kSets - 4, 7000);
    ASSERT_NE(expected, FBefore);
    for (int32_t block : {1, 3, 64, kSets}) {
        SCOPED_TRACE(block);
        const QString path = FPath + QStringLiteral(".blocks");
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(FPath, path));
        const auto file = OpenForWrite(path);
        ASSERT_NE(file, nullptr);
        for (int32_t n = 5; n <= kSets - 4; n += block) {
            const int32_t count = std::min(block, kSets - 4 - n + 1);
            bool writeFailed = true;
            ASSERT_EQ(file->WriteTRIndices(n, count, 7000 + n - 5, writeFailed), count);
            EXPECT_FALSE(writeFailed);
        }
        file->CloseFile();
        EXPECT_EQ(test::ReadFileBytes(path), expected);
    }
}

TEST_P(TRIndexBlocks, AFileCutShortFailsAtTheFirstSetItDoesNotHold) {
    ASSERT_TRUE(QFile(FPath).resize(test::TraSetPosition(FFixture, 12) + 20));
    const QByteArray expected = SetBySet(3, 11, 100);
    const auto file = OpenForWrite(FPath);
    ASSERT_NE(file, nullptr);
    bool writeFailed = true;
    EXPECT_EQ(file->WriteTRIndices(3, 15, 100, writeFailed), 9);
    EXPECT_FALSE(writeFailed);
    EXPECT_EQ(file->ErrorText(), QStringLiteral("The header of set 12 cannot be read from ") +
                                     FPath + QLatin1Char('.'));
    EXPECT_EQ(file->WriteTRIndices(0, 1, 100, writeFailed), 0);
    EXPECT_FALSE(writeFailed);
    EXPECT_TRUE(file->ErrorText().startsWith(QStringLiteral("Set 0 is not on file")))
        << file->ErrorText().toStdString();
    file->CloseFile();
    EXPECT_EQ(test::ReadFileBytes(FPath), expected);
}

// A write stopped by a file-size limit at bounds inside index fields (one
// that lies in a page, and one across a page boundary, which is written by
// itself), at the start of a field and between two: the fields before the
// bound are new, the field it falls in and all behind it old, and a run again
// gives the whole run's bytes.
TEST_P(TRIndexBlocks, AWriteThatStopsShortLeavesEveryFieldOldOrNewAndARunAgainMendsIt) {
    const int64_t page = ::sysconf(_SC_PAGESIZE);
    int32_t across = 1; // the first set whose index field straddles a page boundary
    while (across < kSets && FieldAt(across) / page == (FieldAt(across) + 3) / page)
        ++across;
    ASSERT_LT(across, kSets) << "no index field straddles a page boundary";
    struct TRow {
        const char* Name;
        int32_t Set;   // the bound lies in or behind the index field of this set
        int64_t Into;  // bytes behind the field's start
        int32_t Whole; // the sets that get their new index
    };
    const int64_t pageEdge = page - FieldAt(across) % page;
    const TRow rows[] = {
        {"one byte into a field", 200, 1, 199},
        {"two bytes into a field", 200, 2, 199},
        {"three bytes into a field", 200, 3, 199},
        {"at the start of a field", 200, 0, 199},
        {"in the set behind a field", 200, 9, 200},
        {"one byte into a field across a page boundary", across, 1, across - 1},
        {"at the page boundary inside that field", across, pageEdge, across - 1},
    };
    const QByteArray whole = SetBySet(1, kSets, 1000);
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const QString path = FPath + QStringLiteral(".stopped");
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(FPath, path));
        const auto file = OpenForWrite(path);
        ASSERT_NE(file, nullptr);
        bool writeFailed = false;
        {
            const test::TFileSizeLimit full(FieldAt(row.Set) + row.Into);
            ASSERT_TRUE(full.Active());
            EXPECT_EQ(file->WriteTRIndices(1, kSets, 1000, writeFailed), row.Whole);
        }
        EXPECT_TRUE(writeFailed);
        EXPECT_FALSE(file->ErrorText().isEmpty());
        const QByteArray expected = SetBySet(1, row.Whole, 1000);
        EXPECT_EQ(test::ReadFileBytes(path), expected);
        // A run again gives the clean result.
        EXPECT_EQ(file->WriteTRIndices(1, kSets, 1000, writeFailed), kSets);
        EXPECT_FALSE(writeFailed);
        file->CloseFile();
        EXPECT_EQ(test::ReadFileBytes(path), whole);
    }
}

// A file cut shorter after a block was read and before it is written (as
// the read check sees it) is not written past its end as it is then.
TEST_P(TRIndexBlocks, NothingIsWrittenPastTheEndOfAFileCutUnderTheWrite) {
    const int64_t cut = test::TraSetPosition(FFixture, 40) + 20;
    const QByteArray expected = SetBySet(1, 39, 1000).left(cut);
    const auto file = OpenForWrite(FPath);
    ASSERT_NE(file, nullptr);
    bool once = false;
    file->SetReadCheck([&] {
        if (!std::exchange(once, true)) {
            EXPECT_TRUE(QFile(FPath).resize(cut));
        }
        return true;
    });
    bool writeFailed = true;
    EXPECT_EQ(file->WriteTRIndices(1, kSets, 1000, writeFailed), 39);
    EXPECT_FALSE(writeFailed);
    EXPECT_EQ(file->ErrorText(), QStringLiteral("The header of set 40 cannot be read from ") +
                                     FPath + QLatin1Char('.'));
    file->CloseFile();
    const QByteArray after = test::ReadFileBytes(FPath);
    EXPECT_EQ(after.size(), cut);
    EXPECT_EQ(after, expected);
}

INSTANTIATE_TEST_SUITE_P(BothGenerations, TRIndexBlocks,
                         ::testing::Values(TTraGeneration::Tov3, TTraGeneration::Krym4),
                         [](const auto& Info) {
                             return Info.param == TTraGeneration::Tov3 ? "Older" : "Newer";
                         });

} // namespace
} // namespace korvex
