// The demo's driver run as a program: Sortex's window on a classifier and a
// TRA file, both chosen, Start, and the status text of the end as its last
// line; the outputs beside the TRA file.

#include "tests/support/classifier/sortex_sample.h"
#include "tests/support/test_env.h"
#include "tests/support/tra/tool_run.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

namespace korvex {
namespace {

test::TToolRun Drive(const QStringList& Arguments) {
    return test::RunTool(QStringLiteral(SORTEX_DRIVE_PATH), Arguments);
}

TEST(SortexDrive, ClassifiesTheFileAndEndsWithTheDoneText) {
    const QString dir = test::FreshDir();
    const QString scf = dir + QStringLiteral("/tones.scf");
    const QString tra = dir + QStringLiteral("/tones.tra");
    ASSERT_TRUE(test::WriteScf(scf, test::SortexSampleScf()));
    ASSERT_TRUE(test::WriteTraFixture(tra, test::SortexSampleTra(10)));
    const QString shot = dir + QStringLiteral("/window.png");

    const test::TToolRun run = Drive({scf, tra, QStringLiteral("--screenshot=") + shot});
    ASSERT_EQ(run.Exit, 0) << run.Lines.join(QLatin1Char('\n')).toStdString()
                           << run.Error.toStdString();
    ASSERT_FALSE(run.Lines.isEmpty());
    EXPECT_EQ(run.Lines.last(), QStringLiteral("Done. Click on \"Show Report File\" for results."));
    EXPECT_TRUE(
        run.Lines.contains(QStringLiteral("report file: ") + dir + QStringLiteral("/tones.txt")));
    for (const char* extension : {".txt", ".txs", ".trf"})
        EXPECT_TRUE(QFileInfo(dir + QStringLiteral("/tones") + QLatin1String(extension)).isFile())
            << extension;
    EXPECT_TRUE(QFileInfo(shot).size() > 0);
    QFile report(dir + QStringLiteral("/tones.txt"));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QByteArray content = report.readAll();
    EXPECT_TRUE(content.contains("    Hits in class # 1:      5 50.0% (Low tone)\r\n"));
    EXPECT_TRUE(content.contains("    Hits in class # 2:      5 50.0% (High tone)\r\n"));
}

// Another recording copied over the TRA file once Start is pressed: exit
// status 1, the text that names the outputs incomplete as the last line.
TEST(SortexDrive, AFileWrittenOverDuringTheRunEndsWithoutSuccess) {
    const QString dir = test::FreshDir();
    const QString scf = dir + QStringLiteral("/tones.scf");
    const QString tra = dir + QStringLiteral("/tones.tra");
    const QString other = dir + QStringLiteral("/other.tra");
    ASSERT_TRUE(test::WriteScf(scf, test::SortexSampleScf()));
    ASSERT_TRUE(test::WriteTraFixture(tra, test::SortexSampleRecording(3000, false)));
    ASSERT_TRUE(test::WriteTraFixture(other, test::SortexSampleRecording(3002, true)));
    const test::TToolRun run = Drive({scf, tra, QStringLiteral("--write-over=") + other});
    EXPECT_EQ(run.Exit, 1) << run.Error.toStdString();
    ASSERT_FALSE(run.Lines.isEmpty());
    EXPECT_EQ(run.Lines.last(),
              QStringLiteral("The file '%1' was changed while it was read: the outputs "
                             "'%2/tones.stopped.txt', '%2/tones.stopped.txs' and "
                             "'%2/tones.stopped.trf' are incomplete.")
                  .arg(tra, dir));
}

// The recording cut short after a whole run: exit status 1, the read error as
// the last line, the whole outputs byte for byte and the partial ones beside
// them under their stopped names.
TEST(SortexDrive, ARecordingCutShortEndsWithoutSuccessAndKeepsTheWholeOutputs) {
    const QString dir = test::FreshDir();
    const QString scf = dir + QStringLiteral("/tones.scf");
    const QString tra = dir + QStringLiteral("/tones.tra");
    const test::TTraFixture fixture = test::SortexSampleTra(60);
    ASSERT_TRUE(test::WriteScf(scf, test::SortexSampleScf()));
    ASSERT_TRUE(test::WriteTraFixture(tra, fixture));
    ASSERT_EQ(Drive({scf, tra}).Exit, 0);
    QStringList outputs, stopped;
    std::vector<QByteArray> whole;
    for (const char* extension : {".txt", ".txs", ".trf"}) {
        outputs << dir + QStringLiteral("/tones") + QLatin1String(extension);
        stopped << dir + QStringLiteral("/tones.stopped") + QLatin1String(extension);
        whole.push_back(test::ReadFileBytes(outputs.last()));
    }
    ASSERT_TRUE(QFile(tra).resize(test::TraSetPosition(fixture, 61) * 14 / 16));
    const test::TToolRun run = Drive({scf, tra});
    EXPECT_EQ(run.Exit, 1) << run.Error.toStdString();
    ASSERT_FALSE(run.Lines.isEmpty());
    EXPECT_TRUE(run.Lines.last().startsWith(QStringLiteral("Error reading file ") + tra +
                                            QStringLiteral(" at set ")))
        << run.Lines.last().toStdString();
    for (qsizetype i = 0; i < outputs.size(); ++i) {
        EXPECT_EQ(test::ReadFileBytes(outputs[i]), whole[size_t(i)]) << outputs[i].toStdString();
        EXPECT_TRUE(QFileInfo(stopped[i]).isFile()) << stopped[i].toStdString();
    }
    EXPECT_TRUE(
        test::ReadFileBytes(stopped[0]).endsWith(": " + run.Lines.last().toLatin1() + "\r\n"));
}

TEST(SortexDrive, AFileThatIsNoClassifierEndsWithoutSuccess) {
    const QString dir = test::FreshDir();
    const QString tra = dir + QStringLiteral("/tones.tra");
    ASSERT_TRUE(test::WriteTraFixture(tra, test::SortexSampleTra(2)));
    const test::TToolRun run = Drive({tra, tra});
    EXPECT_EQ(run.Exit, 1);
    EXPECT_TRUE(run.Lines.contains(QStringLiteral("box: ") + tra +
                                   QStringLiteral(" is no valid Korvex Classifier File. -> OK")));
    ASSERT_FALSE(run.Lines.isEmpty());
    EXPECT_EQ(run.Lines.last(), QStringLiteral("Select Classifier file."));
    EXPECT_EQ(Drive({tra}).Exit, 2);
}

} // namespace
} // namespace korvex
