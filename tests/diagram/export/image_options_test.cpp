#include "diagram/export/image_options.h"

#include "diagram/controls/target_info.h"
#include "lib/files/file_utils.h"

#include <gtest/gtest.h>

#include <QFile>

namespace korvex {
namespace {

class ImageOptionsRegistry : public ::testing::Test {
protected:
    void SetUp() override { QFile::remove(TRegistry::StorePath()); }
    std::unique_ptr<TUserRegistry> Key(bool Write) {
        return TUserRegistry::CreateGeneral(QStringLiteral("Bitmap Export"), Write);
    }
};

TEST_F(ImageOptionsRegistry, StartValuesAreTheFixedDefaults) {
    EXPECT_EQ(StartImageOptions.SelectedType, vifBMP);
    EXPECT_EQ(StartImageOptions.BMP.PixelFormat, 3);
    EXPECT_EQ(StartImageOptions.JPG.Compression, 95);
    EXPECT_TRUE(StartImageOptions.JPG.Progressive);
    EXPECT_EQ(StartImageOptions.PNG.Compression, 7);
    // $6FC0FF as every stored colour: $BBGGRR, light orange.
    EXPECT_EQ(StartImageOptions.PNG.TransparentColor, 0x6FC0FFu);
    EXPECT_EQ(ToQColor(StartImageOptions.PNG.TransparentColor), QColor(0xFF, 0xC0, 0x6F));
    EXPECT_EQ(TransparentRgb(StartImageOptions.PNG), 0xFFC06Fu);
    EXPECT_EQ(StartBitmapSize.DimUnits, dimPixels);
    EXPECT_EQ(StartBitmapSize.Resolution, 120);
    EXPECT_FLOAT_EQ(StartBitmapSize.Width, 300.0f);
    EXPECT_FLOAT_EQ(StartBitmapSize.Height, 200.0f);
    EXPECT_EQ(StartBitmapSize.PixelFormat, 3);
}

TEST_F(ImageOptionsRegistry, RoundTripKeepsEveryField) {
    TBitmapSizeInfo size{dimMM, 300, 2.0f, 150.0f, 100.0f, 1};
    TSaveOptionsImage options;
    options.SelectedType = vifPNG;
    options.BMP = {0, true};
    options.JPG = {42, false, true};
    options.PNG = {2, 9, true, true, true, 0x123456};
    {
        auto reg = Key(true);
        ASSERT_TRUE(WriteBitmapSizeInfo(size, *reg));
        ASSERT_TRUE(WriteSaveOptionsImage(options, *reg));
    }
    auto reg = Key(false);
    TBitmapSizeInfo s;
    TSaveOptionsImage o;
    ASSERT_TRUE(ReadBitmapSizeInfo(s, *reg));
    ASSERT_TRUE(ReadSaveOptionsImage(o, *reg));
    EXPECT_EQ(s.DimUnits, dimMM);
    EXPECT_EQ(s.Resolution, 300);
    EXPECT_FLOAT_EQ(s.FontScale, 2.0f);
    EXPECT_FLOAT_EQ(s.Width, 150.0f);
    EXPECT_FLOAT_EQ(s.Height, 100.0f);
    EXPECT_EQ(s.PixelFormat, 1);
    EXPECT_EQ(o.SelectedType, vifPNG);
    EXPECT_EQ(o.BMP.PixelFormat, 0);
    EXPECT_TRUE(o.BMP.GrayScale);
    EXPECT_EQ(o.JPG.Compression, 42);
    EXPECT_FALSE(o.JPG.Progressive);
    EXPECT_TRUE(o.JPG.GrayScale);
    EXPECT_EQ(o.PNG.PixelFormat, 2);
    EXPECT_EQ(o.PNG.Compression, 9);
    EXPECT_TRUE(o.PNG.Interlaced);
    EXPECT_TRUE(o.PNG.Transparency);
    EXPECT_TRUE(o.PNG.GrayScale);
    EXPECT_EQ(o.PNG.TransparentColor, 0x123456u);
}

TEST_F(ImageOptionsRegistry, MissingValuesGiveDefaultsAndNoKeyReadsNothing) {
    {
        auto reg = Key(true);
        reg->WriteInteger("imgDefault", 7);     // clamped on reading
        reg->WriteInteger("bmpPixelFormat", 9); // taken as stored, limited where used
    }
    auto reg = Key(false);
    TSaveOptionsImage o;
    o.JPG.Compression = 10;
    TBitmapSizeInfo s;
    s.Width = 1;
    ASSERT_TRUE(ReadSaveOptionsImage(o, *reg));
    ASSERT_TRUE(ReadBitmapSizeInfo(s, *reg));
    EXPECT_EQ(o.SelectedType, vifPNG);
    EXPECT_EQ(o.BMP.PixelFormat, 9);
    EXPECT_EQ(GetImagePixelFormatIndex(o), 3); // PNG row
    o.SelectedType = vifBMP;
    EXPECT_EQ(GetImagePixelFormatIndex(o), 4); // stored row 9 limited to 0..4
    o.BMP.PixelFormat = -3;
    EXPECT_EQ(GetImagePixelFormatIndex(o), 0);
    o.SelectedType = vifJPG;
    EXPECT_EQ(GetImagePixelFormatIndex(o), 4);
    EXPECT_EQ(o.JPG.Compression, 95);
    EXPECT_FLOAT_EQ(s.Width, 300.0f);
    EXPECT_EQ(s.Resolution, ScreenPixelsPerInch());

    TUserRegistry none; // no key open
    TSaveOptionsImage untouched;
    untouched.JPG.Compression = 10;
    EXPECT_FALSE(ReadSaveOptionsImage(untouched, none));
    EXPECT_EQ(untouched.JPG.Compression, 10);
}

TEST(ImageFileNames, ExtensionIsReplacedOrAdded) {
    EXPECT_EQ(ChangeFileExt("dir.v2/picture.bmp", ".png"), "dir.v2/picture.png");
    EXPECT_EQ(ChangeFileExt("dir.v2/picture", ".jpg"), "dir.v2/picture.jpg");
    EXPECT_EQ(ImageFormatExt(vifJPG), ".jpg");
}

} // namespace
} // namespace korvex
