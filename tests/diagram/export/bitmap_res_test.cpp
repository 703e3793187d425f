#include "diagram/export/bitmap_res.h"
#include "tests/platform/imaging/picture_headers.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>

namespace korvex {
namespace {

using testing::TPictureHeader;

QByteArray ReadAll(const QString& Name) {
    QFile f(Name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A picture of 150 dpi: 5906 pixels per metre.
TBitmapRes Picture(TPixelFormat Format) {
    TBitmapRes b;
    EXPECT_TRUE(b.SetSize(40, 30));
    QPainter p(&b.Image());
    p.fillRect(5, 5, 20, 10, QColor(200, 30, 40));
    p.setPen(Qt::black);
    p.drawLine(0, 29, 39, 0);
    p.end();
    b.SetPixelFormat(Format);
    b.SetMonochrome(Format == pf1bit);
    b.SetXPelsPerMeter(5906);
    b.SetYPelsPerMeter(5906);
    return b;
}

TEST(BitmapRes, StartsAtTheScreenResolutionAndAssignKeepsOnlyValidOnes) {
    TBitmapRes a;
    EXPECT_EQ(a.XPelsPerMeter(), ScreenPelsPerMeter());
    TBitmapRes b = Picture(pf24bit);
    a.Assign(b);
    EXPECT_EQ(a.XPelsPerMeter(), 5906);
    EXPECT_EQ(a.Width(), 40);
    b.SetYPelsPerMeter(0);
    a.AssignRes(&b);
    EXPECT_EQ(a.YPelsPerMeter(), ScreenPelsPerMeter());
}

TEST(BitmapRes, SavedFilesCarryDepthResolutionAndFormatOptions) {
    struct Row {
        const char* Name;
        TValidImageFormat Format;
        TPixelFormat Pixels;
        int BitCount; // of the file header
        int PaletteAtMost;
        bool Transparency, Interlaced, Grey;
    } rows[] = {
        {"bmp mono", vifBMP, pf1bit, 1, 2, false, false, false},
        {"bmp 16", vifBMP, pf4bit, 4, 16, false, false, false},
        {"bmp 256", vifBMP, pf8bit, 8, 256, false, false, false},
        {"bmp 64K", vifBMP, pf16bit, 16, 0, false, false, false},
        {"bmp true", vifBMP, pf24bit, 24, 0, false, false, false},
        {"png mono", vifPNG, pf1bit, 1, 2, false, false, false},
        {"png 16 transparent", vifPNG, pf4bit, 4, 16, true, false, false},
        {"png 256 interlaced", vifPNG, pf8bit, 8, 256, false, true, false},
        {"png true transparent", vifPNG, pf24bit, 24, 0, true, false, false},
        {"jpg progressive", vifJPG, pf24bit, 24, 0, false, false, false},
        {"jpg grey", vifJPG, pf24bit, 8, 0, false, false, true},
    };
    const QString dir = test::FreshDir();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        TBitmapRes b = Picture(row.Pixels);
        TSaveOptionsImage o;
        o.SelectedType = row.Format;
        o.PNG.Interlaced = row.Interlaced;
        o.PNG.Transparency = row.Transparency;
        o.JPG.GrayScale = row.Grey;
        if (row.Transparency) {
            b.SetTransparent(true);
            b.SetTransparentColor(TransparentRgb(o.PNG));
            b.Image().fill(ToQColor(o.PNG.TransparentColor));
        }
        QString name = dir + "/" + QString::fromLatin1(row.Name).replace(' ', '_') + ".bmp";
        ASSERT_TRUE(b.SaveAsImageFile(name, o));
        EXPECT_TRUE(name.endsWith(ImageFormatExt(row.Format)));
        const QByteArray data = ReadAll(name);
        TPictureHeader h = row.Format == vifBMP   ? testing::ReadBmpHeader(data)
                           : row.Format == vifPNG ? testing::ReadPngHeader(data)
                                                  : testing::ReadJpegHeader(data);
        ASSERT_TRUE(h.Valid);
        EXPECT_EQ(h.Width, 40);
        EXPECT_EQ(h.Height, 30);
        EXPECT_EQ(h.BitCount, row.BitCount);
        if (row.Format == vifJPG) {
            EXPECT_TRUE(h.Progressive);
            EXPECT_EQ(h.Components, row.Grey ? 1 : 3);
            continue;
        }
        EXPECT_EQ(h.XPelsPerMeter, 5906);
        EXPECT_EQ(h.YPelsPerMeter, 5906);
        if (row.PaletteAtMost) {
            EXPECT_GE(h.PaletteSize, 2);
            EXPECT_LE(h.PaletteSize, row.PaletteAtMost);
        } else {
            EXPECT_EQ(h.PaletteSize, 0);
        }
        if (row.Format == vifPNG) {
            EXPECT_EQ(h.Interlaced, row.Interlaced);
            EXPECT_EQ(h.HasTransparency, row.Transparency);
            if (row.Transparency) {
                // The default key colour, light orange.
                EXPECT_EQ(h.TransparentRgb.value_or(0), 0xFFC06Fu);
            }
        }
    }
}

TEST(BitmapRes, PngSelectedRenamesThePictureAndAnUnwritableFolderFails) {
    const QString dir = test::FreshDir();
    TBitmapRes b = Picture(pf24bit);
    TSaveOptionsImage o;
    o.SelectedType = vifPNG;
    QString name = dir + "/picture.bmp";
    ASSERT_TRUE(b.SaveAsImageFile(name, o));
    EXPECT_EQ(name, dir + "/picture.png");
    EXPECT_TRUE(QFile::exists(dir + "/picture.png"));
    EXPECT_FALSE(QFile::exists(dir + "/picture.bmp"));

    QString bad = dir + "/missing/picture.jpg";
    o.SelectedType = vifJPG;
    EXPECT_FALSE(b.SaveAsImageFile(bad, o));
    TBitmapRes empty; // a JPEG of nothing is a save error, not an exception
    QString other = dir + "/empty.jpg";
    EXPECT_FALSE(empty.SaveAsImageFile(other, o));
    o.SelectedType = TValidImageFormat(5);
    EXPECT_FALSE(b.SaveAsImageFile(name, o));
}

TEST(BitmapRes, StreamAndClipboardCarryTheResolution) {
    TBitmapRes b = Picture(pf8bit);
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    buf.write("xy");
    ASSERT_TRUE(b.SaveToStream(buf));
    buf.seek(2);
    TBitmapRes back;
    ASSERT_TRUE(back.LoadFromStream(buf));
    EXPECT_EQ(back.XPelsPerMeter(), 5906);
    EXPECT_EQ(back.PixelFormat(), pf8bit);
    EXPECT_EQ(back.Width(), 40);
    EXPECT_EQ(buf.pos(), buf.size());

    b.CopyToClipboard();
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    const TPictureHeader h = testing::ReadBmpHeader(mime->data("image/bmp"));
    ASSERT_TRUE(h.Valid);
    EXPECT_EQ(h.XPelsPerMeter, 5906);
    EXPECT_EQ(h.BitCount, 8);
}

TEST(BitmapRes, ASizeBeyondMemoryIsRefusedNotACrash) {
    TBitmapRes b;
    EXPECT_FALSE(b.SetSize(2000000, 2000000));
    EXPECT_TRUE(b.Image().isNull());
    EXPECT_FALSE(b.SetSize(0, 10));
}

} // namespace
} // namespace korvex
