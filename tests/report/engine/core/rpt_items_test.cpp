#include "report/engine/core/rpt_items.h"

#include "tests/report/engine/core/rpt_fixture.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

using test::PointFont;
using test::TPieceLog;
using test::TTestPages;

struct Target {
    TRecordingCanvas Canvas;
    TTargetInfo Info{tdPreview, &Canvas, 96};
    Target() { Info.SetOutRect(QRect(0, 0, 100, 100)); }
};

// Prints one item at the top of R and returns the rest rectangle.
QRect PrintAt(TRptBasic& Item, TTargetInfo& T, QRect R) {
    QRect rest;
    Item.PrintRect(T, R, rest);
    return rest;
}

struct AlignRow {
    const char* Name;
    TAlignment Alignment;
    int X;
};

TEST(RptLabel, PlacesTheCaptionByItsAlignment) {
    // "abcd" is 24 pixels wide in a rectangle from 0 to 100.
    const AlignRow rows[] = {
        {"left", taLeftJustify, 0}, {"right", taRightJustify, 76}, {"centre", taCenter, 38}};
    for (const AlignRow& row : rows) {
        SCOPED_TRACE(row.Name);
        Target t;
        TTestPages pages(QRect(0, 0, 100, 100));
        QFont font = PointFont(10);
        TRptLabel label(&font);
        label.FCaption = "abcd";
        label.FAlignment = row.Alignment;
        TPieceLog log;
        label.RedirectOutput(log.Event());
        label.CalcSize(&pages, t.Info, false);
        EXPECT_EQ(label.FWidth, 24);
        EXPECT_EQ(PrintAt(label, t.Info, QRect(0, 0, 100, 100)).top(), 10);
        ASSERT_EQ(log.Pieces.size(), 1);
        EXPECT_EQ(log.Pieces[0].L, row.X);
    }
}

TEST(RptLabel, EmptyCaptionTakesNoSpaceAndPrintsNothing) {
    Target t;
    TTestPages pages(QRect(0, 0, 100, 100));
    QFont font = PointFont(10);
    TRptLabel label(&font);
    label.FLinesOnTop = 1;
    label.FLinesOnBot = 2;
    label.CalcSize(&pages, t.Info, false);
    EXPECT_FALSE(label.FVisible);
    EXPECT_EQ(label.FHeight, 0);
    EXPECT_EQ(PrintAt(label, t.Info, QRect(0, 5, 100, 95)).top(), 5);
    EXPECT_TRUE(t.Canvas.Calls.isEmpty());
}

TEST(RptLabel, TwoLineCaptionIsTwoLinesHighAndOnePiece) {
    Target t;
    TTestPages pages(QRect(0, 0, 100, 100));
    QFont font = PointFont(10);
    TRptLabel label(&font);
    label.FCaption = "first\nsecond line";
    label.FLinesOnBot = 0.5;
    TPieceLog log;
    label.RedirectOutput(log.Event());
    label.CalcSize(&pages, t.Info, false);
    EXPECT_EQ(label.FHeight, 2 * 10 + 5);
    EXPECT_EQ(label.FWidth, 11 * 6);
    PrintAt(label, t.Info, QRect(0, 0, 100, 100));
    ASSERT_EQ(log.Pieces.size(), 1);
    EXPECT_EQ(log.Pieces[0].Text, "first\nsecond line");
    EXPECT_EQ(log.Pieces[0].Bot, 5);
}

TEST(RptLabel, LabelThatCrossesTheBottomStartsANewPage) {
    Target t;
    TTestPages pages(QRect(0, 7, 100, 25));
    QFont font = PointFont(10);
    TRptBand band(&font);
    for (int i = 1; i <= 3; ++i)
        static_cast<TRptLabel*>(band.Add(new TRptLabel(&font)))->FCaption = QString("L%1").arg(i);
    TPieceLog log;
    band.RedirectOutput(log.Event());
    band.CalcSize(&pages, t.Info, false);
    EXPECT_EQ(band.FHeight, 30);
    const QRect rest = PrintAt(band, t.Info, QRect(0, 0, 100, 25));
    ASSERT_EQ(log.Pieces.size(), 3);
    EXPECT_EQ(log.Pieces[1].T, 10);
    EXPECT_EQ(pages.Page, 2);
    EXPECT_EQ(log.Pieces[2].T, 7);
    EXPECT_EQ(rest.top(), 17);
}

TEST(RptMemo, LongMemoBreaksBetweenLinesAndTheNextItemFollowsIt) {
    Target t;
    t.Info.SetOutRect(QRect(0, 0, 30, 35));
    TTestPages pages(QRect(0, 0, 30, 35));
    QFont font = PointFont(10);
    TRptBand band(&font);
    auto* memo = static_cast<TRptMemo*>(band.Add(new TRptMemo(&font)));
    // Five words of four characters, one per 30-pixel line.
    memo->FCaption = "aaaa bbbb cccc dddd eeee";
    memo->FLinesOnTop = 0.2;
    memo->FLinesOnBot = 0.3;
    static_cast<TRptLabel*>(band.Add(new TRptLabel(&font)))->FCaption = "next";
    TPieceLog log;
    band.RedirectOutput(log.Event());
    band.CalcSize(&pages, t.Info, false);
    EXPECT_EQ(memo->FWidth, 30);
    EXPECT_EQ(memo->FHeight, 5 * 10 + 2 + 3);
    PrintAt(band, t.Info, QRect(0, 0, 30, 35));
    ASSERT_EQ(log.Pieces.size(), 6);
    const int tops[] = {0, 10, 20, 0, 10};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(log.Pieces[i].T, tops[i]) << i;
        EXPECT_EQ(log.Pieces[i].Top, 2);
    }
    EXPECT_EQ(pages.Page, 2);
    // Below the last line plus the top and bottom spacing.
    EXPECT_EQ(log.Pieces[5].Text, "next");
    EXPECT_EQ(log.Pieces[5].T, 25);
}

TEST(RptLCRLabel, CellsOfDifferentSizesShareTheBaselineOfTheTallest) {
    Target t;
    TTestPages pages(QRect(0, 0, 200, 100));
    QFont small = PointFont(10);
    QFont large = PointFont(14);
    TRptLCRLabel header(&small);
    header.Item(1)->FFont = &large;
    header.Item(1)->FCaption = "Title";
    header.Item(2)->FCaption = "=[Page]";
    EXPECT_EQ(header.Item(0), nullptr);
    EXPECT_EQ(header.Item(4), nullptr);
    TPieceLog log;
    header.RedirectOutput(log.Event());
    header.CalcSize(&pages, t.Info, false);
    EXPECT_EQ(header.FMaxHLabel, header.Item(1));
    EXPECT_EQ(header.FHeight, 14);
    PrintAt(header, t.Info, QRect(0, 3, 200, 97));
    ASSERT_EQ(log.Pieces.size(), 3);
    // Baseline: top + 14 - descent of the 14-point font (2).
    EXPECT_EQ(log.Pieces[0].T, 3 + 14 - 2);
    EXPECT_EQ(log.Pieces[1].T, log.Pieces[0].T);
    EXPECT_EQ(log.Pieces[0].Points, 14);
    EXPECT_EQ(log.Pieces[1].Points, 10);
    EXPECT_EQ(log.Pieces[1].Text, "1");
    EXPECT_EQ(log.Pieces[1].L, (200 - 6) / 2);
}

TEST(RptLabelList, MediumBorderIsSixPixelsAt600Dpi) {
    TRecordingCanvas canvas;
    TTargetInfo info(tdPreview, &canvas, 600);
    TTestPages pages(QRect(0, 0, 200, 100));
    QFont font = PointFont(10);
    TRptLabelList list(&font);
    list.Add()->FCaption = "x";
    list.FBorder[rptbEdgeTop] = rptbwMed;
    list.FBorder[rptbEdgeLeft] = rptbwThick;
    list.CalcSize(&pages, info, false);
    PrintAt(list, info, QRect(0, 0, 200, 100));
    const QList<TCanvasCall> lines = canvas.CallsNamed("LineTo");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].Pen.Width, 6);
    EXPECT_EQ(lines[0].Args, (QList<int>{0, 0, 200, 0}));
    EXPECT_EQ(lines[1].Pen.Width, 10);
    EXPECT_EQ(lines[1].Args, (QList<int>{0, 0, 0, 10}));
}

TEST(RptLabel, RedirectedOutputDrawsNothingAndGetsTheDrawingPositions) {
    auto run = [](bool Redirect, TRecordingCanvas& Canvas, TPieceLog& Log) {
        TTargetInfo info(tdPreview, &Canvas, 96);
        info.SetOutRect(QRect(0, 0, 100, 100));
        TTestPages pages(QRect(0, 0, 100, 100));
        QFont font = PointFont(10);
        TRptLabel label(&font);
        label.FCaption = "abc";
        label.FAlignment = taRightJustify;
        label.FLinesOnTop = 0.5;
        if (Redirect)
            label.RedirectOutput(Log.Event());
        label.CalcSize(&pages, info, false);
        PrintAt(label, info, QRect(0, 20, 100, 80));
    };
    TRecordingCanvas drawn, redirected;
    TPieceLog unused, log;
    run(false, drawn, unused);
    run(true, redirected, log);
    EXPECT_TRUE(redirected.CallsNamed("TextOut").isEmpty());
    const QList<TCanvasCall> out = drawn.CallsNamed("TextOut");
    ASSERT_EQ(out.size(), 1);
    ASSERT_EQ(log.Pieces.size(), 1);
    EXPECT_EQ(out[0].Args, (QList<int>{log.Pieces[0].L, log.Pieces[0].T + log.Pieces[0].Top}));
    EXPECT_EQ(out[0].Args, (QList<int>{100 - 18, 25}));
}

} // namespace
} // namespace korvex
