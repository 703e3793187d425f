#include "platform/imaging/writers.h"
#include "tests/platform/imaging/picture_headers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImageReader>
#include <QPainter>

namespace korvex::imaging {
namespace {

using testing::TPictureHeader;

// A small colourful drawing: white background, a gradient band and black lines.
QImage Drawing(int w = 37, int h = 23) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    for (int x = 0; x < w; ++x)
        p.fillRect(x, 4, 1, 8, QColor::fromHsv(x * 359 / w, 255, 255));
    p.setPen(Qt::black);
    p.drawLine(0, h - 1, w - 1, 0);
    p.fillRect(2, 14, 6, 6, QColor(0x11, 0x22, 0x33));
    return img;
}

TEST(BmpWriter, HeaderOfEachBitCountCarriesResolutionAndPalette) {
    struct Row {
        const char* Name;
        int BitCount;
        int PaletteAtMost;
    } rows[] = {{"mono", 1, 2}, {"16", 4, 16}, {"256", 8, 256}, {"64K", 16, 0}, {"true", 24, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const QByteArray data = EncodeBmp(Drawing(), {row.BitCount, 5906, 4724, false});
        const TPictureHeader h = testing::ReadBmpHeader(data);
        ASSERT_TRUE(h.Valid);
        EXPECT_EQ(h.Width, 37);
        EXPECT_EQ(h.Height, 23);
        EXPECT_EQ(h.BitCount, row.BitCount);
        EXPECT_EQ(h.XPelsPerMeter, 5906);
        EXPECT_EQ(h.YPelsPerMeter, 4724);
        if (row.PaletteAtMost) {
            EXPECT_GE(h.PaletteSize, 2);
            EXPECT_LE(h.PaletteSize, row.PaletteAtMost);
        } else {
            EXPECT_EQ(h.PaletteSize, 0);
        }
        // Qt reads our file back with the same size; the line stays dark and the
        // background light (a 16-colour palette may merge them with neighbours).
        QImage back = QImage::fromData(data, "BMP");
        ASSERT_FALSE(back.isNull());
        EXPECT_EQ(back.size(), QSize(37, 23));
        EXPECT_LT(qGray(back.pixel(36, 0)), 40);
        EXPECT_GT(qGray(back.pixel(20, 21)), 215);
    }
}

TEST(PngWriter, HeaderCarriesDepthPhysicalSizeTransparencyAndInterlace) {
    struct Row {
        const char* Name;
        TPngOptions Options;
        int BitCount;
        int PaletteAtMost;
    };
    const QRgb key = 0x6FC0FF;
    Row rows[] = {
        {"mono", {1, 7, false, false, std::nullopt, 3937, 3937}, 1, 2},
        {"16 transparent", {4, 9, false, false, key, 3937, 3937}, 4, 16},
        {"256 interlaced", {8, 0, true, false, std::nullopt, 3937, 3937}, 8, 256},
        {"64K", {16, 7, false, false, std::nullopt, 3937, 3937}, 24, 0},
        {"true transparent interlaced", {24, 12, true, false, key, 3937, 3937}, 24, 0},
        {"grey", {24, 7, false, true, std::nullopt, 3937, 3937}, 8, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        QImage img = Drawing();
        if (row.Options.TransparentColor)
            img.fill(QColor(QRgb(key)));
        const QByteArray data = EncodePng(img, row.Options);
        const TPictureHeader h = testing::ReadPngHeader(data);
        ASSERT_TRUE(h.Valid);
        EXPECT_EQ(h.BitCount, row.BitCount);
        EXPECT_EQ(h.XPelsPerMeter, 3937);
        EXPECT_EQ(h.Interlaced, row.Options.Interlaced);
        EXPECT_EQ(h.HasTransparency, row.Options.TransparentColor.has_value());
        if (row.Options.TransparentColor) {
            ASSERT_TRUE(h.TransparentRgb.has_value());
            EXPECT_EQ(*h.TransparentRgb, key);
        }
        if (row.PaletteAtMost)
            EXPECT_LE(h.PaletteSize, row.PaletteAtMost);
        else
            EXPECT_EQ(h.PaletteSize, 0);
        const QImage back = QImage::fromData(data, "PNG");
        ASSERT_FALSE(back.isNull());
        EXPECT_EQ(back.size(), QSize(37, 23));
    }
}

// A 32-bit picture without alpha, written from its own rows, gives the bytes
// of its 24-bit copy, with and without the row filter and interlace.
TEST(PngWriter, A32BitPictureGivesTheBytesOfItsRgbCopy) {
    const QImage img = Drawing(301, 47);
    const QImage copy = img.convertToFormat(QImage::Format_RGB888);
    for (const bool filterUp : {false, true})
        for (const bool interlaced : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "filter " << filterUp << ", interlace "
                                              << interlaced);
            TPngOptions options;
            options.Compression = 3;
            options.FilterUp = filterUp;
            options.Interlaced = interlaced;
            const QByteArray data = EncodePng(img, options);
            ASSERT_FALSE(data.isEmpty());
            EXPECT_EQ(data, EncodePng(copy, options));
            EXPECT_EQ(QImage::fromData(data, "PNG").convertToFormat(QImage::Format_RGB32), img);
        }
}

TEST(JpegWriter, ProgressiveAndGreyShowInTheFrameHeader) {
    struct Row {
        const char* Name;
        TJpegOptions Options;
        bool Progressive;
        int Components;
    } rows[] = {{"progressive colour", {95, true, false}, true, 3},
                {"baseline colour", {80, false, false}, false, 3},
                {"progressive grey", {95, true, true}, true, 1},
                {"baseline grey, quality clamped", {500, false, true}, false, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const QByteArray data = EncodeJpeg(Drawing(), row.Options);
        const TPictureHeader h = testing::ReadJpegHeader(data);
        ASSERT_TRUE(h.Valid);
        EXPECT_EQ(h.Progressive, row.Progressive);
        EXPECT_EQ(h.Components, row.Components);
        EXPECT_EQ(h.Width, 37);
        EXPECT_EQ(h.Height, 23);
    }
}

TEST(Writers, RefuseWhatTheyCannotWriteWithAReason) {
    QString error;
    EXPECT_TRUE(EncodeBmp(Drawing(), {32, 0, 0, false}, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_TRUE(EncodePng(QImage(), {}, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_TRUE(EncodeJpeg(QImage(), {}, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
} // namespace korvex::imaging
