// The report diagram of Quorrel's window, rendered as the reports render it:
// one diagram after the other in the window's one diagram, each page of a
// report the same eleven diagrams of another channel.

#include "apps/verification/analysis/analysis_run.h"
#include "apps/verification/report/result_diagram.h"
#include "apps/verification/report/verification_report.h"
#include "apps/verification/report/verification_stages.h"
#include "apps/verification/ui/report_diagram.h"
#include "lib/ui/core/main_thread.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "platform/shell/desktop/launcher.h"
#include "resources/templates/builder/document_templates.h"
#include "tests/apps/verification/pump_until.h"
#include "tests/support/test_env.h"
#include "tests/support/verifyconfig/channel_verification.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QWidget>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace korvex {
namespace {

// The plot frame of a rendered diagram: the outermost columns and rows in
// which a dark line runs over at least half the picture's height (width).
QRect PlotFrame(const QImage& AImage) {
    const QImage image = AImage.convertToFormat(QImage::Format_RGB32);
    auto dark = [&](int X, int Y) { return qGray(image.pixel(X, Y)) < 128; };
    auto longestRun = [&](int AFixed, bool AColumn) {
        int best = 0, run = 0;
        const int length = AColumn ? image.height() : image.width();
        for (int i = 0; i < length; ++i) {
            run = (AColumn ? dark(AFixed, i) : dark(i, AFixed)) ? run + 1 : 0;
            best = std::max(best, run);
        }
        return best;
    };
    int left = -1, right = -1, top = -1, bottom = -1;
    for (int x = 0; x < image.width(); ++x)
        if (longestRun(x, true) * 2 >= image.height()) {
            if (left < 0)
                left = x;
            right = x;
        }
    for (int y = 0; y < image.height(); ++y)
        if (longestRun(y, false) * 2 >= image.width()) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// A diagram of the report's kind: ASteps deviations ADeviation apart around
// zero, limit ALimit.
TResultDiagram Diagram(double AWidthMm, double AHeightMm, bool ALogX, int ASteps, double ADeviation,
                       double ALimit) {
    std::vector<float> pctd, x, measured, y;
    for (int k = 0; k < ASteps; ++k) {
        pctd.push_back(float(60 + k));
        x.push_back(ALogX ? float(10 * std::pow(1.5, k)) : float(10 + 5 * k));
        measured.push_back(x.back());
        y.push_back(float(ADeviation * ((k % 3) - 1)));
    }
    QStringList lines;
    return MakeResultDiagram(AWidthMm, AHeightMm, ALogX, ASteps, {pctd, x, {}, measured, y, {}},
                             0.7, ALimit, lines);
}

std::string Shown(const QRect& AFrame) {
    return QStringLiteral("(%1,%2)-(%3,%4)")
        .arg(AFrame.left())
        .arg(AFrame.top())
        .arg(AFrame.right())
        .arg(AFrame.bottom())
        .toStdString();
}

// The pages of a report, one diagram of each size and scale a page, drawn one
// after the other: every diagram is drawn as it would be drawn first, in the
// frame of its size whatever came before; one whose labels do not fit the
// report's margins (deviations of a thousand and more) has room for them.
TEST(ReportDiagram, EachDiagramIsDrawnAsIfItWereTheFirst) {
    QWidget area;
    area.resize(540, 200);
    TReportDiagram diagram(&area);
    struct TKind {
        double Width, Height;
        bool LogX;
        int Steps;
        double Limit;
    };
    const std::array<TKind, 6> kinds{{{55, 20, true, 9, 5},
                                      {83, 25, true, 53, 0},
                                      {83, 20, true, 53, 10},
                                      {83, 20, false, 36, 1},
                                      {83, 20, true, 5, 5},
                                      {83, 20, false, 5, 1}}};
    // Labels from "-0.45" to "-300" fit the report's margins; "-1500" does not.
    const struct {
        double Deviation;
        bool WideLabels;
    } pages[] = {{1, false},   {1.5, false}, {1500, true}, {0.5, false}, {300, false},
                 {3000, true}, {2, false},   {0.3, false}, {40, false}};
    std::vector<QRect> frames(kinds.size());
    for (size_t k = 0; k < kinds.size(); ++k) {
        const TKind& kind = kinds[k];
        QWidget freshArea;
        freshArea.resize(540, 200);
        TReportDiagram fresh(&freshArea);
        frames[k] = PlotFrame(fresh.Render(Diagram(kind.Width, kind.Height, kind.LogX, kind.Steps,
                                                   pages[0].Deviation, kind.Limit)));
        ASSERT_GT(frames[k].width(), PixelsAt300Dpi(kind.Width) / 2) << k;
    }
    for (size_t p = 0; p < std::size(pages); ++p)
        for (size_t k = 0; k < kinds.size(); ++k) {
            const TKind& kind = kinds[k];
            const TResultDiagram d = Diagram(kind.Width, kind.Height, kind.LogX, kind.Steps,
                                             pages[p].Deviation, kind.Limit);
            const QImage image = diagram.Render(d);
            ASSERT_FALSE(image.isNull());
            QWidget freshArea;
            freshArea.resize(540, 200);
            TReportDiagram fresh(&freshArea);
            EXPECT_TRUE(image == fresh.Render(d)) << "page " << p + 1 << ", diagram " << k + 1;
            const QRect frame = PlotFrame(image);
            if (pages[p].WideLabels)
                EXPECT_GT(frame.left(), frames[k].left())
                    << "page " << p + 1 << ", diagram " << k + 1;
            else
                EXPECT_EQ(Shown(frame), Shown(frames[k]))
                    << "page " << p + 1 << ", diagram " << k + 1;
        }
}

// A channel report of recorded channels in a folder of its own: the boxes
// answered with OK, nothing shown on the desktop, the document templates and
// the summary folder in place.
struct TReportRig {
    dialogs::TScriptedResponder Boxes;
    const dialogs::TScopedMessageService Service{Boxes};
    TRecordingLauncher Launcher;
    const TScopedShellLauncher ScopedLauncher{Launcher};
    const QString Dir = test::FreshDir();
    const QString Pri = Dir + "/channels.pri";
    const QString Config = Dir + "/channels.docx";

    TReportRig() {
        Boxes.SetDefaultAnswer(dialogs::mrOk);
        WriteDocumentTemplates(Dir + "/program");
        QDir().mkpath(Dir + "/summary");
    }
    TReportSettings Settings() const {
        return {Dir + "/program/", Dir + "/summary/", "R1.0", "tests"};
    }
    // The recording's analysis through ARun, to its end.
    void Run(TAnalysisRun& ARun) const {
        ARun.SetPelkpDataFileName(Pri);
        ARun.Start(false);
        test::PumpUntil([&] { return ARun.CanClose(); });
    }
};

// A channel report through the window's diagram: channels on their ideal
// values and channels off in one test or another, channel 11's RMS by some
// hundred percent (labels of three digits), drawn in a row: each diagram has
// one frame on every page.
TEST(ReportDiagram, TheDiagramsOfAManyChannelReportKeepTheirFrames) {
    TReportRig rig;
    // Channels on their ideal values, and channels off in one test or another.
    std::vector<test::TChannelRunOptions> options(12);
    options[2].Test5AmpOffset = -2;
    options[4].Test5EnergyFactor = 4;
    options[6].Test4RiseFactor = 3;
    options[8].Test3Step4ExtraCounts = 200;
    options[9].Test5AmpOffset = 0.05f;
    options[10].Test6NoiseRMS = 20;
    ASSERT_TRUE(test::WriteChannelsVerification(rig.Pri, rig.Config, options));
    QWidget area;
    area.resize(540, 200);
    TReportDiagram diagram(&area);
    TAnalysisRun run;
    TVerificationStages stages(run, rig.Settings());
    stages.SetConfigFileName(rig.Config);
    std::map<int, std::vector<QRect>> frames;
    stages.SetRenderer([&](const TResultDiagram& D) {
        QImage image = diagram.Render(D);
        frames[D.Number].push_back(PlotFrame(image));
        return image;
    });
    rig.Run(run);
    // Diagrams 5 and 7, of the filter that the sweep did not play, are not drawn.
    ASSERT_EQ(frames.size(), 9u);
    for (const auto& [number, list] : frames) {
        ASSERT_EQ(list.size(), 12u) << number;
        for (size_t c = 1; c < list.size(); ++c)
            EXPECT_EQ(Shown(list[c]), Shown(list[0]))
                << "diagram " << number << ", channel " << c + 1;
    }
}

// The picture of a drawing taken from the window's diagram, drawn on a thread
// of its own.
QImage DrawnOnAThread(const TDiagramDrawing& ADrawing) {
    QImage image;
    std::thread([&] { image = ADrawing.Draw(); }).join();
    return image;
}

bool SamePicture(const QImage& A, const QImage& B) {
    return !A.isNull() && A == B && A.dotsPerMeterX() == B.dotsPerMeterX() &&
           A.dotsPerMeterY() == B.dotsPerMeterY();
}

// A channel report whose diagrams are drawn where they are encoded: every
// picture, drawn on a thread of its own, is the one the window thread draws,
// pixel for pixel (channels on their ideal values and off in one test or
// another; log and linear scales, labels of three digits), and the report
// completes with every diagram.
TEST(ReportDiagram, PicturesDrawnOffTheWindowThreadAreThoseOfTheWindowThread) {
    TReportRig rig;
    std::vector<test::TChannelRunOptions> options(4);
    options[1].Test5AmpOffset = -2;
    options[2].Test4RiseFactor = 3;
    options[3].Test6NoiseRMS = 20;
    ASSERT_TRUE(test::WriteChannelsVerification(rig.Pri, rig.Config, options));
    QWidget area;
    area.resize(540, 200);
    TReportDiagram diagram(&area);
    TAnalysisRun run;
    TVerificationStages stages(run, rig.Settings());
    stages.SetConfigFileName(rig.Config);
    int compared = 0;
    stages.SetDrawer([&](const TResultDiagram& D) {
        const QImage onWindow = diagram.Render(D);
        TDiagramDrawing drawing = diagram.Draw(D);
        EXPECT_TRUE(drawing.Draw) << "diagram " << D.Number << " is drawn on the window thread";
        if (drawing.Draw) {
            EXPECT_TRUE(SamePicture(DrawnOnAThread(drawing), onWindow)) << "diagram " << D.Number;
            ++compared;
        }
        return drawing;
    });
    rig.Run(run);
    EXPECT_EQ(compared, 4 * 9);
    const auto outcome = stages.Outcome();
    EXPECT_TRUE(outcome.ReportFileName.endsWith(".plk.docx"))
        << outcome.ReportFileName.toStdString();
    EXPECT_TRUE(outcome.DiagramErrors.isEmpty()) << outcome.DiagramErrors.join(',').toStdString();
}

// Diagrams whose labels widen the margins, of every size and scale: the
// drawing is taken again in the wider margins, as the window thread draws it;
// and it holds nothing of the window: drawn after the window's diagram has
// gone, it is still the picture of that diagram.
TEST(ReportDiagram, ADrawingHoldsNothingOfTheWindow) {
    auto area = std::make_unique<QWidget>();
    area->resize(540, 200);
    auto diagram = std::make_unique<TReportDiagram>(area.get());
    std::vector<std::pair<TDiagramDrawing, QImage>> drawings;
    for (const double deviation : {1.0, 1500.0, 0.3})
        for (const bool logX : {true, false}) {
            const TResultDiagram d = Diagram(83, 20, logX, 36, deviation, logX ? 0 : 1);
            const QImage onWindow = diagram->Render(d);
            TDiagramDrawing drawing = diagram->Draw(d);
            ASSERT_TRUE(drawing.Draw);
            drawings.emplace_back(std::move(drawing), onWindow);
        }
    diagram.reset();
    area.reset();
    for (size_t k = 0; k < drawings.size(); ++k)
        EXPECT_TRUE(SamePicture(DrawnOnAThread(drawings[k].first), drawings[k].second)) << k;
}

// Stop while pictures are drawn on the encoder's threads: the report ends
// stopped with the pages done so far, every picture of them drawn, and what
// was handed to the threads goes with them (AddressSanitizer).
TEST(ReportDiagram, StopWhilePicturesAreDrawnOnTheirThreads) {
    TReportRig rig;
    ASSERT_TRUE(test::WriteChannelsVerification(rig.Pri, rig.Config,
                                                std::vector<test::TChannelRunOptions>(3)));
    for (const QString stopAt : {"channel 2: test 4", "channel 2: test 6"}) {
        QWidget area;
        area.resize(540, 200);
        TReportDiagram diagram(&area);
        TAnalysisRun run;
        TVerificationStages stages(run, rig.Settings());
        stages.SetConfigFileName(rig.Config);
        stages.SetDrawer([&](const TResultDiagram& D) { return diagram.Draw(D); });
        stages.SetStopPoint([&](const QString& APoint) {
            if (APoint == stopAt)
                RunInMainThread([&] { run.Stop(); });
        });
        rig.Run(run);
        const auto outcome = stages.Outcome();
        EXPECT_TRUE(outcome.ReportFileName.endsWith(".plk.stopped.docx"))
            << stopAt.toStdString() << ": " << outcome.ReportFileName.toStdString();
        EXPECT_TRUE(outcome.DiagramErrors.isEmpty())
            << outcome.DiagramErrors.join(',').toStdString();
    }
}

} // namespace
} // namespace korvex
