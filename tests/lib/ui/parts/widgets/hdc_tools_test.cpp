#include "lib/ui/parts/widgets/hdc_tools.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QBitmap>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace korvex {
namespace {

TEST(WrapTextLines, Table) {
    const TFixedMeasure measure(1, 10); // one pixel per character
    const struct {
        const char* name;
        QStringList lines;
        int width;
        int indent;
        QStringList expected;
    } rows[] = {
        {"fits", {"short"}, 8, 0, {"short"}},
        {"breaks at white space", {"hello world"}, 8, 0, {"hello", "world"}},
        {"last fitting white space", {"aaa bbb ccc"}, 7, 0, {"aaa bbb", "ccc"}},
        {"rest wrapped in turn", {"a b c d e f"}, 3, 0, {"a b", "c d", "e f"}},
        {"no white space: cut", {"abcdefghij"}, 4, 0, {"abcd", "efgh", "ij"}},
        {"first line indented", {"one two three"}, 9, 4, {"one", "two three"}},
        {"later lines wrapped", {"short", "a very long"}, 6, 0, {"short", "a very", "long"}},
        {"unicode white space", {"ab\u2003cd"}, 3, 0, {"ab", "cd"}},
        // Below one character every line ends as single characters (white
        // space between them dropped) and the wrapping returns.
        {"width 0", {"ab c"}, 0, 0, {"a", "b", "", "c"}},
        {"width 0, one character", {"x"}, 0, 0, {"x"}},
        {"first line below one character", {"ab", "cd"}, 2, 3, {"a", "b", "cd"}},
        {"negative width", {"abc", ""}, -5, 0, {"a", "b", "c", ""}},
    };
    for (const auto& row : rows) {
        QStringList lines = row.lines;
        WrapTextLines(measure, lines, row.width, row.indent);
        EXPECT_EQ(lines, row.expected) << row.name;
    }
}

TEST(FitPathToWidth, ShortensUntilItFits) {
    const TFixedMeasure measure(1, 10);
    const QString path = "/data/projects/2013/test.pri";
    EXPECT_EQ(FitPathToWidth(measure, path, 100), path);
    EXPECT_EQ(FitPathToWidth(measure, path, 22), "/data/../../test.pri");
    EXPECT_EQ(FitPathToWidth(measure, path, 16), "/.../test.pri");
    // Nothing fits: the shortest form.
    EXPECT_EQ(FitPathToWidth(measure, path, 5), "/.../test.pri");
    // No folder separator: unchanged.
    EXPECT_EQ(FitPathToWidth(measure, "<none>", 2), "<none>");
}

TEST(FitTextToWidth, PrefixWithDots) {
    const TFixedMeasure measure(1, 10);
    EXPECT_EQ(FitTextToWidth(measure, "abcdefgh", 8), "abcdefgh");
    EXPECT_EQ(FitTextToWidth(measure, "abcdefgh", 7), "abcd...");
    EXPECT_EQ(FitTextToWidth(measure, "abcdefgh", 4), "a...");
    EXPECT_EQ(FitTextToWidth(measure, "abcdefgh", 3), "abcdefgh");
}

TEST(DrawTextWithAddOns, FirstLineClearsTheAddOns) {
    const TFixedMeasure measure(10, 12); // "W" is 10 wide: the gap
    QRect rect(0, 0, 200, 100);
    // Left-aligned: moved right by the left add-on (text + gap).
    auto placed = DrawTextWithAddOnsLayout(measure, "Amplitude", DT_LEFT, rect, "dB", "#1");
    ASSERT_EQ(placed.size(), 3);
    EXPECT_EQ(placed[0].Text, "#1");
    EXPECT_EQ(placed[0].X, 0);
    EXPECT_EQ(placed[1].Text, "dB");
    EXPECT_EQ(placed[1].X, 180);
    EXPECT_EQ(placed[2].X, 30);
    // Right-aligned: moved left by the right add-on.
    placed = DrawTextWithAddOnsLayout(measure, "Amp", DT_RIGHT, rect, "dB", "");
    EXPECT_EQ(placed.back().X, 200 - 30 - 30);
    // Centred with one add-on: moved only as far as needed.
    placed = DrawTextWithAddOnsLayout(measure, "Amp", DT_CENTER, rect, "", "#1");
    EXPECT_EQ(placed.back().X, 85);
    placed =
        DrawTextWithAddOnsLayout(measure, "A long caption text", DT_CENTER, rect, "", "#12345678");
    ASSERT_EQ(placed.size(), 3);
    EXPECT_EQ(placed[1].Text, "A long");
    EXPECT_EQ(placed[1].X, 100);
    EXPECT_EQ(placed[2].X, 40); // later lines stay centred
    // Wrapped lines go below each other; the first is shortened.
    placed =
        DrawTextWithAddOnsLayout(measure, "aaa bbb ccc\nddd", DT_LEFT, rect, "", "#1234567890123");
    ASSERT_EQ(placed.size(), 4);
    EXPECT_EQ(placed[1].Text, "aaa");
    EXPECT_EQ(placed[2].Text, "bbb ccc");
    EXPECT_EQ(placed[3].Y, 24);
}

TEST(DrawTextWithAddOns, CalcRectCountsLines) {
    const TFixedMeasure measure(10, 12);
    QRect rect(5, 7, 60, 0);
    EXPECT_TRUE(
        DrawTextWithAddOnsLayout(measure, "aa bb cc", DT_CALCRECT, rect, "x", "").isEmpty());
    EXPECT_EQ(rect.top(), 7);
    EXPECT_EQ(rect.height(), 2 * 12);
    QRect empty(0, 0, 60, 0);
    DrawTextWithAddOnsLayout(measure, "", DT_CALCRECT, empty, "x", "");
    EXPECT_EQ(empty.height(), 12);
}

TEST(ImageByteSize, BitsPerFormat) {
    EXPECT_EQ(ImageByteSize(100, 100, pf24bit), 30000);
    EXPECT_EQ(ImageByteSize(100, 100, pf32bit), 40000);
    EXPECT_EQ(ImageByteSize(100, 100, pf1bit), 1250);
    EXPECT_EQ(ImageByteSize(100, 100, pf15bit), 18750);
    EXPECT_EQ(ImageByteSize(100, 100, pfDevice), 40000);
    EXPECT_EQ(ImageByteSize(100000, 100000, pf32bit), int64_t(40000000000));
}

TEST(FontHelpers, AnglesRectsAndNames) {
    TAngledFont font;
    SetFontAngle(font, 45.25);
    EXPECT_EQ(font.Orientation, 452); // ties go to even
    SetFontAngle(font, -90);
    EXPECT_EQ(font.Orientation, -900);
    const QRect r = SetRectBounds(10, 20, 30, 40);
    EXPECT_EQ(RectHeight(r), 30);
    EXPECT_EQ(RectWidth(r), 40);
    EXPECT_EQ(r.left(), 10);
    EXPECT_EQ(FixedPitchFontName(true), "Courier New");
    EXPECT_EQ(FixedPitchFontName(false), "Courier");
}

TEST(FontHelpers, WindowsNamesResolveToLiberationSans) {
    InstallFontSubstitutes();
    ASSERT_TRUE(FontInstalled("Liberation Sans"));
    EXPECT_TRUE(FontInstalled("Arial"));
    EXPECT_TRUE(FontInstalled("tahoma"));
    EXPECT_FALSE(FontInstalled("No Such Face"));
    EXPECT_EQ(DrawingFontName(true), "Tahoma");
    EXPECT_EQ(DrawingFontName(false), "Arial");
    EXPECT_EQ(DialogFontName(), "MS Shell Dlg 2");
    QImage image(4, 4, QImage::Format_RGB32);
    QPainter painter(&image);
    EXPECT_TRUE(FontAvailable(painter, "MS Sans Serif"));
    EXPECT_EQ(DCFontName(painter), "Liberation Sans");
    EXPECT_FALSE(FontAvailable(painter, "No Such Face"));
}

TEST(ResourceBitmaps, ImageAndMaskHalves) {
    QPixmap image;
    QBitmap mask;
    ASSERT_TRUE(LoadResourceBitmapMask("bmpglBtnHelp", image, mask));
    EXPECT_EQ(image.size(), QSize(16, 16));
    EXPECT_EQ(mask.size(), QSize(16, 16));
    EXPECT_FALSE(LoadResourceBitmapMask("noSuchBitmap", image, mask));
    QList<QPixmap> list;
    EXPECT_EQ(AddResourceBitmapToImageList(list, "bmpglBtnOpen"), 0);
    EXPECT_EQ(AddResourceBitmapToImageList(list, "bmpglBtnSave"), 1);
    EXPECT_EQ(AddResourceBitmapToImageList(list, "noSuchBitmap"), -1);
    EXPECT_FALSE(ResourceBitmap("MAINICON").isNull());
    EXPECT_FALSE(ResourceBitmap("fminfo_Header").isNull());
}

// Rows of the image that hold dark pixels between columns X0 and X1.
std::pair<int, int> InkRows(const QImage& image, int x0, int x1) {
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = x0; x < x1; ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
    return {top, bottom};
}

TEST(DrawingHelpers, PowerOfTenRotatedTextAndCaption) {
    InstallFontSubstitutes();
    QImage image(240, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QFont font("Arial");
    font.setPixelSize(14);
    p.setFont(font);
    p.setPen(Qt::black);
    DrawPowerOfTen(p, 10, 40, "1E-3");
    const int tenWidth = QFontMetrics(font).horizontalAdvance("10");
    const auto ten = InkRows(image, 10, 10 + tenWidth);
    const auto exponent = InkRows(image, 10 + tenWidth, 60);
    // The exponent is raised by 0.4 of the text height.
    EXPECT_NEAR(ten.first - exponent.first, std::nearbyint(0.4 * QFontMetrics(font).height()), 2);
    TextOutRotated(p, 120, 100, "Amplitude", 90);
    const auto rotated = InkRows(image, 115, 140);
    EXPECT_GT(rotated.second - rotated.first,
              QFontMetrics(font).horizontalAdvance("Amplitude") - 4);
    EXPECT_LE(rotated.second, 100);
    QRect caption(70, 110, 160, 0);
    DrawTextWithAddOns(p, "Energy over time", DT_CENTER | DT_CALCRECT, caption, "eu", "#2");
    EXPECT_EQ(caption.height(), 2 * QFontMetrics(font).height());
    DrawTextWithAddOns(p, "Energy over time", DT_CENTER, caption, "eu", "#2");
    p.end();
    test::SaveTestImage(image, "drawing_helpers");
}

TEST(ArrangerUpdate, StopsAndResumesRepainting) {
    QWidget arranger;
    arranger.resize(50, 50);
    EXPECT_FALSE(IsDiagramVisible(&arranger));
    EXPECT_FALSE(IsDiagramVisible(nullptr));
    arranger.show();
    EXPECT_TRUE(IsDiagramVisible(&arranger));
    BeginArrangerUpdate(&arranger, true);
    EXPECT_FALSE(arranger.updatesEnabled());
    EndArrangerUpdate(&arranger);
    EXPECT_TRUE(arranger.updatesEnabled());
}

} // namespace
} // namespace korvex
