#include "report/engine/core/rpt_report.h"

#include "platform/canvas/painter_canvas.h"
#include "report/wait/fm_wait.h"
#include "tests/report/engine/core/rpt_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

namespace korvex {
namespace {

using test::TFixedRptMetrics;
using test::TPieceLog;

// A report with fixed text metrics (10 pixels a line at 10 points) on a
// recording target. Header and footer take 20 pixels each (one line and one
// line of spacing), so a page of 70 pixels holds three 10-pixel labels.
struct ReportTarget {
    TFixedRptMetrics Metrics;
    QWidget Window; // a control inside a window that is not shown is visible
    TRptReport Report{&Window};
    TRecordingCanvas Canvas;
    TTargetInfo Info;
    explicit ReportTarget(TTargetDisplay ADisplay = tdPreview, int APpi = 96)
        : Info(ADisplay, &Canvas, APpi) {
        Report.SetTextMetrics(&Metrics);
        Report.FHeader->Item(1)->FCaption = "Head";
        Info.SetOutRect(QRect(0, 0, 200, 70));
        Info.SetMinPrintPage(1);
        Info.SetMaxPrintPage(99);
    }
    void AddLabels(int N) {
        for (int i = 1; i <= N; ++i)
            Report.AddLabel()->FCaption = QString("Label %1").arg(i);
    }
    QStringList Drawn() const {
        QStringList texts;
        for (const TCanvasCall& c : Canvas.CallsNamed("TextOut"))
            texts << c.Text;
        return texts;
    }
};

TEST(RptReport, FiveLabelsAtThreePerPageNumberTheirPagesOneOfTwoAndTwoOfTwo) {
    ReportTarget t;
    t.AddLabels(5);
    t.Report.OutputText(t.Info);
    EXPECT_EQ(t.Report.FNumPages, 2);
    const QStringList drawn = t.Drawn();
    EXPECT_EQ(drawn.filter(" of ").join("|"), "1 of 2|2 of 2");
    EXPECT_EQ(drawn.filter("Label ").size(), 5);
    // The footer's right cell is today's date, not the macro.
    EXPECT_TRUE(drawn.filter("=[").isEmpty()) << drawn.join("|").toStdString();
    EXPECT_EQ(t.Report.FClientRect, QRect(0, 20, 200, 30));
}

TEST(RptReport, PageRangeTwoToThreeOfFourDrawsOnlyThosePagesOnTwoPrinterPages) {
    ReportTarget t(tdPrinter);
    t.AddLabels(12);
    t.Info.SetMinPrintPage(2);
    t.Info.SetMaxPrintPage(3);
    int newPages = 0;
    t.Report.OnNewPrinterPage = [&] { ++newPages; };
    t.Report.OutputText(t.Info);
    EXPECT_EQ(t.Report.FNumPages, 4);
    EXPECT_EQ(newPages, 1);
    const QStringList drawn = t.Drawn();
    EXPECT_EQ(drawn.filter(" of ").join("|"), "2 of 4|3 of 4");
    EXPECT_EQ(drawn.filter("Label ").join("|"), "Label 4|Label 5|Label 6|Label 7|Label 8|Label 9");
}

TEST(RptReport, LayoutIsMadeAgainOnlyForAnotherSizeResolutionOrTarget) {
    ReportTarget t;
    t.AddLabels(1);
    t.Report.OutputText(t.Info);
    t.Report.OutputText(t.Info);
    EXPECT_EQ(t.Report.LayoutCount(), 1);
    t.Info.SetOutRect(QRect(0, 0, 300, 70));
    t.Report.OutputText(t.Info);
    EXPECT_EQ(t.Report.LayoutCount(), 2);
    // Same size on a target of another resolution and kind.
    TTargetInfo printer(tdPrinter, &t.Canvas, 600);
    printer.SetOutRect(QRect(0, 0, 300, 70));
    t.Report.OutputText(printer);
    EXPECT_EQ(t.Report.LayoutCount(), 3);
}

TEST(RptReport, ClearedAndRefilledReportPrintsTheNewItemsOnTheSamePage) {
    ReportTarget t;
    t.AddLabels(2);
    t.Report.OutputText(t.Info);
    t.Report.Clear();
    // The same content as before: new items are measured all the same.
    t.AddLabels(2);
    t.Canvas.Calls.clear();
    t.Report.OutputText(t.Info);
    EXPECT_EQ(t.Drawn().filter("Label ").join("|"), "Label 1|Label 2");
    t.Report.Clear();
    t.Report.AddLabel()->FCaption = "Other";
    t.Canvas.Calls.clear();
    t.Report.OutputText(t.Info);
    EXPECT_EQ(t.Drawn().filter(QRegularExpression("Label|Other")).join("|"), "Other");
    EXPECT_EQ(t.Report.LayoutCount(), 3);
    // A caption changed in place: two lines push the next label down.
    TRptLabel* second = t.Report.AddLabel();
    second->FCaption = "Second";
    t.Report.OutputText(t.Info);
    const int before = t.Report.LayoutCount();
    static_cast<TRptLabel*>(t.Report.FBndClient->Item(1))->FCaption = "Two\nlines";
    t.Canvas.Calls.clear();
    t.Report.OutputText(t.Info);
    EXPECT_EQ(t.Report.LayoutCount(), before + 1);
    int secondTop = -1;
    for (const TCanvasCall& c : t.Canvas.CallsNamed("TextOut"))
        if (c.Text == "Second")
            secondTop = c.Args[1];
    EXPECT_EQ(secondTop, 20 + 20); // below the header and the two lines
}

// An A6 page at 300 dpi with 20 mm around (the fitted area of a fresh user)
// and a table of eight columns, too wide for it: three blocks of columns.
TEST(RptReport, TableNearThePageBottomNeverDrawsIntoTheFooter) {
    for (int rows = 1; rows <= 40; ++rows) {
        SCOPED_TRACE(QString("%1 rows").arg(rows).toStdString());
        QWidget window;
        TRptReport report(&window);
        report.FHeader->Item(1)->FCaption = "Settings";
        TRptTable* table = report.AddTable();
        for (int c = 1; c <= 8; ++c)
            table->FColumns.Add()->FCaption = QString("Column %1").arg(c);
        for (int r = 1; r <= rows; ++r) {
            TRptLabelList* line = table->AddLine();
            for (int c = 1; c <= 8; ++c)
                line->Item(c)->FCaption = QString("r%1 c%2 value").arg(r).arg(c);
        }
        TRecordingCanvas canvas;
        TTargetInfo target(tdPrinter, &canvas, 300);
        const auto px = [](double MM) { return int(std::lround(MM * 300 / 25.4)); };
        target.SetOutRect(QRect(px(20), px(20), px(65), px(108)));
        target.SetMinPrintPage(1);
        target.SetMaxPrintPage(999);
        report.OutputText(target);
        int lineHeight = 0;
        for (const QFont* font : {report.FFntDefault, report.FFntBold}) {
            target.AdaptFont(*font);
            lineHeight = std::max(lineHeight, target.TextHeight());
        }
        const int footerTop = report.FPageEndRect.top();
        const QString date = report.EvaluateCaption("=[Date]");
        const QRegularExpression pageOf("^\\d+ of \\d+$");
        int checked = 0;
        for (const TCanvasCall& c : canvas.CallsNamed("TextOut")) {
            if (c.Text.isEmpty() || c.Text == "Settings" || c.Text == date ||
                pageOf.match(c.Text).hasMatch())
                continue; // the page header and footer
            EXPECT_LE(c.Args[1] + lineHeight, footerTop) << c.Text.toStdString();
            ++checked;
        }
        EXPECT_GT(checked, rows * 8);
    }
}

TEST(RptReport, RedirectedReportStillDrawsHeaderAndFooter) {
    ReportTarget t;
    t.AddLabels(2);
    TPieceLog log;
    t.Report.RedirectOutput(log.Event());
    t.Report.OutputText(t.Info);
    const QStringList drawn = t.Drawn();
    EXPECT_TRUE(drawn.contains("Head"));
    EXPECT_TRUE(drawn.contains("1 of 1"));
    EXPECT_TRUE(drawn.filter("Label ").isEmpty());
    ASSERT_EQ(log.Pieces.size(), 2);
    EXPECT_EQ(log.Pieces[0].Text, "Label 1");
    EXPECT_EQ(log.Pieces[0].T, 20);
}

TEST(RptReport, DerivedFontsFollowTheDefaultFont) {
    TRptReport report;
    report.SetFontSize(12);
    EXPECT_EQ(report.FFntTitle->pointSize(), 16);
    EXPECT_TRUE(report.FFntTitle->bold() && report.FFntTitle->italic());
    EXPECT_EQ(report.FFntSubTitle1->pointSize(), 14);
    EXPECT_EQ(report.FFntSmall->pointSize(), 10);
    EXPECT_TRUE(report.FFntBold->bold());
    EXPECT_EQ(report.FFntCourier->family(), RptFixedPitchFamily());
    EXPECT_FALSE(RptFixedPitchFamily().isEmpty());
    EXPECT_EQ(report.AddTable()->FColumns.FFont, report.FFntBold);
}

struct ListingRow {
    const char* Name;
    int Legend;
    int First;
    int Last;
    int Pages;         // FNumPages
    QStringList Lines; // the texts drawn besides header and footer
};

TEST(RptReport, ListingsPrintTheirLinesPageByPage) {
    // A client of 30 pixels: three lines per page, less the legend lines.
    const ListingRow rows[] = {
        {"no lines", 1, 5, 4, 0, {"legend 0"}},
        {"two pages", 1, 0, 2, 2, {"legend 0", "first 0", "next 1", "legend 0", "next 2"}},
        {"no room below the legend", 3, 0, 2, 0, {}},
    };
    for (const ListingRow& row : rows) {
        SCOPED_TRACE(row.Name);
        ReportTarget t;
        t.Report.AddLabel()->FCaption = "cleared by the listing";
        const TRptOnGetLine legend = [](int I, QString& L, TColor&) {
            L = QString("legend %1").arg(I);
            return true;
        };
        const TRptOnGetLine first = [](int I, QString& L, TColor&) {
            L = QString("first %1").arg(I);
            return true;
        };
        const TRptOnGetLine next = [](int I, QString& L, TColor& C) {
            L = QString("next %1").arg(I);
            C = clRed;
            return true;
        };
        t.Report.PrintListing(&t.Info, row.Legend, row.First, row.Last, legend, first, next);
        EXPECT_EQ(t.Report.FNumPages, row.Pages);
        QStringList lines = t.Drawn();
        lines.removeIf([](const QString& S) {
            return S.contains(" of ") || S == "Head" || S.isEmpty() || S.contains('/') ||
                   S.contains('.');
        });
        EXPECT_EQ(lines, row.Lines) << t.Drawn().join("|").toStdString();
        EXPECT_EQ(t.Report.FBndClient->Count(), 0);
        EXPECT_EQ(t.Report.TargetInfo()->TargetDisplay(), tdScreen);
    }
}

TEST(RptReport, ListingLinesKeepTheirOwnColoursAndTheFooterStaysBlack) {
    ReportTarget t;
    const TRptOnGetLine legend = [](int, QString& L, TColor& C) {
        L = "legend";
        C = clRed;
        return true;
    };
    const TRptOnGetLine line = [](int I, QString& L, TColor& C) {
        L = QString("line %1").arg(I);
        C = clBlack;
        return true;
    };
    t.Report.PrintListing(&t.Info, 1, 0, 2, legend, line, line);
    for (const TCanvasCall& c : t.Canvas.CallsNamed("TextOut"))
        EXPECT_EQ(c.Color, c.Text == "legend" ? clRed : clBlack) << c.Text.toStdString();
}

TEST(RptReport, CancelledPrinterListingStopsAfterThePageAndClosesTheWaitWindow) {
    ReportTarget t(tdPrinter);
    int aborts = 0;
    t.Report.OnAbortPrinter = [&] { ++aborts; };
    const TRptOnGetLine line = [](int I, QString& L, TColor&) {
        L = QString("line %1").arg(I);
        // The user presses Cancel while the first page is printed.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* wait = qobject_cast<TfmWait*>(w))
                wait->Cancel();
        return true;
    };
    t.Report.PrintListing(&t.Info, 0, 0, 99, {}, line, line);
    EXPECT_EQ(aborts, 1);
    EXPECT_EQ(t.Drawn().filter("line ").size(), 3);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TfmWait*>(w), nullptr);
    EXPECT_EQ(t.Report.TargetInfo()->TargetDisplay(), tdScreen);
}

TEST(RptReport, DemoReportPrintedToPdfReadsBack) {
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    QTemporaryDir dir;
    const QString pdf = dir.filePath("demo.pdf");
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setResolution(300);
        QPainter painter(&printer);
        TPainterCanvas canvas;
        canvas.Begin(&painter);
        TTargetInfo target = TTargetInfo::ForPrinter(&canvas, printer);
        target.SetOutRect(
            QRect(QPoint(0, 0), printer.pageRect(QPrinter::DevicePixel).size().toSize()));
        target.SetMinPrintPage(1);
        target.SetMaxPrintPage(9);
        QWidget window;
        TRptReport report(&window);
        report.OnNewPrinterPage = [&] { printer.newPage(); };
        report.FHeader->Item(1)->FCaption = "Demo report";
        TRptLabel* title = report.AddLabel();
        title->FCaption = "Filter settings";
        title->FFont = report.FFntSubTitle1;
        report.AddMemo()->FCaption = "A memo that is long enough to be wrapped over more than "
                                     "one line of the page when it is printed.";
        TRptTable* table = report.AddTable();
        for (const char* c : {"Channel", "Threshold"})
            table->FColumns.Add()->FCaption = c;
        TRptLabelList* line = table->AddLine();
        line->Item(1)->FCaption = "1";
        line->Item(2)->FCaption = "40 dB";
        report.OutputText(target);
        canvas.End();
    }
    const QString txt = dir.filePath("demo.txt");
    ASSERT_EQ(QProcess::execute(pdftotext, {"-layout", pdf, txt}), 0);
    QFile file(txt);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    for (const char* s : {"Demo report", "Filter settings", "A memo that", "Channel", "Threshold",
                          "40 dB", "1 of 1"})
        EXPECT_TRUE(text.contains(s)) << s << "\n" << text.toStdString();
}

} // namespace
} // namespace korvex
