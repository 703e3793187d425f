#include "diagram/export/render_bitmap.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "tests/diagram/export/stand_in_container.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace korvex {
namespace {

class Render : public ::testing::Test {
protected:
    Render() : FScoped(FResponder) { FResponder.SetDefaultAnswer(dialogs::mrOk); }
    dialogs::TScriptedResponder FResponder;
    dialogs::TScopedMessageService FScoped;
    TStandInContainer FContainer;
};

TEST_F(Render, FontScaleEnlargesTheDrawingNotThePixelCount) {
    TBitmapSizeInfo s{dimPixels, 150, 2.0f, 120.0f, 80.0f, 4};
    TBitmapRes b;
    ASSERT_TRUE(RenderContainerToBitmap(FContainer, s, 0x00FF, b));
    EXPECT_EQ(b.Width(), 120);
    EXPECT_EQ(b.Height(), 80);
    EXPECT_EQ(FContainer.PixelsPerInch, 300);
    EXPECT_EQ(FContainer.OutRect, QRect(0, 0, 120, 80));
    EXPECT_EQ(b.XPelsPerMeter(), 5906);
    EXPECT_EQ(b.PixelFormat(), pf24bit);
    EXPECT_EQ(b.Image().pixel(100, 70) & 0xFFFFFF, 0xFFFFFFu); // white background
    EXPECT_EQ(FResponder.Count(), 0);
    EXPECT_EQ(FContainer.Updates, 1);
}

TEST_F(Render, IncludeOptionsHideThePartsOnlyWhileDrawingAlsoOnFailure) {
    for (bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "failing" : "drawing");
        FResponder.Clear();
        FContainer.Fail = fail;
        TBitmapSizeInfo s{dimMM, 100, 1.0f, 20.0f, 10.0f, 3};
        TBitmapRes b;
        EXPECT_EQ(RenderContainerToBitmap(FContainer, s, 0, b), !fail);
        EXPECT_EQ(FContainer.PrintedWith, 0);
        EXPECT_EQ(FContainer.BorderStyle(), TBorderStyle::bsRaised);
        for (TBitmapIncludeOptions p : kContainerParts)
            EXPECT_TRUE(FContainer.PartVisible(p));
        EXPECT_EQ(FResponder.Count(), fail ? 1 : 0); // the error box once
        if (fail) {
            EXPECT_EQ(FResponder.Last().Text, sImageCreationError);
        }
    }
}

TEST_F(Render, ASizeBeyondMemoryIsAnImageCreationErrorShownOnce) {
    TBitmapSizeInfo s{dimPixels, 600, 1.0f, 3.0e9f, 3.0e9f, 4};
    TBitmapRes b;
    EXPECT_FALSE(RenderContainerToBitmap(FContainer, s, 0x00FF, b));
    EXPECT_EQ(FResponder.Count(), 1);
    EXPECT_EQ(FContainer.BorderStyle(), TBorderStyle::bsRaised);
}

TEST_F(Render, FewColoursAreQuantisedWithTheTransparentColourExact) {
    struct Row {
        const char* Name;
        int PixelFormat;
        int MaxColours;
    } rows[] = {{"16", 1, 16}, {"256", 2, 256}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        TBitmapSizeInfo s{dimPixels, 120, 1.0f, 100.0f, 40.0f, row.PixelFormat};
        TBitmapRes b;
        b.SetTransparent(true);
        b.SetTransparentColor(0x6FC0FF);
        ASSERT_TRUE(RenderContainerToBitmap(FContainer, s, 0x00FF, b));
        ASSERT_EQ(b.Image().format(), QImage::Format_Indexed8);
        EXPECT_LE(b.Image().colorCount(), row.MaxColours);
        EXPECT_EQ(b.TransparentColor(), 0x6FC0FFu);
        EXPECT_EQ(b.Image().pixel(95, 35) & 0xFFFFFF, 0x6FC0FFu);
    }
}

TEST_F(Render, BlackAndWhiteDrawsOnAMonochromeTarget) {
    TBitmapSizeInfo s{dimPixels, 120, 1.0f, 50.0f, 40.0f, 0};
    TBitmapRes b;
    ASSERT_TRUE(RenderContainerToBitmap(FContainer, s, 0x00FF, b));
    EXPECT_TRUE(b.Monochrome());
    EXPECT_TRUE(FContainer.Monochrome);
    EXPECT_EQ(b.BitCount(), 1);
}

TEST(ContainerIncludeOptions, FrameAndVisiblePartsAndTheirApplication) {
    TStandInContainer c;
    c.FVisible[boLegend] = false;
    const TBitmapOptions all = 0x00FF & ~BitmapOption(boLegend);
    EXPECT_EQ(GetContainerIncludeOptions(c), all);
    ApplyIncludeOptions(c, BitmapOption(boFrame) | BitmapOption(boComment));
    EXPECT_EQ(c.BorderStyle(), TBorderStyle::bsRaised); // a border stays as it is
    EXPECT_FALSE(c.PartVisible(boHeaderTop));
    EXPECT_TRUE(c.PartVisible(boComment));
    ApplyIncludeOptions(c, BitmapOption(boHeaderTop));
    EXPECT_EQ(c.BorderStyle(), TBorderStyle::bsNone);
    ApplyIncludeOptions(c, BitmapOption(boFrame));
    EXPECT_EQ(c.BorderStyle(), TBorderStyle::bsSingle);
}

} // namespace
} // namespace korvex
