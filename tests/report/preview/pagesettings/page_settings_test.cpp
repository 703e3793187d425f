#include "report/preview/pagesettings/page_settings.h"

#include "lib/settings/user_registry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvex {
namespace {

// A4 portrait at a resolution; at 254 dpi a millimetre is exactly 10 pixels.
TPaperGeometry A4(int Dpi) {
    const auto pix = [Dpi](double MM) { return int(std::nearbyint(MM * Dpi / 25.4)); };
    TPaperGeometry paper;
    paper.PaperPix = QSize(pix(210), pix(297));
    paper.XPixelsPerInch = Dpi;
    paper.YPixelsPerInch = Dpi;
    paper.Printable = QRect(pix(5), pix(4), pix(200), pix(289));
    return paper;
}

struct SizeRow {
    const char* Name;
    int Dpi;
    int BmpWidth, BmpHeight; // 0: free size
    bool Fit;
    TPrintRatios Scale;
    float Width, Height, Left, Top; // expected, millimetres
};

TEST(PageSettings, SizeAndPositionFollowFittingRatioAndCentring) {
    const SizeRow rows[] = {
        // A fresh user's settings (centred and fitted) leave 20 mm on every side.
        {"fitted free size", 254, 0, 0, true, prManual, 170, 257, 20, 20},
        // The picture's height / width 0.75 limits the height to 127.5 mm.
        {"fitted 400 x 300 picture", 254, 400, 300, true, prManual, 170, 127.5f, 20, 84.75f},
        // Two printer pixels a picture pixel at 600 dpi: 800 px = 33.867 mm.
        {"1 : 2 at 600 dpi", 600, 400, 300, false, pr2, 33.867f, 25.4f, 0, 0},
        // A portrait picture turns the 100 x 100 area, fitted by the height.
        {"fitted tall picture", 254, 100, 400, true, prManual, 64.25f, 257, 72.875f, 20},
    };
    for (const SizeRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TPageSettings s;
        s.SetDefaults(TPrintInfoRecord());
        s.SetPaper(A4(row.Dpi));
        s.SetFixBitmapSize(row.BmpWidth, row.BmpHeight);
        s.SetFitOnPage(row.Fit);
        s.SetScale(row.Scale);
        s.Update();
        EXPECT_NEAR(s.Info().WidthMM, row.Width, 0.001);
        EXPECT_NEAR(s.Info().HeightMM, row.Height, 0.001);
        if (row.Fit) {
            EXPECT_NEAR(s.Info().LeftMM, row.Left, 0.001);
            EXPECT_NEAR(s.Info().TopMM, row.Top, 0.001);
        }
    }
}

TEST(PageSettings, FittedA4AreaInPrinterPixelsLessThePrintableOffsetForPrinting) {
    TPageSettings s;
    s.SetPaper(A4(254));
    s.Update();
    EXPECT_EQ(s.PrintRect(false), QRect(200, 200, 1700, 2570));
    // The printable area starts 5 mm right and 4 mm below the paper corner.
    EXPECT_EQ(s.PrintRect(true), QRect(150, 160, 1700, 2570));
    EXPECT_FALSE(s.PositionEnabled());
    EXPECT_FALSE(s.SizeEnabled());
}

TEST(PageSettings, TypedWidthAndHeightKeepTheFixedRatio) {
    TPageSettings s;
    s.SetPaper(A4(254));
    s.SetFixBitmapSize(400, 300);
    s.SetFitOnPage(false);
    s.SetCenterOnPage(false);
    ASSERT_TRUE(s.SizeEnabled());
    s.TypeWidth(95.3f);
    s.Update();
    EXPECT_EQ(s.Info().HeightMM, 71); // whole millimetres
    s.TypeHeight(71);
    s.Update();
    EXPECT_NEAR(s.Info().WidthMM, 94.6667, 0.0001);
    EXPECT_EQ(s.WidthText(), "94.667");
    // Another ratio than "Manual" sizes the area by the picture's pixels.
    s.SetScale(pr1);
    EXPECT_FALSE(s.SizeEnabled());
    s.SetScale(99);
    EXPECT_EQ(s.Scale(), prManual);
}

TEST(PageSettings, TypedLeftOfACentredAreaSetsItsWidth) {
    TPageSettings s;
    s.SetPaper(A4(254));
    s.SetFitOnPage(false);
    s.TypeLeft(30);
    s.Update();
    EXPECT_FLOAT_EQ(s.Info().WidthMM, 150);
    EXPECT_FLOAT_EQ(s.Info().LeftMM, 30);
    s.TypeTop(50);
    s.Update();
    EXPECT_FLOAT_EQ(s.Info().HeightMM, 197);
    EXPECT_FLOAT_EQ(s.Info().TopMM, 50);
}

TEST(PageSettings, MilShowsTheMillimetresStoredUnchanged) {
    TPageSettings s;
    s.SetDefaults(TPrintInfoRecord());
    EXPECT_EQ(s.WidthText(), "100");
    s.SetUnits(puInch);
    EXPECT_EQ(s.WidthText(), "3937");
    EXPECT_EQ(s.LeftText(), "393.7");
    EXPECT_EQ(s.Info().WidthMM, 100);
    float mm = 0;
    ASSERT_TRUE(ParsePrintLength("3937", puInch, mm));
    EXPECT_NEAR(mm, 99.9998, 0.0001);
    EXPECT_FALSE(ParsePrintLength("abc", puMM, mm));
    EXPECT_EQ(s.MinimumMessage(sMinimumWidth), "Minimum width: 39.37 mil !");
    s.SetUnits(puMM);
    EXPECT_EQ(s.MinimumMessage(sMinimumHeight), "Minimum height: 1 mm !");
}

TEST(PageSettings, ZeroWidthTakesTheHeightAndSizeCheckTestsBothSides) {
    TPageSettings s;
    TPrintInfoRecord p;
    p.WidthMM = 0;
    p.HeightMM = 0.5f;
    s.SetDefaults(p);
    EXPECT_EQ(s.Info().WidthMM, 0.5f);
    EXPECT_TRUE(s.WidthTooSmall());
    EXPECT_TRUE(s.HeightTooSmall());
    // With a fixed ratio the height follows the width and is not checked.
    s.SetFixBitmapSize(10, 10);
    EXPECT_FALSE(s.HeightTooSmall());
}

TEST(PageSettings, OrientationChangeSwapsAFreeArea) {
    TPageSettings s;
    TPrintInfoRecord p;
    p.WidthMM = 100;
    p.HeightMM = 50;
    s.SetDefaults(p);
    s.OrientationChanged(false, true);
    EXPECT_EQ(s.Info().WidthMM, 50);
    s.OrientationChanged(true, true);
    EXPECT_EQ(s.Info().WidthMM, 50);
    s.SetFixBitmapSize(100, 200);
    s.OrientationChanged(true, false);
    EXPECT_EQ(s.Info().WidthMM, 50);
}

TEST(PageSettings, RatioNames) {
    EXPECT_EQ(PrintRatioName(prManual), "Manual");
    EXPECT_EQ(PrintRatioName(pr025), "1 : 1/4");
    EXPECT_EQ(PrintRatioName(pr05), "1 : 1/2");
    EXPECT_EQ(PrintRatioName(pr1), "1 : 1");
    EXPECT_EQ(PrintRatioName(pr8), "1 : 8");
    EXPECT_EQ(PrintRatioFactor(pr3), 3);
}

TEST(PrintSettingsStore, EightValuesRoundTripAndMissingKeyKeepsTheRecord) {
    TPrintInfoRecord p;
    int orientation = 1;
    EXPECT_FALSE(ReadPrintSettings(p, orientation));
    EXPECT_EQ(orientation, 1);
    TPrintInfoRecord w;
    w.HeightMM = 123.5f;
    w.WidthMM = 80.25f;
    w.LeftMM = 7;
    w.TopMM = 9.5f;
    w.CenterOnPage = false;
    w.FitOnPage = false;
    w.Units = puInch;
    ASSERT_TRUE(WritePrintSettings(w, 1));
    TPrintInfoRecord r;
    orientation = 0;
    ASSERT_TRUE(ReadPrintSettings(r, orientation));
    EXPECT_EQ(orientation, 1);
    EXPECT_EQ(r.HeightMM, 123.5f);
    EXPECT_EQ(r.WidthMM, 80.25f);
    EXPECT_EQ(r.LeftMM, 7);
    EXPECT_EQ(r.TopMM, 9.5f);
    EXPECT_FALSE(r.CenterOnPage);
    EXPECT_FALSE(r.FitOnPage);
    EXPECT_EQ(r.Units, puInch);
    auto reg = TUserRegistry::CreateGeneral(QString(), false);
    ASSERT_TRUE(reg->OpenApplicationSubKey(TUserRegistry::TGeneralSubKey::kPrint, false));
    EXPECT_EQ(reg->GetValueNames().size(), 8);
}

TEST(RepaintRequest, DueAfterTheDelayAlsoAcrossAWrappedCounter) {
    const struct {
        const char* Name;
        uint32_t Start, Now;
        bool Due;
    } rows[] = {
        {"too early", 1000, 1499, false},
        {"on time", 1000, 1500, true},
        {"wrapped, too early", 0xFFFFFF00u, 0xF0, false},
        {"wrapped, on time", 0xFFFFFF00u, 0x200, true},
    };
    for (const auto& row : rows) {
        TRepaintRequest r;
        EXPECT_FALSE(r.Due(row.Now));
        r.Request(row.Start, 500);
        EXPECT_EQ(r.Due(row.Now), row.Due) << row.Name;
        r.Clear();
        EXPECT_FALSE(r.Due(row.Now)) << row.Name;
    }
}

} // namespace
} // namespace korvex
