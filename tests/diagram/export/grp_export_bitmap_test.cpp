#include "diagram/controls/focus_control.h"
#include "diagram/export/grp_export_bitmap.h"
#include "diagram/export/options_image.h"
#include "platform/dialogs/messages/scripted_responder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace korvex {
namespace {

TEST(GrpExportBitmap, MillimetresGiveThePixelsOfTheResolution) {
    TGrpExportBitmap grp;
    grp.Initialize();
    TBitmapSizeInfo s = grp.SizeInfo();
    s.DimUnits = dimMM;
    s.Width = 150;
    s.Height = 100;
    s.Resolution = 300;
    grp.SetSizeInfo(s);
    grp.UpdateItems();
    EXPECT_EQ(grp.LbDim()->text(), "Equivalents to 1772 x 1181 pixels.");
    EXPECT_EQ(grp.EdWidth()->text(), "150.0");
    EXPECT_EQ(grp.CobDimUnits()->currentIndex(), int(dimMM));
    // 64K colours: two bytes a pixel, rows padded to four bytes.
    EXPECT_EQ(grp.BitmapSizeB(), int64_t(1772) * 2 * 1181);
    grp.SetSelectedType(vifJPG);
    grp.UpdateItems();
    EXPECT_EQ(grp.PixelFormat(), 4); // JPG always renders in true colour
    EXPECT_EQ(grp.BitmapSizeB(), int64_t((1772 * 3 + 3) / 4 * 4) * 1181);
}

TEST(GrpExportBitmap, ValuesAreClampedBeforeUse) {
    struct Row {
        const char* Name;
        int Resolution;
        float FontScale, Width;
        int WantResolution;
        const char* WantScale;
        float WantWidth;
    } rows[] = {
        {"low", 5, 4.0f, 3.0f, 10, "3.0", 10.0f},
        {"high", 1000, 0.2f, 500.0f, 600, "0.5", 500.0f},
        {"not a number", 120, std::nanf(""), std::nanf(""), 120, "1.0", 10.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        TGrpExportBitmap grp;
        grp.Initialize();
        TBitmapSizeInfo s = grp.SizeInfo();
        s.Resolution = row.Resolution;
        s.FontScale = row.FontScale;
        s.Width = row.Width;
        grp.SetSizeInfo(s);
        grp.UpdateItems();
        EXPECT_EQ(grp.Resolution(), row.WantResolution);
        EXPECT_EQ(grp.EdRes()->text(), QString::number(row.WantResolution));
        EXPECT_EQ(grp.EdScale()->text(), row.WantScale);
        EXPECT_FLOAT_EQ(grp.BmpWidth(), row.WantWidth);
    }
}

TEST(GrpExportBitmap, AnEditThatDoesNotConvertShowsTheErrorBox) {
    dialogs::TScriptedResponder responder;
    responder.SetDefaultAnswer(dialogs::mrOk);
    dialogs::TScopedMessageService scoped(responder);
    TGrpExportBitmap grp;
    grp.Initialize();
    grp.UpdateItems();
    grp.EdRes()->setText("12x");
    Q_EMIT grp.EdRes()->editingFinished();
    ASSERT_EQ(responder.Count(), 1);
    EXPECT_EQ(responder.Last().Type, dialogs::TMsgDlgType::mtError);
    EXPECT_EQ(grp.EdRes()->text(), "120"); // the old value is shown again
    grp.EdRes()->setText("300");
    Q_EMIT grp.EdRes()->editingFinished();
    EXPECT_EQ(responder.Count(), 1);
    EXPECT_EQ(grp.Resolution(), 300);
}

TEST(OptionsImage, FillsFromTheOptionsAndReadsChangesBack) {
    TfmOptionsImage dlg;
    TSaveOptionsImage o = StartImageOptions;
    o.SelectedType = vifPNG;
    o.BMP.PixelFormat = 17; // no valid row: the last item
    o.PNG.Compression = 12;
    o.JPG.Compression = 60;
    dlg.SetOptions(o, false);
    EXPECT_EQ(dlg.CobBMPColors()->currentIndex(), 4);
    EXPECT_EQ(dlg.CobPngCompression()->currentIndex(), 9);
    EXPECT_EQ(dlg.LbJpgCompression()->text(),
              "Compression Quality (1..100): 60 (use 80 or better!)");
    EXPECT_EQ(dlg.Pages()->currentIndex(), 2);
    EXPECT_FALSE(dlg.Pages()->tabBar()->isVisible());
    EXPECT_FALSE(dlg.PnPngCol()->isVisibleTo(&dlg));
    dlg.CbPngTransparency()->setChecked(true);
    EXPECT_TRUE(dlg.Options().PNG.Transparency);
    EXPECT_TRUE(dlg.PnPngCol()->isVisibleTo(&dlg));
    // The swatch shows the stored $BBGGRR colour: the default is light orange.
    EXPECT_EQ(dlg.PnPngCol()->palette().color(QPalette::Window), QColor(0xFF, 0xC0, 0x6F));
    dlg.TbJpgCompression()->setValue(85);
    EXPECT_EQ(dlg.Options().JPG.Compression, 85);
    EXPECT_EQ(dlg.Options().BMP.PixelFormat, 4);
    EXPECT_EQ(dlg.Options().PNG.Compression, 9);
}

TEST(OptionsImage, ExecuteWritesBackOnlyOnOk) {
    TSaveOptionsJPG jpg;
    jpg.Compression = 50;
    auto answer = [](bool ok, int quality) {
        QTimer::singleShot(0, [ok, quality] {
            auto* dlg = dynamic_cast<TfmOptionsImage*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            dlg->TbJpgCompression()->setValue(quality);
            ok ? dlg->accept() : dlg->reject();
        });
    };
    answer(false, 70);
    EXPECT_FALSE(TfmOptionsImage::ExecuteJPG(jpg));
    EXPECT_EQ(jpg.Compression, 50);
    answer(true, 70);
    EXPECT_TRUE(TfmOptionsImage::ExecuteJPG(jpg));
    EXPECT_EQ(jpg.Compression, 70);
}

} // namespace
} // namespace korvex
