#include "tests/support/pri/pri_fixture_writer.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace korvex {
namespace {

struct TToolRun {
    int exitCode = -1;
    QStringList lines;
    QString err;
};

TToolRun RunTool(const QStringList& args) {
    QProcess p;
    p.start(PRISOURCE_PATH, args);
    TToolRun r;
    if (!p.waitForFinished(120000))
        return r;
    r.exitCode = p.exitCode();
    r.lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // The values come padded as the display format gives them.
    for (QString& line : r.lines) {
        QStringList fields = line.split('\t');
        for (QString& f : fields)
            f = f.trimmed();
        line = fields.join('\t');
    }
    r.err = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return r;
}

TEST(PriSourceTool, PrintsEveryDeliveredSetAndTheResult) {
    const QString path = test::FreshDir() + "/tool.pri";
    test::TPriFixtureWriter w(path);
    w.Parametric(1, 1000, 5, 6);
    test::TPriHitFields f;
    f.Amplitude = 60;
    w.Hit(2, 2000, 0, f);
    w.Label("mark");
    ASSERT_TRUE(w.Finish());

    const TToolRun r = RunTool({path, "CHAN", "PCTD"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_EQ(r.lines.size(), 4);
    EXPECT_EQ(r.lines[0], "2\tparametric\t-\t5");
    EXPECT_EQ(r.lines[1].section('\t', 0, 2), "3\thit\t2");
    EXPECT_EQ(r.lines[2].section('\t', 0, 2), "4\tlabel\t-");
    EXPECT_EQ(r.lines[3], "result\tprEndOfData");

    const TToolRun d = RunTool({path});
    ASSERT_EQ(d.exitCode, 0);
    ASSERT_EQ(d.lines.size(), 4);
    EXPECT_EQ(d.lines[1].split('\t').size(), 2 + 7); // the seven default attributes
}

TEST(PriSourceTool, AFileThatCannotBeOpenedGivesStatus1AndTheMessage) {
    const QString missing = test::FreshDir() + "/missing.pri";
    const TToolRun r = RunTool({missing});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, missing + " not found.");
    EXPECT_TRUE(r.lines.isEmpty());
}

} // namespace
} // namespace korvex
