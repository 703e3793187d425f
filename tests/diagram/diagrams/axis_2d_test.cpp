#include "diagram/diagrams/axis_2d.h"
#include "diagram/diagrams/axis_cursors.h"
#include "diagram/diagrams/diagram.h"
#include "platform/canvas/recording_canvas.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPixmap>
#include <QWidget>

#include <set>

namespace korvex {
namespace {

// A diagram that draws one axis system on a fixed axis rectangle.
class TAxisDiagram : public TDiagram {
public:
    using TDiagram::TDiagram;
    TAxis2D Axis{this};
    QRect AxisRect{60, 20, 300, 200};

protected:
    void DoPaint() override {
        TDiagram::DoPaint();
        Axis.SetOrigin(AxisRect);
        Axis.RealizeWorld();
        Axis.DrawAxis();
    }
};

struct Printed {
    Printed() { Diagram->resize(400, 260); }
    // Draws the diagram at Ppi on the recording canvas.
    void Print(int Ppi = 96) {
        Paper.Calls.clear();
        TTargetInfo Target(tdPreview, &Paper, Ppi);
        Target.SetOutRect(QRect(0, 0, 400, 260));
        Diagram->Print(&Target);
    }
    // The lines of the recording as (x1, y1, x2, y2).
    std::vector<std::array<int, 4>> Lines(TColor Color, int Width = -1) const {
        std::vector<std::array<int, 4>> Result;
        for (const TCanvasCall& C : Paper.CallsNamed(QStringLiteral("LineTo")))
            if (C.Pen.Color == Color && (Width < 0 || C.Pen.Width == Width))
                Result.push_back({C.Args[0], C.Args[1], C.Args[2], C.Args[3]});
        return Result;
    }
    QWidget Host;
    TAxisDiagram* Diagram = new TAxisDiagram(&Host);
    TRecordingCanvas Paper;
};

TEST(Axis2D, IsotropicWidensTheShownRangeOnly) {
    struct {
        const char* Name;
        QSize Region; // drawing region
        float YHi;
        TScale XScale;
        float XLo, XHi, YLo, YHiShown;
        bool Isotropic;
    } const rows[] = {
        // r = 200 / 100 = 2: wy = 20 > wx = 10, x widened about 5.
        {"wide region", {201, 101}, 10, scLin, -5, 15, 0, 10, true},
        // r = 100 / 200: wy = 5 < wx, y widened to 10 / 0.5 = 20 about 5.
        {"tall region", {101, 201}, 10, scLin, 0, 10, -5, 15, true},
        // A one-pixel-high region takes the ratio 1: wy = 20, x widened.
        {"one pixel high", {201, 1}, 20, scLin, -5, 15, 0, 20, true},
        // The log range 0..10 is made positive first: 0.01..10.
        {"log switches it off", {201, 101}, 10, scLog, 0.01f, 10, 0, 10, false},
    };
    for (const auto& row : rows) {
        TAxisDiagram D;
        TAxis2D& A = D.Axis;
        A.SetIsotropic(true);
        A.XScale = row.XScale;
        A.YUsHi = row.YHi;
        A.SetOrigin(QRect(QPoint(7, 9), row.Region + QSize(6, 6)));
        EXPECT_EQ(A.Origin().size(), row.Region) << row.Name;
        A.RealizeWorld();
        EXPECT_TRUE(A.Valid()) << row.Name;
        EXPECT_EQ(A.Isotropic(), row.Isotropic) << row.Name;
        EXPECT_NEAR(A.XScaler()->UserLo(), row.XLo, 1e-4) << row.Name;
        EXPECT_NEAR(A.XScaler()->UserHi(), row.XHi, 1e-4) << row.Name;
        EXPECT_NEAR(A.YScaler()->UserLo(), row.YLo, 1e-4) << row.Name;
        EXPECT_NEAR(A.YScaler()->UserHi(), row.YHiShown, 1e-4) << row.Name;
        EXPECT_EQ(A.YUsLo, 0) << row.Name;
        EXPECT_EQ(A.YUsHi, row.YHi) << row.Name;
        if (row.XScale == scLin) {
            EXPECT_EQ(A.XUsLo, 0) << row.Name;
            EXPECT_EQ(A.XUsHi, 10) << row.Name;
        }
        // Only stays off once switched off by a log scale.
        A.RealizeWorld();
        EXPECT_EQ(A.Isotropic(), row.Isotropic) << row.Name;
    }
}

TEST(Axis2D, FrameMappingAndAssign) {
    TAxisDiagram D;
    TAxis2D& A = D.Axis;
    A.SetOrigin(QRect(10, 20, 101, 51));
    EXPECT_EQ(A.Origin(), QRect(13, 23, 95, 45));
    A.SetAxisFrame(1);
    EXPECT_EQ(A.Origin(), QRect(11, 21, 99, 49));
    EXPECT_FALSE(A.Valid());
    A.XUsLo = 0;
    A.XUsHi = 98; // one user unit per pixel over 11..109
    A.YUsLo = 0;
    A.YUsHi = 48; // y grows upwards: 0 at pixel 69, 48 at 21
    A.RealizeWorld();
    ASSERT_TRUE(A.Valid());
    EXPECT_EQ(A.UserToDisp(0, 0), QPoint(11, 69));
    EXPECT_EQ(A.UserToDisp(98, 48), QPoint(109, 21));
    EXPECT_EQ(A.UserToDisp(10.5f, 0), QPoint(22, 69)); // 21.5 to even
    QPoint Inv;
    A.UserToDispInv(48, 98, Inv);
    EXPECT_EQ(Inv, QPoint(109, 21));
    QPoint ViaFunction;
    A.GetUserToDispFunction(drLeft)(48, 98, ViaFunction);
    EXPECT_EQ(ViaFunction, Inv);
    std::vector<QPoint> Disp(2);
    A.UserToDispArray({{0, 0}, {98, 48}}, Disp);
    EXPECT_EQ(Disp[1], QPoint(109, 21));
    float X, Y;
    A.DispToUser(60, 45, X, Y);
    EXPECT_FLOAT_EQ(X, 49);
    EXPECT_FLOAT_EQ(Y, 24);
    EXPECT_TRUE(A.IsDispPointInOrigin({109, 69}));
    EXPECT_FALSE(A.IsDispPointInOrigin({110, 69}));

    TAxis2D B(nullptr);
    B.Visible = false;
    B.Assign(&A, false);
    EXPECT_EQ(B.Diagram(), nullptr);
    EXPECT_EQ(B.AxisOrigin(), A.AxisOrigin());
    EXPECT_EQ(B.AxisFrame(), 1);
    EXPECT_EQ(B.XUsHi, 98);
    EXPECT_FALSE(B.Visible);
    EXPECT_FALSE(B.Valid()); // scalers are not copied
    B.Assign(&A, true);
    EXPECT_EQ(B.Diagram(), &D);

    A.SetUserUnitsX(0, 10, 0.05f);
    EXPECT_FLOAT_EQ(A.XUsLo, -0.5f);
    EXPECT_FLOAT_EQ(A.XUsHi, 10.5f);
    EXPECT_FALSE(A.Valid());
}

TEST(Axis2D, LabelsRightTicksLeftDrawBothMajorTicks) {
    for (int Ppi : {96, 600}) {
        Printed P;
        TAxis2D& A = P.Diagram->Axis;
        A.AxOptionsYLo = axoAxis | axoTicks;
        A.AxOptionsYHi = axoAxis | axoLabels;
        A.AxOptionsXLo = axoAxis;
        A.AxOptionsXHi = 0;
        A.YUsHi = 50; // label step 5, tick step 1
        P.Print(Ppi);
        const TScaler& Y = *A.YScaler();
        const TAxisLabels& Labels = Y.AxisLabels();
        ASSERT_GT(Labels.Count(), 2) << Ppi;
        const QRect R = P.Diagram->AxisRect; // 60..360 x 20..220
        const int t = A.TickLength();
        const TColor Ticks = P.Diagram->colAxisTicks();
        std::set<std::array<int, 4>> Drawn;
        for (const auto& L : P.Lines(Ticks))
            Drawn.insert(L);
        std::set<int> LabelRows;
        for (int i = 1; i <= Labels.Count(); ++i) {
            const int y = Labels.Labels(i).DispLo().y();
            LabelRows.insert(y);
            EXPECT_TRUE(Drawn.count({359 + t, y, 359, y})) << Ppi << " right tick at " << y;
            EXPECT_TRUE(Drawn.count({60 - t, y, 60, y})) << Ppi << " left tick at " << y;
        }
        // Minor ticks (2/3 long) only between the labels.
        const int m = t * 2 / 3;
        int Minor = 0;
        for (const auto& L : P.Lines(Ticks, Ppi == 96 ? 1 : 4))
            if (L[0] == 60 - m && L[2] == 60) {
                ++Minor;
                EXPECT_FALSE(LabelRows.count(L[1])) << Ppi << " minor tick on a label " << L[1];
            }
        EXPECT_GT(Minor, 0) << Ppi;
        // The axis lines: bottom and both sides, 3/300 inch wide.
        std::set<std::array<int, 4>> Axes;
        for (const auto& L : P.Lines(Ticks, Ppi == 96 ? 1 : 6))
            Axes.insert(L);
        EXPECT_TRUE(Axes.count({R.left(), 219, 360, 219})) << Ppi;
        EXPECT_TRUE(Axes.count({60, 219, 60, 19})) << Ppi;
        EXPECT_TRUE(Axes.count({359, 219, 359, 19})) << Ppi;
        EXPECT_EQ(A.TextWidthLo(), 0) << Ppi;
        EXPECT_GT(A.TextWidthHi(), 0) << Ppi;
        // Text only for the y labels (x shows none).
        EXPECT_EQ(P.Paper.CallsNamed(QStringLiteral("TextOut")).size(), Labels.Count()) << Ppi;
    }
}

TEST(Axis2D, NoLabelsAndNoGridDrawNoLabelParts) {
    Printed P;
    TAxis2D& A = P.Diagram->Axis;
    A.AxOptionsXLo = A.AxOptionsYLo = axoAxis | axoTicks;
    A.AxOptionsXHi = A.AxOptionsYHi = axoAxis;
    P.Print(600); // grid 2, minor ticks 4, major ticks and axes 6 pixels wide
    EXPECT_TRUE(P.Paper.CallsNamed(QStringLiteral("TextOut")).isEmpty());
    EXPECT_TRUE(P.Lines(P.Diagram->colDotLine(), 2).empty());
    EXPECT_EQ(A.TextWidthLo(), 0);
    EXPECT_EQ(A.TextWidthHi(), 0);
    // Without labels every tick is a minor one, also those on label values.
    EXPECT_FALSE(P.Lines(P.Diagram->colAxisTicks(), 4).empty());
}

TEST(Axis2D, GridLinesOnlyWellInsideTheDrawingRegion) {
    Printed P;
    TAxis2D& A = P.Diagram->Axis;
    // Drawing region 63..356 (GDI right 357): 0 falls on 64, one pixel inside.
    A.XUsLo = -1;
    A.XUsHi = 292;
    P.Print();
    const TAxisLabels& Labels = A.XScaler()->AxisLabels();
    ASSERT_GT(Labels.Count(), 2);
    EXPECT_EQ(Labels.Labels(1).Value(), 0);
    EXPECT_EQ(Labels.Labels(1).DispLo().x(), 64);
    std::set<int> Gridded;
    // Paper draws grid and ticks alike: an x grid line runs from the top
    // edge to one pixel above the bottom one.
    for (const auto& L : P.Lines(P.Diagram->colDotLine()))
        if (L[0] == L[2] && L[1] == 20 && L[3] == 218)
            Gridded.insert(L[0]);
    EXPECT_FALSE(Gridded.count(64));
    for (int i = 2; i <= Labels.Count(); ++i) {
        const int x = Labels.Labels(i).DispLo().x();
        EXPECT_EQ(Gridded.count(x), x < 355 ? 1u : 0u) << x;
    }
}

TEST(Axis2D, CursorsAreRegisteredByNumber) {
    struct {
        int Number;
        const char* Name;
    } const rows[] = {
        {100, "CURSOR_MAGNIFY"}, {98, "CURSOR_HANDMOVE"}, {97, "CURSOR_RECTANGLE"},
        {96, "CURSOR_ELLIPSE"},  {95, "CURSOR_MOVE"},     {94, "CURSOR_ROTATE"},
        {93, "CURSOR_VERTEX"},   {92, "CURSOR_DRAGCOPY"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ScreenCursorName(row.Number).toStdString(), row.Name);
        const QCursor C = ScreenCursor(row.Number);
        EXPECT_EQ(C.shape(), Qt::BitmapCursor) << row.Name;
        EXPECT_EQ(C.pixmap().size(), QSize(32, 32)) << row.Name;
    }
    EXPECT_EQ(ScreenCursor(99).shape(), Qt::ArrowCursor);
    EXPECT_TRUE(ScreenCursorName(99).isEmpty());
}

} // namespace
} // namespace korvex
