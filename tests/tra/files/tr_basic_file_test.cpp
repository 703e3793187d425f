// The common operations of the TRA files: the time text, the text dumps, the
// search for a TR index, the refusal of positions outside a file's sets and
// samples, and the look whether a set is all in a file that grows or is cut.

#include "tests/support/test_env.h"
#include "tests/support/tra/tra_fixture_writer.h"
#include "tra/files/open_transient_file.h"
#include "tra/files/tr_file_krym4.h"
#include "tra/files/tr_recording_identity.h"

#include <gtest/gtest.h>

#include <QFile>

#include <memory>
#include <utility>
#include <vector>

namespace korvex {
namespace {

using test::TTraFixture;
using test::TTraGeneration;

QString WriteFile(const TTraFixture& Fixture, const QString& Name) {
    const QString path = test::FreshDir() + QStringLiteral("/") + Name;
    EXPECT_TRUE(test::WriteTraFixture(path, Fixture));
    return path;
}

TEST(TRTimeString, ShowsTheDecimalsTheTimeBaseResolves) {
    struct TRow {
        const char* Name;
        int64_t Time;
        int64_t TimeBase;
        const char* Text;
    };
    const TRow rows[] = {
        {"1.5 s at 10 MHz", 15000000, 10000000, "  0 00:00:01 500.0000"},
        {"1.5 s and a tick at 5 MHz", 7500001, 5000000, "  0 00:00:01 500.0002"},
        {"1.5 s and a tick at 8 MHz", 12000001, 8000000, "  0 00:00:01 500.000125"},
        {"a day and 1:02:03.004 at 10 MHz", 901230040000, 10000000, "  1 01:02:03  4.0000"},
        {"3,000,000 days (after the year 9999) and 1:30:00 at 10 MHz", 2592000054000000000,
         10000000, "3000000 01:30:00  0.0000"},
        {"time base 0", 15000000, 0, " XX XX:XX:XX XXX.XXXX"},
        {"negative time base", 15000000, -5, " XX XX:XX:XX XXX.XXXX"},
    };
    for (const TRow& row : rows)
        EXPECT_EQ(TRTimeString(row.Time, row.TimeBase), QString::fromLatin1(row.Text)) << row.Name;
}

TEST(TRBasicFile, TheTimeTextOfAFileWithTimeBaseZeroUsesTenMegahertz) {
    TTraFixture fixture;
    fixture.TimeBase = 0;
    fixture.Sets = test::TraSampleSets(1);
    fixture.Sets[0].Time = 15000000;
    TTRFileKrym4 file(WriteFile(fixture, QStringLiteral("tb0.tra")));
    ASSERT_TRUE(file.OpenFileRead());
    ASSERT_TRUE(file.ReadSetHeader(1));
    EXPECT_EQ(file.GetTimeString(), QStringLiteral("  0 00:00:01 500.0000"));
}

TEST(TRBasicFile, FileAndSetInfo) {
    TTraFixture fixture;
    fixture.SamplesPerSet = 100;
    fixture.SampleRate = 5000000;
    fixture.Sets = test::TraSampleSets(4, 70);
    fixture.Sets[2].Time = 15000000;
    fixture.Sets[2].Channel = 12;
    fixture.Sets[2].PreTrigger = 25;
    const QString path = WriteFile(fixture, QStringLiteral("info.tra"));
    TTRFileKrym4 file(path);
    ASSERT_TRUE(file.OpenFileRead());
    QStringList lines;
    ASSERT_TRUE(file.GetASCIIFileInfo(lines));
    EXPECT_EQ(lines,
              QStringList({QStringLiteral("[FILEINFO]"), QStringLiteral("File: ") + path,
                           QStringLiteral("SampleRate[Hz]: 5000000"),
                           QStringLiteral("SetsOnFile: 4"), QStringLiteral("Samples: 100")}));
    ASSERT_TRUE(file.GetASCIISetInfo(3, lines));
    EXPECT_EQ(
        lines,
        QStringList({QStringLiteral("[SETINFO]"), QStringLiteral("Set: 3"),
                     QStringLiteral("Index: 72"), QStringLiteral("Time:   0 00:00:01 500.0000"),
                     QStringLiteral("Channel: 12"), QStringLiteral("PreTriggerSamples: 25")}));
    EXPECT_FALSE(file.GetASCIISetInfo(5, lines));
    EXPECT_TRUE(lines.isEmpty());
}

TEST(TRBasicFile, TheSampleDumpOf600SamplesReadsThreeBlocks) {
    TTraFixture fixture;
    fixture.SamplesPerSet = 600;
    fixture.Sets = test::TraSampleSets(2);
    std::vector<int16_t> samples(600, 0);
    samples[0] = 1000;
    samples[255] = -1000;
    samples[256] = 2; // first sample of the second block
    samples[599] = -32768;
    fixture.Sets[1].Samples = samples;
    fixture.Sets[1].GainDB = 0; // 0.152587890625 mV a step
    const QString path = WriteFile(fixture, QStringLiteral("dump.tra"));
    TTRFileKrym4 file(path);
    ASSERT_TRUE(file.OpenFileRead());
    QStringList lines;
    ASSERT_TRUE(file.GetASCIISetData(2, lines));
    ASSERT_EQ(lines.size(), 602);
    EXPECT_EQ(lines.first(), QStringLiteral("[DATA]"));
    EXPECT_EQ(lines.last(), QStringLiteral("[ENDDATA]"));
    EXPECT_EQ(lines[1], QStringLiteral("+152588e-03"));   // sample 0: 152.587890625
    EXPECT_EQ(lines[2], QStringLiteral("+000000e+00"));   // zero
    EXPECT_EQ(lines[256], QStringLiteral("-152588e-03")); // sample 255
    EXPECT_EQ(lines[257], QStringLiteral("+305176e-06")); // sample 256: 0.30517578125
    EXPECT_EQ(lines[600], QStringLiteral("-500000e-02")); // sample 599: -5000 mV

    // A file that ends inside the second block: the dump stops there.
    QFile raw(path);
    ASSERT_TRUE(raw.resize(test::TraSetPosition(fixture, 2) + 128 + 2 * 300));
    ASSERT_TRUE(file.OpenFileRead());
    EXPECT_FALSE(file.GetASCIISetData(2, lines));
    EXPECT_EQ(lines.size(), 1 + 256 + 1);
    EXPECT_EQ(lines.last(), QStringLiteral("[ENDDATA]"));
}

TEST(TRBasicFile, FindTRIndexSetFindsEverySetOfFilesOfOneToManySets) {
    for (int sets : {1, 2, 3, 4, 5, 7, 8, 10, 16, 33, 100}) {
        SCOPED_TRACE(sets);
        TTraFixture fixture;
        fixture.SamplesPerSet = 4;
        fixture.ParameterSize = 0;
        fixture.Sets = test::TraSampleSets(sets);
        for (int n = 0; n < sets; ++n)
            fixture.Sets[size_t(n)].TRIndex = 10 * (n + 1);
        TTRFileKrym4 file(WriteFile(fixture, QStringLiteral("find.tra")));
        ASSERT_TRUE(file.OpenFileRead());
        for (int n = 1; n <= sets; ++n) {
            int32_t setNo = -1;
            EXPECT_TRUE(file.FindTRIndexSet(10 * n, setNo)) << "index " << 10 * n;
            EXPECT_EQ(setNo, n);
        }
        int32_t setNo = -1;
        EXPECT_FALSE(file.FindTRIndexSet(15, setNo));
        EXPECT_EQ(setNo, 0);
    }
}

TEST(TRBasicFile, FindTRIndexSetOnAFileWithoutSetsLeavesTheSetNumber) {
    TTraFixture fixture;
    TTRFileKrym4 file(WriteFile(fixture, QStringLiteral("empty.tra")));
    ASSERT_TRUE(file.OpenFileRead());
    int32_t setNo = 42;
    EXPECT_FALSE(file.FindTRIndexSet(1, setNo));
    EXPECT_EQ(setNo, 42);
}

class TRPositions : public ::testing::Test {
protected:
    void SetUp() override {
        FFixture.SamplesPerSet = 64;
        FFixture.Sets = test::TraSampleSets(3);
        FPath = WriteFile(FFixture, QStringLiteral("positions.tra"));
        FBefore = test::ReadFileBytes(FPath);
        FFile = std::make_unique<TTRFileKrym4>(FPath);
        ASSERT_TRUE(FFile->OpenFileWrite());
    }

    TTraFixture FFixture;
    QString FPath;
    QByteArray FBefore;
    std::unique_ptr<TTRFileKrym4> FFile;
    std::vector<uint8_t> FData = std::vector<uint8_t>(256, 0xEE);
};

TEST_F(TRPositions, SetNumbersOutsideTheFileAreRefused) {
    for (int32_t setNo : {0, -1, -1000, 4}) {
        SCOPED_TRACE(setNo);
        EXPECT_FALSE(FFile->PositionToSet(setNo));
        EXPECT_FALSE(FFile->PositionToSample(setNo, 0));
        EXPECT_FALSE(FFile->ReadSetHeader(setNo));
        EXPECT_FALSE(FFile->WriteSetHeader(setNo));
        EXPECT_FALSE(FFile->SeekAndRead(setNo, 0, 4, FData.data()));
        EXPECT_FALSE(FFile->ReadSetSamples(setNo, 0, 4, FData.data()));
        // Set 0 would lie in the file header, set -1 inside the parameter area.
        EXPECT_FALSE(FFile->SeekAndWrite(setNo, 0, 4, FData.data()));
        EXPECT_FALSE(FFile->WriteSetTRIndex(setNo));
    }
    FFile->CloseFile();
    EXPECT_EQ(test::ReadFileBytes(FPath), FBefore);
}

TEST_F(TRPositions, SampleOffsetsOutsideTheSetAreRefused) {
    EXPECT_FALSE(FFile->SeekAndRead(2, -1, 4, FData.data()));
    EXPECT_FALSE(FFile->SeekAndRead(2, 61, 4, FData.data()));
    ASSERT_TRUE(FFile->ReadSetHeader(2));
    EXPECT_FALSE(FFile->ReadSetSamples(2, -1, 4, FData.data()));
    EXPECT_FALSE(FFile->ReadSetSamples(2, 61, 4, FData.data()));
    // A negative offset would write into the set header or the set before.
    EXPECT_FALSE(FFile->SeekAndWrite(2, -1, 1, FData.data()));
    EXPECT_FALSE(FFile->SeekAndWrite(2, -64, 64, FData.data()));
    EXPECT_FALSE(FFile->SeekAndWrite(2, 61, 4, FData.data()));
    EXPECT_FALSE(FFile->PositionToSample(2, -1));
    FFile->CloseFile();
    EXPECT_EQ(test::ReadFileBytes(FPath), FBefore);
}

TEST_F(TRPositions, AReadOrWriteUpToTheLastSampleLandsInItsSet) {
    EXPECT_TRUE(FFile->SeekAndRead(2, 60, 4, FData.data()));
    const uint8_t samples[4] = {0x01, 0x02, 0x03, 0x04};
    ASSERT_TRUE(FFile->SeekAndWrite(2, 62, 2, samples));
    FFile->CloseFile();
    const QByteArray after = test::ReadFileBytes(FPath);
    const int64_t at = test::TraSetPosition(FFixture, 2) + 128 + 2 * 62;
    EXPECT_EQ(after.mid(at, 4), QByteArray("\x01\x02\x03\x04"));
    EXPECT_EQ(after.left(at), FBefore.left(at));
    EXPECT_EQ(after.mid(at + 4), FBefore.mid(at + 4));
}

// After the header of its own set only the samples are read; after another
// set's header (or none) the set header is read first, as SeekAndRead does.
TEST_F(TRPositions, ReadSetSamplesReadsWhatSeekAndReadReads) {
    for (int32_t header : {0, 1, 2, 3}) {
        for (int32_t setNo = 1; setNo <= 3; ++setNo) {
            SCOPED_TRACE(testing::Message() << "header " << header << ", set " << setNo);
            std::vector<uint8_t> expected(64, 0);
            ASSERT_TRUE(FFile->SeekAndRead(setNo, 10, 32, expected.data()));
            if (header > 0)
                ASSERT_TRUE(FFile->ReadSetHeader(header));
            else
                ASSERT_TRUE(FFile->OpenFileRead());
            std::vector<uint8_t> samples(64, 0xEE);
            ASSERT_TRUE(FFile->ReadSetSamples(setNo, 10, 32, samples.data()));
            EXPECT_EQ(samples, expected);
            EXPECT_EQ(FFile->TRIndex(), FFixture.Sets[size_t(setNo - 1)].TRIndex);
        }
    }
}

TEST_F(TRPositions, SeekAndReadStopsWhenTheSetHeaderCannotBeRead) {
    QFile raw(FPath);
    // The file ends inside the header of set 3.
    ASSERT_TRUE(raw.resize(test::TraSetPosition(FFixture, 3) + 10));
    ASSERT_TRUE(FFile->OpenFileRead());
    std::fill(FData.begin(), FData.end(), 0xEE);
    EXPECT_FALSE(FFile->SeekAndRead(3, 0, 4, FData.data()));
    EXPECT_EQ(FData[0], 0xEE);
    EXPECT_TRUE(FFile->ErrorText().contains(QStringLiteral("set 3")));
}

// A walk asks for every set whether it is all in the file; the file's size
// is asked again only for a set past the size seen last, or once a read has
// come back short. A file that grows is seen growing; a file cut below the
// size seen is seen cut by the read that meets the cut: the set's own header
// read, or a block read ahead that ends before the sets the header counts.
TEST(TRSetIsInFile, SeesAFileGrowAndSeesItCutOnceAReadMeetsTheCut) {
    struct TRow {
        const char* Name;
        int32_t CutTo; // the file ends inside this set
        // The sets whose headers are read then, and whether each read holds.
        std::vector<std::pair<int32_t, bool>> Reads;
    };
    const TRow rows[] = {
        {"inside the header of the set read", 4, {{4, false}}},
        // Set 1 read by itself, set 2 onward: the sets from 2 are read ahead.
        {"inside the samples of a set behind the block read ahead", 5, {{1, true}, {2, true}}},
    };
    TTraFixture fixture;
    fixture.SamplesPerSet = 64;
    fixture.Sets = test::TraSampleSets(10);
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const QString path = WriteFile(fixture, QStringLiteral("look.tra"));
        const QByteArray whole = test::ReadFileBytes(path);
        QFile raw(path);
        // The header counts 10 sets; the file holds 6 of them.
        ASSERT_TRUE(raw.resize(test::TraSetPosition(fixture, 7)));
        bool exists = false;
        const std::unique_ptr<TTRBasicFile> file = OpenTransientFile(path, exists);
        ASSERT_TRUE(file);
        ASSERT_EQ(file->SetsOnFile(), 10);
        EXPECT_FALSE(TRSetIsInFile(*file, 0));
        EXPECT_TRUE(TRSetIsInFile(*file, 6));
        EXPECT_FALSE(TRSetIsInFile(*file, 7));
        // The recorder writes sets 7 to 10.
        ASSERT_TRUE(raw.open(QIODevice::Append));
        ASSERT_EQ(raw.write(whole.mid(test::TraSetPosition(fixture, 7))),
                  whole.size() - test::TraSetPosition(fixture, 7));
        raw.close();
        for (int32_t set = 7; set <= 10; ++set)
            EXPECT_TRUE(TRSetIsInFile(*file, set)) << set;
        EXPECT_FALSE(TRSetIsInFile(*file, 11));

        ASSERT_TRUE(raw.resize(test::TraSetPosition(fixture, row.CutTo) + 100));
        for (const auto& [set, holds] : row.Reads)
            EXPECT_EQ(file->ReadSetHeader(set), holds) << set;
        EXPECT_TRUE(TRSetIsInFile(*file, row.CutTo - 1));
        for (int32_t set = row.CutTo; set <= 10; ++set)
            EXPECT_FALSE(TRSetIsInFile(*file, set)) << set;
    }
}

} // namespace
} // namespace korvex
