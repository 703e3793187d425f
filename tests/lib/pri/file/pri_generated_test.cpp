// Generated files of both hardware generations read back against the writer's
// manifest, and the pridump tool.

#include "lib/pri/file/primary_file_set.h"
#include "tests/lib/pri/file/pri_test_util.h"
#include "tests/support/pri/pri_fixture_writer.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QProcess>

using namespace korvex;
using namespace korvex::test;

namespace {

struct TGenerated {
    uint8_t Hardware;
    int64_t Sets;
};

std::string GeneratedName(const testing::TestParamInfo<TGenerated>& info) {
    return (info.param.Hardware ? "Krym4_" : "Tov3_") + std::to_string(info.param.Sets);
}

class PriGenerated : public testing::TestWithParam<TGenerated> {};

TEST_P(PriGenerated, ReadsBackAsWritten) {
    const TGenerated g = GetParam();
    const QString path = FreshDir() + "/gen.pri";
    std::vector<TPriManifestEntry> manifest;
    std::vector<TPriManifestLabel> labels;
    TPriGenerateOptions options;
    options.Sets = g.Sets;
    options.Hardware = g.Hardware;
    options.Seed = uint32_t(g.Sets) + g.Hardware;
    ASSERT_TRUE(GeneratePriFile(path, options, &manifest, &labels));
    ASSERT_EQ(int64_t(manifest.size()), g.Sets);

    TPrimaryFileSet file(path);
    ASSERT_TRUE(file.OpenFileRead());
    EXPECT_EQ(file.SetsOnFile(), g.Sets);
    EXPECT_EQ(file.Header().Hardware, g.Hardware);
    EXPECT_EQ(file.Header().LastPage, uint32_t((g.Sets - 1) / 256));
    EXPECT_EQ(file.SampleRate(), g.Hardware ? 10000000u : 5000000u);
    EXPECT_EQ(file.GetTimeFromHeader(), manifest.back().Time);

    const QStringList expected = PriManifestSetLines(manifest);
    const QStringList actual = ReadSetLines(file, manifest);
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        ASSERT_EQ(actual[i], expected[i]) << "first difference at set " << i + 1;

    ASSERT_TRUE(file.CreateLabelList());
    EXPECT_EQ(ReadLabelLines(file), PriManifestLabelLines(labels));
}

INSTANTIATE_TEST_SUITE_P(BothGenerations, PriGenerated,
                         testing::Values(TGenerated{0, 1}, TGenerated{0, 255}, TGenerated{0, 256},
                                         TGenerated{0, 257}, TGenerated{0, 100000},
                                         TGenerated{1, 1}, TGenerated{1, 255}, TGenerated{1, 256},
                                         TGenerated{1, 257}, TGenerated{1, 100000}),
                         GeneratedName);

TEST(PriGenerated16, OlderWriterReadsLikeANewOne) {
    const QString dir = FreshDir();
    std::vector<TPriManifestEntry> manifest[2];
    QStringList lines[2];
    QStringList labelLines[2];
    for (int older = 0; older < 2; ++older) {
        TPriFixtureOptions options;
        options.Counters16Only = older == 1;
        const QString path = dir + (older ? "/old.pri" : "/new.pri");
        TPriFixtureWriter w(path, options);
        int64_t t = 0;
        for (int page = 0; page < 6; ++page) {
            w.Label(QStringLiteral("page %1").arg(page));
            while (w.CurrentPage() == uint32_t(page))
                w.Hit(1, t += 1000);
        }
        ASSERT_TRUE(w.Finish());
        manifest[older] = w.Manifest();
        EXPECT_EQ(FileU32(path, 48), older ? 0u : 6u);
        TPrimaryFileSet file(path);
        ASSERT_TRUE(file.OpenFileRead());
        EXPECT_EQ(file.Header().LastPage, 6u);
        EXPECT_EQ(file.Header().LastLabelPage, 5u);
        lines[older] = ReadSetLines(file, manifest[older]);
        ASSERT_TRUE(file.CreateLabelList());
        labelLines[older] = ReadLabelLines(file);
        EXPECT_EQ(labelLines[older], PriManifestLabelLines(w.Labels()));
    }
    EXPECT_EQ(lines[0], lines[1]);
    EXPECT_EQ(lines[1], PriManifestSetLines(manifest[1]));
    EXPECT_EQ(labelLines[0], labelLines[1]);
}

struct TRun {
    int Exit = -1;
    QStringList Out;
    QStringList Err;
};

TRun RunPridump(const QString& path) {
    QProcess p;
    p.start(QStringLiteral(PRIDUMP_PATH), {path});
    TRun run;
    if (!p.waitForFinished(120000))
        return run;
    run.Exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    run.Out = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    run.Err = QString::fromUtf8(p.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    return run;
}

} // namespace

TEST(PriDump, PrintsHeaderSetsAndLabels) {
    const QString path = FreshDir() + "/dump.pri";
    std::vector<TPriManifestEntry> manifest;
    std::vector<TPriManifestLabel> labels;
    TPriGenerateOptions options;
    options.Sets = 2000;
    options.Hardware = 1;
    options.Seed = 7;
    ASSERT_TRUE(GeneratePriFile(path, options, &manifest, &labels));
    ASSERT_GT(labels.size(), 3u);

    const TRun run = RunPridump(path);
    ASSERT_EQ(run.Exit, 0) << run.Err.join('\n').toStdString();
    EXPECT_TRUE(run.Err.isEmpty());
    QStringList expected{
        QStringLiteral("header format=3 hardware=1 lastpage=7 datapages=8 sets=2000 "
                       "filetag=%1 labels=%2")
            .arg(0x4B000000u + 7)
            .arg(labels.size() + 1)};
    expected << PriManifestSetLines(manifest) << PriManifestLabelLines(labels);
    ASSERT_EQ(run.Out.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        ASSERT_EQ(run.Out[i], expected[i]) << "line " << i + 1;
}

TEST(PriDump, LabelTextsKeepTheirLine) {
    const QString path = FreshDir() + "/labels.pri";
    TPriFixtureWriter w(path, TPriFixtureOptions{});
    w.Dummy();
    w.Label(QStringLiteral("a\tb\nc\\d\x01\re\x7F\u00e9"));
    w.Dummy();
    ASSERT_TRUE(w.Finish());
    const QString escaped = QStringLiteral("a\\tb\\nc\\\\d\\x01\\re\\x7f\u00e9");

    const TRun run = RunPridump(path);
    ASSERT_EQ(run.Exit, 0) << run.Err.join('\n').toStdString();
    // The header, four sets (the page directory first), the start-of-file entry
    // and the label.
    ASSERT_EQ(run.Out.size(), 7) << run.Out.join('\n').toStdString();
    EXPECT_EQ(run.Out[3].section('\t', 4), escaped);
    EXPECT_EQ(run.Out[6].section('\t', 4), escaped);
    QStringList expected{run.Out[0]};
    expected << PriManifestSetLines(w.Manifest()) << PriManifestLabelLines(w.Labels());
    EXPECT_EQ(run.Out, expected);
}

TEST(PriDump, FailuresGiveStatusOneAndOneLine) {
    const QString dir = FreshDir();
    struct TRow {
        const char* Name;
        std::function<QString()> Make;
        int OutLines; // lines printed before the failure
    };
    const TRow rows[] = {
        {"missing file", [&] { return dir + "/missing.pri"; }, 0},
        {"Format 2",
         [&] {
             TPriFixtureOptions o;
             o.Format = 2;
             const QString p = dir + "/format2.pri";
             TPriFixtureWriter(p, o).Finish();
             return p;
         },
         0},
        {"truncated last page",
         [&] {
             TPriFixtureOptions o;
             o.TruncateBytes = 100;
             const QString p = dir + "/cut.pri";
             TPriFixtureWriter w(p, o);
             while (w.SetsWritten() < 300)
                 w.Dummy();
             w.Finish();
             return p;
         },
         1 + 256},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const TRun run = RunPridump(row.Make());
        EXPECT_EQ(run.Exit, 1);
        EXPECT_EQ(run.Err.size(), 1);
        EXPECT_EQ(run.Out.size(), row.OutLines);
    }
}
