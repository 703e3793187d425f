// The largest channel report the suite writes, through the demo's driver: a
// page for every logical channel, read back by the driver as a user's reader
// would read it.

#include "platform/wordproc/docx_package.h"
#include "tests/support/test_env.h"
#include "tests/support/tra/tool_run.h"
#include "tests/support/verifyconfig/channel_verification.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>

namespace korvex {
namespace {

// The logical AE channels 1 to 255; the configuration lists 256 channels,
// the last outside the logical channels, so it gets no page.
constexpr int LogicalChannels = 255;
constexpr int ConfiguredChannels = 256;
constexpr int PicturesPerPage = 11;
constexpr int DriverLimitMs = 600000;

TEST(QuorrelDriveLarge, AReportOfEveryChannelIsReadBackWithItsPicturesOnly) {
    const QString dir = test::FreshDir();
    const QString pri = dir + "/all.pri";
    const QString config = dir + "/all.docx";
    // The first and the last channel play every test; the others tests 1
    // and 2 only, so that their pages show the "n/a" picture for the diagrams
    // of the tests not run: as many pictures, drawn in far less time.
    std::vector<test::TChannelRunOptions> options(LogicalChannels);
    for (size_t i = 1; i + 1 < options.size(); ++i)
        options[i].TestsPlayed = 2;
    ASSERT_TRUE(test::WriteChannelsVerification(pri, config, options, ConfiguredChannels));
    // Some minutes under the sanitizers on two cores: the driver's own limit.
    const test::TToolRun run =
        test::RunTool(QStringLiteral(QUORREL_DRIVE_PATH), {pri, config}, DriverLimitMs);
    const std::string lines = run.Lines.join('\n').toStdString();
    ASSERT_EQ(run.Exit, 0) << lines << run.Error.toStdString();
    EXPECT_EQ(run.Lines.last(), "Report completed") << lines;
    EXPECT_TRUE(run.Lines.filter("the report cannot be read").isEmpty()) << lines;
    // The verdict of every page, as the driver read it from the report.
    EXPECT_EQ(run.Lines.filter(QRegularExpression("^channel \\d+: ")).size(), LogicalChannels)
        << lines;
    EXPECT_TRUE(run.Lines.contains("channel 1: All tests passed")) << lines;
    EXPECT_TRUE(run.Lines.contains("channel 255: All tests passed")) << lines;
    EXPECT_TRUE(run.Lines.filter(QRegularExpression("^channel 256")).isEmpty()) << lines;

    // Every picture in the package is one of the pages' diagrams: the
    // template's placeholders are not kept. (Counted in the package: the
    // driver has read the document.)
    const QString report = dir + "/all.plk.docx";
    ASSERT_TRUE(QFileInfo(report).isFile());
    const TDocxPackage package = TDocxPackage::FromFile(report);
    EXPECT_EQ(package.Part("word/document.xml").count("<wp:inline"),
              LogicalChannels * PicturesPerPage);
    EXPECT_EQ(package.PartNames().filter(QRegularExpression("^word/media/")).size(),
              LogicalChannels * PicturesPerPage);
    EXPECT_LE(package.PartNames().size(), TPackageLimits{}.MaxEntries);
}

} // namespace
} // namespace korvex
