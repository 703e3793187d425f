// A PRI source whose file changes while a pass reads it (not online): another
// recording written over it in place without cutting it, found at the next
// page read or at the end of the pass, ends the pass with prErrorBreak and
// hands on no set of the other recording; a file that merely grows is read as
// it was opened, and its end says that the header counts more now. Both
// hardware generations; the test steps the source itself and changes the file
// between two steps.

#include "lib/sources/data_source_aet3.h"
#include "tests/lib/sources/source_test_util.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QFile>

namespace korvex {
namespace {

// A recording: a parametric set, then ASets hits on the channels 1 to
// AChannels in turn, AStep ticks apart, with the tag ATag. Two recordings with
// the same tag and step begin alike (the same header and first data set), and
// differ from the hit on channel AChannels + 1 on when their channels differ.
bool WriteRecording(const QString& APath, uint8_t AHardware, int ASets, int AChannels,
                    uint32_t ATag, int64_t AStep,
                    std::vector<test::TPriManifestEntry>* AManifest = nullptr) {
    test::TPriFixtureOptions options;
    options.Hardware = AHardware;
    options.FileTag = ATag;
    test::TPriFixtureWriter writer(APath, options);
    writer.Parametric(1, 100, 10, 0);
    for (int i = 0; i < ASets; ++i)
        writer.Hit(uint8_t(1 + i % AChannels), 1000 + int64_t(i) * AStep);
    if (!writer.Finish())
        return false;
    if (AManifest)
        *AManifest = writer.Manifest();
    return true;
}

class RecordingCheck : public ::testing::TestWithParam<uint8_t> {};

TEST_P(RecordingCheck, AFileWrittenOverWhileAPassReadsItEndsThePassIncomplete) {
    enum class TChange { AnotherTag, SameBeginning, Grown };
    struct TRow {
        const char* Name;
        TChange Change;
        int Sets;     // of the recording opened
        int StepSets; // stepped before the change
    };
    const TRow rows[] = {
        {"another tag, pages still to read", TChange::AnotherTag, 20000, 300},
        {"the same beginning, pages still to read", TChange::SameBeginning, 20000, 300},
        {"the same beginning, inside the last page", TChange::SameBeginning, 200, 100},
        {"another tag, inside the last page", TChange::AnotherTag, 200, 100},
        {"grown, pages still to read", TChange::Grown, 20000, 300},
        {"grown inside the last page", TChange::Grown, 200, 100},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const QString dir = test::FreshDir();
        const QString path = dir + QStringLiteral("/run.pri");
        const QString other = dir + QStringLiteral("/other.pri");
        std::vector<test::TPriManifestEntry> manifest;
        ASSERT_TRUE(WriteRecording(path, GetParam(), row.Sets, 4, 7, 1000, &manifest));
        switch (row.Change) {
        case TChange::AnotherTag:
            ASSERT_TRUE(WriteRecording(other, GetParam(), row.Sets + 500, 4, 8, 700));
            break;
        case TChange::SameBeginning:
            ASSERT_TRUE(WriteRecording(other, GetParam(), row.Sets + 500, 5, 7, 1000));
            break;
        case TChange::Grown:
            ASSERT_TRUE(WriteRecording(other, GetParam(), row.Sets + 500, 4, 7, 1000));
            break;
        }
        test::TOpenedSource s(path);
        ASSERT_TRUE(s);
        const QStringList old = test::ExpectedDeliveries(manifest);
        ASSERT_EQ(s.Source->DoNextEx(row.StepSets, pmRun, 0), prMoreData);
        const qsizetype before = test::Deliveries(*s.Sink).size();
        const int32_t countedThen = s.Source->SetsOnFile();
        // The grown file is the old one with more sets behind them.
        QFile otherFile(other);
        ASSERT_TRUE(otherFile.open(QIODevice::ReadOnly));
        ASSERT_TRUE(test::WriteOverInPlace(path, otherFile.readAll()));
        const TProcessResult end = s.Run(97);
        const QStringList delivered = test::Deliveries(*s.Sink);
        if (row.Change == TChange::Grown) {
            EXPECT_EQ(end, prEndOfData);
            EXPECT_FALSE(s.Source->RecordingChanged());
            EXPECT_EQ(delivered, old);
            // The pass read the sets that the header counted then, and says
            // that the header counts more now.
            const test::TOpenedSource grown(path);
            ASSERT_TRUE(grown);
            EXPECT_GT(grown.Source->SetsOnFile(), countedThen);
            EXPECT_EQ(s.Source->UncountedSets().toStdString(),
                      QStringLiteral("The header of the file '%1' changed while it was read: it "
                                     "counted %2 sets, and counts %3 now.")
                          .arg(path)
                          .arg(countedThen)
                          .arg(grown.Source->SetsOnFile())
                          .toStdString());
            continue;
        }
        EXPECT_EQ(end, prErrorBreak);
        EXPECT_TRUE(s.Source->RecordingChanged());
        EXPECT_EQ(s.Source->ReadError().toStdString(),
                  ("The file '" + path +
                   "' was changed while it was read: the output is "
                   "incomplete.")
                      .toStdString());
        // The sets of the page in hand at the change are the recording's; the
        // other recording's are never handed on.
        ASSERT_GE(delivered.size(), before);
        ASSERT_LE(delivered.size(), old.size());
        EXPECT_EQ(delivered, old.mid(0, delivered.size()));
        if (row.Sets == 200) {
            EXPECT_EQ(delivered, old);
        } else {
            EXPECT_LT(delivered.size(), old.size());
        }
        // Every later pass over the file ends so too, before a set is handed on.
        s.Sink->Clear();
        ASSERT_TRUE(s.Source->Reset());
        EXPECT_EQ(s.Source->DoNextEx(10, pmRun, 0), prErrorBreak);
        EXPECT_TRUE(s.Sink->Sets().empty());
        // Opened again, the file is the recording it holds now.
        test::TOpenedSource again(path);
        ASSERT_TRUE(again);
        EXPECT_EQ(again.Run(), prEndOfData);
        EXPECT_FALSE(again.Source->RecordingChanged());
    }
}

// A file that holds more sets than its header counts (the pages written
// before the header) is read as the header has it, and the end of the pass
// says so; zeros or a fill behind the count (a hole, a preallocated file) are
// no sets. The sets behind the count are looked at inside a page and at a
// page edge, where the next page's directory and the set after it tell a
// written page from zeros.
TEST_P(RecordingCheck, AFileThatHoldsMoreSetsThanItsHeaderCountsIsSaidSoAtTheEndOfThePass) {
    struct TRow {
        const char* Name;
        int Sets;       // written, the directories included
        int Lagging;    // the header counts so many fewer
        uint32_t Zeros; // pages reserved behind the last one written
        uint8_t Fill;   // their content (0: zeros)
        bool Uncounted; // the end of the pass says so
    };
    const TRow rows[] = {
        {"header counts fewer, inside a page", 400, 100, 0, 0, true},
        {"header counts fewer by one set", 400, 1, 0, 0, true},
        {"header counts fewer, at a page edge", 600, 88, 0, 0, true},
        {"header counts fewer, at a page edge, zeros behind", 600, 88, 3, 0, true},
        {"header counts every set, zeros behind inside a page", 400, 0, 3, 0, false},
        {"header counts every set of two full pages, zeros behind", 512, 0, 3, 0, false},
        {"header counts every set of two full pages, a fill behind", 512, 0, 3, 0xFF, false},
        // A page whose first slot holds no directory was never written, even
        // where its second slot would read as a set.
        {"header counts every set of two full pages, a fill of ones behind", 512, 0, 3, 0x01,
         false},
        {"header counts every set, the file ends with them", 512, 0, 0, 0, false},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const QString path = test::FreshDir() + QStringLiteral("/lag.pri");
        test::TPriFixtureOptions options;
        options.Hardware = GetParam();
        options.LaggingSets = row.Lagging;
        options.ReservedFill = row.Fill;
        std::vector<test::TPriManifestEntry> manifest;
        {
            test::TPriFixtureWriter writer(path, options);
            writer.ReservedPages(row.Zeros);
            writer.Parametric(1, 100, 10, 0);
            while (writer.SetsWritten() < row.Sets)
                writer.Hit(uint8_t(1 + writer.SetsWritten() % 4), 1000 + writer.SetsWritten() * 10);
            ASSERT_TRUE(writer.Finish());
            manifest = writer.Manifest();
        }
        const int counted = row.Sets - row.Lagging;
        test::TOpenedSource s(path);
        ASSERT_TRUE(s);
        ASSERT_EQ(s.Source->SetsOnFile(), counted);
        EXPECT_EQ(s.Run(97), prEndOfData);
        EXPECT_FALSE(s.Source->RecordingChanged());
        EXPECT_EQ(s.Source->LastSetNo(), counted);
        // The sets that the header counts, and no other.
        QStringList expected = test::ExpectedDeliveries(manifest);
        while (!expected.isEmpty() && expected.last().section(' ', 0, 0).toInt() > counted)
            expected.removeLast();
        EXPECT_EQ(test::Deliveries(*s.Sink), expected);
        EXPECT_EQ(s.Source->UncountedSets().toStdString(),
                  (row.Uncounted
                       ? QStringLiteral("The file '%1' holds more sets than its header counts: "
                                        "set %2 is written behind the %3 sets that it counts.")
                             .arg(path)
                             .arg(counted + 1)
                             .arg(counted)
                       : QString())
                      .toStdString());
        // The next pass asks again.
        ASSERT_TRUE(s.Source->Reset());
        EXPECT_TRUE(s.Source->UncountedSets().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Hardware, RecordingCheck, ::testing::Values(uint8_t(0), uint8_t(1)),
                         [](const ::testing::TestParamInfo<uint8_t>& AInfo) {
                             return AInfo.param == 1 ? std::string("Newer") : std::string("Older");
                         });

} // namespace
} // namespace korvex
