#include "report/engine/core/rpt_table.h"

#include "tests/report/engine/core/rpt_fixture.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

using test::PointFont;
using test::TPieceLog;
using test::TTestPages;

TEST(RptColumnStatistics, SummarisesTheCountedWidthsOfEachColumn) {
    // Header widths, then rows; the third column's row cells are empty.
    const auto cols = RptColumnStatistics({10, 20, 0}, {0, 60}, {{30, 20, 0}, {50, 20}}, 1);
    ASSERT_EQ(cols.size(), 3u);
    EXPECT_EQ(cols[0].Counter, 3);
    EXPECT_EQ(cols[0].Min, 12);
    EXPECT_EQ(cols[0].Max, 52);
    EXPECT_DOUBLE_EQ(cols[0].Avg, 30 + 2);
    EXPECT_NEAR(cols[0].Std, std::sqrt(800.0 / 3), 1e-9);
    // The minimum row raises the maximum only.
    EXPECT_EQ(cols[1].Max, 62);
    EXPECT_DOUBLE_EQ(cols[1].Std, 0);
    EXPECT_EQ(cols[2].Counter, 0);
    EXPECT_DOUBLE_EQ(cols[2].Avg, 0);
    EXPECT_EQ(cols[2].Final, 0);
}

TEST(RptColumnStatistics, ExtraCellsOfTheMinimumRowAndOfRowsAreIgnored) {
    const auto cols = RptColumnStatistics({10, 10}, {5, 40, 99, 99}, {{10, 10, 500}}, 0);
    ASSERT_EQ(cols.size(), 2u);
    EXPECT_EQ(cols[1].Max, 40);
    EXPECT_EQ(cols[0].Max + cols[1].Max, 50);
}

TEST(RptNarrowColumns, SettlesSteadyColumnsFirstAndSharesTheRestByAverage) {
    // Standard deviations: 0, 12.5, 42.4, 9.4, 89.6; maxima sum to 380.
    auto cols = RptColumnStatistics({10, 10, 10, 10, 10}, {},
                                    {{10, 20, 10, 30, 200}, {10, 40, 100, 30, 200}}, 0);
    std::vector<float> ratios;
    RptNarrowColumns(cols, 200, ratios);
    const bool fixed[] = {true, true, false, true, false};
    const int widths[] = {10, 40, 27, 30, 93};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(cols[size_t(i)].Fixed, fixed[i]) << i;
        EXPECT_EQ(cols[size_t(i)].Final, widths[i]) << i;
    }
    EXPECT_FLOAT_EQ(ratios[0], 0);
    EXPECT_NEAR(ratios[2], 40 / (40 + 410 / 3.0), 1e-6);
    EXPECT_NEAR(ratios[2] + ratios[4], 1, 1e-6);
}

TEST(RptNarrowColumns, AnEmptyFreeColumnGetsNoWidth) {
    // Three varying columns and one empty: the empty one (Std 0) is tried
    // first and settles at 0, the steadier wide one next cannot settle.
    auto cols = RptColumnStatistics({0, 0, 0}, {}, {{0, 100, 10}, {0, 300, 200}}, 0);
    std::vector<float> ratios;
    RptNarrowColumns(cols, 100, ratios);
    EXPECT_EQ(cols[0].Final, 0);
    EXPECT_FLOAT_EQ(ratios[0], 0);
    EXPECT_EQ(cols[0].Final + cols[1].Final + cols[2].Final, 100);
}

struct TableTarget {
    TRecordingCanvas Canvas;
    TTargetInfo Info{tdPreview, &Canvas, 96};
    TTestPages Pages;
    QFont Font = PointFont(10);
    TRptTable Table{&Font};
    TPieceLog Log;
    TableTarget(int AWidth, int AHeight) : Pages(QRect(0, 0, AWidth, AHeight)) {
        Info.SetOutRect(QRect(0, 0, AWidth, AHeight));
    }
    // Four columns "Col1".."Col4" and ARows rows of eight-character cells.
    void Fill(int ARows) {
        for (int c = 1; c <= 4; ++c)
            Table.FColumns.Add()->FCaption = QString("Col%1").arg(c);
        for (int r = 1; r <= ARows; ++r) {
            TRptLabelList* row = Table.AddLine();
            for (int c = 1; c <= 4; ++c)
                row->Item(c)->FCaption = QString("r%1c%2abcd").arg(r).arg(c).left(8);
        }
    }
    QStringList Texts() const {
        QStringList t;
        for (const auto& p : Log.Pieces)
            t << p.Text;
        return t;
    }
    QRect Print() {
        Table.CalcSize(&Pages, Info, false);
        QRect rest;
        Table.PrintRect(Info, Pages.Client, rest);
        return rest;
    }
};

TEST(RptTable, ColumnSpacingOfTenPixelTextIsOnePixel) {
    TableTarget t(400, 400);
    t.Fill(1);
    t.Print();
    EXPECT_EQ(t.Table.FColumns.FColPix, 1);
    // 8 characters + 2 * 1 spacing in the cell, + 2 * 1 for the column.
    EXPECT_EQ(t.Table.FColumns.Item(1)->FWidth, 52);
    EXPECT_EQ(t.Table.FWidth, 4 * 52);
}

TEST(RptTable, TableTwiceThePageWidthBreaksIntoBlocksWithTheFirstColumnRepeated) {
    TableTarget t(104, 400);
    t.Fill(2);
    t.Table.RedirectOutput(t.Log.Event());
    t.Print();
    EXPECT_EQ(
        t.Texts(),
        (QStringList{
            "Col1", "Col2", "r1c1abcd", "r1c2abcd", "r2c1abcd", "r2c2abcd", "<table continued>",
            "Col1", "Col3", "r1c1abcd", "r1c3abcd", "r2c1abcd", "r2c3abcd", "<table continued>",
            "Col1", "Col4", "r1c1abcd", "r1c4abcd", "r2c1abcd", "r2c4abcd"}));
    // Three rows of 10 pixels, then the continued line; it stands on its baseline.
    EXPECT_EQ(t.Log.Pieces[6].T, 40);
    EXPECT_EQ(t.Log.Pieces[6].L, 0);
    EXPECT_EQ(t.Log.Pieces[8].L, 53);
}

TEST(RptTable, RowThatDoesNotFitRepeatsTheHeaderOnTheNextPageUnlessRedirected) {
    for (bool redirect : {false, true}) {
        SCOPED_TRACE(redirect ? "redirected" : "drawn");
        TableTarget t(400, 35);
        t.Fill(3);
        if (redirect)
            t.Table.RedirectOutput(t.Log.Event());
        const QRect rest = t.Print();
        EXPECT_EQ(t.Pages.Page, 2);
        EXPECT_EQ(rest.top(), 20);
        QStringList texts = t.Texts();
        if (!redirect)
            for (const TCanvasCall& c : t.Canvas.CallsNamed("TextOut"))
                texts << c.Text;
        EXPECT_EQ(texts.count("Col1"), redirect ? 1 : 2);
        EXPECT_EQ(texts.count("r3c4abcd"), 1);
    }
}

TEST(RptTable, NarrowedTableWrapsItsCellsAndSendsThemToTheOutputEvent) {
    TableTarget t(104, 400);
    t.Fill(1);
    t.Table.FAutoBreak = false;
    t.Table.FLines[0]->Item(1)->FCaption = "aaaa bbbb cccc";
    t.Table.RedirectOutput(t.Log.Event());
    t.Print();
    EXPECT_EQ(t.Table.FWidth, 104);
    EXPECT_EQ(t.Table.FColWRatio.size(), 4u);
    // Every character of every cell arrives (the spaces where lines wrap are
    // dropped), the wrapped cell line by line.
    const QStringList texts = t.Texts();
    EXPECT_EQ(texts.join("").size(), 4 * 4 + 12 + 3 * 8) << texts.join("|").toStdString();
    EXPECT_TRUE(texts.contains("aaaa"));
    EXPECT_GT(t.Table.FLines[0]->FHeight, 10);
    EXPECT_TRUE(t.Canvas.CallsNamed("TextOut").isEmpty());
    // The row stays a row: line k of every cell arrives side by side, left to
    // right, one piece per column (empty where a cell has fewer lines).
    QList<QList<test::TPiece>> lines;
    for (const test::TPiece& p : t.Log.Pieces) {
        if (lines.isEmpty() || lines.back().front().T != p.T) {
            if (!lines.isEmpty()) {
                EXPECT_GT(p.T, lines.back().front().T) << p.Text.toStdString();
            }
            lines.append(QList<test::TPiece>());
        }
        lines.back().append(p);
    }
    // The header wraps into two lines ("Col" and the digit), the row into three.
    ASSERT_EQ(lines.size(), 5);
    QStringList first;
    QString second;
    for (const QList<test::TPiece>& line : lines) {
        ASSERT_EQ(line.size(), 4);
        for (int c = 1; c < 4; ++c)
            EXPECT_GT(line[c].L, line[c - 1].L);
        first << line[0].Text;
        second += line[1].Text;
    }
    EXPECT_EQ(first, (QStringList{"Col1", "", "aaaa", "bbbb", "cccc"}));
    EXPECT_EQ(second, "Col2r1c2abcd");
}

} // namespace
} // namespace korvex
