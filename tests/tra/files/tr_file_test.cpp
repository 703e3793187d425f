// The TRA files of both generations on fixture files written from the byte
// tables: every property read back, the opening of either generation and of
// foreign files, the refusal of headers that cannot be read, positions in
// files beyond 4 GiB and in files that grow.

#include "tests/support/test_env.h"
#include "tests/support/tra/tra_fixture_writer.h"
#include "tra/files/open_transient_file.h"
#include "tra/files/tr_file_krym4.h"
#include "tra/files/tr_file_tov3.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <limits>
#include <vector>

namespace korvex {
namespace {

using test::TTraFault;
using test::TTraFixture;
using test::TTraFixtureSet;
using test::TTraGeneration;

QString PathIn(const QString& Name) {
    return test::FreshDir() + QStringLiteral("/") + Name;
}

std::vector<int16_t> SampleRamp(int Count) {
    std::vector<int16_t> samples(static_cast<size_t>(Count));
    for (int k = 0; k < Count; ++k)
        samples[size_t(k)] = int16_t(k * 7 - 1000);
    return samples;
}

std::vector<int16_t> ReadSamples(TTRBasicFile& File, int32_t SetNo, int32_t Count) {
    std::vector<int16_t> samples(static_cast<size_t>(Count));
    std::vector<uint8_t> bytes(size_t(Count) * 2);
    EXPECT_TRUE(File.SeekAndRead(SetNo, 0, Count, bytes.data())) << File.ErrorText().toStdString();
    for (int k = 0; k < Count; ++k)
        samples[size_t(k)] = int16_t(uint16_t(bytes[2 * k] | (bytes[2 * k + 1] << 8)));
    return samples;
}

TEST(TRFileKrym4, ReadsBackEveryPropertyOfAFixture) {
    TTraFixture fixture;
    fixture.SamplesPerSet = 300;
    fixture.SampleRate = 2000000;
    fixture.TimeBase = 8000000;
    fixture.MaxSetsOnFile = 50;
    fixture.Sets = test::TraSampleSets(3);
    TTraFixtureSet& set = fixture.Sets[1];
    set.Channel = 7;
    set.TRIndex = 4242;
    set.Time = 800;
    set.PreTrigger = 64;
    set.GainDB = 20;
    set.Threshold = 100;
    set.InternTriggered = true;
    set.Samples = SampleRamp(300);
    const QString path = PathIn(QStringLiteral("krym4.tra"));
    ASSERT_TRUE(test::WriteTraFixture(path, fixture));

    TTRFileKrym4 file(path);
    ASSERT_TRUE(file.OpenFileRead()) << file.ErrorText().toStdString();
    ASSERT_TRUE(file.CheckFormat());
    ASSERT_TRUE(file.ReadSetHeader(2));
    EXPECT_EQ(file.SetsOnFile(), 3);
    EXPECT_EQ(file.MaxSetsOnFile(), 50);
    EXPECT_EQ(file.SamplesPerSet(), 300);
    EXPECT_EQ(file.BytesPerSet(), 600);
    EXPECT_EQ(file.BytesPerSample(), 2);
    EXPECT_EQ(file.PreTriggerSamples(), 64);
    EXPECT_EQ(file.RealTriggerOffset(), 0.0f);
    EXPECT_EQ(file.SampleRate(), 2000000);
    EXPECT_EQ(file.TimeBase(), 8000000);
    EXPECT_EQ(file.SampleClock(), 4);
    // 20 dB: 0.152587890625 / 10, exact in binary.
    EXPECT_FLOAT_EQ(file.VScaleFactor(), 0.0152587890625f);
    EXPECT_EQ(file.VScaleOffset(), 0.0f);
    EXPECT_FLOAT_EQ(file.ThresholdPos(), 1.52587890625f);
    EXPECT_FLOAT_EQ(file.ThresholdNeg(), -101 * 0.0152587890625f);
    EXPECT_TRUE(file.InternTriggered());
    EXPECT_EQ(file.Channel(), 7);
    EXPECT_EQ(file.TRIndex(), 4242);
    EXPECT_EQ(file.TimeOfSet(), 800);
    EXPECT_EQ(file.TimeOfSetPRI(), 1000); // 8 MHz ticks in 10 MHz ticks
    EXPECT_EQ(file.SetHeaderSize(), 128);
    EXPECT_EQ(file.FullSetSize(), 728);
    EXPECT_EQ(file.LinUnit(), QStringLiteral("mV"));
    EXPECT_EQ(file.FileFormat(), trfKrym4);
    EXPECT_EQ(file.FileFormatStr(), QStringLiteral("Krym4/Krym5"));
    EXPECT_EQ(ReadSamples(file, 2, 300), SampleRamp(300));
    std::vector<char> full(728);
    ASSERT_TRUE(file.ReadFullSet(2, full.data()));
    EXPECT_EQ(QByteArray(full.data(), 728),
              test::ReadFileBytes(path).mid(test::TraSetPosition(fixture, 2), 728));

    ASSERT_TRUE(file.ReadSetHeader(1));
    EXPECT_EQ(file.TRIndex(), 1);
    EXPECT_FALSE(file.InternTriggered());
}

TEST(TRFileTov3, ReadsBackEveryPropertyOfAFixture) {
    TTraFixture fixture;
    fixture.Generation = TTraGeneration::Tov3;
    fixture.SamplesPerSet = 2048; // SetSize 4096
    fixture.SampleRateCode = 2;
    fixture.Sets = test::TraSampleSets(2);
    TTraFixtureSet& set = fixture.Sets[1];
    set.Channel = 3;
    set.TRIndex = 17;
    set.Time = 10000000;
    set.PreTrigger = 100;
    set.GainStep = 3;
    set.Threshold = 10;
    set.InternTriggered = true;
    set.Samples = SampleRamp(2048);
    const QString path = PathIn(QStringLiteral("tov3.tra"));
    ASSERT_TRUE(test::WriteTraFixture(path, fixture));

    TTRFileTov3 file(path);
    ASSERT_TRUE(file.OpenFileRead());
    ASSERT_TRUE(file.CheckFormat());
    ASSERT_TRUE(file.ReadSetHeader(2));
    const float factor = 0.35355f * 0.0122f;
    EXPECT_EQ(file.SetsOnFile(), 2);
    EXPECT_EQ(file.MaxSetsOnFile(), 2);
    EXPECT_EQ(file.SamplesPerSet(), 2048);
    EXPECT_EQ(file.BytesPerSet(), 4096);
    EXPECT_EQ(file.PreTriggerSamples(), 100);
    EXPECT_EQ(file.SampleRate(), 2500000);
    EXPECT_EQ(file.TimeBase(), 5000000);
    EXPECT_EQ(file.SampleClock(), 2);
    EXPECT_FLOAT_EQ(file.VScaleFactor(), factor);
    EXPECT_EQ(file.VScaleOffset(), 0.5f);
    EXPECT_FLOAT_EQ(file.ThresholdPos(), 10.5f * factor);
    EXPECT_FLOAT_EQ(file.ThresholdNeg(), -10.5f * factor);
    EXPECT_TRUE(file.InternTriggered());
    EXPECT_EQ(file.Channel(), 3);
    EXPECT_EQ(file.TRIndex(), 17);
    EXPECT_EQ(file.TimeOfSet(), 10000000);
    EXPECT_EQ(file.TimeOfSetPRI(), 10000000);
    EXPECT_EQ(file.SetHeaderSize(), 32);
    EXPECT_EQ(file.FullSetSize(), 4128);
    EXPECT_EQ(file.FileFormat(), trfTov3);
    EXPECT_EQ(file.FileFormatStr(), QStringLiteral("Tov3"));
    EXPECT_EQ(ReadSamples(file, 2, 2048), SampleRamp(2048));
    EXPECT_EQ(file.GetSetPosition(2), 256 + 4128);
}

TEST(TRFileKrym4, SetThreeLiesBehindTheParameterArea) {
    TTraFixture fixture;
    fixture.SamplesPerSet = 2048; // BytesPerSet 4096
    fixture.Sets = test::TraSampleSets(10, 500);
    const QString path = PathIn(QStringLiteral("ten.tra"));
    ASSERT_TRUE(test::WriteTraFixture(path, fixture));
    TTRFileKrym4 file(path);
    ASSERT_TRUE(file.OpenFileRead());
    EXPECT_EQ(file.GetSetPosition(3), 46336); // 1024 + 36,864 + 2 x 4224
    ASSERT_TRUE(file.ReadSetHeader(3));
    EXPECT_EQ(file.TRIndex(), 502);
}

TEST(TRFileKrym4, HeaderValuesWithTheirOwnMeaning) {
    TTraFixture fixture;
    fixture.TimeBase = 0;
    fixture.MaxSetsOnFile = 1; // below the sets written
    fixture.Sets = test::TraSampleSets(2);
    fixture.Sets[0].Threshold17 = 301;
    fixture.Sets[0].Threshold = 999; // not used beside a 17-bit threshold
    const QString path = PathIn(QStringLiteral("values.tra"));
    ASSERT_TRUE(test::WriteTraFixture(path, fixture));
    TTRFileKrym4 file(path);
    ASSERT_TRUE(file.OpenFileRead());
    ASSERT_TRUE(file.ReadSetHeader(1));
    EXPECT_EQ(file.TimeBase(), 10000000);
    EXPECT_EQ(file.MaxSetsOnFile(), 2);
    const float factor = 0.152587890625f;
    EXPECT_FLOAT_EQ(file.ThresholdPos(), 301 * factor / 2);
    EXPECT_FLOAT_EQ(file.ThresholdNeg(), -301 * factor / 2);
}

TEST(TRFileKrym4, AGainWithoutAFiniteScaleFallsBackToOne) {
    struct TRow {
        const char* Name;
        float GainDB;
    };
    const TRow rows[] = {
        {"not a number", std::numeric_limits<float>::quiet_NaN()},
        {"infinite", std::numeric_limits<float>::infinity()},
        {"far above", 1e30f},  // 10^(gain/20) overflows: the factor would be 0
        {"far below", -1e30f}, // 10^(gain/20) is 0: the factor would be infinite
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TTraFixture fixture;
        fixture.Sets = test::TraSampleSets(1);
        fixture.Sets[0].GainDB = row.GainDB;
        fixture.Sets[0].Threshold = 10;
        const QString path = PathIn(QStringLiteral("gain.tra"));
        ASSERT_TRUE(test::WriteTraFixture(path, fixture));
        TTRFileKrym4 file(path);
        ASSERT_TRUE(file.OpenFileRead());
        ASSERT_TRUE(file.ReadSetHeader(1));
        EXPECT_EQ(file.VScaleFactor(), 1.0f);
        EXPECT_EQ(file.ThresholdPos(), 10.0f);
    }
}

TEST(TRFileKrym4, PRITimeOfAnEightMegahertzSetIsExactPastTwoToThe47) {
    struct TRow {
        int64_t Time;
        int64_t Expected; // Round(Time x 1.25 - 0.01)
    };
    const int64_t big = (int64_t(1) << 50) + 3; // x 1.25 = 5 x 2^48 + 3.75
    const TRow rows[] = {
        {0, 0},
        {1, 1},
        {2, 2},
        {3, 4},
        {4, 5},
        {800, 1000},
        {-1, -1},
        {-2, -3},
        {-3, -4},
        {big, 5 * (int64_t(1) << 48) + 4},
        {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max()},
    };
    for (const TRow& row : rows)
        EXPECT_EQ(Krym4TimeToPRI(row.Time), row.Expected) << row.Time;
}

TEST(TRFileKrym4, AFileBeyondFourGibibytesIsAddressedIn64Bits) {
    TTraFixture fixture;
    fixture.SamplesPerSet = 16;
    fixture.BytesPerSet = 64 << 20; // 64 MiB a set: set 70 lies past 4 GiB
    fixture.ParameterSize = 0;
    fixture.HeaderSetCount = 70;
    fixture.Sets = test::TraSampleSets(1);
    const QString path = PathIn(QStringLiteral("huge.tra"));
    ASSERT_TRUE(test::WriteTraFixture(path, fixture));
    TTraFixtureSet last = test::TraSampleSets(1, 7070)[0];
    last.Samples = SampleRamp(16);
    ASSERT_TRUE(test::WriteTraSetAt(path, fixture, 70, last));

    TTRFileKrym4 file(path);
    ASSERT_TRUE(file.OpenFileRead());
    ASSERT_TRUE(file.CheckFormat()) << file.ErrorText().toStdString();
    const int64_t position = 1024 + 69 * ((int64_t(64) << 20) + 128);
    EXPECT_GT(position, int64_t(1) << 32);
    EXPECT_EQ(file.GetSetPosition(70), position);
    ASSERT_TRUE(file.ReadSetHeader(70)) << file.ErrorText().toStdString();
    EXPECT_EQ(file.TRIndex(), 7070);
    EXPECT_EQ(ReadSamples(file, 70, 16), SampleRamp(16));
    EXPECT_NEAR(file.GetCurrentDataSizeMB(), 70 * (64.0 + 128.0 / 1048576.0), 1e-9);
}

TEST(TRFileKrym4, AnAppendedSetIsSeenAfterTheHeaderIsReadAgain) {
    TTraFixture fixture;
    fixture.Sets = test::TraSampleSets(3);
    const QString path = PathIn(QStringLiteral("growing.tra"));
    ASSERT_TRUE(test::WriteTraFixture(path, fixture));
    TTRFileKrym4 file(path);
    ASSERT_TRUE(file.OpenFileRead());
    EXPECT_EQ(file.SetsOnFile(), 3);
    EXPECT_FALSE(file.ReadSetHeader(4));

    // The recorder goes on writing while the file is open for reading.
    ASSERT_TRUE(test::AppendTraSets(path, fixture, test::TraSampleSets(2, 900)));
    ASSERT_TRUE(file.ReadFileHeader());
    EXPECT_EQ(file.SetsOnFile(), 5);
    ASSERT_TRUE(file.ReadSetHeader(5));
    EXPECT_EQ(file.TRIndex(), 901);
}

// The bytes of SamplesToRead samples from OffsetSamples of a fixture set.
QByteArray FixtureSamples(const TTraFixture& Fixture, int32_t SetNo, int32_t OffsetSamples,
                          int32_t SamplesToRead) {
    return test::TraSamplesBytes(Fixture, Fixture.Sets[size_t(SetNo - 1)])
        .mid(2 * OffsetSamples, 2 * SamplesToRead);
}

// Count sets of 1,000 samples of a generation.
TTraFixture ThousandSampleSets(TTraGeneration AGeneration, int ACount) {
    TTraFixture fixture;
    fixture.Generation = AGeneration;
    fixture.SamplesPerSet = 1000;
    fixture.Sets = test::TraSampleSets(ACount);
    return fixture;
}

const char* GenerationName(TTraGeneration AGeneration) {
    return AGeneration == TTraGeneration::Krym4 ? "current" : "older";
}

// Whether set SetNo reads as the fixture wrote it (its header by its TR
// index; ReadSetSamples after ReadSetHeader, or SeekAndRead after another set).
void ExpectSetAsWritten(TTRBasicFile& File, const TTraFixture& Fixture, int32_t SetNo,
                        bool AfterItsHeader) {
    SCOPED_TRACE(testing::Message() << "set " << SetNo);
    QByteArray bytes(2 * 500, '\0');
    ASSERT_TRUE(AfterItsHeader ? File.ReadSetHeader(SetNo) &&
                                     File.ReadSetSamples(SetNo, 100, 500, bytes.data())
                               : File.SeekAndRead(SetNo, 100, 500, bytes.data()))
        << File.ErrorText().toStdString();
    EXPECT_EQ(File.TRIndex(), Fixture.Sets[size_t(SetNo - 1)].TRIndex);
    EXPECT_EQ(bytes, FixtureSamples(Fixture, SetNo, 100, 500));
}

// A walk through the sets of a file open for reading reads them in blocks:
// every set reads as it was written, also between reads of sets elsewhere,
// and a last set cut short is refused as when it is read on its own.
TEST(TRFiles, AWalkReadsEverySetAsWrittenUpToALastSetCutShort) {
    for (const TTraGeneration generation : {TTraGeneration::Krym4, TTraGeneration::Tov3}) {
        SCOPED_TRACE(GenerationName(generation));
        const TTraFixture fixture = ThousandSampleSets(generation, 300);
        const QString path = PathIn(QStringLiteral("walk.tra"));
        ASSERT_TRUE(test::WriteTraFixture(path, fixture));
        // The file ends inside the samples of set 300.
        ASSERT_TRUE(QFile(path).resize(test::TraSetPosition(fixture, 300) +
                                       test::TraSetHeaderSize(generation) + 2 * 550));
        bool exists = false;
        const auto file = OpenTransientFile(path, exists);
        ASSERT_NE(file, nullptr);
        for (int32_t n = 1; n < 300; ++n) {
            ExpectSetAsWritten(*file, fixture, n, true);
            if (n % 25 == 0)
                ExpectSetAsWritten(*file, fixture, n / 3 + 1, false);
        }
        ASSERT_TRUE(file->ReadSetHeader(300));
        EXPECT_EQ(file->TRIndex(), 300);
        QByteArray bytes(2 * 500, '\0');
        EXPECT_FALSE(file->ReadSetSamples(300, 100, 500, bytes.data()));
        EXPECT_EQ(file->ErrorText().toStdString(),
                  QStringLiteral("The samples of set 300 cannot be read from %1.")
                      .arg(path)
                      .toStdString());
        // What the file holds of the set is read.
        ASSERT_TRUE(file->ReadSetSamples(300, 100, 450, bytes.data()));
        EXPECT_EQ(bytes.left(900), FixtureSamples(fixture, 300, 100, 450));
    }
}

// A reader that follows a recording checks what a walk takes from the file:
// the check runs when a block is read ahead, before any of its sets is used,
// and for the samples only of the first set after an open (read as asked
// before the walk reads ahead; a block holds whole sets, so later samples
// come with their header), and a read it refuses fails, also later. Reads of
// the recording's header for the check leave the walk as it was.
TEST(TRFiles, TheReadCheckOfAWalkRunsOncePerBlockOfWholeSets) {
    for (const TTraGeneration generation : {TTraGeneration::Krym4, TTraGeneration::Tov3}) {
        SCOPED_TRACE(GenerationName(generation));
        const TTraFixture fixture = ThousandSampleSets(generation, 300);
        const QString path = PathIn(QStringLiteral("checked.tra"));
        ASSERT_TRUE(test::WriteTraFixture(path, fixture));
        bool exists = false;
        const auto file = OpenTransientFile(path, exists);
        ASSERT_NE(file, nullptr);
        int checks = 0;
        bool allow = true;
        file->SetReadCheck([&] {
            ++checks;
            QByteArray header;
            EXPECT_TRUE(file->ReadRecordingHeader(header));
            EXPECT_EQ(header, file->RecordingHeader());
            return allow;
        });
        std::vector<int32_t> checkedAt;
        QByteArray bytes(2 * 500, '\0');
        for (int32_t n = 1; n <= 300; ++n) {
            const int before = checks;
            ASSERT_TRUE(file->ReadSetHeader(n)) << n;
            if (checks > before)
                checkedAt.push_back(n);
            const int samplesBefore = checks;
            ASSERT_TRUE(file->ReadSetSamples(n, 100, 500, bytes.data())) << n;
            EXPECT_EQ(bytes, FixtureSamples(fixture, n, 100, 500)) << n;
            if (n > 1) {
                EXPECT_EQ(checks, samplesBefore) << "the samples of set " << n;
            }
        }
        EXPECT_EQ(checks, int(checkedAt.size()) + 1);
        ASSERT_GE(checkedAt.size(), 2u);
        EXPECT_LE(checkedAt.size(), 300u / 50);
        EXPECT_EQ(checkedAt[0], 1);
        // Refused: the walk from the start again gets no set of the block.
        allow = false;
        ASSERT_TRUE(file->OpenFileRead());
        EXPECT_FALSE(file->ReadSetHeader(1));
        EXPECT_FALSE(file->ReadSetHeader(2));
        allow = true;
        EXPECT_TRUE(file->ReadSetHeader(1));
        EXPECT_EQ(file->TRIndex(), fixture.Sets[0].TRIndex);
    }
}

// A recorder counts a set before all its bytes are written: the walk is
// refused the missing samples and reads them once they are there.
TEST(TRFiles, ASetCountedBeforeItsSamplesAreWrittenIsReadOnceTheyAre) {
    for (const TTraGeneration generation : {TTraGeneration::Krym4, TTraGeneration::Tov3}) {
        SCOPED_TRACE(GenerationName(generation));
        const TTraFixture fixture = ThousandSampleSets(generation, 5);
        const QString whole = PathIn(QStringLiteral("whole.tra"));
        ASSERT_TRUE(test::WriteTraFixture(whole, fixture));
        const QByteArray bytes = test::ReadFileBytes(whole);
        TTraFixture start = fixture;
        start.Sets.resize(3);
        const QString path = PathIn(QStringLiteral("recording.tra"));
        ASSERT_TRUE(test::WriteTraFixture(path, start));
        bool exists = false;
        const auto file = OpenTransientFile(path, exists);
        ASSERT_NE(file, nullptr);
        for (int32_t n = 1; n <= 3; ++n)
            ExpectSetAsWritten(*file, fixture, n, true);

        // Sets 4 and 5 counted, set 5 written up to sample 300.
        const auto writeUpTo = [&](int64_t AEnd) {
            QFile raw(path);
            return raw.open(QIODevice::ReadWrite) && raw.write(bytes.left(AEnd)) == AEnd;
        };
        const int64_t samples5 =
            test::TraSetPosition(fixture, 5) + test::TraSetHeaderSize(generation);
        ASSERT_TRUE(writeUpTo(samples5 + 2 * 300));
        EXPECT_FALSE(file->ReadSetHeader(4)) << "not counted before the header is read again";
        ASSERT_TRUE(file->ReadFileHeader());
        ASSERT_EQ(file->SetsOnFile(), 5);
        ExpectSetAsWritten(*file, fixture, 4, true);
        ASSERT_TRUE(file->ReadSetHeader(5));
        QByteArray read(2 * 500, '\0');
        EXPECT_FALSE(file->ReadSetSamples(5, 100, 500, read.data()));

        ASSERT_TRUE(writeUpTo(bytes.size()));
        ASSERT_TRUE(file->ReadSetSamples(5, 100, 500, read.data()))
            << file->ErrorText().toStdString();
        EXPECT_EQ(read, FixtureSamples(fixture, 5, 100, 500));
    }
}

TEST(TRFileKrym4, ANewFileHasTheCurrentHeader) {
    const QString path = PathIn(QStringLiteral("new.tra"));
    {
        TTRFileKrym4 file(path);
        file.InitFileHeader();
        ASSERT_TRUE(file.CreateNewFile()) << file.ErrorText().toStdString();
        file.CloseFile();
    }
    QFile raw(path);
    EXPECT_EQ(raw.size(), 1024);
    bool exists = false;
    const auto file = OpenTransientFile(path, exists);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->FileFormat(), trfKrym4);
    EXPECT_EQ(file->SetsOnFile(), 0);
    EXPECT_EQ(file->SamplesPerSet(), 2044);
    EXPECT_EQ(file->BytesPerSet(), 4096);
    EXPECT_EQ(file->SampleRate(), 10000000);
    EXPECT_EQ(file->TimeBase(), 10000000);
}

TEST(OpenTransientFile, OpensEitherGenerationAndTellsMissingFromForeign) {
    struct TRow {
        const char* Name;
        TTraGeneration Generation;
        TTraFault Fault;
        bool Opens;
        TTRFileFormats Format;
        bool Exists;
    };
    const TRow rows[] = {
        {"older", TTraGeneration::Tov3, TTraFault::None, true, trfTov3, true},
        {"newer", TTraGeneration::Krym4, TTraFault::None, true, trfKrym4, true},
        {"version 257", TTraGeneration::Krym4, TTraFault::Version257, false, trfUnknown, true},
        {"short", TTraGeneration::Krym4, TTraFault::ShortHeader, false, trfUnknown, true},
        {"older, set header 128", TTraGeneration::Tov3, TTraFault::SetHeaderSize128, false,
         trfUnknown, true},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TTraFixture fixture;
        fixture.Generation = row.Generation;
        fixture.Fault = row.Fault;
        fixture.Sets = test::TraSampleSets(2);
        const QString path = PathIn(QStringLiteral("open.tra"));
        ASSERT_TRUE(test::WriteTraFixture(path, fixture));
        bool exists = !row.Exists;
        const auto file = OpenTransientFile(path, exists);
        EXPECT_EQ(file != nullptr, row.Opens);
        EXPECT_EQ(exists, row.Exists);
        if (file) {
            EXPECT_EQ(file->FileFormat(), row.Format);
            EXPECT_EQ(file->SetsOnFile(), 2);
            ASSERT_TRUE(file->ReadSetHeader(2)); // open for reading
            EXPECT_EQ(file->TRIndex(), 2);
        }
    }

    const QString text = PathIn(QStringLiteral("notes.tra"));
    QFile textFile(text);
    ASSERT_TRUE(textFile.open(QIODevice::WriteOnly));
    textFile.write(QByteArray("These are notes, not transient records.\n").repeated(40));
    textFile.close();
    bool exists = false;
    EXPECT_EQ(OpenTransientFile(text, exists), nullptr);
    EXPECT_TRUE(exists);

    exists = true;
    EXPECT_EQ(OpenTransientFile(PathIn(QStringLiteral("missing.tra")), exists), nullptr);
    EXPECT_FALSE(exists);
}

TEST(TRFiles, CheckFormatRefusesHeadersWhoseSetsCannotBeRead) {
    struct TRow {
        const char* Name;
        TTraGeneration Generation;
        TTraFault Fault;
        const char* Reason; // a part of ErrorText
    };
    const TRow rows[] = {
        {"older, sample-rate code 0", TTraGeneration::Tov3, TTraFault::SampleRateZero,
         "sample-rate code 0"},
        {"older, negative set count", TTraGeneration::Tov3, TTraFault::NegativeSetCount,
         "negative set count -1"},
        {"older, odd set size", TTraGeneration::Tov3, TTraFault::OddSetSize, "set size 513"},
        {"newer, sample rate 0", TTraGeneration::Krym4, TTraFault::SampleRateZero, "sample rate 0"},
        {"newer, 4-byte samples", TTraGeneration::Krym4, TTraFault::SampleSize4,
         "4 bytes per sample"},
        {"newer, more samples than bytes", TTraGeneration::Krym4, TTraFault::TooManySamples,
         "257 samples do not fit into a set of 512 bytes"},
        {"newer, version 257", TTraGeneration::Krym4, TTraFault::Version257, "current format"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TTraFixture fixture;
        fixture.Generation = row.Generation;
        fixture.Fault = row.Fault;
        fixture.Sets = test::TraSampleSets(2);
        const QString path = PathIn(QStringLiteral("fault.tra"));
        ASSERT_TRUE(test::WriteTraFixture(path, fixture));
        std::unique_ptr<TTRBasicFile> file;
        if (row.Generation == TTraGeneration::Tov3)
            file = std::make_unique<TTRFileTov3>(path);
        else
            file = std::make_unique<TTRFileKrym4>(path);
        file->OpenFileRead();
        EXPECT_FALSE(file->CheckFormat());
        EXPECT_TRUE(file->ErrorText().contains(QString::fromLatin1(row.Reason)))
            << file->ErrorText().toStdString();
        bool exists = false;
        EXPECT_EQ(OpenTransientFile(path, exists), nullptr);
        EXPECT_TRUE(exists);
    }
}

TEST(TRFileTov3, AGainStepBeyondTheTableStopsOnlyWhatScalesTheSamples) {
    TTraFixture fixture;
    fixture.Generation = TTraGeneration::Tov3;
    fixture.Sets = test::TraSampleSets(2);
    fixture.Sets[1].GainStep = 6;
    const QString path = PathIn(QStringLiteral("gain6.tra"));
    ASSERT_TRUE(test::WriteTraFixture(path, fixture));
    TTRFileTov3 file(path);
    ASSERT_TRUE(file.OpenFileRead());
    ASSERT_TRUE(file.CheckFormat());
    EXPECT_TRUE(file.ReadSetHeader(1) && file.CheckSetScale());
    // The header and the raw samples are read; the scale is refused.
    EXPECT_TRUE(file.ReadSetHeader(2));
    EXPECT_EQ(file.TRIndex(), fixture.Sets[1].TRIndex);
    std::vector<uint8_t> bytes(8);
    EXPECT_TRUE(file.SeekAndRead(2, 0, 4, bytes.data()));
    EXPECT_FALSE(file.CheckSetScale());
    EXPECT_EQ(file.ErrorText(), QStringLiteral("Set 2 of ") + path +
                                    QStringLiteral(" has gain step 6 (0 to 5 expected)."));
    // The sample dump shows volts: it needs the scale.
    QStringList dump;
    EXPECT_FALSE(file.GetASCIISetData(2, dump));
    EXPECT_TRUE(file.GetASCIISetData(1, dump));
}

TEST(TRFiles, TheIndexWriteChangesOnlyTheFourIndexBytes) {
    for (TTraGeneration generation : {TTraGeneration::Tov3, TTraGeneration::Krym4}) {
        TTraFixture fixture;
        fixture.Generation = generation;
        fixture.Sets = test::TraSampleSets(3);
        const QString path = PathIn(QStringLiteral("index.tra"));
        ASSERT_TRUE(test::WriteTraFixture(path, fixture));
        const QByteArray before = test::ReadFileBytes(path);
        bool exists = false;
        auto file = OpenTransientFile(path, exists);
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(file->OpenFileWrite());
        ASSERT_TRUE(file->ReadSetHeader(2));
        file->SetTRIndex(0x11223344);
        ASSERT_TRUE(file->WriteSetTRIndex(2));
        file->CloseFile();
        const QByteArray after = test::ReadFileBytes(path);
        ASSERT_EQ(after.size(), before.size());
        const int64_t at = test::TraSetPosition(fixture, 2) + test::TraIndexOffset(generation);
        for (qsizetype i = 0; i < after.size(); ++i)
            if (i < at || i >= at + 4) {
                ASSERT_EQ(after[i], before[i]) << "byte " << i;
            }
        EXPECT_EQ(after.mid(at, 4), QByteArray("\x44\x33\x22\x11"));
    }
}

} // namespace
} // namespace korvex

namespace korvex {
namespace {

// Tiny files put together byte by byte at hand-checked offsets, without the
// fixture writer: they pin the layout of both generations.
class HandBuilt : public ::testing::Test {
protected:
    void Put(qsizetype At, std::initializer_list<uint8_t> Bytes) {
        if (FBytes.size() < At + qsizetype(Bytes.size()))
            FBytes.resize(At + qsizetype(Bytes.size()), '\0');
        for (uint8_t b : Bytes)
            FBytes[At++] = char(b);
    }
    QString Save() {
        const QString path = test::FreshDir() + QStringLiteral("/hand.tra");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(FBytes);
        return path;
    }
    QByteArray FBytes;
};

TEST_F(HandBuilt, OlderGeneration) {
    FBytes = QByteArray(256 + 32 + 8, '\0');
    Put(0, {1, 0, 0, 0});               // LastSet 1
    Put(6, {0x00, 0x01});               // FHSize 256
    Put(8, {32, 0});                    // SetHSize 32
    Put(14, {8, 0, 0, 0});              // SetSize 8 bytes: 4 samples
    Put(20, {5});                       // sample-rate code 5: 1 MHz
    Put(256, {9});                      // Chan
    Put(258, {3, 0});                   // PreTrig 3
    Put(260, {8, 7, 6, 5, 4, 3, 2, 1}); // AbsTime 0x0102030405060708
    Put(268, {0x0D, 0x0C, 0x0B, 0x0A}); // PriIndex
    Put(275, {0x80});                   // Status bit 15: internally triggered
    Put(276, {7});                      // Thr
    Put(287, {0x23});                   // GainTrig: gain step 2
    Put(288, {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F}); // 1, -1, -32768, 32767
    TTRFileTov3 file(Save());
    ASSERT_TRUE(file.OpenFileRead());
    ASSERT_TRUE(file.CheckFormat());
    ASSERT_TRUE(file.ReadSetHeader(1));
    EXPECT_EQ(file.SetsOnFile(), 1);
    EXPECT_EQ(file.SamplesPerSet(), 4);
    EXPECT_EQ(file.SampleRate(), 1000000);
    EXPECT_EQ(file.Channel(), 9);
    EXPECT_EQ(file.PreTriggerSamples(), 3);
    EXPECT_EQ(file.TimeOfSet(), 0x0102030405060708);
    EXPECT_EQ(file.TRIndex(), 0x0A0B0C0D);
    EXPECT_TRUE(file.InternTriggered());
    EXPECT_FLOAT_EQ(file.VScaleFactor(), 0.5f * 0.0122f);
    EXPECT_FLOAT_EQ(file.ThresholdPos(), 7.5f * 0.5f * 0.0122f);
    EXPECT_EQ(ReadSamples(file, 1, 4), (std::vector<int16_t>{1, -1, -32768, 32767}));
}

TEST_F(HandBuilt, CurrentGeneration) {
    const char id[] = "Korvex Transient Recorder File\r\n\x1a";
    FBytes = QByteArray(1024 + 16 + 128 + 4, '\0');
    for (size_t i = 0; i + 1 < sizeof id; ++i)
        FBytes[qsizetype(i)] = id[i];
    Put(320, {0x00, 0x01});             // Version 256
    Put(322, {0x00, 0x04});             // HeaderSize 1024
    Put(324, {16, 0});                  // ParameterSize 16
    Put(330, {128, 0});                 // SetHeaderSize 128
    Put(332, {1, 0, 0, 0});             // SetsOnFile 1
    Put(336, {2, 0, 0, 0});             // SamplesPerSet 2
    Put(340, {2, 16});                  // BytesPerSample 2, BitsPerSample 16
    Put(356, {0x40, 0x42, 0x0F, 0x00}); // SampleRate 1,000,000
    Put(364, {4, 0, 0, 0});             // BytesPerSet 4
    Put(1040 + 2, {0x02, 0x01});        // Channel 0x0102
    Put(1040 + 5, {0x80});              // Status bit 15
    Put(1040 + 8, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}); // AbsTime
    Put(1040 + 16, {0x78, 0x56, 0x34, 0x12});                        // TRIndex
    Put(1040 + 20, {0xFE, 0xFF, 0xFF, 0xFF});                        // PreTriggerSamples -2
    Put(1040 + 26, {10, 0});                                         // Threshold 10
    Put(1040 + 32, {0x00, 0x00, 0x20, 0x42});                        // Gain 40.0 dB
    Put(1040 + 128, {0x10, 0x00, 0xF0, 0xFF});                       // samples 16, -16
    TTRFileKrym4 file(Save());
    ASSERT_TRUE(file.OpenFileRead()) << file.ErrorText().toStdString();
    ASSERT_TRUE(file.CheckFormat()) << file.ErrorText().toStdString();
    ASSERT_TRUE(file.ReadSetHeader(1));
    EXPECT_EQ(file.GetSetPosition(1), 1040);
    EXPECT_EQ(file.TimeBase(), 10000000); // 0 in the header
    EXPECT_EQ(file.SampleClock(), 10);
    EXPECT_EQ(file.Channel(), 0x0102);
    EXPECT_TRUE(file.InternTriggered());
    EXPECT_EQ(file.TimeOfSet(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(file.TRIndex(), 0x12345678);
    EXPECT_EQ(file.PreTriggerSamples(), -2);
    EXPECT_FLOAT_EQ(file.VScaleFactor(), 0.00152587890625f);
    EXPECT_FLOAT_EQ(file.ThresholdNeg(), -11 * 0.00152587890625f);
    EXPECT_EQ(ReadSamples(file, 1, 2), (std::vector<int16_t>{16, -16}));
}

} // namespace
} // namespace korvex
