// Two hand-checked one-page files pin the byte offsets: the fixture writer must
// produce them byte for byte, and the reader must read the values noted in them.

#include "lib/pri/file/primary_file_set.h"
#include "tests/lib/pri/file/pri_test_util.h"
#include "tests/support/pri/pri_fixture_writer.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace korvex;
using namespace korvex::test;

namespace {

constexpr int64_t H(int64_t high, uint32_t lowMid) {
    return (high << 32) | lowMid;
}

QString Expand(const QString& name, const QString& dir) {
    const QString out = dir + "/" + name + ".pri";
    QString error;
    EXPECT_TRUE(WriteHexFixture(QStringLiteral(KORVEX_SOURCE_DIR "/tests/lib/pri/file/fixtures/") +
                                    name + ".hex",
                                out, &error))
        << error.toStdString();
    return out;
}

QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteTov3(const QString& path) {
    TPriFixtureOptions o;
    o.FileTag = 0x12345678;
    o.StartTime = H(2, 0x00001000);
    o.ParUpdNo = 1;
    o.StartPCTD = 5;
    o.StartPCTA = 6;
    TPriFixtureWriter w(path, o);
    w.Parametric(0, H(2, 0x00010000), 7, 8);
    TPriHitFields f;
    f.Amplitude = 0x50;
    f.Duration = 0x100;
    f.Energy = 0x1234;
    f.Counts = 9;
    w.Hit(3, H(2, 0x00010200), 0x00010005, f);
    w.Status(2, H(2, 0x00010300));
    w.Label("Start", TPriDate{2024, 3, 15, 10, 20, 30});
    w.Attention(4);
    w.Dummy();
    ASSERT_TRUE(w.Finish());
}

void WriteKrym4(const QString& path) {
    TPriFixtureOptions o;
    o.Hardware = 1;
    o.FileTag = 0xCAFE0001;
    o.StartTime = H(5, 0xFFF00000);
    o.Counters16Only = true;
    TPriFixtureWriter w(path, o);
    w.OverrideBackLink(0, 0, 7);
    w.Hit(1, H(5, 0xFFF50000));
    w.Hit(2, H(6, 0x00010000));
    w.Parametric(0, H(9, 0x80000000), 0x0102, 0x0304);
    w.Hit(3, H(9, 0xFFFF0000));
    w.Hit(4, H(10, 0x70000000));
    w.Unknown(0x22, 9);
    w.Unknown(7, 0);
    ASSERT_TRUE(w.Finish());
}

} // namespace

TEST(PriHexFixtures, WriterReproducesThemByteForByte) {
    const QString dir = FreshDir();
    struct TRow {
        const char* Name;
        void (*Write)(const QString&);
    };
    for (const TRow& row : {TRow{"tov3_one_page", WriteTov3}, TRow{"krym4_one_page", WriteKrym4}}) {
        SCOPED_TRACE(row.Name);
        const QByteArray expected = Bytes(Expand(row.Name, dir));
        ASSERT_EQ(expected.size(), 28672);
        const QString written = dir + "/written.pri";
        row.Write(written);
        const QByteArray actual = Bytes(written);
        ASSERT_EQ(actual.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i)
            ASSERT_EQ(uint8_t(actual[i]), uint8_t(expected[i])) << "at byte " << i;
    }
}

TEST(PriHexFixtures, ReaderReadsTheOlderGeneration) {
    TPrimaryFileSet file(Expand("tov3_one_page", FreshDir()));
    ASSERT_TRUE(file.OpenFileRead());
    const TPrimaryFileHeader& h = file.Header();
    EXPECT_EQ(h.Format, 3);
    EXPECT_EQ(h.Hardware, 0);
    EXPECT_EQ(h.FileTag, 0x12345678u);
    EXPECT_EQ(h.LastSetWordIndex, 113);
    EXPECT_EQ(h.LastLabel, 1);
    EXPECT_EQ(h.LastPCTD, 7);
    EXPECT_EQ(h.LastPCTA, 8);
    EXPECT_EQ(h.ParUpdNo, 1);
    EXPECT_EQ(file.LastTRIndex(), 0x00010005);
    EXPECT_EQ(file.GetTimeFromHeader(), H(2, 0x00010300));
    EXPECT_EQ(file.SetsOnFile(), 8);
    EXPECT_EQ(file.SampleRate(), 5000000u);

    struct TRow {
        TPrimarySets Kind;
        int64_t Time;
    };
    const TRow sets[] = {
        {dsDirectory, H(2, 0x00001000)}, {dsParametric, H(2, 0x00010000)},
        {dsHit, H(2, 0x00010200)},       {dsStatus, H(2, 0x00010300)},
        {dsLabel, H(2, 0x00010300)},     {dsDateTime, H(2, 0x00010300)},
        {dsAttention, H(2, 0x00010300)}, {dsDummy, H(2, 0x00010300)},
    };
    TAnySet set;
    for (int n = 1; n <= 8; ++n) {
        ASSERT_TRUE(n == 1 ? file.ResetRead() : file.GetNextSet(set)) << n;
        if (n == 1) {
            ASSERT_TRUE(file.GetSet(1, set));
        }
        EXPECT_EQ(file.GetTypeOfSet(set), sets[n - 1].Kind) << n;
        EXPECT_EQ(file.GetTimeFromSet(set), sets[n - 1].Time) << n;
    }
    EXPECT_FALSE(file.GetNextSet(set));

    ASSERT_TRUE(file.GetSet(1, set));
    const TDirectorySet dir(set);
    EXPECT_EQ(dir.LastPCTD(), 5);
    EXPECT_EQ(dir.LastPCTA(), 6);
    EXPECT_EQ(dir.ParUpdNo(), 1);
    EXPECT_EQ(file.GetTRIndexFromDirectory(), 0);

    ASSERT_TRUE(file.GetSet(2, set));
    EXPECT_EQ(TParametricSet(set).PCTD(), 7);
    EXPECT_EQ(TParametricSet(set).PCTA(), 8);
    ASSERT_TRUE(file.GetSet(3, set));
    const THitSet hit(set);
    EXPECT_EQ(hit.Channel(), 3);
    EXPECT_EQ(hit.Amplitude(), 0x50);
    EXPECT_EQ(hit.Duration(), 0x100);
    EXPECT_EQ(hit.Energy(), 0x1234);
    EXPECT_EQ(hit.Counts(), 9);
    EXPECT_EQ(hit.TRIndexLo(), 5);
    ASSERT_TRUE(file.GetSet(5, set));
    EXPECT_EQ(TLabelSet(set).LabelNo(), 1);
    EXPECT_EQ(TLabelSet(set).LabelText(), "Start");
    ASSERT_TRUE(file.GetSet(6, set));
    const TDateTimeSet dt(set);
    EXPECT_EQ(dt.Year(), 2024);
    EXPECT_EQ(dt.Month(), 3);
    EXPECT_EQ(dt.Day(), 15);
    EXPECT_EQ(dt.Hour(), 10);
    EXPECT_EQ(dt.Min(), 20);
    EXPECT_EQ(dt.Sec(), 30);
    ASSERT_TRUE(file.GetSet(7, set));
    EXPECT_EQ(set.Channel(), 4);

    ASSERT_TRUE(file.CreateLabelList());
    ASSERT_EQ(file.LabelCount(), 2);
    const TPRILabel* label = file.Labels(2);
    EXPECT_EQ(label->Number(), 1);
    EXPECT_EQ(label->DataSetNo(), 5);
    EXPECT_EQ(label->TimeMarker(), H(2, 0x00010300));
    EXPECT_TRUE(label->PRITimeSync().Valid);
    EXPECT_EQ(label->PRITimeSync().DateTime, rtl::EncodeDateTime(2024, 3, 15, 10, 20, 30, 0));
    EXPECT_EQ(label->PRITimeSync().PRITime.Time, H(2, 0x00010300));
}

TEST(PriHexFixtures, ReaderReadsTheNewerGenerationFromAnOlderWriter) {
    TPrimaryFileSet file(Expand("krym4_one_page", FreshDir()));
    ASSERT_TRUE(file.OpenFileRead());
    EXPECT_EQ(file.Header().Hardware, 1);
    EXPECT_EQ(file.SampleRate(), 10000000u);
    EXPECT_EQ(file.Header().FileTag, 0xCAFE0001u);
    EXPECT_EQ(file.Header().DataPages, 1u) << "taken from the 16-bit copy";
    EXPECT_EQ(file.MaxSetsOnFile(), 256);
    EXPECT_EQ(file.SetsOnFile(), 8);

    const struct {
        TPrimarySets Kind;
        int64_t Time;
        uint8_t Channel;
    } sets[] = {
        {dsDirectory, H(5, 0xFFF00000), 0},
        {dsHit, H(5, 0xFFF50000), 1},
        {dsHit, H(6, 0x00010000), 2},
        {dsParametric, H(9, 0x80000000), 0},
        {dsHit, H(9, 0xFFFF0000), 3},
        {dsHit, H(10, 0x70000000), 4},
        {dsUnknown, 0, 0x22},
        {dsUnknown, 0, 7},
    };
    TAnySet set;
    ASSERT_TRUE(file.GetSet(1, set));
    EXPECT_EQ(TDirectorySet(set).LastLabelPage(), 7u) << "32-bit field taken from the copy";
    for (int n = 1; n <= 8; ++n) {
        if (n > 1) {
            ASSERT_TRUE(file.GetNextSet(set)) << n;
        }
        EXPECT_EQ(file.GetTypeOfSet(set), sets[n - 1].Kind) << n;
        EXPECT_EQ(file.GetTimeFromSet(set), sets[n - 1].Time) << n;
        EXPECT_EQ(set.Channel(), sets[n - 1].Channel) << n;
    }
    EXPECT_EQ(file.GetTimeStringFromSet(set), "  0 00:00:00   0.0000");
    ASSERT_TRUE(file.GetSet(6, set));
    // 10 × 2^32 + 0x70000000 = 44,828,721,152 ticks of 0.1 µs = 4482.8721152 s
    EXPECT_EQ(file.GetTimeStringFromSet(set), "  0 01:14:42 872.1152");
}
