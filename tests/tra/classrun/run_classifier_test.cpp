// The classifier run on fixture files: the status and progress, the report
// and splitting script of an offline run, a run that a refused set ends, and a
// run that follows a growing file through the requests of the window thread.

#include "tra/classrun/run_classifier.h"

#include "lib/ui/core/main_thread.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "tests/support/classifier/sortex_sample.h"
#include "tests/support/drive/serve_worker.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/other_user.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <numeric>
#include <ostream>
#include <vector>

namespace korvex {
namespace {

TEST(TRThread, StatusAndProgress) {
    struct TRow {
        int SetNo, LastValidSet, Progress;
    };
    // 12.5 goes to the even 12; no sets count as done.
    for (const TRow& row :
         {TRow{1, 8, 12}, TRow{2, 3, 67}, TRow{3, 8, 38}, TRow{0, 0, 100}, TRow{5, 10, 50}})
        EXPECT_EQ(TTRThread::ProgressOf(row.SetNo, row.LastValidSet), row.Progress)
            << row.SetNo << " of " << row.LastValidSet;
    EXPECT_EQ(TTRThread::StatusText(1000, 1000, true).toStdString(),
              "Sets processed: 1,000 of 1,000 [waiting for data]");
    EXPECT_EQ(TTRThread::StatusText(7, 12, false).toStdString(), "Sets processed: 7 of 12");
}

QStringList ReportLines(const QString& APath) {
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.isEmpty() || bytes.endsWith("\r\n"));
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    lines.removeLast();
    // The date of the run.
    for (QString& line : lines)
        if (line.startsWith(QStringLiteral("Classification results dated: ")))
            line = QStringLiteral("Classification results dated: <date>");
    return lines;
}

// The TR indices of the set lines of a splitting script.
std::vector<int> ScriptIndices(const QStringList& AScript) {
    std::vector<int> indices;
    const qsizetype dashes = AScript.indexOf(QStringLiteral("   ") + QString(26, QLatin1Char('-')));
    for (qsizetype i = dashes + 1; dashes >= 0 && i < AScript.size() && !AScript[i].isEmpty(); ++i)
        indices.push_back(AScript[i].section(QLatin1Char(';'), 1).trimmed().toInt());
    return indices;
}

// A whole run of the classifier AScf over ATra whose report and script are
// AReport and AScript; whether it ended whole.
bool RunWhole(const QString& AScf, const QString& ATra, const QString& AReport,
              const QString& AScript) {
    TRunClassifier whole;
    if (!whole.LoadFromFile(AScf))
        return false;
    whole.TRClassifier().SetTextFile(AReport);
    whole.TRClassifier().SetSplitFile(AScript);
    whole.SetOnSetProcessed([](const TSortexResult&) { return true; });
    if (!whole.SetupThread(ATra, false))
        return false;
    whole.Start();
    whole.WaitFor();
    return whole.EndedWhole();
}

// A run on the sample files in a fresh folder, its sets and boxes recorded.
class TRunFixture {
public:
    explicit TRunFixture(const test::TTraFixture& ATra) : Folder(test::FreshDir()) {
        Scf = Folder + QStringLiteral("/tones.scf");
        Tra = Folder + QStringLiteral("/tones.tra");
        EXPECT_TRUE(test::WriteScf(Scf, test::SortexSampleScf()));
        EXPECT_TRUE(test::WriteTraFixture(Tra, ATra));
        Boxes.SetDefaultAnswer(dialogs::mrOk);
        EXPECT_TRUE(Runner.LoadFromFile(Scf));
        Runner.TRClassifier().SetTextFile(Folder + QStringLiteral("/tones.txt"));
        Runner.TRClassifier().SetSplitFile(Folder + QStringLiteral("/tones.txs"));
        Runner.SetOnSetProcessed([this](const TSortexResult& AResult) {
            std::scoped_lock lock(Mutex);
            Sets.push_back(AResult.SetNo);
            Classes.push_back(AResult.ResultClass);
            Indices.push_back(AResult.TRIndex);
            Times.push_back(AResult.TimeOfSet);
            return true;
        });
        Runner.SetOnDataStart([this] {
            ++DataStarts;
            return true;
        });
        Runner.SetOnTimeUpdate([this](float, const QString& AStatus) { Statuses << AStatus; });
        Runner.SetOnTerminate([this](QObject*) {
            // The window learns of the end only when the footers are there.
            ReportAtEnd = ReportLines(Runner.FinalPath(Folder + QStringLiteral("/tones.txt")));
            Terminated = true;
        });
    }
    size_t SetCount() {
        std::scoped_lock lock(Mutex);
        return Sets.size();
    }
    bool LastStatusIs(const QString& AText) const {
        return !Statuses.isEmpty() && Statuses.last() == AText;
    }
    // Ends an online run (also when a check failed) and waits for it.
    ~TRunFixture() {
        Runner.Terminate();
        Runner.WaitFor();
    }
    void RunToEnd() {
        Runner.Start();
        Runner.WaitFor();
    }
    // Starts an online run and waits until it has walked the ASets sets of
    // the file and waits for more.
    bool StartOnlineAndWalk(int ASets) {
        if (!Runner.SetupThread(Tra, true))
            return false;
        Runner.Start();
        const QString waiting =
            QStringLiteral("Sets processed: %1 of %1 [waiting for data]").arg(ASets);
        return test::ServeWorkerUntil([&] { return LastStatusIs(waiting); });
    }
    // The acquisition program reports that it creates a new file: the walk
    // waits for it.
    bool ReportInvalid() {
        Statuses.clear();
        Runner.OnlineInvalid(true);
        return test::ServeWorkerUntil([&] {
            return LastStatusIs(QStringLiteral("Sets processed: 0 of 0 [waiting for data]"));
        });
    }

    QString Folder, Scf, Tra;
    dialogs::TScriptedResponder Boxes;
    dialogs::TScopedMessageService BoxService{Boxes};
    TRunClassifier Runner;
    std::mutex Mutex;
    std::vector<int> Sets;
    std::vector<int> Classes;
    std::vector<int> Indices;
    std::vector<int64_t> Times;
    int DataStarts = 0;
    QStringList Statuses;
    QStringList ReportAtEnd;
    bool Terminated = false;
};

TEST(RunClassifier, AnOfflineRunWritesTheReportAndTheSplittingScript) {
    TRunFixture run(test::SortexSampleTra(6));
    ASSERT_TRUE(run.Runner.SetupThread(run.Tra, false));
    run.RunToEnd();
    EXPECT_TRUE(run.Terminated);
    EXPECT_TRUE(run.Boxes.Records().isEmpty());
    EXPECT_EQ(run.DataStarts, 1);
    EXPECT_EQ(run.Sets, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(run.Classes, (std::vector<int>{1, 2, 1, 2, 1, 2}));
    ASSERT_FALSE(run.Statuses.isEmpty());
    EXPECT_EQ(run.Statuses.first().toStdString(), "Sets processed: 1 of 6");

    const QStringList report = ReportLines(run.Folder + QStringLiteral("/tones.txt"));
    EXPECT_EQ(run.ReportAtEnd, report);
    const QStringList expectedReport = {
        QStringLiteral("Report file originally created as ") + run.Folder +
            QStringLiteral("/tones.txt"),
        QString(),
        QStringLiteral("Classification results dated: <date>"),
        QStringLiteral("Transient Data File: ") + run.Tra,
        QStringLiteral("Classifier File:     ") + run.Scf,
        QString(),
        QStringLiteral("No. of classes: 2"),
        QStringLiteral("   Class # 1: Low tone"),
        QStringLiteral("   Class # 2: High tone"),
        QString(),
        QStringLiteral("Table Format:"),
        QStringLiteral("   SetNo; TR-Index; Result Class; Dst-Ratio; Hit-Ratio; Off-Ratio; "
                       "Result ID"),
        QStringLiteral("   -------------------------------------------------------------------"
                       "------"),
        // Golden: the distances of the sample tones from their class means.
        QStringLiteral(
            "       1;      101;            1;      0.16;  0.001090;  0.002178; Low tone"),
        QStringLiteral(
            "       2;      102;            2;      0.67;  0.004450;  0.008860; High tone"),
        QStringLiteral(
            "       3;      103;            1;      0.81;  0.005418;  0.010777; Low tone"),
        QStringLiteral(
            "       4;      104;            2;      0.25;  0.001672;  0.003338; High tone"),
        QStringLiteral(
            "       5;      105;            1;      0.69;  0.004587;  0.009133; Low tone"),
        QStringLiteral(
            "       6;      106;            2;      1.16;  0.007749;  0.015379; High tone"),
        QString(),
        QStringLiteral("Statistics:"),
        QStringLiteral("Total sets processed:       6"),
        QString(),
        QStringLiteral("    Hits in class # 1:      3 50.0% (Low tone)"),
        QStringLiteral("    Hits in class # 2:      3 50.0% (High tone)"),
        QString(),
        QStringLiteral("<End of File>"),
    };
    EXPECT_EQ(report.join(QLatin1Char('\n')).toStdString(),
              expectedReport.join(QLatin1Char('\n')).toStdString());

    const QStringList script = ReportLines(run.Folder + QStringLiteral("/tones.txs"));
    QStringList expectedScript = {QStringLiteral("Splitting script file for use with Korvex "
                                                 "Quendle, originally created as ") +
                                  run.Folder + QStringLiteral("/tones.txs")};
    expectedScript << expectedReport.mid(1, 8) << QString() << QStringLiteral("Table Format:")
                   << QStringLiteral("   Result Class;     TR-Index")
                   << QStringLiteral("   --------------------------");
    for (int n = 1; n <= 6; ++n)
        expectedScript << QStringLiteral("%1; %2").arg(n % 2 == 1 ? 1 : 2, 15).arg(100 + n, 12);
    expectedScript << QString() << QStringLiteral("Total sets processed:       6")
                   << QStringLiteral("<End of File>");
    EXPECT_EQ(script.join(QLatin1Char('\n')).toStdString(),
              expectedScript.join(QLatin1Char('\n')).toStdString());
}

TEST(RunClassifier, AFileWithoutSetsGetsHeadersAndEndLines) {
    TRunFixture run(test::SortexSampleTra(0));
    ASSERT_TRUE(run.Runner.SetupThread(run.Tra, false));
    run.RunToEnd();
    EXPECT_EQ(run.DataStarts, 1);
    EXPECT_TRUE(run.Sets.empty());
    EXPECT_TRUE(run.Statuses.isEmpty());
    const QStringList report = ReportLines(run.Folder + QStringLiteral("/tones.txt"));
    EXPECT_TRUE(report.contains(QStringLiteral("Total sets processed:       0")));
    // No set at all: the percentages divide by 1.
    EXPECT_TRUE(report.contains(QStringLiteral("    Hits in class # 1:      0  0.0% (Low tone)")));
    EXPECT_EQ(report.last(), QStringLiteral("<End of File>"));
    EXPECT_EQ(ReportLines(run.Folder + QStringLiteral("/tones.txs")).last(),
              QStringLiteral("<End of File>"));
}

TEST(RunClassifier, ARefusedSetEndsTheRunWithItsTextAndTheCountsSoFar) {
    test::TTraFixture tra = test::SortexSampleTra(5);
    tra.Sets[2].PreTrigger = 100;
    TRunFixture run(tra);
    ASSERT_TRUE(run.Runner.SetupThread(run.Tra, false));
    run.RunToEnd();
    EXPECT_EQ(run.Sets, (std::vector<int>{1, 2}));
    const QString text = QStringLiteral("File incompatibility detected in ") + run.Tra +
                         QStringLiteral(" at set 3:\rReading exceeds page length. 164 samples "
                                        "expected but 128 detected.");
    ASSERT_EQ(run.Boxes.Records().size(), 1);
    EXPECT_EQ(run.Boxes.Records()[0].Text.toStdString(), text.toStdString());
    EXPECT_EQ(run.Boxes.Records()[0].Type, dialogs::TMsgDlgType::mtError);
    EXPECT_EQ(run.Runner.ErrorMsg().toStdString(), text.toStdString());
    // The report of the sets before lies beside its name and ends with what
    // ended the run, in place of the end of a whole one.
    EXPECT_FALSE(QFileInfo::exists(run.Folder + QStringLiteral("/tones.txt")));
    const QStringList report = ReportLines(run.Folder + QStringLiteral("/tones.stopped.txt"));
    EXPECT_FALSE(report.contains(QStringLiteral("Total sets processed:       2")));
    EXPECT_TRUE(report.contains(QStringLiteral("Sets processed before the end:       2")));
    EXPECT_TRUE(report.contains(QStringLiteral("    Hits in class # 2:      1 50.0% (High tone)")));
    ASSERT_FALSE(report.isEmpty());
    EXPECT_EQ(report.last().toStdString(),
              ("Incomplete: the run ended after set 2: " + QString(text).replace('\r', ' '))
                  .toStdString());
    EXPECT_FALSE(report.contains(QStringLiteral("<End of File>")));
}

// A recording cut short after a whole run of the same name: the run ends at
// the first set cut, and its report and script, which end with that set and
// the reason in place of a whole run's end, lie beside the whole ones, which
// stay byte for byte.
TEST(RunClassifier, ARecordingCutShortLeavesTheWholeOutputsOfAnEarlierRun) {
    const test::TTraFixture tra = test::SortexSampleTra(60);
    const int64_t size = test::TraSetPosition(tra, 61);
    struct TRow {
        const char* Name;
        int64_t Cut;
    };
    const TRow rows[] = {
        {"at 14/16 of its length", size * 14 / 16},
        {"at half its length", size / 2},
        {"inside the header of set 41", test::TraSetPosition(tra, 41) + 3},
        {"at the end of set 20", test::TraSetPosition(tra, 21)},
        {"one byte short", size - 1},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TRunFixture run(tra);
        ASSERT_TRUE(run.Runner.SetupThread(run.Tra, false));
        run.RunToEnd();
        ASSERT_TRUE(run.Runner.EndedWhole());
        const QString report = run.Folder + QStringLiteral("/tones.txt");
        const QString script = run.Folder + QStringLiteral("/tones.txs");
        const QByteArray wholeReport = test::ReadFileBytes(report);
        const QByteArray wholeScript = test::ReadFileBytes(script);
        ASSERT_TRUE(wholeReport.endsWith("<End of File>\r\n"));

        ASSERT_TRUE(QFile(run.Tra).resize(row.Cut));
        // The first set that is not all in the file.
        int cutSet = 1;
        while (test::TraSetPosition(tra, cutSet + 1) <= row.Cut)
            ++cutSet;
        TRunClassifier again;
        ASSERT_TRUE(again.LoadFromFile(run.Scf));
        again.TRClassifier().SetTextFile(report);
        again.TRClassifier().SetSplitFile(script);
        int classified = 0;
        again.SetOnSetProcessed([&classified](const TSortexResult&) {
            ++classified;
            return true;
        });
        ASSERT_TRUE(again.SetupThread(run.Tra, false));
        again.Start();
        again.WaitFor();
        EXPECT_FALSE(again.EndedWhole());
        EXPECT_EQ(classified, cutSet - 1);
        ASSERT_EQ(run.Boxes.Records().size(), 1);
        const QString text = run.Boxes.Records()[0].Text;
        EXPECT_TRUE(text.contains(QStringLiteral(" at set %1").arg(cutSet))) << text.toStdString();

        EXPECT_EQ(test::ReadFileBytes(report), wholeReport);
        EXPECT_EQ(test::ReadFileBytes(script), wholeScript);
        const QString ended =
            QStringLiteral("Incomplete: the run ended after set %1: ").arg(cutSet - 1) +
            QString(text).replace(QLatin1Char('\r'), QLatin1Char(' '));
        const QStringList partial = ReportLines(run.Folder + QStringLiteral("/tones.stopped.txt"));
        ASSERT_GE(partial.size(), 2);
        EXPECT_EQ(partial.last().toStdString(), ended.toStdString());
        EXPECT_TRUE(partial.contains(
            QStringLiteral("Sets processed before the end: %1").arg(cutSet - 1, 7)));
        EXPECT_EQ(partial.filter(QStringLiteral("; Low tone")).size() +
                      partial.filter(QStringLiteral("; High tone")).size(),
                  cutSet - 1);
        const QStringList partialScript =
            ReportLines(run.Folder + QStringLiteral("/tones.stopped.txs"));
        ASSERT_GE(partialScript.size(), 2);
        EXPECT_EQ(partialScript.last().toStdString(), ended.toStdString());
        EXPECT_EQ(ScriptIndices(partialScript).size(), size_t(cutSet - 1));
        for (const QStringList& lines : {partial, partialScript}) {
            EXPECT_FALSE(lines.contains(QStringLiteral("<End of File>")));
            EXPECT_TRUE(lines.filter(QStringLiteral("Total sets processed")).isEmpty());
        }
    }
}

// A recording cut while an offline walk is at set 5. A set is looked for in
// the file without asking the system each time: a cut behind the sets read
// ahead is met by the read of the block it lies in, and the walk ends at the
// first set that is not all in the file; the sets of the block in hand were
// read whole before the cut and are classified, and the read of the next
// block ends the walk at its first set. Either way the run ends with the read
// error, and its report ends with the sets walked and that error.
TEST(RunClassifier, ARecordingCutUnderTheWalkEndsItWithTheReadError) {
    const test::TTraFixture tra = test::SortexSampleTra(3000);
    struct TRow {
        const char* Name;
        int64_t Cut;
        int EndSet; // the set of the read error; 0: the first set of the next block
    };
    const TRow rows[] = {
        {"inside the samples of a set behind the block in hand",
         test::TraSetPosition(tra, 2500) + 200, 2500},
        {"at the end of a set behind the block in hand", test::TraSetPosition(tra, 2501), 2501},
        {"inside the block in hand", test::TraSetPosition(tra, 20) + 200, 0},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TRunFixture run(tra);
        run.Runner.SetOnSetProcessed([&](const TSortexResult& AResult) {
            std::scoped_lock lock(run.Mutex);
            run.Sets.push_back(AResult.SetNo);
            if (AResult.SetNo == 5) {
                EXPECT_TRUE(QFile(run.Tra).resize(row.Cut));
            }
            return true;
        });
        ASSERT_TRUE(run.Runner.SetupThread(run.Tra, false));
        run.RunToEnd();
        EXPECT_FALSE(run.Runner.EndedWhole());
        const int endSet = int(run.Sets.size()) + 1;
        if (row.EndSet > 0) {
            EXPECT_EQ(endSet, row.EndSet);
        } else {
            EXPECT_TRUE(endSet > 20 && endSet < 1000) << endSet;
        }
        std::vector<int> walked(size_t(endSet - 1));
        std::iota(walked.begin(), walked.end(), 1);
        EXPECT_EQ(run.Sets, walked);
        // Set numbers below 10,000 with the thousands separator.
        const auto number = [](int ASet) {
            return ASet < 1000 ? QString::number(ASet)
                               : QStringLiteral("%1,%2")
                                     .arg(ASet / 1000)
                                     .arg(ASet % 1000, 3, 10, QLatin1Char('0'));
        };
        const QString text =
            QStringLiteral("Error reading file %1 at set %2").arg(run.Tra, number(endSet));
        ASSERT_EQ(run.Boxes.Records().size(), 1);
        EXPECT_EQ(run.Boxes.Records()[0].Text.toStdString(), text.toStdString());
        const QStringList& report = run.ReportAtEnd;
        EXPECT_TRUE(report.contains(
            QStringLiteral("Sets processed before the end: %1").arg(endSet - 1, 7)));
        ASSERT_FALSE(report.isEmpty());
        EXPECT_EQ(report.last().toStdString(),
                  QStringLiteral("Incomplete: the run ended after set %1: %2")
                      .arg(number(endSet - 1), text)
                      .toStdString());
    }
}

TEST(RunClassifier, AnOutputThatIsAnInputOrCannotBeCreatedIsNoRun) {
    struct TRow {
        const char* Name;
        QString Report, Split; // names in the run's folder
        bool Folder;           // a folder of the script's name is in the way
        QString Text;          // the refusal, %1 the folder
    };
    const TRow rows[] = {
        {"the report is the recording", QStringLiteral("tones.tra"), QStringLiteral("tones.txs"),
         false,
         QStringLiteral("The report file %1/tones.tra would overwrite the transient data file "
                        "%1/tones.tra; nothing has been written.")},
        {"the script is the classifier", QStringLiteral("tones.txt"), QStringLiteral("tones.scf"),
         false,
         QStringLiteral("The splitting file %1/tones.scf would overwrite the classifier file "
                        "%1/tones.scf; nothing has been written.")},
        {"a folder of the script's name", QStringLiteral("tones.txt"), QStringLiteral("tones.txs"),
         true, QStringLiteral("Cannot create file %1/tones.txs: Is a directory")},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TRunFixture run(test::SortexSampleTra(3));
        if (row.Folder) {
            ASSERT_TRUE(QDir().mkpath(run.Folder + QStringLiteral("/") + row.Split));
        }
        run.Runner.TRClassifier().SetTextFile(run.Folder + QStringLiteral("/") + row.Report);
        run.Runner.TRClassifier().SetSplitFile(run.Folder + QStringLiteral("/") + row.Split);
        const QByteArray tra = test::ReadFileBytes(run.Tra);
        const QByteArray scf = test::ReadFileBytes(run.Scf);
        EXPECT_FALSE(run.Runner.SetupThread(run.Tra, false));
        const QString text = row.Text.arg(run.Folder);
        ASSERT_EQ(run.Boxes.Records().size(), 1);
        EXPECT_EQ(run.Boxes.Records()[0].Text.toStdString(), text.toStdString());
        EXPECT_EQ(run.Runner.ErrorMsg().toStdString(), text.toStdString());
        EXPECT_EQ(test::ReadFileBytes(run.Tra), tra);
        EXPECT_EQ(test::ReadFileBytes(run.Scf), scf);
    }
}

TEST(RunClassifier, AReportThatCannotBeWrittenEndsTheRunWithTheReason) {
    TRunFixture run(test::SortexSampleTra(40));
    const QString report = run.Folder + QStringLiteral("/tones.stopped.txt");
    // The report ends inside a line.
    run.Runner.SetOnTerminate([&run](QObject*) { run.Terminated = true; });
    {
        // A disk that is full after the headers and a few set lines.
        test::TFileSizeLimit full(900);
        ASSERT_TRUE(full.Active());
        ASSERT_TRUE(run.Runner.SetupThread(run.Tra, false));
        run.RunToEnd();
    }
    EXPECT_TRUE(run.Terminated);
    EXPECT_LT(run.Sets.size(), 40u);
    const QString text =
        QStringLiteral("Error writing file ") + report + QStringLiteral(": File too large");
    ASSERT_FALSE(run.Boxes.Records().isEmpty());
    EXPECT_EQ(run.Boxes.Records()[0].Text.toStdString(), text.toStdString());
    EXPECT_EQ(run.Runner.ErrorMsg().toStdString(), text.toStdString());
}

// A whole walk whose report cannot take its end lines, while the script
// could take its own: neither ends as a whole run does, both say why, and
// neither takes its name.
TEST(RunClassifier, AReportThatCannotTakeItsEndLinesLeavesNoWholeScript) {
    TRunFixture run(test::SortexSampleTra(40));
    const QString report = run.Folder + QStringLiteral("/tones.txt");
    const QString script = run.Folder + QStringLiteral("/tones.txs");
    // Where the report's end lines begin, from a whole run.
    ASSERT_TRUE(RunWhole(run.Scf, run.Tra, report, script));
    const int64_t ends = test::ReadFileBytes(report).indexOf("\r\n\r\nStatistics:") + 2;
    ASSERT_GT(ends, 2);
    ASSERT_GT(ends, test::ReadFileBytes(script).size() + 100);
    ASSERT_TRUE(QFile::remove(report) && QFile::remove(script));
    // The report ends inside a line.
    run.Runner.SetOnTerminate([&run](QObject*) { run.Terminated = true; });
    {
        // The set lines fit, the end lines do not.
        test::TFileSizeLimit full(rlim_t(ends + 40));
        ASSERT_TRUE(full.Active());
        ASSERT_TRUE(run.Runner.SetupThread(run.Tra, false));
        run.RunToEnd();
    }
    EXPECT_EQ(run.Sets.size(), 40u);
    EXPECT_FALSE(run.Runner.EndedWhole());
    const QString text = QStringLiteral("Error writing file ") + StoppedOutputName(report) +
                         QStringLiteral(": File too large");
    EXPECT_EQ(run.Runner.ErrorMsg().toStdString(), text.toStdString());
    EXPECT_FALSE(QFileInfo::exists(report));
    EXPECT_FALSE(QFileInfo::exists(script));
    const QStringList lines = ReportLines(StoppedOutputName(script));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last().toStdString(),
              ("Incomplete: the run ended after set 40: " + text).toStdString());
    EXPECT_TRUE(lines.contains(QStringLiteral("Sets processed before the end:      40")));
    for (const QString& name : {report, script}) {
        const QByteArray bytes = test::ReadFileBytes(StoppedOutputName(name));
        EXPECT_FALSE(bytes.contains("<End of File>")) << name.toStdString();
        EXPECT_FALSE(bytes.contains("Total sets processed")) << name.toStdString();
    }
}

// Stopped in a fresh folder and after a whole run of the same name: the
// outputs so far lie beside the names, the whole ones stay byte for byte.
TEST(RunClassifier, AStopEndsTheRunWithTheCountsSoFarBesideTheNames) {
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "after a whole run" : "in a fresh folder");
        TRunFixture run(test::SortexSampleTra(50));
        const QString report = run.Folder + QStringLiteral("/tones.txt");
        const QString script = run.Folder + QStringLiteral("/tones.txs");
        QByteArray wholeReport, wholeScript;
        if (earlier) {
            ASSERT_TRUE(RunWhole(run.Scf, run.Tra, report, script));
            wholeReport = test::ReadFileBytes(report);
            wholeScript = test::ReadFileBytes(script);
        }
        run.Runner.SetOnSetProcessed([&run](const TSortexResult& AResult) {
            std::scoped_lock lock(run.Mutex);
            run.Sets.push_back(AResult.SetNo);
            // The window's Stop arrives while set 4 is in hand; it is finished.
            if (AResult.SetNo == 4)
                run.Runner.Terminate();
            return true;
        });
        ASSERT_TRUE(run.Runner.SetupThread(run.Tra, false));
        run.RunToEnd();
        EXPECT_EQ(run.Sets, (std::vector<int>{1, 2, 3, 4}));
        EXPECT_TRUE(run.Runner.ErrorMsg().isEmpty());
        EXPECT_FALSE(run.Runner.EndedWhole());
        const QStringList lines = ReportLines(run.Folder + QStringLiteral("/tones.stopped.txt"));
        EXPECT_TRUE(lines.contains(QStringLiteral("Sets processed before the end:       4")));
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.last(), QStringLiteral("Incomplete: the run was stopped after set 4."));
        EXPECT_EQ(run.ReportAtEnd, lines);
        const QStringList scriptLines =
            ReportLines(run.Folder + QStringLiteral("/tones.stopped.txs"));
        ASSERT_FALSE(scriptLines.isEmpty());
        EXPECT_EQ(scriptLines.last(),
                  QStringLiteral("Incomplete: the run was stopped after set 4."));
        if (earlier) {
            EXPECT_EQ(test::ReadFileBytes(report), wholeReport);
            EXPECT_EQ(test::ReadFileBytes(script), wholeScript);
        } else {
            EXPECT_FALSE(QFileInfo::exists(report));
            EXPECT_FALSE(QFileInfo::exists(script));
        }
    }
}

// The stopped outputs of an earlier run that ended early are gone when a
// whole run places its own, with and without whole outputs before them.
TEST(RunClassifier, AWholeRunLeavesNoStoppedOutputsOfAnEarlierRun) {
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "after a whole run" : "in a fresh folder");
        TRunFixture run(test::SortexSampleTra(30));
        const QString report = run.Folder + QStringLiteral("/tones.txt");
        const QString script = run.Folder + QStringLiteral("/tones.txs");
        if (earlier) {
            ASSERT_TRUE(RunWhole(run.Scf, run.Tra, report, script));
        }
        {
            TRunClassifier stopped;
            ASSERT_TRUE(stopped.LoadFromFile(run.Scf));
            stopped.TRClassifier().SetTextFile(report);
            stopped.TRClassifier().SetSplitFile(script);
            stopped.SetOnSetProcessed([&stopped](const TSortexResult& AResult) {
                if (AResult.SetNo == 3)
                    stopped.Terminate();
                return true;
            });
            ASSERT_TRUE(stopped.SetupThread(run.Tra, false));
            stopped.Start();
            stopped.WaitFor();
            ASSERT_FALSE(stopped.EndedWhole());
        }
        ASSERT_TRUE(QFileInfo::exists(StoppedOutputName(report)));
        ASSERT_TRUE(QFileInfo::exists(StoppedOutputName(script)));

        ASSERT_TRUE(run.Runner.SetupThread(run.Tra, false));
        run.RunToEnd();
        EXPECT_TRUE(run.Runner.EndedWhole());
        EXPECT_TRUE(run.Boxes.Records().isEmpty());
        EXPECT_EQ(run.Runner.FinalPath(report), report);
        EXPECT_EQ(run.ReportAtEnd, ReportLines(report));
        EXPECT_TRUE(ReportLines(report).contains(QStringLiteral("Total sets processed:      30")));
        EXPECT_EQ(ReportLines(script).last(), QStringLiteral("<End of File>"));
        for (const QString& name : {report, script}) {
            EXPECT_FALSE(QFileInfo::exists(StoppedOutputName(name))) << name.toStdString();
            EXPECT_FALSE(QFileInfo(StoppedOutputName(name)).isSymLink());
        }
    }
}

// In a shared folder without the sticky bit another user moves the report
// away during a whole run and puts a link to a private file of the user's
// under its stopped name: the run's outputs do not take their names, the
// earlier outputs stay byte for byte, the private file is never copied, and
// the error names every file.
TEST(RunClassifier, AWrittenNameSwappedForALinkByAnotherUserIsNeverPlaced) {
    if (!test::CanChangeUser())
        GTEST_SKIP() << "another user needs root";
    test::TSharedFolder shared;
    ASSERT_FALSE(shared.Path().isEmpty());
    const QString folder = shared.Path() + QStringLiteral("/group");
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
    const QString privateDir = test::FreshDir() + QStringLiteral("/home");
    ASSERT_TRUE(QDir().mkdir(privateDir));
    ASSERT_EQ(::chmod(QFile::encodeName(privateDir).constData(), 0700), 0);
    const QString secret = privateDir + QStringLiteral("/secret.txt");
    {
        QFile file(secret);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("private lines\r\n");
    }
    const QString scf = folder + QStringLiteral("/tones.scf");
    const QString tra = folder + QStringLiteral("/tones.tra");
    const QString report = folder + QStringLiteral("/tones.txt");
    const QString script = folder + QStringLiteral("/tones.txs");
    ASSERT_TRUE(test::WriteScf(scf, test::SortexSampleScf()));
    ASSERT_TRUE(test::WriteTraFixture(tra, test::SortexSampleTra(20)));
    ASSERT_TRUE(RunWhole(scf, tra, report, script));
    const QByteArray earlierReport = test::ReadFileBytes(report);
    const QByteArray earlierScript = test::ReadFileBytes(script);

    dialogs::TScriptedResponder boxes;
    boxes.SetDefaultAnswer(dialogs::mrOk);
    dialogs::TScopedMessageService service(boxes);
    TRunClassifier runner;
    ASSERT_TRUE(runner.LoadFromFile(scf));
    runner.TRClassifier().SetTextFile(report);
    runner.TRClassifier().SetSplitFile(script);
    int swapped = -1;
    runner.SetOnSetProcessed([&](const TSortexResult& AResult) {
        if (AResult.SetNo == 3)
            swapped = test::RunAsUser(test::kSecondUser, [&] {
                const QByteArray stopped = QFile::encodeName(StoppedOutputName(report));
                const QByteArray away = QFile::encodeName(folder + QStringLiteral("/away.txt"));
                return ::rename(stopped.constData(), away.constData()) == 0 &&
                               ::symlink(QFile::encodeName(secret).constData(),
                                         stopped.constData()) == 0
                           ? 0
                           : 1;
            });
        return true;
    });
    ASSERT_TRUE(runner.SetupThread(tra, false));
    runner.Start();
    runner.WaitFor();
    ASSERT_EQ(swapped, 0);
    EXPECT_FALSE(runner.EndedWhole());
    const QString text =
        QStringLiteral("Cannot rename file %1/tones.stopped.txt to %1/tones.txt: The file written "
                       "has been moved or replaced by another one. This run's outputs are kept as "
                       "%1/tones.stopped.txt and %1/tones.stopped.txs; %1/tones.txt and "
                       "%1/tones.txs are as they were.")
            .arg(folder);
    ASSERT_EQ(boxes.Records().size(), 1);
    EXPECT_EQ(boxes.Records()[0].Text.toStdString(), text.toStdString());
    EXPECT_EQ(runner.ErrorMsg().toStdString(), text.toStdString());
    EXPECT_EQ(test::ReadFileBytes(report), earlierReport);
    EXPECT_EQ(test::ReadFileBytes(script), earlierScript);
    EXPECT_FALSE(QFileInfo(report).isSymLink());
    EXPECT_EQ(test::ReadFileBytes(secret), QByteArray("private lines\r\n"));
    EXPECT_EQ(runner.FinalPath(script), StoppedOutputName(script));
    // The run's report went on through its descriptor, wherever its name went.
    EXPECT_TRUE(
        test::ReadFileBytes(folder + QStringLiteral("/away.txt")).endsWith("<End of File>\r\n"));
}

TEST(RunClassifier, FollowsAGrowingFileThroughTheRequests) {
    const test::TTraFixture layout = test::SortexSampleTra(3);
    TRunFixture run(layout);
    ASSERT_TRUE(run.Runner.SetupThread(run.Tra, true));
    run.Runner.Start();
    ASSERT_TRUE(test::ServeWorkerUntil([&] { return run.SetCount() == 3; }));
    // The walk waits at the end of the file.
    ASSERT_TRUE(test::ServeWorkerUntil([&] {
        return !run.Statuses.isEmpty() &&
               run.Statuses.last() == QStringLiteral("Sets processed: 3 of 3 [waiting for data]");
    }));

    // The recorder adds two sets and reports them.
    ASSERT_TRUE(test::AppendTraSets(run.Tra, layout, test::SortexSampleSets(4, 2)));
    run.Runner.OnlineRunning(true, 5);
    ASSERT_TRUE(test::ServeWorkerUntil([&] { return run.SetCount() == 5; }));

    // A restart walks the file again from set 1 and starts the data again.
    run.Runner.OnlineRestart(true);
    ASSERT_TRUE(test::ServeWorkerUntil([&] { return run.SetCount() == 10; }));
    EXPECT_EQ(run.DataStarts, 2);

    // A recreation reported but not made yet: the walk waits, and when the
    // recording is reported again and the name still holds it, it goes on
    // where it was.
    ASSERT_TRUE(run.ReportInvalid());
    run.Runner.OnlineResume(true);
    ASSERT_TRUE(test::ServeWorkerUntil([&] {
        return run.LastStatusIs(QStringLiteral("Sets processed: 5 of 5 [waiting for data]"));
    }));
    EXPECT_EQ(run.SetCount(), 10u);

    // While suspended the worker reads the header itself.
    ASSERT_TRUE(test::AppendTraSets(run.Tra, layout, test::SortexSampleSets(6, 1)));
    run.Runner.OnlineSuspend(true);
    ASSERT_TRUE(test::ServeWorkerUntil([&] { return run.SetCount() == 11; }));

    run.Runner.Terminate();
    run.Runner.WaitFor();
    EXPECT_TRUE(run.Terminated);
    EXPECT_EQ(run.DataStarts, 2);
    EXPECT_TRUE(run.Boxes.Records().isEmpty());
    EXPECT_EQ(run.Sets, (std::vector<int>{1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 6}));

    // The report goes on below the earlier lines; one header, one footer.
    const QStringList report = ReportLines(run.Folder + QStringLiteral("/tones.stopped.txt"));
    EXPECT_EQ(report.count(QStringLiteral("Table Format:")), 1);
    EXPECT_TRUE(report.contains(QStringLiteral("Sets processed before the end:      11")));
    // Stopped while the file is still written: the run is no whole one.
    EXPECT_EQ(report.last(), QStringLiteral("Incomplete: the run was stopped after set 6."));
    EXPECT_FALSE(QFileInfo::exists(run.Folder + QStringLiteral("/tones.txt")));
    // The splitting script holds the recording walked since the restart.
    const QStringList script = ReportLines(run.Folder + QStringLiteral("/tones.stopped.txs"));
    EXPECT_EQ(script.count(QStringLiteral("Table Format:")), 1);
    EXPECT_EQ(ScriptIndices(script), (std::vector<int>{101, 102, 103, 104, 105, 106}));
    EXPECT_TRUE(script.contains(QStringLiteral("Sets processed before the end:       6")));
}

// The sets of a new recording: TR indices from 901 on, so that they are told
// apart from the old sets 101 ...
test::TTraFixture NewRecording(int Count) {
    test::TTraFixture tra = test::SortexSampleTra(Count);
    for (test::TTraFixtureSet& set : tra.Sets)
        set.TRIndex += 800;
    return tra;
}

TEST(RunClassifier, ARecordingRecreatedUnderItsNameIsWalkedFromItsFirstSet) {
    TRunFixture run(test::SortexSampleTra(5));
    ASSERT_TRUE(run.StartOnlineAndWalk(5));

    // The acquisition program reports that it creates a new file; the old one
    // is still under the name meanwhile and is not walked again.
    ASSERT_TRUE(run.ReportInvalid());
    // The new file of two sets takes the name (the run still holds the old
    // one open), and the recording is restarted.
    const QString fresh = run.Folder + QStringLiteral("/fresh.tra");
    ASSERT_TRUE(test::WriteTraFixture(fresh, NewRecording(2)));
    ASSERT_EQ(
        ::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(run.Tra).constData()), 0);
    run.Runner.OnlineRestart(true);
    // The status says why the set numbers start again.
    ASSERT_TRUE(test::ServeWorkerUntil([&] {
        return run.SetCount() == 7 &&
               run.LastStatusIs(QStringLiteral("Sets processed: 2 of 2 [waiting for data] "
                                               "[file recreated: started again at set 1]"));
    }));
    run.Runner.Terminate();
    run.Runner.WaitFor();
    EXPECT_TRUE(run.Boxes.Records().isEmpty());
    EXPECT_EQ(run.Sets, (std::vector<int>{1, 2, 3, 4, 5, 1, 2}));
    EXPECT_EQ(run.Indices, (std::vector<int>{101, 102, 103, 104, 105, 901, 902}));
    const QStringList report = ReportLines(run.Folder + QStringLiteral("/tones.stopped.txt"));
    EXPECT_TRUE(report.contains(QStringLiteral("Sets processed before the end:       7")));
}

TEST(RunClassifier, AnotherFileUnderTheNameOrAShorterFileStartsTheWalkAgain) {
    struct TRow {
        const char* Name;
        bool Rename; // a new file under the name; else the file is cut in place
        const char* Note;
    };
    for (const TRow& row :
         {TRow{"recreated without a message", true, " [file recreated: started again at set 1]"},
          TRow{"shortened in place", false, " [file shortened: started again at set 1]"}}) {
        SCOPED_TRACE(row.Name);
        const test::TTraFixture layout = test::SortexSampleTra(10);
        TRunFixture run(layout);
        ASSERT_TRUE(run.StartOnlineAndWalk(10));
        if (row.Rename) {
            const QString fresh = run.Folder + QStringLiteral("/fresh.tra");
            ASSERT_TRUE(test::WriteTraFixture(fresh, NewRecording(3)));
            ASSERT_EQ(::rename(QFile::encodeName(fresh).constData(),
                               QFile::encodeName(run.Tra).constData()),
                      0);
        } else {
            ASSERT_TRUE(test::WriteTraFixture(run.Tra, NewRecording(3)));
        }
        // No request of the acquisition program: the worker sees it itself.
        const QString note = QString::fromLatin1(row.Note);
        ASSERT_TRUE(test::ServeWorkerUntil([&] {
            return run.SetCount() == 13 &&
                   run.LastStatusIs(QStringLiteral("Sets processed: 3 of 3 [waiting for data]") +
                                    note);
        }));
        // A set appended after the change is classified.
        std::vector<test::TTraFixtureSet> next = test::SortexSampleSets(4, 1);
        next[0].TRIndex = 904;
        ASSERT_TRUE(test::AppendTraSets(run.Tra, layout, next));
        ASSERT_TRUE(test::ServeWorkerUntil([&] { return run.SetCount() == 14; }));
        run.Runner.Terminate();
        run.Runner.WaitFor();
        EXPECT_TRUE(run.Boxes.Records().isEmpty());
        EXPECT_EQ(std::vector<int>(run.Indices.begin() + 10, run.Indices.end()),
                  (std::vector<int>{901, 902, 903, 904}));
    }
}

// A recording of the acquisition program in a format (TR indices from 1).
test::TTraFixture Recording(int Count, test::TTraGeneration AGeneration, bool AOther) {
    test::TTraFixture tra = test::SortexSampleRecording(Count, AOther);
    tra.Generation = AGeneration;
    return tra;
}

// The older format's samples are at 2.5 MHz: the classifier is made for it.
void UseOlderFormat(TRunFixture& ARun) {
    test::TScfSpec scf = test::SortexSampleScf();
    scf.SampleRate = 2500000;
    ASSERT_TRUE(test::WriteScf(ARun.Scf, scf));
    ASSERT_TRUE(ARun.Runner.LoadFromFile(ARun.Scf));
}

// What the walk classified, by set number, TR index and time.
struct TSeenSet {
    int SetNo;
    int TRIndex;
    int64_t Time;
    bool operator==(const TSeenSet&) const = default;
};

std::vector<TSeenSet> Seen(TRunFixture& ARun) {
    std::scoped_lock lock(ARun.Mutex);
    std::vector<TSeenSet> seen;
    for (size_t i = 0; i < ARun.Sets.size(); ++i)
        seen.push_back({ARun.Sets[i], ARun.Indices[i], ARun.Times[i]});
    return seen;
}

// Sets 1 .. ACount of ARecording, as the walk sees them.
std::vector<TSeenSet> SetsOf(const test::TTraFixture& ARecording, int ACount) {
    std::vector<TSeenSet> sets;
    for (int n = 1; n <= ACount; ++n)
        sets.push_back(
            {n, ARecording.Sets[size_t(n - 1)].TRIndex, ARecording.Sets[size_t(n - 1)].Time});
    return sets;
}

std::vector<TSeenSet> operator+(std::vector<TSeenSet> A, const std::vector<TSeenSet>& B) {
    A.insert(A.end(), B.begin(), B.end());
    return A;
}

std::ostream& operator<<(std::ostream& AOut, const TSeenSet& ASet) {
    return AOut << "{set " << ASet.SetNo << ", TR " << ASet.TRIndex << ", time " << ASet.Time
                << "}";
}

const QString kRecreatedNote = QStringLiteral(" [file recreated: started again at set 1]");

// An acquisition program that makes its file anew truncates it in place: the
// name and the inode stay, and the new recording may have grown past the sets
// walked before the worker looks again. The new recording's header (its start
// time and tag) or, in the older format that has neither, its first set tells
// it from the old one; a recording with the same settings whose first set is
// the old one's too is told by the set walked last, which the file no longer
// holds as it was walked (also when the old sets before it are still there);
// also when the reports of the recreation and of the new sets come back to
// back. A recording made anew shorter than the sets walked, with the same
// header and first set, is told by a set walked before that it holds no
// longer as it was walked; the old recording cut short, whose sets walked are
// all still as they were, is said to be shortened, also after Invalid and
// Running.
TEST(RunClassifier, ARecordingRecreatedInPlaceIsWalkedFromItsFirstSet) {
    enum class TFresh {
        Another,       // another start time and tag, every set later
        SameBeginning, // the same header and first set, the sets after it later
        CutAndRegrown, // the old sets 1 to 6 kept, other sets 7 to 14 behind them
        ShorterRemake, // 6 sets: the same header and first set, the sets after it later
        CutShort,      // the old sets 1 to 6 alone
    };
    struct TRow {
        const char* Name;
        test::TTraGeneration Generation;
        TFresh Fresh;
        bool Messages;          // Invalid and Running (all new sets) before the next look
        bool Shortened = false; // said to be shortened, not recreated
    };
    using test::TTraGeneration;
    const TRow rows[] = {
        {"current format, no message", TTraGeneration::Krym4, TFresh::Another, false},
        {"current format, invalid and running back to back", TTraGeneration::Krym4, TFresh::Another,
         true},
        {"older format, no message", TTraGeneration::Tov3, TFresh::Another, false},
        {"older format, invalid and running back to back", TTraGeneration::Tov3, TFresh::Another,
         true},
        {"current format, the same beginning, no message", TTraGeneration::Krym4,
         TFresh::SameBeginning, false},
        {"current format, the same beginning, invalid and running", TTraGeneration::Krym4,
         TFresh::SameBeginning, true},
        {"older format, the same beginning, no message", TTraGeneration::Tov3,
         TFresh::SameBeginning, false},
        {"older format, the same beginning, invalid and running", TTraGeneration::Tov3,
         TFresh::SameBeginning, true},
        {"older format, cut to 6 sets and regrown", TTraGeneration::Tov3, TFresh::CutAndRegrown,
         false},
        {"current format, cut to 6 sets and regrown, invalid and running", TTraGeneration::Krym4,
         TFresh::CutAndRegrown, true},
        {"older format, a shorter remake, invalid and running", TTraGeneration::Tov3,
         TFresh::ShorterRemake, true},
        {"current format, a shorter remake, invalid and running", TTraGeneration::Krym4,
         TFresh::ShorterRemake, true},
        {"older format, a shorter remake, no message", TTraGeneration::Tov3, TFresh::ShorterRemake,
         false},
        {"older format, cut to 6 sets, invalid and running", TTraGeneration::Tov3, TFresh::CutShort,
         true, true},
        {"current format, cut to 6 sets, no message", TTraGeneration::Krym4, TFresh::CutShort,
         false, true},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        test::TTraFixture old = test::SortexSampleTra(10);
        old.Generation = row.Generation;
        test::TTraFixture fresh = NewRecording(12);
        fresh.Generation = row.Generation;
        if (row.Fresh == TFresh::Another) {
            fresh.TimeOfStart = {2026, 12, 17, 1, 50, 12, 0};
            fresh.FileTag = old.FileTag + 1;
        }
        // The older format's header is the same for both: the new first set
        // comes later in its recording.
        for (test::TTraFixtureSet& set : fresh.Sets)
            set.Time += 500;
        if (row.Fresh == TFresh::SameBeginning || row.Fresh == TFresh::ShorterRemake) {
            fresh.Sets[0].Time = old.Sets[0].Time;
            if (row.Fresh == TFresh::ShorterRemake)
                fresh.Sets.resize(6);
        } else if (row.Fresh == TFresh::CutShort) {
            fresh = old;
            fresh.Sets.resize(6);
        } else if (row.Fresh == TFresh::CutAndRegrown) {
            fresh = NewRecording(14);
            fresh.Generation = row.Generation;
            for (size_t i = 0; i < fresh.Sets.size(); ++i) {
                if (i < 6)
                    fresh.Sets[i] = old.Sets[i];
                else
                    fresh.Sets[i].Time += 500;
            }
        }
        const int freshSets = int(fresh.Sets.size());
        const QString note = row.Shortened
                                 ? QStringLiteral(" [file shortened: started again at set 1]")
                                 : kRecreatedNote;
        TRunFixture run(old);
        if (row.Generation == TTraGeneration::Tov3)
            UseOlderFormat(run);
        bool recreated = false;
        run.Runner.SetOnTimeUpdate([&](float, const QString& AStatus) {
            run.Statuses << AStatus;
            // The worker waits in this call, at the start of its pause, until
            // the new file holds its sets.
            if (recreated ||
                AStatus != QStringLiteral("Sets processed: 10 of 10 [waiting for data]"))
                return;
            recreated = true;
            EXPECT_TRUE(test::WriteTraFixture(run.Tra, fresh));
            if (row.Messages) {
                run.Runner.OnlineInvalid(true);
                run.Runner.OnlineRunning(true, freshSets);
            }
        });
        ASSERT_TRUE(run.Runner.SetupThread(run.Tra, true));
        run.Runner.Start();
        ASSERT_TRUE(test::ServeWorkerUntil([&] {
            return run.SetCount() >= size_t(10 + freshSets) &&
                   run.LastStatusIs(QStringLiteral("Sets processed: %1 of %1 [waiting for data]")
                                        .arg(freshSets) +
                                    note);
        }));
        run.Runner.Terminate();
        run.Runner.WaitFor();
        EXPECT_TRUE(run.Boxes.Records().isEmpty());
        EXPECT_EQ(run.DataStarts, 2);
        // Every set of the new recording once, from its first.
        std::vector<int> indices;
        for (int n = 1; n <= 10; ++n)
            indices.push_back(100 + n);
        for (const test::TTraFixtureSet& set : fresh.Sets)
            indices.push_back(set.TRIndex);
        EXPECT_EQ(run.Indices, indices);
        std::vector<int64_t> times;
        for (const test::TTraFixture* recording : {&old, &fresh})
            for (const test::TTraFixtureSet& set : recording->Sets)
                times.push_back(set.Time);
        EXPECT_EQ(run.Times, times);
        const QStringList report = ReportLines(run.Folder + QStringLiteral("/tones.stopped.txt"));
        const QString noteLine = QStringLiteral("   ") + note.trimmed();
        EXPECT_EQ(report.count(noteLine), 1);
        const qsizetype at = report.indexOf(noteLine);
        ASSERT_GT(at, 0);
        EXPECT_TRUE(report[at - 1].startsWith(QStringLiteral("      10;      110;")));
        ASSERT_LT(at + 1, report.size());
        EXPECT_TRUE(report[at + 1].startsWith(
            QStringLiteral("       1; %1;").arg(fresh.Sets[0].TRIndex, 8)));
        EXPECT_TRUE(report.contains(
            QStringLiteral("Sets processed before the end: %1").arg(10 + freshSets, 7)));
        // The splitting script holds the new recording alone.
        const QStringList script = ReportLines(run.Folder + QStringLiteral("/tones.stopped.txs"));
        EXPECT_EQ(script.count(QStringLiteral("Table Format:")), 1);
        EXPECT_EQ(ScriptIndices(script), std::vector<int>(indices.begin() + 10, indices.end()));
    }
}

// The bytes of AFixture written over the file from its start, in place and
// without cutting it.
bool WriteOverInPlace(const QString& APath, const test::TTraFixture& AFixture) {
    const QString staged = APath + QStringLiteral(".staged");
    const bool written = test::WriteTraFixture(staged, AFixture) &&
                         test::WriteOverInPlace(APath, test::ReadFileBytes(staged));
    return QFile::remove(staged) && written;
}

// An offline run (the file is not being recorded) over a file that another
// recording is written over in place, without cutting it, while the worker is
// at set 5: another recording, or one whose header and first set are the old
// one's. The block read ahead next is checked before its sets are used, and
// so is the file at the end of the sets when the rest was in the block in
// hand: the run ends, says that its outputs are incomplete and classifies no
// set of the other recording. A file that merely grows meanwhile is
// classified as it was opened.
TEST(RunClassifier, AFileWrittenOverDuringAnOfflineRunEndsItIncomplete) {
    enum class TChange { Another, SameBeginning, Grown };
    struct TRow {
        const char* Name;
        test::TTraGeneration Generation;
        TChange Change;
        int Sets;
    };
    using test::TTraGeneration;
    const TRow rows[] = {
        {"current format, another recording, blocks still to read", TTraGeneration::Krym4,
         TChange::Another, 3000},
        {"older format, the same beginning, blocks still to read", TTraGeneration::Tov3,
         TChange::SameBeginning, 3000},
        {"current format, the same beginning, inside the last block", TTraGeneration::Krym4,
         TChange::SameBeginning, 10},
        {"older format, another recording, inside the last block", TTraGeneration::Tov3,
         TChange::Another, 10},
        {"current format, grown inside the last block", TTraGeneration::Krym4, TChange::Grown, 10},
        {"older format, grown with blocks still to read", TTraGeneration::Tov3, TChange::Grown,
         3000},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const test::TTraFixture old = Recording(row.Sets, row.Generation, false);
        test::TTraFixture fresh = Recording(row.Sets + 2, row.Generation, true);
        if (row.Change == TChange::SameBeginning)
            fresh = test::SortexSampleRemake(row.Sets + 2);
        fresh.Generation = row.Generation;
        TRunFixture run(old);
        if (row.Generation == TTraGeneration::Tov3)
            UseOlderFormat(run);
        run.Runner.SetOnSetProcessed([&](const TSortexResult& AResult) {
            {
                std::scoped_lock lock(run.Mutex);
                run.Sets.push_back(AResult.SetNo);
                run.Indices.push_back(AResult.TRIndex);
                run.Times.push_back(AResult.TimeOfSet);
            }
            if (AResult.SetNo == 5 && run.Sets.size() == 5) {
                if (row.Change == TChange::Grown) {
                    EXPECT_TRUE(test::AppendTraSets(run.Tra, old, fresh.Sets));
                } else {
                    EXPECT_TRUE(WriteOverInPlace(run.Tra, fresh));
                }
            }
            return true;
        });
        ASSERT_TRUE(run.Runner.SetupThread(run.Tra, false));
        run.RunToEnd();
        EXPECT_TRUE(run.Terminated);
        EXPECT_EQ(run.DataStarts, 1);
        const std::vector<TSeenSet> seen = Seen(run);
        // A file that grew is walked whole; one changed ends the run early.
        const bool whole = row.Change == TChange::Grown;
        EXPECT_EQ(run.Runner.EndedWhole(), whole);
        const QStringList report =
            ReportLines(run.Folder + (whole ? QStringLiteral("/tones.txt")
                                            : QStringLiteral("/tones.stopped.txt")));
        EXPECT_TRUE(report.contains((whole ? QStringLiteral("Total sets processed: %1")
                                           : QStringLiteral("Sets processed before the end: %1"))
                                        .arg(seen.size(), 7)));
        ASSERT_FALSE(report.isEmpty());
        if (whole) {
            EXPECT_EQ(report.last(), QStringLiteral("<End of File>"));
        } else {
            EXPECT_TRUE(report.last().startsWith(QStringLiteral("Incomplete: the run ended after "
                                                                "set ")))
                << report.last().toStdString();
            EXPECT_TRUE(report.last().endsWith(run.Runner.ErrorMsg()));
        }
        if (row.Change == TChange::Grown) {
            EXPECT_TRUE(run.Boxes.Records().isEmpty());
            EXPECT_TRUE(run.Runner.ErrorMsg().isEmpty());
            EXPECT_EQ(seen, SetsOf(old, row.Sets));
            continue;
        }
        const QString text = QStringLiteral("The file '%1' was changed while it was read: the "
                                            "outputs '%2/tones.stopped.txt' and "
                                            "'%2/tones.stopped.txs' are incomplete.")
                                 .arg(run.Tra, run.Folder);
        ASSERT_EQ(run.Boxes.Records().size(), 1);
        EXPECT_EQ(run.Boxes.Records()[0].Type, dialogs::TMsgDlgType::mtError);
        EXPECT_EQ(run.Boxes.Records()[0].Text.toStdString(), text.toStdString());
        EXPECT_EQ(run.Runner.ErrorMsg().toStdString(), text.toStdString());
        // The sets of the block in hand at the change are the old
        // recording's; none of the other is taken for one of them.
        EXPECT_GE(seen.size(), 5u);
        if (row.Sets == 10) {
            EXPECT_EQ(seen.size(), 10u);
        } else {
            EXPECT_LT(seen.size(), 3000u);
        }
        EXPECT_TRUE(seen == SetsOf(old, int(seen.size()))) << seen.size() << " sets";
    }
}

TEST(RunClassifier, SetsAnnouncedBeforeTheFileHoldsThemAreWaitedFor) {
    const test::TTraFixture layout = test::SortexSampleTra(3);
    TRunFixture run(layout);
    ASSERT_TRUE(run.StartOnlineAndWalk(3));
    // While the worker sleeps, a running message comes before the recorder has
    // flushed sets 4 and 5.
    run.Statuses.clear();
    run.Runner.OnlineRunning(true, 5);
    ASSERT_TRUE(test::ServeWorkerUntil([&] {
        return run.LastStatusIs(QStringLiteral("Sets processed: 3 of 3 [waiting for data]"));
    }));
    EXPECT_EQ(run.SetCount(), 3u);
    ASSERT_TRUE(test::AppendTraSets(run.Tra, layout, test::SortexSampleSets(4, 2)));
    ASSERT_TRUE(test::ServeWorkerUntil([&] { return run.SetCount() == 5; }));

    // The header counts two sets more whose bytes are not all written yet.
    test::TTraFixture ahead = layout;
    ahead.Sets = test::SortexSampleSets(1, 5);
    ahead.HeaderSetCount = 7;
    std::vector<test::TTraFixtureSet> late = test::SortexSampleSets(6, 2);
    ASSERT_TRUE(test::WriteTraSetAt(run.Tra, ahead, 6, late[0]));
    QFile header(run.Tra);
    ASSERT_TRUE(header.open(QIODevice::ReadWrite));
    // The set count of the current generation's header (at byte 332).
    ASSERT_TRUE(header.seek(332));
    ASSERT_EQ(header.write(QByteArray("\x07\x00\x00\x00", 4)), 4);
    header.close();
    ASSERT_TRUE(test::ServeWorkerUntil([&] {
        return run.SetCount() == 6 &&
               run.LastStatusIs(QStringLiteral("Sets processed: 6 of 7 [waiting for data]"));
    }));
    ASSERT_TRUE(test::WriteTraSetAt(run.Tra, ahead, 7, late[1]));
    ASSERT_TRUE(test::ServeWorkerUntil([&] { return run.SetCount() == 7; }));
    run.Runner.Terminate();
    run.Runner.WaitFor();
    EXPECT_TRUE(run.Boxes.Records().isEmpty());
    EXPECT_TRUE(run.Runner.ErrorMsg().isEmpty());
    EXPECT_EQ(run.Sets, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

// The acquisition program makes its 3,000-set recording anew in place (a
// 3,002-set one, TR indices again from 1) while the worker is at set 5, with
// sets 6 ... still to read: reported late (when the worker is at set 25) or
// not at all; the new recording another one or one with the same settings,
// whose header and first set are the old one's. The sets of the block read
// before the rewrite are the old recording's; the next block is checked
// before any of its sets is used, so every set of the new recording is
// classified once, under its own numbering, and none as a set of the old. The
// splitting script holds the new recording alone.
TEST(RunClassifier, ARecordingMadeAnewInsideItsKnownSetsIsNeverTakenForTheOld) {
    struct TRow {
        const char* Name;
        test::TTraGeneration Generation;
        bool ReportedLate;  // Invalid and Running at set 25
        bool SameBeginning; // the same header and first set as the old one
    };
    for (const TRow& row :
         {TRow{"current format, not reported", test::TTraGeneration::Krym4, false, false},
          TRow{"current format, reported late", test::TTraGeneration::Krym4, true, false},
          TRow{"older format, not reported", test::TTraGeneration::Tov3, false, false},
          TRow{"older format, reported late", test::TTraGeneration::Tov3, true, false},
          TRow{"current format, the same beginning, not reported", test::TTraGeneration::Krym4,
               false, true},
          TRow{"current format, the same beginning, reported late", test::TTraGeneration::Krym4,
               true, true},
          TRow{"older format, the same beginning, not reported", test::TTraGeneration::Tov3, false,
               true},
          TRow{"older format, the same beginning, reported late", test::TTraGeneration::Tov3, true,
               true}}) {
        SCOPED_TRACE(row.Name);
        const test::TTraFixture old = Recording(3000, row.Generation, false);
        test::TTraFixture fresh = Recording(3002, row.Generation, true);
        if (row.SameBeginning) {
            fresh = test::SortexSampleRemake(3002);
            fresh.Generation = row.Generation;
        }
        TRunFixture run(old);
        if (row.Generation == test::TTraGeneration::Tov3)
            UseOlderFormat(run);
        std::atomic<int> processed{0};
        run.Runner.SetOnSetProcessed([&](const TSortexResult& AResult) {
            {
                std::scoped_lock lock(run.Mutex);
                run.Sets.push_back(AResult.SetNo);
                run.Indices.push_back(AResult.TRIndex);
                run.Times.push_back(AResult.TimeOfSet);
            }
            // The worker waits in this call while the file is made anew.
            const int count = ++processed;
            if (count == 5) {
                EXPECT_TRUE(test::WriteTraFixture(run.Tra, fresh));
            }
            if (row.ReportedLate && count == 25) {
                run.Runner.OnlineInvalid(true);
                run.Runner.OnlineRunning(true, 3002);
            }
            return true;
        });
        ASSERT_TRUE(run.Runner.SetupThread(run.Tra, true));
        run.Runner.Start();
        ASSERT_TRUE(test::ServeWorkerUntil(
            [&] {
                return run.LastStatusIs(
                    QStringLiteral("Sets processed: 3,002 of 3,002 [waiting for data]") +
                    kRecreatedNote);
            },
            120000));
        run.Runner.Terminate();
        run.Runner.WaitFor();
        EXPECT_TRUE(run.Boxes.Records().isEmpty());
        EXPECT_EQ(run.DataStarts, 2);
        const std::vector<TSeenSet> seen = Seen(run);
        // The old sets walked: those of the block in hand at the rewrite, or up
        // to the late report.
        int walked = 1;
        while (walked < int(seen.size()) && seen[size_t(walked)].SetNo != 1)
            ++walked;
        if (row.ReportedLate) {
            EXPECT_EQ(walked, 25);
        } else {
            EXPECT_GE(walked, 5);
        }
        EXPECT_LT(walked, 3000);
        EXPECT_TRUE(seen == SetsOf(old, walked) + SetsOf(fresh, 3002))
            << "walked " << walked << ", " << seen.size() << " sets";
        const QStringList report = ReportLines(run.Folder + QStringLiteral("/tones.stopped.txt"));
        EXPECT_EQ(report.count(kRecreatedNote.trimmed().prepend(QStringLiteral("   "))), 1);
        EXPECT_TRUE(report.contains(
            QStringLiteral("Sets processed before the end: %1").arg(walked + 3002, 7)));
        const QStringList script = ReportLines(run.Folder + QStringLiteral("/tones.stopped.txs"));
        EXPECT_EQ(script.count(QStringLiteral("Table Format:")), 1);
        std::vector<int> indices(3002);
        std::iota(indices.begin(), indices.end(), 1);
        EXPECT_EQ(ScriptIndices(script), indices);
        EXPECT_TRUE(script.contains(QStringLiteral("Sets processed before the end:    3002")));
    }
}

// The acquisition program reports a new file but the name still holds the
// recording walked when it reports the recording again: the walk goes on
// where it was (a restart walks it again from set 1, as it asks), and the
// recording made anew later is walked from its first set.
TEST(RunClassifier, ARecordingReportedAgainBeforeItIsMadeAnewIsWalkedOnWhereItWas) {
    struct TRow {
        const char* Name;
        std::function<void(TTRThread&)> Report;
        bool WalkedAgain; // the old sets are walked again from set 1
    };
    const TRow rows[] = {
        {"resumed", [](TTRThread& AThread) { AThread.OnlineResume(true); }, false},
        {"running", [](TTRThread& AThread) { AThread.OnlineRunning(true, 10); }, false},
        {"suspended", [](TTRThread& AThread) { AThread.OnlineSuspend(true); }, false},
        {"restarted", [](TTRThread& AThread) { AThread.OnlineRestart(true); }, true},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const test::TTraFixture old = Recording(12, test::TTraGeneration::Krym4, false);
        test::TTraFixture first = old;
        first.Sets.resize(10);
        const test::TTraFixture fresh = Recording(3, test::TTraGeneration::Krym4, true);
        TRunFixture run(first);
        ASSERT_TRUE(run.StartOnlineAndWalk(10));
        ASSERT_TRUE(run.ReportInvalid());
        row.Report(run.Runner);
        // The old recording grows by two sets.
        ASSERT_TRUE(test::AppendTraSets(run.Tra, first, {old.Sets[10], old.Sets[11]}));
        run.Runner.OnlineRunning(true, 12);
        const size_t walkedOld = row.WalkedAgain ? 22 : 12;
        ASSERT_TRUE(test::ServeWorkerUntil([&] {
            return run.SetCount() == walkedOld &&
                   run.LastStatusIs(QStringLiteral("Sets processed: 12 of 12 [waiting for data]"));
        }));
        // Now it is made anew, and not reported.
        ASSERT_TRUE(test::WriteTraFixture(run.Tra, fresh));
        ASSERT_TRUE(test::ServeWorkerUntil([&] {
            return run.LastStatusIs(QStringLiteral("Sets processed: 3 of 3 [waiting for data]") +
                                    kRecreatedNote);
        }));
        run.Runner.Terminate();
        run.Runner.WaitFor();
        EXPECT_TRUE(run.Boxes.Records().isEmpty());
        std::vector<TSeenSet> expected = SetsOf(old, 12) + SetsOf(fresh, 3);
        if (row.WalkedAgain)
            expected = SetsOf(old, 10) + expected;
        EXPECT_EQ(Seen(run), expected);
        EXPECT_EQ(run.DataStarts, row.WalkedAgain ? 3 : 2);
    }
}

// A recording of the same length copied over the file (emptied, then written
// from its start): a look while the copy is half written tells nothing yet;
// the walk starts again once the file tells, and says that it was recreated,
// not shortened.
TEST(RunClassifier, ASameLengthRecordingCopiedOverTheFileIsSaidToBeRecreated) {
    struct TRow {
        const char* Name;
        test::TTraGeneration Generation;
        int Written; // bytes of the copy in the file at the look
    };
    for (const TRow& row :
         {TRow{"current format, emptied", test::TTraGeneration::Krym4, 0},
          TRow{"current format, half the header", test::TTraGeneration::Krym4, 512},
          TRow{"older format, half the header", test::TTraGeneration::Tov3, 128},
          TRow{"older format, half the first set header", test::TTraGeneration::Tov3, 256 + 16}}) {
        SCOPED_TRACE(row.Name);
        const test::TTraFixture old = Recording(10, row.Generation, false);
        const test::TTraFixture fresh = Recording(10, row.Generation, true);
        TRunFixture run(old);
        if (row.Generation == test::TTraGeneration::Tov3)
            UseOlderFormat(run);
        const QString copy = run.Folder + QStringLiteral("/copy.tra");
        ASSERT_TRUE(test::WriteTraFixture(copy, fresh));
        const QByteArray bytes = test::ReadFileBytes(copy);
        ASSERT_EQ(bytes.size(), test::ReadFileBytes(run.Tra).size());
        const auto copyOver = [&](qsizetype ASize) {
            QFile file(run.Tra);
            return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                   file.write(bytes.left(ASize)) == ASize;
        };
        // The worker waits in this call, at the start of its pause; between
        // two pauses it looks at the file once.
        int step = 0;
        run.Runner.SetOnTimeUpdate([&](float, const QString& AStatus) {
            run.Statuses << AStatus;
            if (!AStatus.contains(QStringLiteral("[waiting for data]")))
                return;
            if (step == 0 &&
                AStatus == QStringLiteral("Sets processed: 10 of 10 [waiting for data]")) {
                step = 1;
                EXPECT_TRUE(copyOver(row.Written));
            } else if (step == 1) {
                step = 2;
                EXPECT_TRUE(copyOver(bytes.size()));
            }
        });
        ASSERT_TRUE(run.Runner.SetupThread(run.Tra, true));
        run.Runner.Start();
        ASSERT_TRUE(test::ServeWorkerUntil([&] {
            return run.LastStatusIs(QStringLiteral("Sets processed: 10 of 10 [waiting for data]") +
                                    kRecreatedNote);
        }));
        run.Runner.Terminate();
        run.Runner.WaitFor();
        EXPECT_EQ(step, 2);
        EXPECT_TRUE(run.Boxes.Records().isEmpty());
        for (const QString& status : run.Statuses)
            EXPECT_FALSE(status.contains(QStringLiteral("shortened"))) << status.toStdString();
        EXPECT_EQ(Seen(run), SetsOf(old, 10) + SetsOf(fresh, 10));
    }
}

} // namespace
} // namespace korvex
