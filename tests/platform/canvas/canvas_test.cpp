#include "platform/canvas/draw_text_flags.h"
#include "platform/canvas/painter_canvas.h"
#include "platform/canvas/recording_canvas.h"

#include "tests/platform/canvas/ink_box.h"
#include "tests/platform/canvas/pdf_page.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <functional>

namespace korvex {
namespace {

using test::InkBox;

QImage Render(const std::function<void(TCanvas&)>& Draw) {
    TImageCanvas canvas;
    canvas.SetSize(40, 40);
    canvas.Image().fill(Qt::white);
    {
        TCanvasLock lock(canvas);
        canvas.Pen = TPen{clBlack, 1};
        canvas.Brush = TBrush{clBlack, TBrushStyle::bsSolid};
        Draw(canvas);
    }
    return canvas.Image();
}

struct TPixelRow {
    const char* Name;
    std::function<void(TCanvas&)> Draw;
    QRect Expected; // left, top, right, bottom inclusive
    // On paper: how far a side may lie off (the PDF rasteriser draws thin
    // slanted and curved outlines by its own pixel rule).
    int PaperSlack = 0;
};

class CanvasPixels : public ::testing::TestWithParam<TPixelRow> {};

TEST_P(CanvasPixels, CoverTheWindowsPixels) {
    const TPixelRow& row = GetParam();
    const QImage image = Render(row.Draw);
    EXPECT_EQ(InkBox(image), row.Expected) << row.Name;
}

const TPixelRow PixelRows[] = {
    // Right and bottom edges are outside the figure.
    TPixelRow{"Rectangle", [](TCanvas& c) { c.Rectangle(5, 5, 15, 12); },
              QRect(QPoint(5, 5), QPoint(14, 11))},
    TPixelRow{"Ellipse", [](TCanvas& c) { c.Ellipse(5, 5, 15, 12); },
              QRect(QPoint(5, 5), QPoint(14, 11)), 1},
    TPixelRow{"FillRect", [](TCanvas& c) { c.FillRect(QRect(5, 5, 10, 7)); },
              QRect(QPoint(5, 5), QPoint(14, 11))},
    // Without a pen the filled inside is one pixel smaller, as on Windows.
    TPixelRow{"Rectangle without pen",
              [](TCanvas& c) {
                  c.Pen.Style = TPenStyle::psClear;
                  c.Rectangle(5, 5, 15, 12);
              },
              QRect(QPoint(5, 5), QPoint(13, 10))},
    // LineTo leaves out its end pixel, in every direction.
    TPixelRow{"LineTo right",
              [](TCanvas& c) {
                  c.MoveTo(5, 5);
                  c.LineTo(15, 5);
              },
              QRect(QPoint(5, 5), QPoint(14, 5))},
    TPixelRow{"LineTo left",
              [](TCanvas& c) {
                  c.MoveTo(15, 5);
                  c.LineTo(5, 5);
              },
              QRect(QPoint(6, 5), QPoint(15, 5))},
    TPixelRow{"LineTo down",
              [](TCanvas& c) {
                  c.MoveTo(5, 5);
                  c.LineTo(5, 15);
              },
              QRect(QPoint(5, 5), QPoint(5, 14))},
    TPixelRow{"LineTo diagonal",
              [](TCanvas& c) {
                  c.MoveTo(5, 5);
                  c.LineTo(15, 15);
              },
              QRect(QPoint(5, 5), QPoint(14, 14)), 1},
    // A closed figure keeps all its corners.
    TPixelRow{"Polygon",
              [](TCanvas& c) {
                  c.Polygon({{5, 5}, {15, 5}, {10, 12}});
              },
              QRect(QPoint(5, 5), QPoint(15, 12)), 1},
    TPixelRow{"Chord upper half", [](TCanvas& c) { c.Chord(5, 5, 16, 16, 20, 10, 0, 10); },
              QRect(QPoint(5, 5), QPoint(15, 10))},
    TPixelRow{"SetPixel", [](TCanvas& c) { c.SetPixel(7, 9, clRed); },
              QRect(QPoint(7, 9), QPoint(7, 9))}};

INSTANTIATE_TEST_SUITE_P(Gdi, CanvasPixels, ::testing::ValuesIn(PixelRows), [](const auto& info) {
    std::string name = info.param.Name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

// The same figures on a PDF page, rasterised by pdftoppm at the page's
// resolution without antialiasing, cover the same pixels as on an image.
TEST(CanvasOnPaper, CoversTheSamePixelsAsOnAnImage) {
    if (test::Pdftoppm().isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    const int rows = int(std::size(PixelRows));
    const int dpi = 96;
    const QString pdf = test::FreshDir() + QStringLiteral("/figures.pdf");
    test::WritePdfPage(pdf, QSize(40 * rows, 40), dpi, [&](QPrinter&, QPainter& painter) {
        TPainterCanvas canvas;
        canvas.Begin(&painter);
        for (int i = 0; i < rows; ++i) {
            painter.resetTransform();
            painter.translate(40 * i, 0);
            canvas.Pen = TPen{clBlack, 1};
            canvas.Brush = TBrush{clBlack, TBrushStyle::bsSolid};
            PixelRows[i].Draw(canvas);
        }
        canvas.End();
    });
    QString error;
    const QImage page = test::RasterisePdf(pdf, dpi, error);
    ASSERT_FALSE(page.isNull()) << error.toStdString();
    for (int i = 0; i < rows; ++i) {
        const TPixelRow& row = PixelRows[i];
        const QRect ink = InkBox(page.copy(40 * i, 0, 40, 40));
        if (row.PaperSlack == 0) {
            EXPECT_EQ(ink, row.Expected) << row.Name;
            continue;
        }
        EXPECT_LE(std::abs(ink.left() - row.Expected.left()), row.PaperSlack) << row.Name;
        EXPECT_LE(std::abs(ink.top() - row.Expected.top()), row.PaperSlack) << row.Name;
        EXPECT_LE(std::abs(ink.right() - row.Expected.right()), row.PaperSlack) << row.Name;
        EXPECT_LE(std::abs(ink.bottom() - row.Expected.bottom()), row.PaperSlack) << row.Name;
    }
}

TEST(Canvas, ReadsThePixelsOfItsImage) {
    TImageCanvas canvas;
    canvas.SetSize(10, 10);
    canvas.Image().fill(Qt::white);
    {
        TCanvasLock lock(canvas);
        canvas.SetPixel(3, 4, clTeal);
        EXPECT_EQ(canvas.Pixel(3, 4), clTeal);
    }
    EXPECT_EQ(canvas.Pixel(3, 4), clTeal);
    EXPECT_EQ(canvas.Pixel(0, 0), clWhite);
    EXPECT_EQ(canvas.Pixel(10, 0), TCanvas::CLR_INVALID);
}

TEST(Canvas, FontPixelsFollowTheTargetResolution) {
    struct {
        double Points;
        int Ppi;
        int Pixels;
    } const rows[] = {
        {8, 96, 11},                  // 10.67
        {8, 300, 33},                 // 33.33
        {8, 600, 67},                 // 66.67
        {12, 600, 100}, {4.5, 96, 6}, // 6.0
        {9, 120, 15},                 // 15.0
    };
    for (const auto& row : rows)
        EXPECT_EQ(FontPixels(row.Points, row.Ppi), row.Pixels) << row.Points << " pt " << row.Ppi;
}

TEST(Canvas, TextReferenceIsTopLeftUnlessAligned) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(20);
    const QImage topLeft = Render([&](TCanvas& c) {
        c.SetFont(font);
        c.SetBkMode(TBkMode::bkTransparent);
        c.TextOut(5, 5, QStringLiteral("H"));
    });
    const QRect box = InkBox(topLeft);
    EXPECT_GE(box.top(), 5);
    EXPECT_GE(box.left(), 5);
    const QImage baseline = Render([&](TCanvas& c) {
        c.SetFont(font);
        c.SetBkMode(TBkMode::bkTransparent);
        c.SetTextAlign(TA_BASELINE | TA_RIGHT);
        c.TextOut(30, 30, QStringLiteral("H"));
    });
    const QRect base = InkBox(baseline);
    EXPECT_EQ(base.bottom(), 29); // "H" sits on the baseline
    EXPECT_LE(base.right(), 29);
    EXPECT_EQ(base.size(), box.size());
}

TEST(Canvas, IsotropicMappingUsesTheSmallerScale) {
    TRecordingCanvas canvas;
    canvas.SetIsotropicMapping(1000, 1000, 200, 100);
    canvas.Rectangle(0, 0, 1000, 500);
    canvas.MoveTo(100, 100);
    canvas.LineTo(300, 100);
    canvas.RemoveMapping();
    canvas.Rectangle(0, 0, 10, 10);
    ASSERT_EQ(canvas.Calls.size(), 3) << canvas.Lines().join('\n').toStdString();
    EXPECT_EQ(canvas.Calls[0].Args, QList<int>({0, 0, 100, 50}));
    EXPECT_EQ(canvas.Calls[1].Args, QList<int>({10, 10, 30, 10}));
    EXPECT_EQ(canvas.Calls[2].Args, QList<int>({0, 0, 10, 10}));
}

// A printer-resolution page drawn through the mapping of a preview: the text
// takes the mapped place and size, as the frame lines do.
TEST(Canvas, MappedTextIsDrawnAtTheMappedSize) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(8);
    const auto draw = [&](TCanvas& c) {
        c.SetFont(font);
        c.SetBkMode(TBkMode::bkTransparent);
        c.TextOut(3, 3, QStringLiteral("HH"));
    };
    const QRect plain = InkBox(Render(draw));
    const QRect mapped = InkBox(Render([&](TCanvas& c) {
        c.SetIsotropicMapping(100, 100, 200, 200); // twice the size
        draw(c);
    }));
    EXPECT_NEAR(mapped.left(), 2 * plain.left(), 2);
    EXPECT_NEAR(mapped.top(), 2 * plain.top(), 2);
    EXPECT_NEAR(mapped.width(), 2 * plain.width(), 2);
    EXPECT_NEAR(mapped.height(), 2 * plain.height(), 2);
    // The reference point is mapped with the alignment applied in logical units.
    TRecordingCanvas recording;
    recording.SetFont(font);
    recording.SetIsotropicMapping(1000, 1000, 100, 100);
    recording.SetTextAlign(TA_RIGHT | TA_TOP);
    recording.TextOut(500, 200, QStringLiteral("HH"));
    ASSERT_EQ(recording.Calls.size(), 1);
    const int width = recording.TextWidth(QStringLiteral("HH"));
    EXPECT_EQ(recording.Calls[0].Args, QList<int>({int(std::nearbyint((500 - width) / 10.0)), 20}));
}

TEST(Canvas, DrawTextPlacesAndMeasuresLines) {
    TRecordingCanvas canvas;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(12);
    canvas.SetFont(font);
    const int w = canvas.TextWidth(QStringLiteral("abc"));
    const int h = canvas.TextHeight(QStringLiteral("abc"));
    QRect r(10, 10, 100, 50);
    canvas.DrawText(QStringLiteral("a&bc"), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    const QList<TCanvasCall> texts = canvas.CallsNamed(QStringLiteral("TextOut"));
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0].Text, QStringLiteral("abc")); // the mnemonic mark is not shown
    EXPECT_EQ(texts[0].Args, QList<int>({10 + (100 - w) / 2, 10 + (50 - h) / 2}));

    // Word breaks keep whole words; right alignment ends every line at the edge.
    canvas.Calls.clear();
    const int two = canvas.TextWidth(QStringLiteral("aa bb"));
    QRect narrow(0, 0, two, 100);
    canvas.DrawText(QStringLiteral("aa bb cc"), narrow, DT_WORDBREAK | DT_RIGHT);
    const QList<TCanvasCall> lines = canvas.CallsNamed(QStringLiteral("TextOut"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].Text, QStringLiteral("aa bb"));
    EXPECT_EQ(lines[1].Text, QStringLiteral("cc"));
    EXPECT_EQ(lines[1].Args, QList<int>({two - canvas.TextWidth(QStringLiteral("cc")), h}));

    QRect calc(0, 0, 1000, 0);
    canvas.Calls.clear();
    canvas.DrawText(QStringLiteral("abc\nabc"), calc, DT_CALCRECT | DT_NOPREFIX);
    EXPECT_TRUE(canvas.Calls.isEmpty());
    EXPECT_EQ(calc, QRect(0, 0, w, 2 * h));
}

TEST(Canvas, MeasuresWithoutAPainter) {
    TPainterCanvas canvas;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(FontPixels(8, 600));
    canvas.SetFont(font);
    EXPECT_FALSE(canvas.CanDraw());
    EXPECT_GT(canvas.TextWidth(QStringLiteral("0")), 20);
    EXPECT_EQ(canvas.TextMetrics().tmHeight,
              canvas.TextMetrics().tmAscent + canvas.TextMetrics().tmDescent);
    canvas.Rectangle(0, 0, 10, 10); // nothing to draw on: ignored
    EXPECT_EQ(canvas.Pixel(1, 1), TCanvas::CLR_INVALID);
}

TEST(Canvas, GeometricPensHaveTheirEnds) {
    const QImage flat = Render([](TCanvas& c) {
        c.Pen = TPen{clBlack, 6, TPenStyle::psSolid, true, TPenEndCap::pecFlat, TPenJoin::pjMiter};
        c.MoveTo(10, 20);
        c.LineTo(30, 20);
    });
    EXPECT_EQ(InkBox(flat), QRect(QPoint(10, 17), QPoint(29, 22)));
    const QImage square = Render([](TCanvas& c) {
        c.Pen =
            TPen{clBlack, 6, TPenStyle::psSolid, true, TPenEndCap::pecSquare, TPenJoin::pjMiter};
        c.MoveTo(10, 20);
        c.LineTo(30, 20);
    });
    EXPECT_EQ(InkBox(square), QRect(QPoint(7, 17), QPoint(32, 22)));
}

TEST(Canvas, PaintWithHandsThePainterTheCanvasFont) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(17);
    int seen = 0;
    Render([&](TCanvas& c) {
        c.SetFont(font);
        c.FontColor = clRed;
        c.PaintWith(QStringLiteral("Probe"), [&](QPainter& p) {
            seen = p.font().pixelSize();
            EXPECT_EQ(p.pen().color(), QColor(Qt::red));
        });
    });
    EXPECT_EQ(seen, 17);
    TRecordingCanvas recording;
    recording.PaintWith(QStringLiteral("Probe"), [](QPainter&) { FAIL(); });
    EXPECT_EQ(recording.CallsNamed(QStringLiteral("Probe")).size(), 1);
}

} // namespace
} // namespace korvex
