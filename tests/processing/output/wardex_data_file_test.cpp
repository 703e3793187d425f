// The data line of the converter's data file, the header texts it refuses and
// the state of a file being written.

#include "processing/output/wardex_data_file.h"

#include "lib/files/file.h"
#include "tests/support/other_user.h"
#include "tests/support/planted_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

namespace korvex {
namespace {

TWARDEXSet Record(uint64_t Time, uint32_t Channel, uint64_t Energy, int32_t Amplitude) {
    TWARDEXSet set;
    set.Time = Time;
    set.Channel = Channel;
    set.Duration = 250;
    set.SigStren = Energy;
    set.Amplitude = Amplitude;
    return set;
}

TEST(WardexDataLine, Columns) {
    const struct {
        const char* Name;
        TWARDEXSet Set;
        int32_t FileNo;
        float Factor;
        const char* Line;
    } rows[] = {
        {"plain", Record(1234, 3, 77, 60), 1, 1.0f, "1234,3,250,77,60"},
        // round(5 / 2) and round(7 / 2): halves go to the even neighbour.
        {"energy 5 at 2 EU/nVs", Record(1, 1, 5, 40), 1, 2.0f, "1,1,250,2,40"},
        {"energy 7 at 2 EU/nVs", Record(1, 1, 7, 40), 1, 2.0f, "1,1,250,4,40"},
        // Energies of the older generation pass 2^32; never wrapped.
        {"energy above 2^32", Record(9, 2, 732423585792ULL, 69), 1, 1.0f,
         "9,2,250,732423585792,69"},
        {"energy above 2^32 at 0.5 EU/nVs", Record(9, 2, 4294967297ULL, 69), 1, 0.5f,
         "9,2,250,8589934594,69"},
        // A high-gain channel of the newer generation reads below 0 dB.
        {"amplitude below 0 dB", Record(9, 2, 10, -3), 1, 1.0f, "9,2,250,10,-3"},
        // Channel 50 in the second block of 48 is channel 2.
        {"second block", Record(9, 50, 10, 50), 2, 1.0f, "9,2,250,10,50"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(TWardexDataFile::DataLine(row.Set, row.FileNo, 48, row.Factor),
                  QByteArray(row.Line));
    }
}

TEST(WardexDataLine, RoundingHoldsValuesInTheirColumn) {
    uint32_t u = 0;
    EXPECT_TRUE(RoundToU32(2.5, u));
    EXPECT_EQ(u, 2u);
    EXPECT_TRUE(RoundToU32(-4, u));
    EXPECT_EQ(u, 0u);
    EXPECT_TRUE(RoundToU32(1e12, u));
    EXPECT_EQ(u, UINT32_MAX);
    EXPECT_FALSE(RoundToU32(std::numeric_limits<double>::quiet_NaN(), u));
    uint64_t e = 0;
    EXPECT_TRUE(RoundToU64(5e15, e));
    EXPECT_EQ(e, 5000000000000000ULL);
    EXPECT_FALSE(RoundToU64(std::numeric_limits<double>::infinity(), e));
    int32_t a = 0;
    EXPECT_TRUE(RoundToI32(-3.5, a));
    EXPECT_EQ(a, -4);
}

TEST(WardexHeaderTexts, LineBreaksAndQuotesAreRefused) {
    const struct {
        const char* Name;
        QString Title;
        bool Refused;
    } rows[] = {{"plain", "Tank 7", false},
                {"umlaut", "Druckprüfung", false},
                {"double quote", "Tank \"7\"", true},
                {"line feed", "Tank\n7", true},
                {"carriage return", "Tank\r7", true},
                {"line separator", QStringLiteral("Tank\u20287"), true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        TWardexConvInfo info;
        info.TestTitle = row.Title;
        EXPECT_EQ(!CheckHeaderTexts(info).isEmpty(), row.Refused);
    }
}

// A conversion in blocks of 48 channels, energy as it is.
TWardexConvInfo Info48() {
    TWardexConvInfo info;
    info.SplitChannel = 48;
    info.EnergyFactor = 1;
    return info;
}

// One state tells a sound file, a refused value (the file is ended and
// patched after the lines before it) and a failed creation.
TEST(WardexDataFileState, RefusedValueAndFailedCreationAreTold) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const TWardexConvInfo info = Info48();
    TWardexDataFile writer;
    writer.StartConversion(info);
    const QString name = dir.filePath(QStringLiteral("late.dat"));
    ASSERT_TRUE(writer.CreateFile(name));
    ASSERT_TRUE(writer.WriteHeader(info));
    writer.WriteDataSet(Record(1000, 1, 10, 50));
    EXPECT_EQ(writer.State(), TWardexFileState::Sound);
    EXPECT_FALSE(writer.Failed());

    writer.WriteDataSet(Record(uint64_t(TWardexDataFile::HeaderFieldMax) + 1, 1, 10, 50));
    EXPECT_EQ(writer.State(), TWardexFileState::Refused);
    EXPECT_TRUE(writer.Failed());
    EXPECT_TRUE(writer.Refused());
    EXPECT_FALSE(writer.WriteFailed());
    EXPECT_TRUE(writer.ErrorText().contains(QStringLiteral("too large for the header")));
    writer.WriteDataSet(Record(2000, 1, 10, 50)); // nothing more is written
    EXPECT_TRUE(writer.WriteEnd());
    EXPECT_TRUE(writer.PatchHeader(name));
    EXPECT_EQ(writer.HitCounter(), 1u);
    EXPECT_EQ(writer.State(), TWardexFileState::Refused);

    ASSERT_FALSE(writer.CreateFile(dir.filePath(QStringLiteral("missing/next.dat"))));
    EXPECT_EQ(writer.State(), TWardexFileState::WriteFailed);
    EXPECT_TRUE(writer.Failed());
    EXPECT_FALSE(writer.Refused());
    EXPECT_TRUE(writer.ErrorText().startsWith(QStringLiteral("Can't open File '")));
    EXPECT_FALSE(writer.WriteEnd());

    writer.StartConversion(info);
    EXPECT_EQ(writer.State(), TWardexFileState::Sound);
    EXPECT_TRUE(writer.ErrorText().isEmpty());
}

// Somebody who may write the folder puts a link to another file under the
// data file's name while it is written: the finished file takes the name in
// place of the link, which is never followed.
TEST(WardexDataFileState, ALinkPutUnderTheNameIsReplacedNotFollowed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const TWardexConvInfo info = Info48();
    TWardexDataFile writer;
    writer.StartConversion(info);
    const QString name = dir.filePath(QStringLiteral("run.dat"));
    const QString important = dir.filePath(QStringLiteral("important.txt"));
    {
        QFile other(important);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write(QByteArray(64, 'i'));
    }
    ASSERT_TRUE(writer.CreateFile(name));
    ASSERT_TRUE(writer.WriteHeader(info));
    writer.WriteDataSet(Record(1000, 1, 10, 50));
    ASSERT_TRUE(writer.WriteEnd());
    ASSERT_TRUE(QFile::link(important, name));
    EXPECT_TRUE(writer.PatchHeader(name));
    EXPECT_TRUE(writer.Place(true)) << qPrintable(writer.ErrorText());
    EXPECT_FALSE(QFileInfo(name).isSymLink());
    QFile written(name);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = written.readAll().split('\n');
    ASSERT_GT(lines.size(), 1);
    EXPECT_EQ(lines[1], QByteArray("        1,\"T\"\r"));
    QFile other(important);
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), QByteArray(64, 'i'));
}

// Another user plants a file everybody may write under the data file's name
// in a shared folder and holds it open as a program of the suite would: the
// converter refuses it with the reason and never writes into it.
TEST(WardexDataFileState, AFileThatAnotherUserHoldsIsNeverWritten) {
    if (!test::CanChangeUser())
        GTEST_SKIP() << "a second user needs root";
    const test::TSharedFolder shared;
    ASSERT_FALSE(shared.Path().isEmpty());
    const QString name = shared.Path() + QStringLiteral("/run.dat");
    const auto holder = test::PlantHeldFile(test::kSecondUser, name, "theirs");
    ASSERT_TRUE(holder->Ready());

    const TWardexConvInfo info = Info48();
    TWardexDataFile writer;
    writer.StartConversion(info);
    EXPECT_FALSE(writer.CreateFile(name));
    EXPECT_EQ(writer.State(), TWardexFileState::WriteFailed);
    EXPECT_EQ(writer.ErrorText(),
              QStringLiteral("Can't open File '") + name + QStringLiteral("': Permission denied."));
    QFile planted(name);
    ASSERT_TRUE(planted.open(QIODevice::ReadOnly));
    EXPECT_EQ(planted.readAll(), QByteArray("theirs"));
    EXPECT_EQ(holder->Release(), 0);
}

} // namespace
} // namespace korvex
