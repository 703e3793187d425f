#include "apps/verification/analysis/analysis_run.h"
#include "apps/verification/report/result_diagram.h"
#include "apps/verification/report/verification_report.h"
#include "apps/verification/report/verification_stages.h"
#include "lib/files/file_utils.h"
#include "lib/model/attributes/attribute_format.h"
#include "lib/ui/core/main_thread.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "platform/shell/desktop/launcher.h"
#include "platform/wordproc/picture_encoder.h"
#include "platform/wordproc/word_document.h"
#include "resources/templates/builder/document_templates.h"
#include "tests/apps/verification/failing_control.h"
#include "tests/apps/verification/pump_until.h"
#include "tests/support/docxcheck/docx_check.h"
#include "tests/support/other_user.h"
#include "tests/support/reporttemplates/previous_templates.h"
#include "tests/support/test_env.h"
#include "tests/support/user_folders.h"
#include "tests/support/verifyconfig/channel_verification.h"
#include "tests/support/verifyrun/verification_run.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <cmath>
#include <functional>
#include <stdexcept>

namespace korvex {
namespace {

using test::PumpUntil;

QByteArray Bytes(const QString& AFileName) {
    QFile file(AFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteBytes(const QString& AFileName, const QByteArray& ABytes) {
    QFile file(AFileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(ABytes) == ABytes.size();
}

QStringList ReadLines(const QString& AFileName) {
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromLatin1(file.readAll());
    EXPECT_FALSE(text.contains(QRegularExpression("[^\r]\n"))) << "lines end with CR LF";
    text.chop(2);
    return text.split(QStringLiteral("\r\n"));
}

// A plain drawing of the points, so that two data sets give two pictures.
QImage PlotPoints(const TResultDiagram& D) {
    QImage image(PixelsAt300Dpi(D.WidthMm), PixelsAt300Dpi(D.HeightMm), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    auto x = [&](double v) {
        const double lo = D.LogX ? std::log10(D.XLow) : D.XLow;
        const double hi = D.LogX ? std::log10(D.XHigh) : D.XHigh;
        const double value = D.LogX ? std::log10(v) : v;
        return hi > lo ? (value - lo) / (hi - lo) * image.width() : 0.0;
    };
    auto y = [&](double v) {
        return D.YHigh > D.YLow ? (D.YHigh - v) / (D.YHigh - D.YLow) * image.height() : 0.0;
    };
    for (const QPointF& p : D.Plane1)
        painter.drawEllipse(QPointF(x(p.x()), y(p.y())), 5, 5);
    return image;
}

// The picture as the documents store it.
QByteArray Png(const QImage& AImage) {
    return EncodePicturePng(AImage);
}

class VerificationReport : public ::testing::Test {
protected:
    void SetUp() override {
        FResponder.SetDefaultAnswer(dialogs::mrOk);
        FDir = test::FreshDir();
        WriteDocumentTemplates(FDir + "/program");
        QDir().mkpath(FDir + "/data");
        FSettings = {FDir + "/program/", FDir + "/data/", "R1.0", "tester"};
    }

    // Channels 1 and 2 (see WriteChannelVerification); the document written apart.
    QString ChannelRun() {
        const QString path = FDir + "/channel.pri";
        EXPECT_TRUE(test::WriteChannelVerification(path, FDir + "/unused.docx"));
        return path;
    }

    // Channels 1 to ACount, set up as the report expects.
    static std::vector<test::TVerifyChannelSetup> ReportedChannels(uint16_t ACount) {
        std::vector<test::TVerifyChannelSetup> channels(ACount);
        for (uint16_t c = 1; c <= ACount; ++c) {
            channels[c - 1].Channel = c;
            channels[c - 1].DurDisTime = 100;
            channels[c - 1].RearmTime = 0.2f;
        }
        return channels;
    }

    // Channel 1 alone, set up as the report expects.
    QString OneChannelRun(const QString& AName, const test::TChannelRunOptions& AOptions) {
        const QString path = FDir + "/" + AName;
        test::TVerifyChannelSetup ch;
        ch.DurDisTime = 100;
        ch.RearmTime = 0.2f;
        test::TVerificationRunWriter w(path, {ch});
        w.ChannelRun(1, AOptions);
        EXPECT_TRUE(w.Finish());
        return path;
    }

    // A system of four parametric inputs with reference channel 1: one run,
    // or several in one file (each restarts the record).
    QString SystemRun(const test::TSystemRunOptions& AOptions = {}) {
        return SystemRuns({AOptions});
    }
    QString SystemRuns(const std::vector<test::TSystemRunOptions>& ARuns) {
        const QString path = FDir + "/system.pri";
        test::TVerificationRunWriter w(path, {test::TVerifyChannelSetup{}}, 4);
        for (const test::TSystemRunOptions& o : ARuns)
            w.SystemRun(1, o);
        EXPECT_TRUE(w.Finish());
        return path;
    }

    // The form fields of a document by name (of its first section).
    static QHash<QString, QString> Fields(const TWordDocument& ADoc) {
        QHash<QString, QString> fields;
        for (int i = ADoc.FormFieldCount(); i >= 1; --i)
            fields[ADoc.FormFieldName(i)] = ADoc.FormFieldResult(i);
        return fields;
    }

    // The last line of a summary file by field name.
    QHash<QString, QString> LastSummary(const QString& AFileName) const {
        const QStringList summary = ReadLines(FDir + "/data/" + AFileName);
        QHash<QString, QString> values;
        if (summary.size() < 2)
            return values;
        const QStringList names = summary[0].split('\t');
        const QStringList last = summary.last().split('\t');
        EXPECT_EQ(last.size(), names.size());
        for (qsizetype i = 0; i < names.size() && i < last.size(); ++i)
            values[names[i]] = last[i];
        return values;
    }

    QString Config(const test::TConfigFixture& AFixture) {
        const QString path = FDir + "/config.docx";
        EXPECT_TRUE(test::WriteConfigDocument(path, AFixture));
        return path;
    }

    // AConfirm, when given, answers the boxes that ask whether to go on (it may stop the run).
    TVerificationStages::TOutcome
    Run(const QString& APri, const QString& AConfig, bool ASystem,
        TDiagramRenderer ARenderer = PlotPoints,
        std::function<bool(TAnalysisRun& Run, const QString& Text)> AConfirm = {}) {
        TAnalysisRun run;
        TVerificationStages stages(run, FSettings);
        stages.SetConfigFileName(AConfig);
        if (FDrawer)
            stages.SetDrawer(FDrawer);
        else
            stages.SetRenderer(std::move(ARenderer));
        if (AConfirm)
            stages.SetConfirm([&](const QString& Text) { return AConfirm(run, Text); });
        // Stop is pressed, on the window thread, when the report reaches FStopAt.
        FStopPoints.clear();
        stages.SetStopPoint([&](const QString& APoint) {
            FStopPoints << APoint;
            if (APoint == FStopAt)
                RunInMainThread([&] { run.Stop(); });
        });
        if (ASystem)
            run.SetSysDataFileName(APri);
        else
            run.SetPelkpDataFileName(APri);
        run.Start(ASystem);
        // The analysis thread waits for the window thread before its first step.
        if (FAfterStart)
            FAfterStart(run);
        PumpUntil([&] { return run.CanClose(); });
        FStatus = run.Status();
        const auto outcome = stages.Outcome();
        // Completed only when a whole document was written; a stopped one
        // says so, under a name of its own; an analysis that did not read the
        // whole recording makes none.
        if (FStatus.startsWith("Analysis "))
            EXPECT_EQ(outcome.ReportFileName, QString()) << FStatus.toStdString();
        else if (FStatus.startsWith("Report stopped: "))
            EXPECT_EQ(outcome.ReportFileName.isEmpty(),
                      FStatus.startsWith("Report stopped: no report written"))
                << FStatus.toStdString();
        else
            EXPECT_EQ(FStatus.section(';', 0, 0),
                      outcome.ReportFileName.isEmpty() ? "No report written" : "Report completed")
                << FStatus.toStdString();
        EXPECT_EQ(outcome.ReportFileName.endsWith(".stopped.docx"),
                  FStatus.startsWith("Report stopped: ") &&
                      FStatus != "Report stopped: no report written")
            << outcome.ReportFileName.toStdString();
        return outcome;
    }

    // The placed size of every picture equals its placeholder's in the template.
    static void ExpectTemplateSizes(const TWordDocument& ADoc, const QString& ATemplate) {
        const TWordDocument blank(TDocxPackage::FromFile(ATemplate));
        const int perPage = blank.InlinePictureCount();
        ASSERT_GT(perPage, 0);
        ASSERT_EQ(ADoc.InlinePictureCount() % perPage, 0);
        for (int n = 1; n <= ADoc.InlinePictureCount(); ++n) {
            const TInlinePicture placeholder = blank.InlinePicture((n - 1) % perPage + 1);
            EXPECT_EQ(ADoc.InlinePicture(n).Cx, placeholder.Cx) << n;
            EXPECT_EQ(ADoc.InlinePicture(n).Cy, placeholder.Cy) << n;
        }
    }

    static test::TConfigFixture TwoChannels() { return test::TwoChannelConfig(); }

    dialogs::TScriptedResponder FResponder;
    dialogs::TScopedMessageService FScopedResponder{FResponder};
    TRecordingLauncher FLauncher;
    TScopedShellLauncher FScopedLauncher{FLauncher};
    QString FDir;
    QString FStatus; // of the last run
    QString FStopAt; // the stop point at which Stop is pressed
    // When set, in place of the renderer: the pictures drawn where they are encoded.
    TDiagramDrawer FDrawer;
    // Called once the run has started, before the analysis takes its first step.
    std::function<void(TAnalysisRun&)> FAfterStart;
    QStringList FStopPoints; // the stop points the last report passed
    TReportSettings FSettings;
};

TEST_F(VerificationReport, IdealChannelsGiveOneSectionEachWithTheirOwnPictures) {
    const QString pri = ChannelRun();
    // Every diagram is drawn on the window thread.
    bool offThread = false;
    const auto outcome = Run(pri, Config(TwoChannels()), false, [&](const TResultDiagram& D) {
        offThread = offThread || !IsMainThread();
        return PlotPoints(D);
    });
    EXPECT_FALSE(offThread);
    // The run is ideal and matches the document: no box.
    EXPECT_EQ(FResponder.Count(), 0);
    EXPECT_TRUE(outcome.DiagramErrors.isEmpty()) << outcome.DiagramErrors.join(',').toStdString();
    ASSERT_EQ(outcome.ReportFileName, FDir + "/channel.plk.docx");
    ASSERT_EQ(FLauncher.Requests().size(), 1);
    EXPECT_EQ(FLauncher.Requests()[0].FileName, outcome.ReportFileName);

    const TWordDocument doc(TDocxPackage::FromFile(outcome.ReportFileName));
    EXPECT_EQ(doc.Text().count("Channel Verification Report"), 2);
    // A section break between the two pages.
    EXPECT_EQ(doc.Package().Part("word/document.xml").count("<w:sectPr"), 2);
    ASSERT_EQ(doc.InlinePictureCount(), 22);
    QSet<QString> parts;
    for (int n = 1; n <= 22; ++n)
        parts.insert(doc.InlinePicture(n).PartName);
    EXPECT_EQ(parts.size(), 22);
    // Test 5's amplitude diagram (8) shows each channel's own points.
    EXPECT_NE(doc.Package().Part(doc.InlinePicture(8).PartName),
              doc.Package().Part(doc.InlinePicture(11 + 8).PartName));
    // The sweep plays each channel's filter 1 only: filter 2's diagrams (5 and
    // 7) are "n/a", every other diagram is drawn.
    const QByteArray notAvailable = Png(NotAvailablePicture(83, 20));
    for (int n = 1; n <= 22; ++n) {
        const int diagram = (n - 1) % 11 + 1;
        const QByteArray part = doc.Package().Part(doc.InlinePicture(n).PartName);
        if (diagram == 5 || diagram == 7)
            EXPECT_EQ(part, Png(NotAvailablePicture(83, diagram == 5 ? 25 : 20))) << n;
        else
            EXPECT_NE(part, notAvailable) << n;
    }
    // The plotted pictures carry no resolution of their own (96 dpi for the
    // word processor): each still takes its placeholder's size.
    ExpectTemplateSizes(doc, FSettings.ProgramFolder + ChannelReportTemplateName);

    // Fields of the first page: decimals by field, texts from the document.
    QHash<QString, QString> fields;
    for (int i = doc.FormFieldCount(); i >= 1; --i)
        fields[doc.FormFieldName(i)] = doc.FormFieldResult(i);
    EXPECT_EQ(fields["FREQ"], "150");
    EXPECT_TRUE(QRegularExpression("^-?\\d+\\.\\d$").match(fields["Dmaxd"]).hasMatch());
    EXPECT_TRUE(QRegularExpression("^-?\\d+\\.\\d\\d$").match(fields["CorrFact"]).hasMatch());
    EXPECT_EQ(fields["Chan"], "1");
    EXPECT_EQ(fields["HWCH"], "00.01");
    EXPECT_EQ(fields["SyId"], "SY-100");
    EXPECT_EQ(fields["FGID"], "FG-0815");
    EXPECT_EQ(fields["TP4"], "LP 1 MHz");
    EXPECT_EQ(fields["Result"], "All tests passed");
    EXPECT_EQ(fields["Q5VUs"], "tester");

    // The result file: its header, then the caption and the rows of every diagram.
    const QStringList result = ReadLines(FDir + "/channel.plk.txt");
    ASSERT_FALSE(result.isEmpty());
    EXPECT_EQ(result[0], "PCTD\tShbe.Cor\t   Sh.Be\tMeasured");
    EXPECT_TRUE(result.contains("Channel  1"));
    EXPECT_TRUE(result.contains("Channel  2"));
    EXPECT_EQ(result.count("Frequency"), 2);
    EXPECT_EQ(result.count("Duration"), 2);
    const int duration = int(result.indexOf("Duration"));
    EXPECT_TRUE(
        QRegularExpression("^ *\\d+\\t *-?\\d+\\.\\d\\d\\t *-?\\d+\\.\\d\\d\\t *-?\\d+\\.\\d\\d$")
            .match(result[duration + 1])
            .hasMatch())
        << result[duration + 1].toStdString();

    // The summary: field names once, then a line per channel; the empty
    // low-pass text of channel 2 as "n/a".
    Run(pri, Config(TwoChannels()), false);
    const QStringList summary = ReadLines(FDir + "/data/pelkp.inc.txt");
    ASSERT_EQ(summary.size(), 5);
    const QStringList names = summary[0].split('\t');
    EXPECT_EQ(names.mid(0, 3), QStringList({"Chan", "HWCH", "PelkPIdNo"}));
    const QStringList second = summary[2].split('\t');
    ASSERT_EQ(second.size(), names.size());
    EXPECT_EQ(second[0], "2");
    EXPECT_EQ(second[1], "C00.02");
    EXPECT_EQ(second[names.indexOf("HWRev")], "R3");
    EXPECT_EQ(second[names.indexOf("TP4")], "n/a");
    EXPECT_EQ(summary[1].split('\t')[names.indexOf("TP4")], "LP 1 MHz");
    EXPECT_EQ(summary[3].split('\t')[0], "1");
}

// A picture drawn where it is encoded that cannot be drawn there (no picture,
// or an exception on the encoding thread) is "n/a" and named as a failed
// diagram, in the order of the diagrams; the others are drawn.
TEST_F(VerificationReport, APictureThatFailsOnItsThreadIsNotAvailableAndReported) {
    const QString pri = ChannelRun();
    for (const bool raise : {false, true}) {
        FDrawer = [raise](const TResultDiagram& D) {
            return TDiagramDrawing{{}, [D, raise] {
                                       if (D.Number != 4)
                                           return PlotPoints(D);
                                       if (raise)
                                           throw std::runtime_error("no diagram");
                                       return QImage();
                                   }};
        };
        const auto outcome = Run(pri, Config(TwoChannels()), false);
        EXPECT_EQ(outcome.DiagramErrors, QStringList({"Error building diagram 4 for channel 1",
                                                      "Error building diagram 4 for channel 2"}))
            << raise;
        ASSERT_FALSE(outcome.ReportFileName.isEmpty()) << FStatus.toStdString();
        const TWordDocument doc(TDocxPackage::FromFile(outcome.ReportFileName));
        EXPECT_EQ(doc.Package().Part(doc.InlinePicture(4).PartName),
                  Png(NotAvailablePicture(83, 25)));
        EXPECT_EQ(doc.Package().Part(doc.InlinePicture(11 + 4).PartName),
                  Png(NotAvailablePicture(83, 25)));
        EXPECT_NE(doc.Package().Part(doc.InlinePicture(6).PartName),
                  Png(NotAvailablePicture(83, 20)));
    }
}

TEST_F(VerificationReport, AFailedDiagramIsNotAvailableAndReported) {
    const QString pri = ChannelRun();
    const auto outcome = Run(pri, Config(TwoChannels()), false, [](const TResultDiagram& D) {
        if (D.Number == 4)
            throw std::runtime_error("no diagram");
        return PlotPoints(D);
    });
    EXPECT_EQ(outcome.DiagramErrors, QStringList({"Error building diagram 4 for channel 1",
                                                  "Error building diagram 4 for channel 2"}));
    // Named in one box after the report.
    ASSERT_EQ(FResponder.Count(), 1);
    EXPECT_EQ(FResponder.Last().Text,
              "Error building diagram 4 for channel 1\r\nError building diagram 4 for channel 2");
    const TWordDocument doc(TDocxPackage::FromFile(outcome.ReportFileName));
    const QByteArray notAvailable = Png(NotAvailablePicture(83, 25));
    EXPECT_EQ(doc.Package().Part(doc.InlinePicture(4).PartName), notAvailable);
    // The second page does not show the first page's picture either.
    EXPECT_EQ(doc.Package().Part(doc.InlinePicture(11 + 4).PartName), notAvailable);
    EXPECT_NE(doc.Package().Part(doc.InlinePicture(6).PartName), Png(NotAvailablePicture(83, 20)));
}

TEST_F(VerificationReport, CancelInAChannelsBoxSkipsThatChannelOnly) {
    const QString pri = ChannelRun();
    test::TConfigFixture f = TwoChannels();
    f.ChannelRows[0][3] = "R9"; // firmware of channel 1 differs from the file
    FResponder.Push(dialogs::mrCancel);
    const auto outcome = Run(pri, Config(f), false);
    ASSERT_EQ(FResponder.Count(), 1);
    // Each message once as it stands, on its own line.
    EXPECT_EQ(FResponder.Last().Text,
              "\r\nFW Rev mismatch between config document (\"R9\") and report value (\"R7\")"
              "\r\nDo you want to continue with this channel?");
    const TWordDocument doc(TDocxPackage::FromFile(outcome.ReportFileName));
    EXPECT_EQ(doc.Text().count("Channel Verification Report"), 1);
    EXPECT_EQ(ReadLines(FDir + "/data/pelkp.inc.txt").size(), 2);
    // The channel left out is named on the first page and in the status.
    EXPECT_EQ(Fields(doc)[TVerificationReport::IncompleteField],
              "Channel 1 is not in the report: it was skipped at its box.");
    EXPECT_EQ(Fields(doc)["Chan"], "2");
    EXPECT_EQ(FStatus, "Report completed; channel 1 skipped");
}

TEST_F(VerificationReport, StopDuringTheReportKeepsThePagesDoneSoFar) {
    const QString pri = ChannelRun();
    test::TConfigFixture f = TwoChannels();
    f.ChannelRows[1][3] = "R9"; // channel 2 asks whether to go on: Stop is pressed then
    int asked = 0;
    const auto outcome =
        Run(pri, Config(f), false, PlotPoints, [&](TAnalysisRun& Run, const QString&) {
            ++asked;
            Run.Stop();
            return true;
        });
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(outcome.ReportFileName, FDir + "/channel.plk.stopped.docx");
    EXPECT_EQ(FStatus, "Report stopped: channels 1 to 1 of 2 are in the report");
    const TWordDocument doc(TDocxPackage::FromFile(outcome.ReportFileName));
    EXPECT_EQ(doc.Text().count("Channel Verification Report"), 1);
    EXPECT_EQ(ReadLines(FDir + "/data/pelkp.inc.txt").size(), 2);
}

// A summary file that cannot be written never costs the report: a box names
// the file, the reason and the lines that are not in it.
TEST_F(VerificationReport, ASummaryFileThatCannotBeWrittenIsToldAndTheReportIsWritten) {
    const QString pri = ChannelRun();
    QFile blocker(FDir + "/data/blocked");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FSettings.SummaryFolder = FDir + "/data/blocked/";
    const auto outcome = Run(pri, Config(TwoChannels()), false);
    EXPECT_EQ(outcome.ReportFileName, FDir + "/channel.plk.docx");
    ASSERT_EQ(FResponder.Count(), 1);
    EXPECT_EQ(FResponder.Last().Text, "2 summary lines of this report are not appended: " + FDir +
                                          "/data/blocked/pelkp.inc.txt: Not a directory.");
    EXPECT_GT(ReadLines(FDir + "/channel.plk.txt").size(), 100);
}

// The result file is appended through a link of the user's own (it leads
// where the user keeps the results); a result file that cannot be taken is
// named with the system's reason, and the report is written without its rows.
TEST_F(VerificationReport, AResultFileIsAppendedThroughTheUsersOwnLinkOrNamedWithTheReason) {
    const QString pri = ChannelRun();
    const QString result = FDir + "/channel.plk.txt";
    const QString elsewhere = FDir + "/elsewhere.txt";
    ASSERT_TRUE(WriteBytes(elsewhere, "kept\r\n"));
    ASSERT_TRUE(QFile::link(elsewhere, result));
    auto outcome = Run(pri, Config(TwoChannels()), false);
    EXPECT_EQ(outcome.ReportFileName, FDir + "/channel.plk.docx");
    EXPECT_EQ(FResponder.Count(), 0);
    const QStringList rows = ReadLines(elsewhere);
    ASSERT_GT(rows.size(), 100);
    EXPECT_EQ(rows[0], "kept");
    EXPECT_TRUE(rows[1].startsWith("PCTD\t"));
    EXPECT_TRUE(QFileInfo(result).isSymLink());

    ASSERT_TRUE(QFile::remove(result));
    ASSERT_TRUE(QDir().mkdir(result));
    outcome = Run(pri, Config(TwoChannels()), false);
    EXPECT_EQ(outcome.ReportFileName, FDir + "/channel.plk.docx");
    ASSERT_EQ(FResponder.Count(), 1);
    EXPECT_EQ(FResponder.Last().Text, "The rows of this report are not written to a result file: " +
                                          result + ": Is a directory.");
    EXPECT_EQ(ReadLines(elsewhere).size(), rows.size());
}

// The result file beside the PRI file, when it is the PRI file itself (a hard
// link of it), is refused: the recording keeps every byte.
TEST_F(VerificationReport, AResultFileThatIsThePriFileIsRefused) {
    const QString pri = ChannelRun();
    const QString result = FDir + "/channel.plk.txt";
    ASSERT_EQ(::link(qPrintable(pri), qPrintable(result)), 0);
    QFile file(pri);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    const auto outcome = Run(pri, Config(TwoChannels()), false);
    EXPECT_EQ(outcome.ReportFileName, QString());
    ASSERT_EQ(FResponder.Count(), 1);
    EXPECT_EQ(FResponder.Last().Text,
              "The result file '" + result + "' is the PRI file '" + pri + "'; it is not written.");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

// A configuration document that the user named like the run's report, whole
// or stopped (or a link of it), is an input too: the run is refused before
// any output is made, and the document keeps every byte.
TEST_F(VerificationReport, AConfigurationDocumentNamedLikeTheReportIsRefused) {
    const QString pri = ChannelRun();
    int boxes = 0;
    for (const char* name : {"/channel.plk.docx", "/channel.plk.stopped.docx"}) {
        SCOPED_TRACE(name);
        const QString report = FDir + name;
        ASSERT_TRUE(QFile::rename(Config(TwoChannels()), report));
        QFile file(report);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        const auto outcome = Run(pri, report, false);
        EXPECT_EQ(outcome.ReportFileName, QString());
        ASSERT_EQ(FResponder.Count(), ++boxes);
        EXPECT_EQ(FResponder.Last().Text, "The report '" + report +
                                              "' is the configuration document '" + report +
                                              "'; it is not written.");
        EXPECT_FALSE(QFileInfo::exists(FDir + "/channel.plk.txt"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        file.close();
        ASSERT_TRUE(QFile::remove(report));
    }
}

TEST_F(VerificationReport, AnotherStimulatorVersionIsAskedAbout) {
    test::TChannelRunOptions options;
    options.VersionHigh = 1;
    options.VersionLow = 2;
    const QString pri = OneChannelRun("version.pri", options);
    Run(pri, Config(test::TConfigFixture{}), false);
    ASSERT_EQ(FResponder.Count(), 1);
    EXPECT_EQ(FResponder.Last().Text,
              "\r\nStimulator-Analyzer Version Mismatch.Version expected: 00.01, found on file: "
              "01.02\r\nDo you want to continue with this channel?");
}

TEST_F(VerificationReport, AChannelWithoutDataGetsItsPageButNoSummaryLine) {
    const QString pri = ChannelRun();
    test::TConfigFixture f = TwoChannels();
    f.ChannelRows << test::TConfigFixture::ChannelRow("3", "PB-0003");
    const auto outcome = Run(pri, Config(f), false);
    ASSERT_EQ(FResponder.Count(), 1);
    EXPECT_TRUE(FResponder.Last().Text.startsWith(
        "\r\n\r\n****** No meaningful data found for channel 3, check PCTD in PRI-file! ******"));
    const TWordDocument doc(TDocxPackage::FromFile(outcome.ReportFileName));
    EXPECT_EQ(doc.Text().count("Channel Verification Report"), 3);
    EXPECT_EQ(ReadLines(FDir + "/data/pelkp.inc.txt").size(), 3);
}

// A channel of the recording's setup without a single hit, and a channel
// that the setup does not have: both get their page (OK at their box); the
// first shows the limits of every test as a recorded channel's page does,
// the second has none to show.
TEST_F(VerificationReport, AChannelWithoutHitsShowsItsLimitsAndNoneThatWereNotSet) {
    const QString pri = FDir + "/channel.pri";
    {
        test::TVerificationRunWriter w(pri, ReportedChannels(2));
        w.ChannelRun(1);
        ASSERT_TRUE(w.Finish());
    }
    test::TConfigFixture f;
    f.ChannelRows << test::TConfigFixture::ChannelRow("2", "PB-0002")
                  << test::TConfigFixture::ChannelRow("3", "PB-0003");
    const auto outcome = Run(pri, Config(f), false);
    ASSERT_EQ(FResponder.Count(), 2);
    const TWordDocument doc(TDocxPackage::FromFile(outcome.ReportFileName));
    // The form fields of each page, in the order of the pages.
    QList<QHash<QString, QString>> pages;
    for (int i = 1; i <= doc.FormFieldCount(); ++i) {
        if (doc.FormFieldName(i) == "q5VT")
            pages.append(QHash<QString, QString>());
        if (!pages.isEmpty())
            pages.last()[doc.FormFieldName(i)] = doc.FormFieldResult(i);
    }
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages[1]["Chan"], "2");
    // The limits of the tests (test 4 not run: the wider energy limit of a
    // narrow filter does not apply; no squared energy).
    const std::pair<const char*, const char*> limits[] = {
        {"Dmaxa", "5.0"},  {"Emaxa", "5.0"},   {"Cmin", "1"},     {"Cmaxa", "5.0"},
        {"HPtsmin", "5"},  {"Lptsmin", "5"},   {"Rmin", "2.0"},   {"R2min", "2.0"},
        {"Rmaxa", "10.0"}, {"R2maxa", "10.0"}, {"Amin", "3.0"},   {"A5maxa", "1.0"},
        {"E5min", "1.0"},  {"E5maxa", "5.0"},  {"RMSmin", "1.0"}, {"RMSSmaxa", "5.0"},
        {"Thrmin", "1.0"}, {"Thrmaxa", "1.0"}};
    for (const auto& [name, value] : limits) {
        SCOPED_TRACE(name);
        EXPECT_EQ(pages[0][name], value); // the recorded channel's
        EXPECT_EQ(pages[1][name], value);
        EXPECT_EQ(pages[2][name], "n/a");
    }
    for (const char* verdict : {"T1passed", "T3passed", "T4passed", "T5passed", "T6passed"}) {
        EXPECT_EQ(pages[1][verdict], "not tested") << verdict;
        EXPECT_EQ(pages[2][verdict], "not tested") << verdict;
    }
    for (const char* value : {"Dmaxd", "FREQ", "HPts", "A5maxd", "RMSSmaxd", "CalAmp"}) {
        EXPECT_EQ(pages[1][value], "n/a") << value;
        EXPECT_EQ(pages[2][value], "n/a") << value;
    }
    // The channel of the setup has its summary line, with its limits.
    EXPECT_EQ(LastSummary("pelkp.inc.txt")["Chan"], "2");
    EXPECT_EQ(LastSummary("pelkp.inc.txt")["Rmaxa"], "10.0");
}

TEST_F(VerificationReport, SystemReportFillsTheConfigurationTableAndEightDiagrams) {
    const QString pri = SystemRun();
    test::TConfigFixture f;
    f.ModelRows = {{"KX-7", "SY-100", "0", "4", "PB-0001", "1"},
                   {"KX-Ext", "SY-101", "1", "6", "", ""},
                   {"KX-Ext", "SY-102", "2", "3", "", ""}};
    const auto outcome = Run(pri, Config(f), true);
    // The writer's hardware channel carries no rack address and the PAX count
    // differs: one box, answered OK.
    ASSERT_EQ(FResponder.Count(), 1);
    EXPECT_TRUE(FResponder.Last().Text.endsWith("\r\nDo you want to continue?"));
    ASSERT_EQ(outcome.ReportFileName, FDir + "/system.sys.docx");
    const TWordDocument doc(TDocxPackage::FromFile(outcome.ReportFileName));
    const TWordTable table = doc.Table(1);
    ASSERT_GE(table.RowCount(), 4);
    EXPECT_EQ(table.CellText(2, 1), "SY-100");
    EXPECT_EQ(table.CellText(2, 2), "KX-7");
    EXPECT_EQ(table.CellText(2, 4), "PA0-3");
    EXPECT_EQ(table.CellText(3, 4), "PA4-7");
    EXPECT_EQ(table.CellText(4, 3), "3");
    EXPECT_EQ(table.CellText(4, 4), "n/a");
    ASSERT_EQ(doc.InlinePictureCount(), 8);
    ExpectTemplateSizes(doc, FSettings.ProgramFolder + SystemReportTemplateName);
    QHash<QString, QString> fields;
    for (int i = 1; i <= doc.FormFieldCount(); ++i)
        fields[doc.FormFieldName(i)] = doc.FormFieldResult(i);
    EXPECT_EQ(fields["P4maxd"], "n/a");
    EXPECT_EQ(fields["AGID"], "AG-4711");
    EXPECT_EQ(fields["PALastA"], "PA3");
    EXPECT_TRUE(doc.Text().contains("\rInputs PA0 to PA3\r"));
    const QStringList result = ReadLines(FDir + "/system.sys.txt");
    EXPECT_EQ(result.value(0), "Test 1-3");
    EXPECT_TRUE(result.contains("Test 4"));
    EXPECT_TRUE(result.contains("Test5"));
    const QStringList summary = ReadLines(FDir + "/data/sys.inc.txt");
    ASSERT_EQ(summary.size(), 2);
    EXPECT_TRUE(summary[0].startsWith("RefPlkId\tT1passed\tP1dB"));
}

TEST_F(VerificationReport, EveryBoxAnsweredCancelWritesNoReport) {
    const QString pri = ChannelRun();
    test::TConfigFixture f = TwoChannels();
    f.ChannelRows[0][3] = "R9";
    f.ChannelRows[1][3] = "R9";
    FResponder.Push(dialogs::mrCancel);
    FResponder.Push(dialogs::mrCancel);
    const auto outcome = Run(pri, Config(f), false);
    EXPECT_EQ(FResponder.Count(), 2);
    EXPECT_EQ(outcome.ReportFileName, QString());
    EXPECT_FALSE(QFile::exists(FDir + "/channel.plk.docx"));
    EXPECT_TRUE(FLauncher.Requests().isEmpty());
    EXPECT_EQ(FStatus, "No report written; channels 1 and 2 skipped");
}

// The result rows of a diagram: the lines after its caption whose first
// column is a marker or "n/a", up to the next caption.
QStringList RowsAfter(const QStringList& AResult, const QString& ACaption) {
    static const QRegularExpression row("^ *(\\d+|n/a)\t");
    QStringList rows;
    for (qsizetype i = AResult.indexOf(ACaption) + 1; i > 0 && i < AResult.size(); ++i) {
        if (!row.match(AResult[i]).hasMatch())
            break;
        rows << AResult[i];
    }
    return rows;
}

TEST_F(VerificationReport, ATestThatWasNotRunShowsNotAvailableInItsDiagramsAndRows) {
    test::TChannelRunOptions options;
    options.Test4 = false; // no markers of the frequency sweep
    const QString pri = OneChannelRun("notest4.pri", options);
    const auto outcome = Run(pri, Config(test::TConfigFixture{}), false);
    // Not a fault of a diagram: nothing to name after the report.
    EXPECT_TRUE(outcome.DiagramErrors.isEmpty()) << outcome.DiagramErrors.join(',').toStdString();
    const TWordDocument doc(TDocxPackage::FromFile(outcome.ReportFileName));
    ASSERT_EQ(doc.InlinePictureCount(), 11);
    const struct {
        int Number;
        int WidthMm, HeightMm;
        bool NotAvailable;
    } pictures[] = {{1, 55, 20, false}, {3, 55, 20, false}, {4, 83, 25, true},
                    {5, 83, 25, true},  {6, 83, 20, true},  {7, 83, 20, true},
                    {8, 83, 20, false}, {11, 83, 20, false}};
    for (const auto& p : pictures)
        EXPECT_EQ(doc.Package().Part(doc.InlinePicture(p.Number).PartName) ==
                      Png(NotAvailablePicture(p.WidthMm, p.HeightMm)),
                  p.NotAvailable)
            << p.Number;
    QHash<QString, QString> fields;
    for (int i = 1; i <= doc.FormFieldCount(); ++i)
        fields[doc.FormFieldName(i)] = doc.FormFieldResult(i);
    EXPECT_EQ(fields["T4passed"], "not tested");
    EXPECT_EQ(fields["T3passed"], "passed");

    // The four diagrams of test 4 have one row each, "n/a" in every column;
    // the other tests keep their measured rows.
    const QStringList result = ReadLines(FDir + "/notest4.plk.txt");
    const QString notRun = " n/a\t       n/a\t       n/a\t       n/a";
    for (const char* caption :
         {"Freq(1)\tAmplitude(1)", "Freq(2)\tAmplitude(2)", "Rise(1)", "Rise(2)"})
        EXPECT_EQ(RowsAfter(result, caption), QStringList{notRun}) << caption;
    for (const char* caption : {"Duration", "Amplitude(test 5)", "Thr"}) {
        EXPECT_FALSE(RowsAfter(result, caption).isEmpty()) << caption;
        EXPECT_FALSE(RowsAfter(result, caption).contains(notRun)) << caption;
    }
}

// A sweep plays the filter that the channel is set to; the other filter was
// not measured. Its values, its two diagrams and their rows are "n/a", as for a
// test that was not run, and it cannot fail the test; its limits stay.
TEST_F(VerificationReport, AFilterThatWasNotSweptShowsNotAvailableInItsValuesDiagramsAndRows) {
    struct TFilterFields {
        const char *Low, *High, *Points, *Rise;
        int Amplitude, RiseTime; // diagrams
        const char *AmplitudeCaption, *RiseCaption;
    };
    const TFilterFields filter1{"LFH3dB", "HFH3dB", "HPts", "Rmaxd", 4, 6, "Freq(1)\tAmplitude(1)",
                                "Rise(1)"};
    const TFilterFields filter2{"LFL3dB", "HFL3dB", "LPts", "R2maxd", 5, 7, "Freq(2)\tAmplitude(2)",
                                "Rise(2)"};
    const struct {
        const char* Case;
        uint16_t FilterNo; // the channel's filter: the one swept
        TFilterFields Swept, NotSwept;
    } rows[] = {{"filter 1 swept", 1, filter1, filter2}, {"filter 2 swept", 2, filter2, filter1}};
    const QString notRun = " n/a\t       n/a\t       n/a\t       n/a";
    const QRegularExpression number("^-?\\d+(\\.\\d)?$");
    for (const auto& row : rows) {
        const QString name = QStringLiteral("filter%1").arg(row.FilterNo);
        const QString pri = FDir + "/" + name + ".pri";
        {
            test::TVerifyChannelSetup ch;
            ch.DurDisTime = 100;
            ch.RearmTime = 0.2f;
            ch.FilterNo = row.FilterNo;
            test::TVerificationRunWriter w(pri, {ch});
            w.ChannelRun(1, {});
            ASSERT_TRUE(w.Finish()) << row.Case;
        }
        const auto outcome = Run(pri, Config(test::TConfigFixture{}), false);
        ASSERT_FALSE(outcome.ReportFileName.isEmpty()) << row.Case;
        EXPECT_TRUE(outcome.DiagramErrors.isEmpty()) << row.Case;
        const TWordDocument doc(TDocxPackage::FromFile(outcome.ReportFileName));
        QHash<QString, QString> fields;
        for (int i = 1; i <= doc.FormFieldCount(); ++i)
            fields[doc.FormFieldName(i)] = doc.FormFieldResult(i);
        EXPECT_EQ(fields["T4passed"], "passed") << row.Case;
        for (const char* field : {row.Swept.Low, row.Swept.High, row.Swept.Points, row.Swept.Rise})
            EXPECT_TRUE(number.match(fields[field]).hasMatch())
                << row.Case << ": " << field << " \"" << fields[field].toStdString() << '"';
        EXPECT_NE(fields[row.Swept.Points], "0") << row.Case;
        for (const char* field :
             {row.NotSwept.Low, row.NotSwept.High, row.NotSwept.Points, row.NotSwept.Rise})
            EXPECT_EQ(fields[field], "n/a") << row.Case << ": " << field;
        // The limits hold for either filter.
        EXPECT_EQ(fields["Lptsmin"], "5") << row.Case;
        EXPECT_EQ(fields["R2maxa"], "10.0") << row.Case;
        EXPECT_EQ(fields["Rmaxa"], "10.0") << row.Case;

        for (const auto& [picture, height] :
             {std::pair{row.Swept.Amplitude, 25}, std::pair{row.Swept.RiseTime, 20}})
            EXPECT_NE(doc.Package().Part(doc.InlinePicture(picture).PartName),
                      Png(NotAvailablePicture(83, height)))
                << row.Case << ": diagram " << picture;
        for (const auto& [picture, height] :
             {std::pair{row.NotSwept.Amplitude, 25}, std::pair{row.NotSwept.RiseTime, 20}})
            EXPECT_EQ(doc.Package().Part(doc.InlinePicture(picture).PartName),
                      Png(NotAvailablePicture(83, height)))
                << row.Case << ": diagram " << picture;

        const QStringList result = ReadLines(FDir + "/" + name + ".plk.txt");
        for (const char* caption : {row.Swept.AmplitudeCaption, row.Swept.RiseCaption}) {
            const QStringList measured = RowsAfter(result, caption);
            EXPECT_GE(measured.size(), 5) << row.Case << ": " << caption;
            EXPECT_FALSE(measured.contains(notRun)) << row.Case << ": " << caption;
        }
        for (const char* caption : {row.NotSwept.AmplitudeCaption, row.NotSwept.RiseCaption})
            EXPECT_EQ(RowsAfter(result, caption), QStringList{notRun})
                << row.Case << ": " << caption;

        // The summary line remembers what the page shows.
        const QStringList summary = ReadLines(FDir + "/data/pelkp.inc.txt");
        ASSERT_GE(summary.size(), 2) << row.Case;
        const QStringList names = summary[0].split('\t');
        const QStringList values = summary.last().split('\t');
        ASSERT_EQ(values.size(), names.size()) << row.Case;
        EXPECT_EQ(values[names.indexOf(row.NotSwept.Low)], "n/a") << row.Case;
        EXPECT_EQ(values[names.indexOf(row.Swept.Points)], fields[row.Swept.Points]) << row.Case;
    }
}

// A system run restarted by a second version message, the second run with
// its first pulser step only, no flag and no DC step: every field, table cell
// and summary value of what it did not measure says "n/a", and none keeps a
// value of the discarded first run.
TEST_F(VerificationReport, SystemTestsThatWereNotRunShowNotAvailable) {
    test::TSystemRunOptions first;
    first.DCOffset_mV = 30;
    test::TSystemRunOptions second;
    second.PulserStepsPlayed = 1;
    second.FlagTest = false;
    second.DCTest = false;
    const QString pri = SystemRuns({first, second});
    const auto outcome = Run(pri, Config(test::TConfigFixture{}), true);
    const TWordDocument doc(TDocxPackage::FromFile(outcome.ReportFileName));
    ASSERT_EQ(doc.InlinePictureCount(), 8);
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(doc.Package().Part(doc.InlinePicture(n).PartName),
                  Png(NotAvailablePicture(83, 20)))
            << n;
    EXPECT_TRUE(outcome.DiagramErrors.isEmpty()) << outcome.DiagramErrors.join(',').toStdString();
    const QString notRun4 = " n/a\t       n/a\t       n/a\t       n/a";
    const QStringList result = ReadLines(FDir + "/system.sys.txt");
    const qsizetype test4 = result.indexOf("Test 4");
    ASSERT_GE(test4, 0);
    EXPECT_EQ(result.mid(test4 + 1, 3),
              QStringList({"PCTD\tSh.Be\tMeasured", " n/a\t       n/a\t       n/a", "Test5"}));
    EXPECT_EQ(result.mid(result.indexOf("Test5") + 2), QStringList({notRun4}));
    // The first pulser step was measured, the other two were not.
    EXPECT_FALSE(result.value(2).contains("n/a"));
    EXPECT_EQ(result.mid(3, 2), QStringList({notRun4, notRun4}));

    const QHash<QString, QString> fields = Fields(doc);
    const QHash<QString, QString> summary = LastSummary(SystemSummaryFileName);
    EXPECT_EQ(fields["T1passed"], "passed");
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d$").match(fields["P1dB"]).hasMatch());
    EXPECT_EQ(summary["P1dB"], fields["P1dB"]);
    for (const char* verdict : {"T2passed", "T3passed", "T4passed", "T5passed"}) {
        EXPECT_EQ(fields[verdict], "not tested") << verdict;
        EXPECT_EQ(summary[verdict], "not tested") << verdict;
    }
    QStringList notMeasured{"P2dB", "P3dB", "PDMaxA", "PPMaxA"};
    for (int j = 0; j < 8; ++j)
        notMeasured << QStringLiteral("P%1maxd").arg(j) << QStringLiteral("P%1maxPP").arg(j);
    for (const QString& name : notMeasured) {
        EXPECT_EQ(fields[name], "n/a") << name.toStdString();
        EXPECT_EQ(summary[name], "n/a") << name.toStdString();
    }
    for (const char* errors : {"FlagErrorString", "PAErrorString"})
        EXPECT_EQ(fields[errors], "n/a") << errors;
    // The window of a step is the test's, measured or not.
    EXPECT_EQ(fields["Min2dB"], "41.0");
    EXPECT_EQ(fields["Max3dB"], "94.0");
}

// Test 5 judges every input over all 21 DC steps: a step of the sequence
// without a reading fails each input, named in the errors; the limits hold
// exactly (25.000 mV passes, one count more fails).
TEST_F(VerificationReport, SystemTest5FailsAnInputForEveryStepWithoutAReading) {
    auto everyInput = [](const char* AMissing) {
        QStringList errors;
        for (int j = 0; j < 4; ++j)
            errors << QStringLiteral("PA%1 failed: no reading in DC step%2").arg(j).arg(AMissing);
        return errors.join(", ");
    };
    const struct {
        const char* Case;
        std::function<void(test::TSystemRunOptions&)> Apply;
        const char *Verdict, *P0maxd;
        QString Errors;
    } rows[] = {
        {"cancelled at the invert prompt", [](test::TSystemRunOptions& o) { o.DCStepsPlayed = 10; },
         "failed", "0.0", everyInput("s 11 (0.0 V) to 21 (10.0 V)")},
        {"one DC step recorded with recording off",
         [](test::TSystemRunOptions& o) { o.SkipDCStep = 7; }, "failed", "0.0",
         everyInput(" 8 (-3.0 V)")},
        {"input 0 off by 25.000 mV",
         [](test::TSystemRunOptions& o) {
             o.DCOffset_mV = 25;
             o.DCSpread_mV = 0;
         },
         "passed", "25.0", ""},
        {"input 0 off by 25.3125 mV",
         [](test::TSystemRunOptions& o) {
             o.DCOffset_mV = 25.3125f;
             o.DCSpread_mV = 0;
         },
         "failed", "25.3", "PA0 failed"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Case);
        test::TSystemRunOptions options;
        row.Apply(options);
        const auto outcome = Run(SystemRun(options), Config(test::TConfigFixture{}), true);
        ASSERT_FALSE(outcome.ReportFileName.isEmpty());
        const QHash<QString, QString> fields =
            Fields(TWordDocument(TDocxPackage::FromFile(outcome.ReportFileName)));
        EXPECT_EQ(fields["T5passed"], row.Verdict);
        EXPECT_EQ(fields["PAErrorString"], row.Errors);
        // What was measured is shown beside the limits.
        EXPECT_EQ(fields["P0maxd"], row.P0maxd);
        EXPECT_EQ(fields["PDMaxA"], "25.0");
        EXPECT_EQ(LastSummary(SystemSummaryFileName)["T5passed"], row.Verdict);
    }
}

// The operator broke off the channel's tests after ATestsPlayed: the values
// of every test that was not run say "n/a" in the form fields and the summary
// line, the values of those that ran are numbers, and the limits stand.
TEST_F(VerificationReport, ChannelTestsThatWereNotRunShowNotAvailable) {
    // The fields of each test's measured values (test 4: filter 1, the one swept).
    const std::vector<QStringList> measured{
        {"T1H", "T1CH"},
        {"T2H", "T2CH"},
        {"FREQ", "Dmaxd", "OffD", "Emaxd", "OffE", "Cmaxd", "OffC"},
        {"LFH3dB", "HFH3dB", "HPts", "Rmaxd"},
        {"CorrFact", "CorrMin", "CorrMax", "A5maxd", "E5maxd"},
        {"RMSSmaxd", "Thrmaxd"},
        {"CalAmp", "CalFlt"}};
    const QStringList limits{"Dmaxa",    "Emaxa",  "Cmaxa",   "Cmin",  "HPtsmin", "Rmin",
                             "Rmaxa",    "Amin",   "A5maxa",  "E5min", "E5maxa",  "RMSmin",
                             "RMSSmaxa", "Thrmin", "Thrmaxa", "T2N",   "PVolt"};
    const QRegularExpression value("^(-?\\d+(\\.\\d+)?|1 - Hi)$");
    for (const int played : {0, 2, 4, 6}) {
        SCOPED_TRACE(played);
        test::TChannelRunOptions options;
        options.TestsPlayed = played;
        const QString name = QStringLiteral("played%1.pri").arg(played);
        const auto outcome =
            Run(OneChannelRun(name, options), Config(test::TConfigFixture{}), false);
        ASSERT_FALSE(outcome.ReportFileName.isEmpty());
        const QHash<QString, QString> fields =
            Fields(TWordDocument(TDocxPackage::FromFile(outcome.ReportFileName)));
        const QHash<QString, QString> summary = LastSummary(ChannelSummaryFileName);
        for (int test = 1; test <= 7; ++test) {
            const bool run = test <= played;
            const QString verdict = QStringLiteral("T%1passed").arg(test);
            EXPECT_EQ(fields[verdict] == "not tested", !run) << verdict.toStdString();
            for (const QString& field : measured[size_t(test - 1)]) {
                if (run)
                    EXPECT_TRUE(value.match(fields[field]).hasMatch())
                        << field.toStdString() << " \"" << fields[field].toStdString() << '"';
                else
                    EXPECT_EQ(fields[field], "n/a") << field.toStdString();
                // The summary line remembers what the page shows.
                if (summary.contains(field)) {
                    EXPECT_EQ(summary[field], fields[field]) << field.toStdString();
                }
            }
        }
        for (const QString& field : limits)
            EXPECT_TRUE(value.match(fields[field]).hasMatch())
                << field.toStdString() << " \"" << fields[field].toStdString() << '"';
        // None failed: the result says which were not run.
        EXPECT_EQ(fields["Result"],
                  played == 6 ? QStringLiteral("Not all tests were run: test 7 not tested")
                              : QStringLiteral("Not all tests were run: tests %1 to 7 not tested")
                                    .arg(played + 1));
    }
}

TEST_F(VerificationReport, TheSystemReportOfAFailedInputShowsItsMeasuredValueBesideTheLimit) {
    test::TSystemRunOptions options;
    options.DCOffset_mV = 30; // input PA0 reads 30 mV high
    const QString pri = SystemRun(options);
    const auto outcome = Run(pri, Config(test::TConfigFixture{}), true);
    const TWordDocument doc(TDocxPackage::FromFile(outcome.ReportFileName));
    QHash<QString, QString> fields;
    for (int i = 1; i <= doc.FormFieldCount(); ++i)
        fields[doc.FormFieldName(i)] = doc.FormFieldResult(i);
    EXPECT_EQ(fields["T5passed"], "failed");
    EXPECT_EQ(fields["PAErrorString"], "PA0 failed");
    EXPECT_EQ(fields["P0maxd"], "30.0");
    EXPECT_EQ(fields["PDMaxA"], "25.0");
    EXPECT_EQ(fields["PPMaxA"], "5.0");
    // The limits are named as limits, with their unit; the table of the inputs
    // holds what was measured.
    EXPECT_TRUE(doc.Text().contains("Limits: deviation [mV] 25.0, peak to peak [mV] 5.0\r"));
    const TWordTable inputs = doc.Table(3);
    EXPECT_EQ(inputs.CellText(1, 2), "Measured largest deviation [mV]");
    EXPECT_EQ(inputs.CellText(1, 3), "Measured largest peak to peak [mV]");
    EXPECT_EQ(inputs.CellText(2, 1), "PA0");
    EXPECT_EQ(inputs.CellText(2, 2), "30.0");
}

// Every line of a summary file has exactly the fields of its first line.
void ExpectFieldsOfTheHeader(const QString& AFileName) {
    const QStringList lines = ReadLines(AFileName);
    ASSERT_FALSE(lines.isEmpty()) << AFileName.toStdString();
    const qsizetype fields = lines[0].split('\t').size();
    for (qsizetype i = 1; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].split('\t').size(), fields)
            << AFileName.toStdString() << ": line " << i + 1;
    // No CR or LF but at the ends of the lines.
    const QByteArray bytes = Bytes(AFileName);
    EXPECT_EQ(bytes.count('\r'), lines.size()) << AFileName.toStdString();
    EXPECT_EQ(bytes.count('\n'), lines.size()) << AFileName.toStdString();
}

// Stop at each point where the channel report looks for it: the status says
// what the report holds, a report with a page is saved beside the whole one
// of an earlier run and says on its first page that it is incomplete, the
// result file gets the rows of the pages in the report only, and no summary
// line is written for a channel without its page.
TEST_F(VerificationReport, AStopAtEachStageOfTheChannelReportTellsAndLosesNothing) {
    const QString pri = ChannelRun();
    const QString config = Config(TwoChannels());
    const QString whole = FDir + "/channel.plk.docx";
    const QString stopped = FDir + "/channel.plk.stopped.docx";
    const QString resultFile = FDir + "/channel.plk.txt";
    const QString summaryFile = FDir + "/data/pelkp.inc.txt";
    ASSERT_EQ(Run(pri, config, false).ReportFileName, whole);
    // Every point at which the report looks whether it was stopped.
    const QStringList points{
        "files opened",           "channel 1",         "channel 1: diagrams of test 3",
        "channel 1: test 4",      "channel 1: test 5", "channel 1: test 6",
        "channel 1: end of page", "channel 2",         "channel 2: diagrams of test 3",
        "channel 2: test 4",      "channel 2: test 5", "channel 2: test 6",
        "channel 2: end of page"};
    EXPECT_EQ(FStopPoints, points);
    const QByteArray wholeBytes = Bytes(whole);
    const QStringList wholeResult = ReadLines(resultFile);
    // The header and channel 1's rows: what a report with channel 1 alone writes.
    const QStringList channel1Rows = wholeResult.mid(0, wholeResult.indexOf("Channel  2"));
    ASSERT_GT(channel1Rows.size(), 20);
    const QStringList wholeSummary = ReadLines(summaryFile);
    ASSERT_EQ(wholeSummary.size(), 3);

    for (const QString& point : points) {
        SCOPED_TRACE(point.toStdString());
        // Channel 1's page is whole once the report has gone on to channel 2.
        const bool channel1 = point.startsWith("channel 2");
        const QStringList resultBefore = ReadLines(resultFile);
        const QStringList summaryBefore = ReadLines(summaryFile);
        QFile::remove(stopped);
        FStopAt = point;
        const auto outcome = Run(pri, config, false);
        FStopAt.clear();
        EXPECT_EQ(Bytes(whole), wholeBytes);
        EXPECT_EQ(FStatus, channel1 ? "Report stopped: channels 1 to 1 of 2 are in the report"
                                    : "Report stopped: no report written");
        EXPECT_EQ(FStopPoints.last(), point);
        EXPECT_EQ(outcome.ReportFileName, channel1 ? stopped : QString());
        EXPECT_EQ(QFileInfo::exists(stopped), channel1);
        if (channel1) {
            const TWordDocument doc(TDocxPackage::FromFile(stopped));
            EXPECT_EQ(doc.Text().count("Channel Verification Report"), 1);
            EXPECT_EQ(doc.FormFieldName(3), TVerificationReport::IncompleteField);
            EXPECT_EQ(doc.FormFieldResult(3),
                      "Incomplete report: it was stopped; channels 1 to 1 of 2 are in the report.");
            EXPECT_EQ(Fields(doc)["Chan"], "1");
        }
        EXPECT_EQ(ReadLines(resultFile), resultBefore + (channel1 ? channel1Rows : QStringList()));
        const QStringList summary = ReadLines(summaryFile);
        ASSERT_EQ(summary.size(), summaryBefore.size() + (channel1 ? 1 : 0));
        // Channel 1's line as the whole report wrote it, but for the date and the user.
        if (channel1) {
            EXPECT_EQ(summary.last().section('\t', 0, -3), wholeSummary[1].section('\t', 0, -3));
        }
        ExpectFieldsOfTheHeader(summaryFile);
    }
    // A stopped report never replaces a whole one; the stopped one is replaced by the next.
    EXPECT_EQ(Run(pri, config, false).ReportFileName, whole);
    EXPECT_EQ(FStatus, "Report completed");
}

// A channel skipped at its box and a stop later: the first page names the
// runs of channels in the report, the status (one line) the first and the
// last with the number skipped between them.
TEST_F(VerificationReport, AStoppedReportWithASkippedChannelNamesWhatItHolds) {
    const QString pri = FDir + "/four.pri";
    {
        test::TVerificationRunWriter w(pri, ReportedChannels(4));
        for (uint16_t c = 1; c <= 4; ++c)
            w.ChannelRun(c);
        ASSERT_TRUE(w.Finish());
    }
    test::TConfigFixture f;
    for (int c = 2; c <= 4; ++c)
        f.ChannelRows << test::TConfigFixture::ChannelRow(QString::number(c),
                                                          QStringLiteral("PB-000%1").arg(c));
    f.ChannelRows[1][3] = "R9"; // channel 2 asks whether to go on: Cancel
    FResponder.Push(dialogs::mrCancel);
    FStopAt = "channel 4";
    const auto outcome = Run(pri, Config(f), false);
    FStopAt.clear();
    EXPECT_EQ(FStatus, "Report stopped: channels 1 to 3 of 4 (1 skipped) are in the report");
    ASSERT_EQ(outcome.ReportFileName, FDir + "/four.plk.stopped.docx");
    const TWordDocument doc(TDocxPackage::FromFile(outcome.ReportFileName));
    EXPECT_EQ(doc.Text().count("Channel Verification Report"), 2);
    EXPECT_EQ(doc.FormFieldResult(3), "Incomplete report: it was stopped; channels 1 to 1 and 3 "
                                      "to 3 of 4 are in the report. Channel 2 is not in the "
                                      "report: it was skipped at its box.");
    const QStringList summary = ReadLines(FDir + "/data/pelkp.inc.txt");
    ASSERT_EQ(summary.size(), 3);
    EXPECT_EQ(summary[1].section('\t', 0, 0), "1");
    EXPECT_EQ(summary[2].section('\t', 0, 0), "3");
}

// The same for the system report: what it holds when stopped is the tests
// (and inputs) done so far, and a system report that is not whole writes no
// summary line.
TEST_F(VerificationReport, AStopAtEachStageOfTheSystemReportTellsAndLosesNothing) {
    const QString pri = SystemRun();
    const QString config = Config(test::TConfigFixture{});
    const QString whole = FDir + "/system.sys.docx";
    const QString stopped = FDir + "/system.sys.stopped.docx";
    const QString resultFile = FDir + "/system.sys.txt";
    const QString summaryFile = FDir + "/data/sys.inc.txt";
    ASSERT_EQ(Run(pri, config, true).ReportFileName, whole);
    QStringList points{"files opened", "evaluated", "test 4", "test 5"};
    for (int j = 1; j < 8; ++j)
        points << QStringLiteral("input PA%1").arg(j);
    EXPECT_EQ(FStopPoints, points);
    const QByteArray wholeBytes = Bytes(whole);
    const QStringList wholeResult = ReadLines(resultFile);
    const QByteArray summaryBytes = Bytes(summaryFile);
    ASSERT_FALSE(summaryBytes.isEmpty());
    const qsizetype test4 = wholeResult.indexOf("Test 4");
    const qsizetype test5 = wholeResult.indexOf("Test5");
    ASSERT_GT(test4, 0);
    ASSERT_GT(test5, test4);
    ASSERT_EQ(wholeResult.size(), test5 + 2 + 4 * 21);

    const struct {
        const char* Point;
        const char* Holds; // empty: no report
        // The result rows the report holds, of the whole report's: up to
        // "Test 4", up to "Test5", or with the rows of the inputs done (21 DC
        // steps of each of the four inputs; PA4 to PA7 have none).
        qsizetype Rows;
        const char* T4passed;
    } rows[] = {
        {"files opened", "", 0, ""},
        {"evaluated", "", 0, ""},
        {"test 4", "system tests 1 to 3 of 5", test4, ""},
        {"test 5", "system tests 1 to 4 of 5", test5, "passed"},
        {"input PA1", "system tests 1 to 4 and PA0 of test 5", test5 + 2 + 21, "passed"},
        {"input PA3", "system tests 1 to 4 and PA0 to PA2 of test 5", test5 + 2 + 3 * 21, "passed"},
        // Inputs that the setup lacks are not counted as in the report.
        {"input PA7", "system tests 1 to 4 and PA0 to PA3 of test 5", wholeResult.size(), "passed"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Point);
        const QString holds = QString::fromLatin1(row.Holds);
        const QStringList resultBefore = ReadLines(resultFile);
        QFile::remove(stopped);
        FStopAt = row.Point;
        const auto outcome = Run(pri, config, true);
        FStopAt.clear();
        EXPECT_EQ(Bytes(whole), wholeBytes);
        EXPECT_EQ(Bytes(summaryFile), summaryBytes);
        EXPECT_EQ(FStatus, holds.isEmpty() ? "Report stopped: no report written"
                                           : "Report stopped: " + holds + " are in the report");
        EXPECT_EQ(outcome.ReportFileName, holds.isEmpty() ? QString() : stopped);
        EXPECT_EQ(ReadLines(resultFile).mid(resultBefore.size()), wholeResult.mid(0, row.Rows));
        if (holds.isEmpty())
            continue;
        const TWordDocument doc(TDocxPackage::FromFile(stopped));
        EXPECT_EQ(doc.FormFieldName(3), TVerificationReport::IncompleteField);
        EXPECT_EQ(doc.FormFieldResult(3),
                  "Incomplete report: it was stopped; " + holds + " are in the report.");
        const QHash<QString, QString> fields = Fields(doc);
        EXPECT_EQ(fields["T1passed"], "passed");
        EXPECT_EQ(fields["T4passed"], row.T4passed);
    }
}

// Test 3 measures no frequency (the time-out flag on its first duration
// hit): tests 3, 5 and 6 fail as not evaluated and name why, and nothing
// that was never computed shows as a number, in the report, the summary
// line or the result file; the limits of the tests stand.

// An analysis that ends before the end of the recording, after a whole run
// of the same name: a recording cut inside a page or at a page edge (a copy
// broken off), a header that counts two pages more than the file holds, a
// header that counts fewer sets than the file holds (the pages written, the
// header not yet), its count ending inside a page or at a page edge, and an
// exception in the analysis. No report is made: the earlier report, its
// result file and the summary file stay byte for byte, no stopped report is
// made, and the status says where and why the analysis ended.
TEST_F(VerificationReport, AnAnalysisThatEndsShortOfTheRecordingsEndMakesNoReport) {
    constexpr int64_t DataStart = 20480; // the pages of a PRI file begin here
    constexpr int64_t PageSize = 8192;   // 256 sets
    enum class TEnd {
        CutInsidePage,
        CutAtPageEdge,
        HeaderCountsMore,
        HeaderCountsFewerInsidePage,
        HeaderCountsFewerAtPageEdge,
        Exception
    };
    struct TRow {
        const char* Name;
        bool System;
        TEnd End;
    };
    const TRow rows[] = {
        {"channel run cut inside a page", false, TEnd::CutInsidePage},
        {"channel run cut at a page edge", false, TEnd::CutAtPageEdge},
        {"channel run whose header counts more pages", false, TEnd::HeaderCountsMore},
        {"channel run whose header counts fewer sets, inside a page", false,
         TEnd::HeaderCountsFewerInsidePage},
        {"channel run whose header counts fewer sets, at a page edge", false,
         TEnd::HeaderCountsFewerAtPageEdge},
        {"channel run with an exception", false, TEnd::Exception},
        {"system run cut inside a page", true, TEnd::CutInsidePage},
        {"system run cut at a page edge", true, TEnd::CutAtPageEdge},
        {"system run whose header counts more pages", true, TEnd::HeaderCountsMore},
        {"system run whose header counts fewer sets, inside a page", true,
         TEnd::HeaderCountsFewerInsidePage},
        {"system run whose header counts fewer sets, at a page edge", true,
         TEnd::HeaderCountsFewerAtPageEdge},
        {"system run with an exception", true, TEnd::Exception},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        // Three system runs in one file (the last one is reported) span pages.
        const QString pri =
            row.System ? SystemRuns(std::vector<test::TSystemRunOptions>(3)) : ChannelRun();
        const QString config = Config(TwoChannels());
        const QString kind = row.System ? ".sys" : ".plk";
        const QString report = FDir + (row.System ? "/system" : "/channel") + kind + ".docx";
        const QString stopped =
            FDir + (row.System ? "/system" : "/channel") + kind + ".stopped.docx";
        const QString resultFile = FDir + (row.System ? "/system" : "/channel") + kind + ".txt";
        const QString summaryFile =
            FDir + "/data/" + (row.System ? SystemSummaryFileName : ChannelSummaryFileName);
        ASSERT_EQ(Run(pri, config, row.System).ReportFileName, report);
        ASSERT_EQ(FStatus, "Report completed");
        const QByteArray reportBytes = Bytes(report);
        const QByteArray resultBytes = Bytes(resultFile);
        const QByteArray summaryBytes = Bytes(summaryFile);
        ASSERT_FALSE(reportBytes.isEmpty());
        ASSERT_FALSE(resultBytes.isEmpty());
        ASSERT_FALSE(summaryBytes.isEmpty());
        FResponder.Clear();

        // The pages of the recording (the writer writes each page whole).
        const int64_t pages = (QFileInfo(pri).size() - DataStart) / PageSize;
        ASSERT_GE(pages, 2) << QFileInfo(pri).size();
        const int64_t half = pages / 2;
        int64_t lastSet = 0; // the last set analysed
        switch (row.End) {
        case TEnd::CutInsidePage:
        case TEnd::CutAtPageEdge:
            ASSERT_TRUE(
                QFile::resize(pri, DataStart + half * PageSize +
                                       (row.End == TEnd::CutInsidePage ? PageSize / 2 : 0)));
            lastSet = half * 256;
            break;
        case TEnd::HeaderCountsMore: {
            // LastPage and DataPages, each in 16 and in 32 bits (little-endian).
            auto twoMore = [&](int64_t AOffset, int ABytes) {
                const std::vector<uint8_t> bytes = test::ReadFileBytes(pri, AOffset, ABytes);
                uint32_t value = 0;
                for (int i = ABytes - 1; i >= 0; --i)
                    value = value << 8 | bytes[size_t(i)];
                return value + 2;
            };
            for (const int64_t offset : {0, 6})
                ASSERT_TRUE(test::PatchU16(pri, offset, uint16_t(twoMore(offset, 2))));
            for (const int64_t offset : {48, 52})
                ASSERT_TRUE(test::PatchU32(pri, offset, twoMore(offset, 4)));
            // The sets behind the last one written, up to the end of its
            // page, are read: the page after it is not in the file.
            lastSet = pages * 256;
            break;
        }
        case TEnd::HeaderCountsFewerInsidePage:
        case TEnd::HeaderCountsFewerAtPageEdge: {
            // The header counts the first half of the pages, the last one
            // of them half or whole: LastPage (16 and 32 bits) and
            // LastSetWordIndex, (k - 1) * 16 + 1 for the k-th set of the page.
            const int k = row.End == TEnd::HeaderCountsFewerAtPageEdge ? 256 : 128;
            ASSERT_TRUE(test::PatchU16(pri, 6, uint16_t(half - 1)));
            ASSERT_TRUE(test::PatchU32(pri, 48, uint32_t(half - 1)));
            ASSERT_TRUE(test::PatchU16(pri, 8, uint16_t((k - 1) * 16 + 1)));
            lastSet = (half - 1) * 256 + k;
            break;
        }
        case TEnd::Exception:
            lastSet = half * 256 + 10;
            FAfterStart = [lastSet](TAnalysisRun& ARun) {
                TDataControl::New<test::TFailingControl>(int32_t(lastSet))
                    ->SetDataServer(ARun.DataSource());
                ARun.DataSource()->BuildClientLists();
            };
            break;
        }
        const bool fewer = row.End == TEnd::HeaderCountsFewerInsidePage ||
                           row.End == TEnd::HeaderCountsFewerAtPageEdge;
        // The box's text before its last line, and the status's reason.
        QString box =
            QStringLiteral("Set %1 of the file '%2' cannot be read: the file ends after %3 "
                           "bytes, before the end of the page that holds it (the file has "
                           "been cut short).")
                .arg(lastSet + 1)
                .arg(pri)
                .arg(QFileInfo(pri).size());
        QString reason = QStringLiteral("the next set cannot be read");
        if (row.End == TEnd::Exception) {
            box = QStringLiteral("Unexpected Error occurred.\rDivision by zero");
            reason = QStringLiteral("an unexpected error occurred");
        } else if (fewer) {
            box = QStringLiteral("The file '%1' holds more sets than its header counts: set %2 is "
                                 "written behind the %3 sets that it counts.")
                      .arg(pri)
                      .arg(lastSet + 1)
                      .arg(lastSet);
            reason = QStringLiteral("the recording holds more sets than its header counts: it "
                                    "may still be being written");
        }
        const auto outcome = Run(pri, config, row.System);
        FAfterStart = {};
        EXPECT_EQ(FStatus.toStdString(),
                  QStringLiteral("Analysis aborted after set %1: %2; no report written")
                      .arg(FormatWithThousands(lastSet), reason)
                      .toStdString());
        EXPECT_EQ(outcome.ReportFileName, QString());
        EXPECT_EQ(Bytes(report), reportBytes);
        EXPECT_EQ(Bytes(resultFile), resultBytes);
        EXPECT_EQ(Bytes(summaryFile), summaryBytes);
        EXPECT_FALSE(QFileInfo::exists(stopped));
        // The box of the analysis, and no other.
        ASSERT_EQ(FResponder.Count(), 1);
        EXPECT_EQ(FResponder.Last().Text.toStdString(),
                  (box + "\rAnalysis processing aborted after set " + FormatWithThousands(lastSet))
                      .toStdString());
        QFile::remove(pri);
    }
}

// A recording whose file goes on with zeros behind the sets that its header
// counts (preallocated, or padded to a block) is whole: its channel and its
// system report are written, with the rows of the same recording unpadded.
TEST_F(VerificationReport, ARecordingPaddedWithZerosBehindItsHeadersCountIsWhole) {
    for (const bool system : {false, true}) {
        SCOPED_TRACE(system ? "system run" : "channel run");
        const QString pri = system ? SystemRun() : ChannelRun();
        const QString config = Config(TwoChannels());
        const QString resultFile = FDir + (system ? "/system.sys.txt" : "/channel.plk.txt");
        FResponder.Clear();
        ASSERT_FALSE(Run(pri, config, system).ReportFileName.isEmpty());
        const QStringList whole = ReadLines(resultFile);
        const int boxes = FResponder.Count(); // those of the configuration
        // Three pages of zeros, the first of them where the next set would go.
        ASSERT_TRUE(QFile::resize(pri, QFileInfo(pri).size() + 3 * 8192));
        FResponder.Clear();
        EXPECT_FALSE(Run(pri, config, system).ReportFileName.isEmpty());
        EXPECT_EQ(FStatus, "Report completed");
        EXPECT_EQ(FResponder.Count(), boxes);
        const QStringList padded = ReadLines(resultFile);
        EXPECT_EQ(padded.mid(whole.size()), whole);
        QFile::remove(resultFile);
    }
}

TEST_F(VerificationReport, TestsWithoutAMeasuredFrequencyFailWithTheReasonAndNoNumbers) {
    test::TChannelRunOptions options;
    options.Test3TimeoutStep = 0;
    const auto outcome =
        Run(OneChannelRun("timeout.pri", options), Config(test::TConfigFixture{}), false);
    ASSERT_FALSE(outcome.ReportFileName.isEmpty());
    EXPECT_TRUE(outcome.DiagramErrors.isEmpty()) << outcome.DiagramErrors.join(',').toStdString();
    const TWordDocument doc(TDocxPackage::FromFile(outcome.ReportFileName));
    const QHash<QString, QString> fields = Fields(doc);
    const QHash<QString, QString> summary = LastSummary(ChannelSummaryFileName);
    for (const char* verdict : {"T3passed", "T5passed", "T6passed"}) {
        EXPECT_EQ(fields[verdict], "failed") << verdict;
        EXPECT_EQ(summary[verdict], "failed") << verdict;
    }
    for (const char* reason : {"T3Reason", "T5Reason", "T6Reason"})
        EXPECT_EQ(fields[reason], "Not evaluated: no frequency measured. ") << reason;
    EXPECT_EQ(fields["T4passed"], "passed");
    EXPECT_EQ(fields["T7passed"], "passed");
    EXPECT_EQ(fields["Result"], "At least 1 test failed");
    for (const char* name : {"FREQ", "Dmaxd", "OffD", "Emaxd", "OffE", "Cmaxd", "OffC", "CorrFact",
                             "CorrMin", "CorrMax", "A5maxd", "E5maxd", "RMSSmaxd", "Thrmaxd"}) {
        EXPECT_EQ(fields[name], "n/a") << name;
        EXPECT_EQ(summary[name], "n/a") << name;
    }
    const QRegularExpression number("^-?\\d+(\\.\\d+)?$");
    for (const char* limit : {"Dmaxa", "Emaxa", "Cmaxa", "Cmin", "Amin", "A5maxa", "E5min",
                              "E5maxa", "RMSmin", "RMSSmaxa", "Thrmin", "Thrmaxa"})
        EXPECT_TRUE(number.match(fields[limit]).hasMatch())
            << limit << " \"" << fields[limit].toStdString() << '"';
    EXPECT_TRUE(doc.Text().contains(
        "\rNot evaluated: no frequency measured. Filter HP 25 kHz, frequency [kHz] n/a\r"));
    EXPECT_TRUE(doc.Text().contains("\rNot evaluated: no frequency measured. Correction factor "
                                    "[dB] n/a (allowed n/a to n/a)\r"));
    // The template has the fields: nothing more is said at the top.
    EXPECT_TRUE(doc.Text().startsWith("Channel Verification Report\r"));

    // The diagrams of tests 3, 5 and 6 are "n/a", with one "n/a" row each.
    for (const auto& [picture, width] :
         {std::pair{1, 55}, std::pair{2, 55}, std::pair{3, 55}, std::pair{8, 83}, std::pair{9, 83},
          std::pair{10, 83}, std::pair{11, 83}})
        EXPECT_EQ(doc.Package().Part(doc.InlinePicture(picture).PartName),
                  Png(NotAvailablePicture(width, 20)))
            << picture;
    EXPECT_NE(doc.Package().Part(doc.InlinePicture(4).PartName), Png(NotAvailablePicture(83, 25)));
    const QStringList result = ReadLines(FDir + "/timeout.plk.txt");
    const QString notRun = " n/a\t       n/a\t       n/a\t       n/a";
    for (const char* caption : {"Duration", "Energy", "Counts", "Amplitude(test 5)",
                                "Energy(test 5)", "RMSS (test 6)", "Thr"})
        EXPECT_EQ(RowsAfter(result, caption), QStringList{notRun}) << caption;
    EXPECT_GE(RowsAfter(result, "Freq(1)\tAmplitude(1)").size(), 5);
}

// The channel's result says that a test failed only when one did; when none
// failed and some were not run, it names those. The verdicts of the summary
// line stay as they are.
TEST_F(VerificationReport, TheChannelResultSaysWhichTestsWereNotRun) {
    const struct {
        const char* Case;
        std::function<void(test::TChannelRunOptions&)> Apply;
        const char* Result;
    } rows[] = {
        {"ideal", [](test::TChannelRunOptions&) {}, "All tests passed"},
        {"test 7 not pulsed", [](test::TChannelRunOptions& o) { o.TestsPlayed = 6; },
         "Not all tests were run: test 7 not tested"},
        {"tests 3 to 6 not run",
         [](test::TChannelRunOptions& o) {
             o.SkippedTests = {3, 4, 5, 6};
         },
         "Not all tests were run: tests 3 to 6 not tested"},
        {"tests 4 and 7 not run",
         [](test::TChannelRunOptions& o) {
             o.Test4 = false;
             o.TestsPlayed = 6;
         },
         "Not all tests were run: tests 4 and 7 not tested"},
        {"test 7 not pulsed and test 5 low",
         [](test::TChannelRunOptions& o) {
             o.TestsPlayed = 6;
             o.Test5AmpOffset = -2;
         },
         "At least 1 test failed"},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Case);
        test::TChannelRunOptions options;
        row.Apply(options);
        const auto outcome = Run(OneChannelRun(QStringLiteral("result%1.pri").arg(++n), options),
                                 Config(test::TConfigFixture{}), false);
        ASSERT_FALSE(outcome.ReportFileName.isEmpty());
        const QHash<QString, QString> fields =
            Fields(TWordDocument(TDocxPackage::FromFile(outcome.ReportFileName)));
        EXPECT_EQ(fields["Result"], row.Result);
        const QHash<QString, QString> summary = LastSummary(ChannelSummaryFileName);
        for (int test = 1; test <= 7; ++test) {
            const QString verdict = QStringLiteral("T%1passed").arg(test);
            EXPECT_EQ(summary[verdict], fields[verdict]) << verdict.toStdString();
        }
    }
}

// A cell of the configuration with a tab and two paragraphs: the summary line
// keeps the fields of its header, the value in one field with blanks.
TEST_F(VerificationReport, AConfigurationCellWithATabAndTwoParagraphsKeepsTheSummaryLineWhole) {
    test::TConfigFixture f;
    f.ChannelRows[0][1] = "PB-0001\tspare"; // IdNo
    f.ChannelRows[0][2] = "3\r\nrev B";     // HWRev
    f.ChannelRows[0][10] = "LP 1 MHz\rsecond\tline";
    f.ModelRows[0][1] = "SY-100\nEast";
    const auto outcome = Run(OneChannelRun("cells.pri", {}), Config(f), false);
    ASSERT_FALSE(outcome.ReportFileName.isEmpty());
    EXPECT_EQ(FResponder.Count(), 0);
    const QString summaryFile = FDir + "/data/" + ChannelSummaryFileName;
    ExpectFieldsOfTheHeader(summaryFile);
    const QHash<QString, QString> summary = LastSummary(ChannelSummaryFileName);
    EXPECT_EQ(summary["PelkPIdNo"], "PB-0001 spare");
    EXPECT_EQ(summary["HWRev"], "R3 rev B");
    EXPECT_EQ(summary["TP4"], "LP 1 MHz second line");
    EXPECT_EQ(summary["SyId"], "SY-100 East");
}

// An existing summary file whose first line names other fields is never
// appended to: the lines go to a new file beside it (the first one that is
// new or has the same fields), and a box says so once per report.
TEST_F(VerificationReport, ASummaryFileOfAnotherLayoutIsLeftAndTheLinesGoBesideIt) {
    const QString pri = ChannelRun();
    const QString config = Config(TwoChannels());
    const QString first = FDir + "/data/pelkp.inc.txt";
    const QString second = FDir + "/data/pelkp.inc-2.txt";
    const QString third = FDir + "/data/pelkp.inc-3.txt";
    const QByteArray old = "SerNr\tHWCH\r\n4711\tC1\r\n";
    ASSERT_TRUE(WriteBytes(first, old));
    const QString box = "The summary file " + first +
                        " holds other fields than this report writes; its lines are appended to ";
    Run(pri, config, false);
    ASSERT_EQ(FResponder.Count(), 1);
    EXPECT_EQ(FResponder.Last().Text, box + second + ".");
    EXPECT_EQ(Bytes(first), old);
    EXPECT_EQ(ReadLines(second).size(), 3);
    EXPECT_TRUE(ReadLines(second).value(0).startsWith("Chan\tHWCH\tPelkPIdNo"));
    // The next report appends to the same file beside.
    Run(pri, config, false);
    ASSERT_EQ(FResponder.Count(), 2);
    EXPECT_EQ(FResponder.Last().Text, box + second + ".");
    EXPECT_EQ(ReadLines(second).size(), 5);
    ExpectFieldsOfTheHeader(second);
    // A file beside of yet another layout is passed by too.
    const QByteArray other = "Chan\tHWCH\r\n1\tC00.01\r\n";
    ASSERT_TRUE(WriteBytes(second, other));
    Run(pri, config, false);
    EXPECT_EQ(FResponder.Last().Text, box + third + ".");
    EXPECT_EQ(Bytes(second), other);
    EXPECT_EQ(ReadLines(third).size(), 3);
    EXPECT_EQ(Bytes(first), old);
}

// The last input is "PA" and its number; a system without parametric inputs
// has none ("n/a", never "PA-1"), and the inputs' errors say why test 5
// measured nothing.
TEST_F(VerificationReport, ASystemWithoutParametricInputsSaysSo) {
    const struct {
        int Inputs;
        const char* Last;
        const char* Errors;
    } rows[] = {{0, "n/a", "no parametric inputs"}, {1, "PA0", ""}, {4, "PA3", ""}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Inputs);
        const QString pri = FDir + QStringLiteral("/inputs%1.pri").arg(row.Inputs);
        test::TSystemRunOptions options;
        options.PaxInputs = row.Inputs;
        ASSERT_TRUE(test::WriteSystemRun(pri, options));
        const auto outcome = Run(pri, Config(test::TConfigFixture{}), true);
        ASSERT_FALSE(outcome.ReportFileName.isEmpty());
        const TWordDocument doc(TDocxPackage::FromFile(outcome.ReportFileName));
        EXPECT_EQ(Fields(doc)["PALastA"], row.Last);
        EXPECT_EQ(Fields(doc)["PAErrorString"], row.Errors);
        EXPECT_TRUE(doc.Text().contains(QStringLiteral("\rInputs PA0 to %1\r").arg(row.Last)));
        EXPECT_FALSE(doc.Text().contains("PA-1"));
    }
}

// A site's templates as the previous builder made them, without the fields
// added since: the inputs read "Inputs PA0 to PA3", and what those fields
// would say (the report is incomplete, a test was not evaluated and why)
// stands at the top of the first page, read back from the saved documents.
TEST_F(VerificationReport, ATemplateOfThePreviousBuilderLosesNothingTheReaderMustKnow) {
    QString error;
    ASSERT_TRUE(test::WritePreviousReportTemplates(FSettings.ProgramFolder, error))
        << error.toStdString();
    const QStringList reasons = {"Channel 1, test 3: Not evaluated: no frequency measured.",
                                 "Channel 1, test 5: Not evaluated: no frequency measured.",
                                 "Channel 1, test 6: Not evaluated: no frequency measured."};
    // Channel 1 measures no frequency; channel 2 is whole but for test 7.
    const QString pri = FDir + "/gaps.pri";
    const QString config = FDir + "/gaps.cfg.docx";
    ASSERT_TRUE(test::WriteChannelVerificationWithGaps(pri, config));
    FStopAt = "channel 2";
    auto outcome = Run(pri, config, false);
    ASSERT_EQ(outcome.ReportFileName, FDir + "/gaps.plk.stopped.docx");
    test::ExpectSoundDocx(outcome.ReportFileName);
    EXPECT_EQ(test::ParagraphTexts(outcome.ReportFileName).mid(0, 5),
              QStringList{"Incomplete report: it was stopped; channels 1 to 1 of 2 are in the "
                          "report."} +
                  reasons + QStringList{"Channel Verification Report"});
    FStopAt.clear();
    outcome = Run(pri, config, false);
    ASSERT_EQ(outcome.ReportFileName, FDir + "/gaps.plk.docx");
    QStringList paragraphs = test::ParagraphTexts(outcome.ReportFileName);
    EXPECT_EQ(paragraphs.mid(0, 4), reasons + QStringList{"Channel Verification Report"});
    EXPECT_EQ(paragraphs.filter("Not evaluated").size(), 3) << "the page itself has no field";

    const QString system = SystemRun();
    outcome = Run(system, Config(test::TConfigFixture{}), true);
    ASSERT_EQ(outcome.ReportFileName, FDir + "/system.sys.docx");
    paragraphs = test::ParagraphTexts(outcome.ReportFileName);
    EXPECT_EQ(paragraphs.value(0), "System Verification Report");
    EXPECT_TRUE(paragraphs.contains("Inputs PA0 to PA3"));
    FStopAt = "input PA2";
    outcome = Run(system, Config(test::TConfigFixture{}), true);
    ASSERT_EQ(outcome.ReportFileName, FDir + "/system.sys.stopped.docx");
    paragraphs = test::ParagraphTexts(outcome.ReportFileName);
    EXPECT_EQ(paragraphs.value(0), "Incomplete report: it was stopped; system tests 1 to 4 and PA0 "
                                   "to PA1 of test 5 are in the report.");
    EXPECT_EQ(paragraphs.value(1), "System Verification Report");
    EXPECT_TRUE(paragraphs.contains("Inputs PA0 to PA3"));
}

// A report that cannot be saved leaves the result file and the summary file
// as they were: neither holds lines of a report that was not written. Its box
// names the document and the system's reason.
TEST_F(VerificationReport, AReportThatIsNotWrittenAddsNoRowsAndNoSummaryLines) {
    const QString pri = ChannelRun();
    const QString config = Config(TwoChannels());
    ASSERT_FALSE(Run(pri, config, false).ReportFileName.isEmpty());
    const QByteArray rows = Bytes(FDir + "/channel.plk.txt");
    const QByteArray summary = Bytes(FDir + "/data/pelkp.inc.txt");
    ASSERT_FALSE(rows.isEmpty());
    ASSERT_TRUE(QFile::remove(FDir + "/channel.plk.docx"));
    ASSERT_TRUE(QDir().mkdir(FDir + "/channel.plk.docx"));
    EXPECT_EQ(Run(pri, config, false).ReportFileName, QString());
    ASSERT_EQ(FResponder.Count(), 1);
    EXPECT_EQ(FResponder.Last().Text.toStdString(),
              ("Error building report.\rThe document \"" + FDir +
               "/channel.plk.docx\" cannot be saved: Is a directory")
                  .toStdString());
    EXPECT_EQ(Bytes(FDir + "/channel.plk.txt"), rows);
    EXPECT_EQ(Bytes(FDir + "/data/pelkp.inc.txt"), summary);
}

// A measurement folder shared with a colleague: a group folder that every
// member writes (setgid, not sticky), holding the recording, its document and
// the templates, and beside it the user's summary folder and a folder of the
// team's summaries. The report runs as the user kFirstUser; the colleague
// kSecondUser has planted files and links. Skipped without root.
class VerificationReportSharedFolder : public VerificationReport {
protected:
    void SetUp() override {
        if (!test::CanChangeUser())
            GTEST_SKIP() << "a second user needs root";
        VerificationReport::SetUp();
        ASSERT_FALSE(FShared.Path().isEmpty());
        FData = FShared.Path() + "/measurements";
        FSummary = FShared.Path() + "/summary";
        FTeam = FShared.Path() + "/team";
        ASSERT_TRUE(test::MakeFolderOf(FData, 0, 02777));
        ASSERT_TRUE(test::MakeFolderOf(FSummary, 0, 02777));
        ASSERT_TRUE(test::MakeFolderOf(FTeam, test::kFirstUser, 0755));
        WriteDocumentTemplates(FShared.Path() + "/program");
        FSettings.ProgramFolder = FShared.Path() + "/program/";
        FSettings.SummaryFolder = FSummary + "/";
        FConfigFile = FData + "/run.cfg.docx";
        ASSERT_TRUE(test::WriteConfigDocument(FConfigFile, TwoChannels()));
    }

    // The two channels, in the measurement folder (or AFolder) under AName.
    QString SharedRun(const QString& AName, const QString& AFolder = {}) {
        const QString pri = (AFolder.isEmpty() ? FData : AFolder) + "/" + AName;
        EXPECT_TRUE(test::WriteChannelVerification(pri, FData + "/unused.docx"));
        return pri;
    }

    // The report of APri, made by the user.
    TVerificationStages::TOutcome RunAsUser(const QString& APri) {
        test::TActAsUser user(test::kFirstUser);
        EXPECT_TRUE(user.Active());
        return Run(APri, FConfigFile, false);
    }

    static uid_t OwnerOf(const QString& APath) {
        struct stat st {};
        ::lstat(QFile::encodeName(APath).constData(), &st);
        return st.st_uid;
    }

    test::TSharedFolder FShared;
    QString FData, FSummary, FTeam, FConfigFile;
};

// The summary file may be the user's own link (to the team's summaries): its
// lines are appended through it. Another user's link or file under the name
// is refused with a box that says whose, and the report is written.
TEST_F(VerificationReportSharedFolder, ASummaryFileIsAppendedThroughTheUsersOwnLinkOnly) {
    const QString summary = FSummary + "/pelkp.inc.txt";
    const QString team = FTeam + "/pelkp.inc.txt";
    const QString notAppended = "2 summary lines of this report are not appended: ";
    const struct {
        const char* Case;
        std::function<bool()> Plant;
        QString Box; // empty: appended through the link
    } rows[] = {
        {"the user's own link", [&] { return test::MakeLinkOf(team, summary, test::kFirstUser); },
         QString()},
        {"another user's link", [&] { return test::MakeLinkOf(team, summary, test::kSecondUser); },
         notAppended + summary + " is a link made by another user."},
        {"another user's file open to all",
         [&] {
             return test::MakeFileOf(summary, "theirs", test::kSecondUser) &&
                    ::chmod(QFile::encodeName(summary).constData(), 0666) == 0;
         },
         notAppended + summary + " belongs to another user (user id 64002)."},
        {"another user's file",
         [&] { return test::MakeFileOf(summary, "theirs", test::kSecondUser); },
         notAppended + summary + " belongs to another user (user id 64002)."},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Case);
        QFile::remove(summary);
        QFile::remove(team);
        ASSERT_TRUE(row.Plant());
        const QString pri = SharedRun(QStringLiteral("run%1.pri").arg(++n));
        const int boxes = FResponder.Count();
        const auto outcome = RunAsUser(pri);
        EXPECT_EQ(outcome.ReportFileName, ChangeFileExt(pri, ".plk.docx"));
        EXPECT_GT(ReadLines(ChangeFileExt(pri, ".plk.txt")).size(), 100);
        if (row.Box.isEmpty()) {
            EXPECT_EQ(FResponder.Count(), boxes);
            EXPECT_TRUE(QFileInfo(summary).isSymLink());
            EXPECT_EQ(ReadLines(team).size(), 3);
            EXPECT_EQ(OwnerOf(team), test::kFirstUser);
            continue;
        }
        ASSERT_EQ(FResponder.Count(), boxes + 1);
        EXPECT_EQ(FResponder.Last().Text, row.Box);
        EXPECT_FALSE(QFileInfo::exists(team)) << "nothing was written through the link";
        if (!QFileInfo(summary).isSymLink()) {
            EXPECT_EQ(Bytes(summary), QByteArray("theirs"));
        }
    }
}

// A colleague's earlier run of the same name left their result file beside
// the recording, open to all or not, in the group folder or in a sticky one
// (where a system with protected_regular refuses to open it at all): it
// keeps its rows, this report's go beside it, a box says whose the file is,
// and the report is written.
TEST_F(VerificationReportSharedFolder, AnotherUsersResultFileKeepsItsRowsAndTheReportIsWritten) {
    const QString sticky = FShared.Path() + "/sticky";
    ASSERT_TRUE(test::MakeFolderOf(sticky, 0, 01777));
    const struct {
        mode_t Mode;
        QString Folder;
    } rows[] = {{0666, FData}, {0644, FData}, {0666, sticky}};
    int n = 0;
    for (const auto& [mode, folder] : rows) {
        SCOPED_TRACE(folder.toStdString() + " " + std::to_string(mode));
        const QString pri = SharedRun(QStringLiteral("run%1.pri").arg(++n), folder);
        const QString theirs = ChangeFileExt(pri, ".plk.txt");
        const QString beside = ChangeFileExt(pri, ".plk-2.txt");
        ASSERT_TRUE(test::MakeFileOf(theirs, "their rows\r\n", test::kSecondUser));
        ASSERT_EQ(::chmod(QFile::encodeName(theirs).constData(), mode), 0);
        const int boxes = FResponder.Count();
        const auto outcome = RunAsUser(pri);
        EXPECT_EQ(outcome.ReportFileName, ChangeFileExt(pri, ".plk.docx"));
        EXPECT_EQ(FStatus, "Report completed");
        ASSERT_EQ(FResponder.Count(), boxes + 1);
        EXPECT_EQ(FResponder.Last().Text,
                  "The result file " + theirs +
                      " belongs to another user (user id 64002). The rows of this report are "
                      "appended to " +
                      beside + ".");
        EXPECT_EQ(Bytes(theirs), QByteArray("their rows\r\n"));
        const QStringList rows = ReadLines(beside);
        ASSERT_GT(rows.size(), 100);
        EXPECT_TRUE(rows[0].startsWith("PCTD\t"));
        EXPECT_EQ(OwnerOf(beside), test::kFirstUser);
        EXPECT_EQ(ReadLines(FSummary + "/pelkp.inc.txt").size(), 1 + 2 * n);
    }
}

} // namespace
} // namespace korvex
