#include "diagram/diagrams/diagram_2d.h"
#include "platform/canvas/painter_canvas.h"
#include "platform/canvas/recording_canvas.h"

#include "tests/platform/canvas/pdf_page.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QTest>

#include <cmath>
#include <limits>

namespace korvex {
namespace {

TEST(ZoomHistory, KeepsTheFirstViewAndTheLatestFive) {
    TZoomHistory H;
    // The view before zoom k has XLo = k.
    for (int k = 1; k <= 7; ++k)
        H.Push({float(k), 100, 0, 100});
    ASSERT_EQ(H.Count(), 6u);
    const float Want[] = {1, 3, 4, 5, 6, 7};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(H.At(i).XLo, Want[i]) << i;
    // Six undos step back to the view before the first zoom.
    for (int i = 5; i >= 0; --i)
        EXPECT_EQ(H.Pop().XLo, Want[i]);
    EXPECT_FALSE(H.CanUndo());
}

TEST(ZoomDrag, DeadZoneCancelAndResize) {
    struct {
        const char* Name;
        QPoint Move;
        bool Band;
    } const rows[] = {
        {"10 by 10 is nothing", {10, 10}, false},
        {"11 in x starts", {11, 0}, true},
        {"11 in y starts", {0, -11}, true},
    };
    for (const auto& row : rows) {
        TZoomDrag D;
        D.Start({100, 100});
        EXPECT_EQ(D.Move(QPoint(100, 100) + row.Move), row.Band) << row.Name;
        EXPECT_EQ(D.BandShown(), row.Band) << row.Name;
        EXPECT_EQ(D.Release().has_value(), row.Band) << row.Name;
        EXPECT_FALSE(D.Moving()) << row.Name;
    }
    TZoomDrag D;
    D.Start({100, 100});
    ASSERT_TRUE(D.Move({150, 150}));
    D.Cancel();
    EXPECT_FALSE(D.BandShown());
    EXPECT_TRUE(D.Moving());
    EXPECT_FALSE(D.Move({105, 105})); // inside the dead zone of the old start
    EXPECT_FALSE(D.Release().has_value());
    // A resize before the first band restarts the drag at the next point.
    D.Start({100, 100});
    D.Resized();
    EXPECT_FALSE(D.Move({150, 150}));
    EXPECT_EQ(D.StartPt(), QPoint(150, 150));
    EXPECT_TRUE(D.Move({170, 170}));
}

struct ShownDiagram2D {
    ShownDiagram2D() {
        D.resize(400, 300);
        D.setEnabled(true); // controls start disabled
        D.MouseZoomEnabled = true;
        D.XUsHi() = 100;
        D.YUsHi() = 100;
        D.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&D));
        D.repaint();
        EXPECT_TRUE(D.Axis().Valid());
        C = D.Origin().center();
    }
    void Drag(QPoint From, QPoint To, Qt::KeyboardModifiers Keys = Qt::NoModifier) {
        QTest::mousePress(&D, Qt::LeftButton, Keys, From);
        QTest::mouseMove(&D, To);
        QTest::mouseRelease(&D, Qt::LeftButton, Keys, To);
    }
    TUserRect View() const {
        TAxis2D& A = D.Axis();
        return {A.XUsLo, A.XUsHi, A.YUsLo, A.YUsHi};
    }
    TDiagram2D D;
    QPoint C;
};

TEST(Diagram2DZoom, DragZoomsUndoRestores) {
    ShownDiagram2D S;
    int Zooms = 0;
    S.D.OnMouseZoom = [&](TBasicControl*) { ++Zooms; };
    const TUserRect Start = S.View();

    S.Drag(S.C, S.C + QPoint(10, 10));
    EXPECT_EQ(S.D.MouseZoomHistory().Count(), 0u);
    EXPECT_EQ(Zooms, 0);

    S.Drag(S.C, S.C + QPoint(60, 40));
    ASSERT_EQ(S.D.MouseZoomHistory().Count(), 1u);
    EXPECT_EQ(Zooms, 1);
    const TUserRect Zoomed = S.View();
    float X1, Y1, X2, Y2;
    S.D.UndoMouseZoom();
    EXPECT_EQ(Zooms, 2);
    EXPECT_FLOAT_EQ(S.View().XLo, Start.XLo);
    EXPECT_FLOAT_EQ(S.View().YHi, Start.YHi);
    S.D.repaint();
    S.D.DispToUser(S.C.x(), S.C.y(), X1, Y1);
    S.D.DispToUser(S.C.x() + 60, S.C.y() + 40, X2, Y2);
    EXPECT_FLOAT_EQ(Zoomed.XLo, X1);
    EXPECT_FLOAT_EQ(Zoomed.XHi, X2);
    EXPECT_FLOAT_EQ(Zoomed.YLo, Y2); // y grows upwards
    EXPECT_FLOAT_EQ(Zoomed.YHi, Y1);

    // Dragged the other way round: the same range.
    S.Drag(S.C + QPoint(60, 40), S.C);
    EXPECT_FLOAT_EQ(S.View().XLo, Zoomed.XLo);
    EXPECT_FLOAT_EQ(S.View().XHi, Zoomed.XHi);
    EXPECT_FLOAT_EQ(S.View().YLo, Zoomed.YLo);
    EXPECT_FLOAT_EQ(S.View().YHi, Zoomed.YHi);

    // Undo with an empty history does nothing and fires nothing.
    S.D.UndoMouseZoom();
    S.D.UndoMouseZoom();
    EXPECT_EQ(Zooms, 4);
    EXPECT_FALSE(S.D.CanUndoMouseZoom());
}

TEST(Diagram2DZoom, ElevenPixelsZoomAndTheHistoryKeepsSix) {
    ShownDiagram2D S;
    std::vector<TUserRect> Before;
    for (int k = 0; k < 7; ++k) {
        Before.push_back(S.View());
        S.Drag(S.C, S.C + QPoint(11, -11));
        S.D.repaint();
        EXPECT_EQ(S.D.MouseZoomHistory().Count(), std::min<std::size_t>(k + 1, 6)) << k;
    }
    // The views before zooms 1, 3, 4, 5, 6 and 7; six undos end at the first.
    for (int k : {6, 5, 4, 3, 2, 0}) {
        S.D.UndoMouseZoom();
        EXPECT_FLOAT_EQ(S.View().XLo, Before[k].XLo) << k;
        EXPECT_FLOAT_EQ(S.View().YHi, Before[k].YHi) << k;
    }
    EXPECT_FALSE(S.D.CanUndoMouseZoom());
}

TEST(Diagram2DZoom, DoubleClickStartsNoZoom) {
    ShownDiagram2D S;
    QMouseEvent Double(QEvent::MouseButtonDblClick, QPointF(S.C), S.D.mapToGlobal(QPointF(S.C)),
                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&S.D, &Double);
    EXPECT_FALSE(S.D.ZoomDrag().Moving());
}

TEST(Diagram2DZoom, KeysOrOutsideStartNoZoom) {
    ShownDiagram2D S;
    for (Qt::KeyboardModifiers Keys : {Qt::ShiftModifier, Qt::ControlModifier}) {
        QTest::mousePress(&S.D, Qt::LeftButton, Keys, S.C);
        EXPECT_FALSE(S.D.ZoomDrag().Moving());
        QTest::mouseRelease(&S.D, Qt::LeftButton, Keys, S.C);
    }
    QTest::mousePress(&S.D, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_FALSE(S.D.ZoomDrag().Moving());
    QTest::mouseRelease(&S.D, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_EQ(S.D.MouseZoomHistory().Count(), 0u);
}

TEST(Diagram2DZoom, EscapeAndLostGrabCancelTheBand) {
    ShownDiagram2D S;
    QTest::mousePress(&S.D, Qt::LeftButton, Qt::NoModifier, S.C);
    QTest::mouseMove(&S.D, S.C + QPoint(50, 30));
    EXPECT_TRUE(S.D.ZoomDrag().BandShown());
    QTest::keyClick(&S.D, Qt::Key_Escape);
    EXPECT_FALSE(S.D.ZoomDrag().BandShown());
    EXPECT_TRUE(S.D.ZoomDrag().Moving());
    QTest::mouseRelease(&S.D, Qt::LeftButton, Qt::NoModifier, S.C + QPoint(50, 30));
    EXPECT_EQ(S.D.MouseZoomHistory().Count(), 0u);

    QTest::mousePress(&S.D, Qt::LeftButton, Qt::NoModifier, S.C);
    QTest::mouseMove(&S.D, S.C + QPoint(50, 30));
    QEvent Ungrab(QEvent::UngrabMouse);
    QCoreApplication::sendEvent(&S.D, &Ungrab);
    EXPECT_FALSE(S.D.ZoomDrag().BandShown());
    QEvent Deactivate(QEvent::WindowDeactivate);
    QTest::mouseMove(&S.D, S.C + QPoint(60, 30));
    EXPECT_TRUE(S.D.ZoomDrag().BandShown());
    QCoreApplication::sendEvent(&S.D, &Deactivate);
    EXPECT_FALSE(S.D.ZoomDrag().BandShown());
    QTest::mouseRelease(&S.D, Qt::LeftButton, Qt::NoModifier, S.C + QPoint(60, 30));
    EXPECT_EQ(S.D.MouseZoomHistory().Count(), 0u);
}

// The band inverts what lies under it (a navy pen in not-xor mode): on the
// black workspace it is light yellow, on the white one navy, so it differs
// clearly from the background either way, and it goes with the drag.
TEST(Diagram2DZoom, TheBandShowsOnABlackAndOnAWhiteWorkspace) {
    struct {
        const char* Name;
        TBkgndColorType Scheme;
        QColor Background, Band;
    } const rows[] = {
        {"zoom-band-on-black", bcBlack, QColor(0, 0, 0), QColor(255, 255, 127)},
        {"zoom-band-on-white", bcWhite, QColor(255, 255, 255), QColor(0, 0, 128)},
    };
    for (const auto& row : rows) {
        ShownDiagram2D S;
        S.D.SetBkgndColor(row.Scheme);
        S.D.repaint();
        // Started off the grid lines through the centre.
        const QPoint From = S.C + QPoint(6, 6);
        // Points of the band's top and left edges that lie off the grid lines.
        const QImage Before = S.D.grab().toImage();
        const auto Free = [&](QPoint From, QPoint Step) {
            QPoint P = From;
            while (Before.pixelColor(P) != row.Background && P.x() < From.x() + 45 &&
                   P.y() < From.y() + 25)
                P += Step;
            return P;
        };
        const QPoint Top = Free(From + QPoint(5, 0), {1, 0});
        const QPoint Left = Free(From + QPoint(0, 5), {0, 1});
        ASSERT_EQ(Before.pixelColor(Top), row.Background) << row.Name;
        ASSERT_EQ(Before.pixelColor(Left), row.Background) << row.Name;
        QTest::mousePress(&S.D, Qt::LeftButton, Qt::NoModifier, From);
        QTest::mouseMove(&S.D, From + QPoint(50, 30));
        ASSERT_TRUE(S.D.ZoomDrag().BandShown()) << row.Name;
        const QImage Shown = S.D.grab().toImage();
        test::SaveTestImage(Shown, QString::fromLatin1(row.Name));
        for (QPoint P : {Top, Left}) {
            const QColor C = Shown.pixelColor(P);
            EXPECT_EQ(C, row.Band) << row.Name;
            // Far from the background in brightness.
            EXPECT_GT(std::abs(qGray(C.rgb()) - qGray(row.Background.rgb())), 80) << row.Name;
        }
        // Inside the band the picture is unchanged.
        EXPECT_EQ(Shown.pixelColor(QPoint(Top.x(), Left.y())),
                  Before.pixelColor(QPoint(Top.x(), Left.y())));
        QTest::mouseRelease(&S.D, Qt::LeftButton, Qt::NoModifier, From + QPoint(50, 30));
        EXPECT_FALSE(S.D.ZoomDrag().BandShown());
    }
}

TEST(Diagram2DZoom, RightAxisCoversTheSamePixels) {
    ShownDiagram2D S;
    S.D.AxisR().Visible = true;
    S.D.AxisR().YUsLo = 0;
    S.D.AxisR().YUsHi = 1000;
    S.D.repaint();
    S.D.ZoomToUserRect({20, 40, 30, 50});
    EXPECT_FLOAT_EQ(S.D.AxisR().XUsLo, 20);
    EXPECT_FLOAT_EQ(S.D.AxisR().XUsHi, 40);
    // One pixel is about 0.4 units of the left axis, 4 of the right one.
    EXPECT_NEAR(S.D.AxisR().YUsLo, 300, 4);
    EXPECT_NEAR(S.D.AxisR().YUsHi, 500, 4);
}

// Frame outlines on paper: F = PenWidth300(3), at least 2.
TEST(Diagram2DPaint, FrameOutlinesFollowTheResolution) {
    for (auto [Ppi, Outlines] : {std::pair{96, 2}, std::pair{600, 6}}) {
        QWidget Host;
        TDiagram2D D(&Host);
        TRecordingCanvas Paper;
        TTargetInfo Target(tdPreview, &Paper, Ppi);
        Target.SetOutRect(QRect(0, 0, 4 * Ppi, 3 * Ppi));
        D.Print(&Target);
        QList<QList<int>> Frames;
        for (const TCanvasCall& C : Paper.CallsNamed(QStringLiteral("Rectangle")))
            if (C.Brush.Style == TBrushStyle::bsClear)
                Frames << C.Args;
        ASSERT_EQ(Frames.size(), Outlines) << Ppi;
        for (int i = 1; i < Frames.size(); ++i)
            EXPECT_EQ(Frames[i], (QList<int>{Frames[0][0] + i, Frames[0][1] + i, Frames[0][2] - i,
                                             Frames[0][3] - i}))
                << Ppi;
    }
}

TEST(Diagram2DPaint, MarginsGrowToFitTheYLabels) {
    for (float Left : {-1.0f, 5.0f}) {
        QWidget Host;
        TDiagram2D D(&Host);
        D.SetCharsAtLeft(Left);
        // Labels like "-20:00:00": wider than five characters.
        D.AxisL().YLabelFormat = lfTimeHHMMSS;
        D.YUsLo() = -80000;
        D.YUsHi() = 80000;
        TImageCanvas Image;
        Image.SetSize(400, 300);
        TTargetInfo Target(tdBitmap, &Image, 96);
        Target.SetOutRect(QRect(0, 0, 400, 300));
        D.Print(&Target);
        const int Needed = D.AxisL().TextWidthLo() / Target.TextWidth();
        ASSERT_GT(Needed, 5);
        EXPECT_FLOAT_EQ(D.CharsAtLeft(), Left < 0 ? -1.0f : float(Needed)) << Left;
    }
}

// Data at the float maximum plus the border: the axes stay finite, every tick
// loop ends and the paint returns with labels and ticks drawn.
TEST(Diagram2DPaint, RangesUpToTheFloatMaximumPaint) {
    for (TScale Scale : {scLog, scLin}) {
        QWidget Host;
        TDiagram2D D(&Host);
        D.XScale() = Scale;
        D.YScale() = Scale;
        D.SetUserUnitsX(1, 3e38f, 0.05f);
        D.SetUserUnitsY(1, std::numeric_limits<float>::infinity(), 0.05f);
        for (float V : {D.XUsLo(), D.XUsHi(), D.YUsLo(), D.YUsHi()})
            EXPECT_TRUE(std::isfinite(V)) << V;
        TRecordingCanvas Paper;
        TTargetInfo Target(tdPreview, &Paper, 96);
        Target.SetOutRect(QRect(0, 0, 400, 300));
        D.Print(&Target);
        // Log labels are powers of ten, linear ones plain texts: two axes' worth.
        const auto Labels = Paper.CallsNamed(Scale == scLog ? QStringLiteral("PowerOfTen")
                                                            : QStringLiteral("TextOut"));
        EXPECT_GE(Labels.size(), 4u) << Scale;
        // Numbers this large carry an exponent ("3.1E38"), not 39 digits.
        for (const TCanvasCall& C : Paper.CallsNamed(QStringLiteral("TextOut")))
            EXPECT_LE(C.Text.size(), 8) << C.Text.toStdString();
        EXPECT_LT(Paper.CallsNamed(QStringLiteral("LineTo")).size(), 2000u) << Scale;
    }
}

void PaintDemo(TDiagram2D& D) {
    D.XUsHi() = 50;
    D.YUsLo() = -1;
    D.YUsHi() = 1;
    D.OnPaint = [&D](TBasicControl*) {
        D.PenColor(clRed);
        D.PenWidth(2);
        D.UserMoveTo(0, 0);
        for (int x = 1; x <= 50; ++x)
            D.UserLineTo(float(x), float(x % 10) / 10 - 0.5f);
        D.Canvas()->Brush.Color = clBlue;
        D.Canvas()->Brush.Style = TBrushStyle::bsSolid;
        D.UserFillRect(30, 0.6f, 40, 0.9f);
    };
}

int CountColor(const QImage& Image, QColor Color) {
    int n = 0;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            n += Image.pixelColor(x, y) == Color;
    return n;
}

constexpr int Dpi = 300;
constexpr QSize Page(1200, 900); // 4 by 3 inch

TEST(Diagram2DPaint, RendersToPngAndPdf) {
    QWidget Host;
    TDiagram2D D(&Host);
    D.SetBkgndColor(bcWhite);
    PaintDemo(D);
    TImageCanvas Image;
    Image.SetSize(Page.width(), Page.height());
    Image.Image().fill(Qt::white);
    TTargetInfo Target(tdBitmap, &Image, Dpi);
    Target.SetIsMonochrome(false);
    Target.SetOutRect(QRect(QPoint(0, 0), Page));
    D.Print(&Target);
    const QString Png = test::SaveTestImage(Image.Image(), QStringLiteral("diagram-2d-300dpi"));
    const QImage Picture = Image.Image();
    // The blue box of the paint handler lies inside the plot frame.
    const int Blue = CountColor(Picture, Qt::blue);
    EXPECT_GT(Blue, 1000);

    if (test::Pdftoppm().isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    const QString Pdf = test::FreshDir() + QStringLiteral("/diagram.pdf");
    test::WritePdfPage(Pdf, Page, Dpi, [&](QPrinter& Printer, QPainter& Painter) {
        TPainterCanvas Canvas;
        Canvas.Begin(&Painter);
        TTargetInfo Paper = TTargetInfo::ForPrinter(&Canvas, Printer);
        Paper.SetOutRect(QRect(QPoint(0, 0), Page));
        D.Print(&Paper);
        Canvas.End();
    });
    QString Error;
    const QImage Sheet = test::RasterisePdf(Pdf, Dpi, Error);
    ASSERT_FALSE(Sheet.isNull()) << Error.toStdString();
    test::SaveTestImage(Sheet, QStringLiteral("diagram-2d-pdf-page"));
    // The same box on the page, within 5 % (the rasteriser rounds its edges).
    EXPECT_NEAR(CountColor(Sheet, Qt::blue), Blue, Blue / 20);
}

} // namespace
} // namespace korvex
