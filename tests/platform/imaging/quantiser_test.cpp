#include "platform/imaging/quantiser.h"

#include <gtest/gtest.h>

#include <QSet>

namespace korvex::imaging {
namespace {

// Every colour of a 16 × 16 × 16 cube: far more colours than any palette holds.
QImage ColourCube() {
    QImage img(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int i = y * 64 + x;
            img.setPixel(x, y, qRgb((i & 15) * 17, ((i >> 4) & 15) * 17, ((i >> 8) & 15) * 17));
        }
    return img;
}

TEST(Octree, ManyColoursFitThePaletteAndStayClose) {
    for (int colours : {16, 256}) {
        SCOPED_TRACE(colours);
        const QImage src = ColourCube();
        const QImage out = QuantiseOctree(src, colours);
        ASSERT_EQ(out.format(), QImage::Format_Indexed8);
        EXPECT_LE(out.colorCount(), colours);
        EXPECT_GT(out.colorCount(), colours / 2);
        // The mean error per channel stays small for a palette this size.
        double error = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const QRgb a = src.pixel(x, y), b = out.pixel(x, y);
                error += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                         std::abs(qBlue(a) - qBlue(b));
            }
        EXPECT_LT(error / (64 * 64 * 3), colours == 256 ? 16.0 : 40.0);
    }
}

TEST(Octree, FewColoursAreKeptExactlyAndTheFixedColourGetsItsOwnEntry) {
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(QColor(0x6F, 0xC0, 0xFF));
    img.setPixel(1, 1, qRgb(255, 0, 0));
    img.setPixel(2, 2, qRgb(0, 0, 0));
    img.setPixel(3, 3, qRgb(0x6F, 0xC0, 0xFE)); // next to the fixed colour, not it
    int fixedIndex = -2;
    const QImage out = QuantiseOctree(img, 16, qRgb(0x6F, 0xC0, 0xFF), &fixedIndex);
    ASSERT_GE(fixedIndex, 0);
    EXPECT_EQ(out.color(fixedIndex) & 0xFFFFFF, 0x6FC0FFu);
    EXPECT_EQ(out.pixelIndex(0, 0), fixedIndex);
    EXPECT_NE(out.pixelIndex(3, 3), fixedIndex);
    EXPECT_EQ(out.pixel(1, 1) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(out.pixel(2, 2) & 0xFFFFFF, 0u);
}

TEST(Dither, GreyBecomesAPatternAndBlackAndWhiteStay) {
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(QColor(128, 128, 128));
    img.setPixel(0, 0, qRgb(0, 0, 0));
    img.setPixel(1, 0, qRgb(255, 255, 255));
    const QImage out = DitherMonochrome(img);
    ASSERT_EQ(out.colorCount(), 2);
    EXPECT_EQ(out.pixelIndex(0, 0), 0);
    EXPECT_EQ(out.pixelIndex(1, 0), 1);
    int white = 0;
    for (int y = 4; y < 8; ++y)
        for (int x = 4; x < 8; ++x)
            white += out.pixelIndex(x, y);
    EXPECT_EQ(white, 8); // half of a 4 × 4 cell
}

} // namespace
} // namespace korvex::imaging
