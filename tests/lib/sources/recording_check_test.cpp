// A PRI source whose file changes while a pass reads it (not online): another
// recording written over it in place without cutting it, found at the next
// page read or at the end of the pass, ends the pass with prErrorBreak and
// hands on no set of the other recording; a file that merely grows is read as
// it was opened. Both hardware generations; the test steps the source itself
// and changes the file between two steps.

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

INSTANTIATE_TEST_SUITE_P(Hardware, RecordingCheck, ::testing::Values(uint8_t(0), uint8_t(1)),
                         [](const ::testing::TestParamInfo<uint8_t>& AInfo) {
                             return AInfo.param == 1 ? std::string("Newer") : std::string("Older");
                         });

} // namespace
} // namespace korvex
