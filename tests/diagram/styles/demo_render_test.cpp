// A demo control drawn through the one paint path on an image, on a 600-dpi
// PDF page (as a printer would get it) and on the screen: the page, turned
// into pixels by pdftoppm, shows the same picture as the image.

#include "diagram/controls/basic_control.h"
#include "diagram/styles/curve_colors.h"
#include "diagram/styles/draw_styles.h"
#include "platform/canvas/painter_canvas.h"

#include "tests/platform/canvas/pdf_page.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QTest>

#include <cmath>

namespace korvex {
namespace {

// Curves with symbols, a legend with bar samples, a caption and a turned
// axis title: lengths in millimetres, so the picture keeps its size on every
// target.
class TDemoControl : public TBasicControl {
public:
    using TBasicControl::TBasicControl;

protected:
    void DoPaint() override {
        TBasicControl::DoPaint();
        TTargetInfo& t = *TargetInfo();
        TCanvas& c = *Canvas();
        const QRect r = OutRect();
        auto mm = [&](double v) { return t.MMtoPix(float(v)); };
        const int x0 = r.left() + mm(14);
        const int y0 = r.top() + mm(8);
        const int x1 = r.right() - mm(36);
        const int y1 = r.bottom() - mm(8);

        c.Pen = TPen{colAxis(), PenWidth300(2)};
        c.Brush = TBrush{colWorkSpace(), TBrushStyle::bsSolid};
        c.Rectangle(x0, y0, x1, y1);
        c.SetBkMode(TBkMode::bkTransparent);
        c.FontColor = colAxisText();
        c.TextOut(x0, r.top() + mm(2), QStringLiteral("Amplitude over time"));
        RotatedTextOut(r.left() + mm(4), y1 - mm(4), QStringLiteral("dB"), 90);

        TDrawStyles styles;
        styles.SetTargetInfo(&t);
        const TDotStyles dots[] = {TDotStyles::dsSquare, TDotStyles::dsTriUp, TDotStyles::dsCircle,
                                   TDotStyles::dsCircleDown};
        for (int curve = 1; curve <= 4; ++curve) {
            TGraphStyle graph;
            graph.SetDotStyle(dots[curve - 1]);
            graph.SetBarStyle(curve == 3 ? TBarStyles::bsStairs : TBarStyles::bsLine);
            GetDefaultCurveColors(curve, graph.Line()->Color);
            GetDefaultCurveColors(curve, graph.Symbol()->Color);
            graph.Line()->PenWidth = 3;
            graph.Symbol()->PenWidth = 1;
            styles.SetGraphStyle(graph);
            QList<QPoint> points;
            for (int i = 0; i <= 8; ++i) {
                const double v = 0.5 + 0.4 * std::sin(i * 0.7 + curve);
                points.append(QPoint(x0 + mm(4) + i * (x1 - x0 - mm(8)) / 8,
                                     y1 - mm(3) - int(v * (y1 - y0 - mm(6)))));
            }
            SetPaintTool(*graph.Line(), true);
            styles.LineStart(points.first());
            for (const QPoint& p : points)
                styles.DrawLine(p);
            SetPaintTool(*graph.Symbol(), false);
            for (const QPoint& p : points)
                styles.DrawDot(p);
            // The legend: a sample and the curve's number.
            const QPoint sample(x1 + mm(12), y0 + mm(6) + (curve - 1) * mm(9));
            graph.SetBarStyle(curve % 2 ? TBarStyles::bsBars : TBarStyles::bsStairs);
            styles.SetGraphStyle(graph);
            SetPaintTool(*graph.Line(), false);
            styles.DrawLegendLineMark(sample, mm(12), true);
            c.FontColor = colAxisText();
            c.TextOut(sample.x() + mm(8), sample.y() - TextHeightList() / 2,
                      QString::number(curve));
        }
    }
};

constexpr int Dpi = 600;
constexpr QSize PagePixels(2400, 1200); // 4 by 2 inch

void Place(TDemoControl& Control) {
    Control.SetBorderStyle(TBorderStyle::bsSingle);
    Control.SetBkgndColor(bcWhite);
}

QImage RenderToImage(TDemoControl& Control) {
    TImageCanvas image;
    image.SetSize(PagePixels.width(), PagePixels.height());
    image.Image().fill(Qt::white);
    TTargetInfo target(tdBitmap, &image, Dpi);
    target.SetIsMonochrome(false);
    target.SetOutRect(QRect(QPoint(0, 0), PagePixels));
    Control.Print(&target);
    return image.Image();
}

void RenderToPdf(TDemoControl& Control, const QString& File) {
    test::WritePdfPage(File, PagePixels, Dpi, [&](QPrinter& Printer, QPainter& Painter) {
        TPainterCanvas canvas;
        canvas.Begin(&Painter);
        TTargetInfo target = TTargetInfo::ForPrinter(&canvas, Printer);
        target.SetOutRect(QRect(QPoint(0, 0), PagePixels));
        Control.Print(&target);
        canvas.End();
    });
}

double InkShare(const QImage& Image) {
    long ink = 0;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            ink += (Image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return double(ink) / (double(Image.width()) * Image.height());
}

bool Near(QRgb A, QRgb B) {
    return std::abs(qRed(A) - qRed(B)) + std::abs(qGreen(A) - qGreen(B)) +
               std::abs(qBlue(A) - qBlue(B)) <=
           48;
}

// A pixel of A matches when B has a near colour at the same place or one
// pixel beside it. The share of pixels of A that match nowhere near.
double MismatchShare(const QImage& A, const QImage& B, QImage& Diff) {
    const int w = std::min(A.width(), B.width());
    const int h = std::min(A.height(), B.height());
    Diff = QImage(w, h, QImage::Format_RGB32);
    Diff.fill(Qt::white);
    long misses = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb a = A.pixel(x, y);
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    const int u = x + dx;
                    const int v = y + dy;
                    found = u >= 0 && v >= 0 && u < w && v < h && Near(a, B.pixel(u, v));
                }
            if (!found) {
                ++misses;
                Diff.setPixel(x, y, qRgb(255, 0, 0));
            }
        }
    return double(misses) / (double(w) * h);
}

TEST(DemoRender, ScreenAndImageShowTheControl) {
    QWidget host;
    host.resize(420, 220);
    auto* control = new TDemoControl(&host);
    control->setGeometry(10, 10, 400, 200);
    control->SetBkgndColor(bcBlack);
    control->SetOffScreen(true);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const QImage screen = control->grab().toImage();
    test::SaveTestImage(screen, QStringLiteral("diagram-demo-screen"));
    // The black workspace fills the plot on the screen scheme.
    EXPECT_EQ(screen.pixelColor(200, 40), QColor(Qt::black));

    QWidget paperHost; // not shown: its control is visible inside it
    TDemoControl paper(&paperHost);
    Place(paper);
    const QImage image = RenderToImage(paper);
    test::SaveTestImage(image, QStringLiteral("diagram-demo-600dpi"));
    EXPECT_EQ(image.pixelColor(1200, 600).rgb() & 0xFFFFFF, 0xFFFFFFu); // white paper
    EXPECT_EQ(image.pixelColor(3, 600), QColor(Qt::black));             // the 4-pixel border
    EXPECT_EQ(image.pixelColor(4, 600), QColor(Qt::white));
}

TEST(DemoRender, PdfPageShowsTheSamePictureAsTheImage) {
    if (test::Pdftoppm().isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    QWidget host;
    TDemoControl control(&host);
    Place(control);
    const QImage image = RenderToImage(control);
    EXPECT_GT(InkShare(image), 0.02); // the comparison has a picture to compare

    const QString dir = test::FreshDir();
    const QString pdf = dir + QStringLiteral("/demo.pdf");
    RenderToPdf(control, pdf);
    EXPECT_FALSE(control.Printing());
    QString error;
    const QImage page = test::RasterisePdf(pdf, Dpi, error);
    ASSERT_FALSE(page.isNull()) << error.toStdString();
    test::SaveTestImage(page, QStringLiteral("diagram-demo-pdf-page"));
    EXPECT_LE(std::abs(page.width() - image.width()), 1);
    EXPECT_LE(std::abs(page.height() - image.height()), 1);

    QImage diff;
    const double imageToPage = MismatchShare(image, page, diff);
    test::SaveTestImage(diff, QStringLiteral("diagram-demo-pdf-diff"));
    const double pageToImage = MismatchShare(page, image, diff);
    // Tolerance: a pixel matches a near colour (channel differences summed up
    // to 48) at its place or one pixel beside it, since the PDF rasteriser
    // rounds figure edges on its own; at most 0.4 % of the pixels may match
    // nowhere near. What is left lies at the round ends of wide lines and at
    // glyph edges, which Qt hints on the image and poppler draws unhinted from
    // the embedded font. The demo shows about 0.13 %.
    EXPECT_LT(imageToPage, 0.004) << imageToPage;
    EXPECT_LT(pageToImage, 0.004) << pageToImage;
}

} // namespace
} // namespace korvex
