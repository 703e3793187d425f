#include "diagram/diagrams/axis_3d.h"
#include "diagram/diagrams/diagram.h"
#include "platform/canvas/painter_canvas.h"
#include "platform/canvas/recording_canvas.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <cmath>
#include <set>

namespace korvex {
namespace {

TEST(Axis3D, BoxDefinitionIsConsistent) {
    EXPECT_TRUE(CubeDefinitionValid());
    // Every edge lies in exactly two faces.
    int PerLine[12] = {};
    for (const auto& Face : CubeFaces())
        for (int L : Face)
            ++PerLine[L - 1];
    for (int n : PerLine)
        EXPECT_EQ(n, 2);
}

TEST(Axis3D, RotationMatrixIsOrthonormal) {
    const float Angles[][3] = {{-25, 15, 0}, {0, 0, 0},       {90, 0, 0},     {0, 90, 0},
                               {0, 0, 90},   {180, -180, 45}, {33, -71, 128}, {-179, 89, -3}};
    for (const auto& A : Angles) {
        const TMatrix3D M = RotationMatrix(A[0], A[1], A[2]);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                double Dot = 0;
                for (int k = 0; k < 3; ++k)
                    Dot += double(M[std::size_t(3 * i + k)]) * M[std::size_t(3 * j + k)];
                EXPECT_NEAR(Dot, i == j ? 1.0 : 0.0, 1e-6) << A[0] << " " << A[1] << " " << A[2];
            }
        // A rotation, not a reflection: the determinant is +1.
        const double Det = M[0] * (M[4] * M[8] - M[5] * M[7]) - M[1] * (M[3] * M[8] - M[5] * M[6]) +
                           M[2] * (M[3] * M[7] - M[4] * M[6]);
        EXPECT_NEAR(Det, 1.0, 1e-6);
    }
}

TEST(Axis3D, VerifyAnglesLimits) {
    struct {
        const char* Name;
        float In, Angle, Fact;
    } const rows[] = {
        {"190 turns to -170, factor 20 to 8", 190, -170, 20},
        {"-540 turns to 180, factor 0.01 to 0.1", -540, 180, 0.01f},
        {"inside stays", 45, 45, 2},
    };
    for (const auto& r : rows) {
        TAxis3D A(nullptr);
        A.Alpha = r.In;
        A.ScaleFactX = r.Fact;
        A.VerifyAngles();
        EXPECT_FLOAT_EQ(std::fabs(A.Alpha), std::fabs(r.Angle)) << r.Name;
        EXPECT_FLOAT_EQ(A.ScaleFactX, std::clamp(r.Fact, 0.1f, 8.0f)) << r.Name;
    }
    TAxis3D A(nullptr);
    A.Alpha = 190;
    A.VerifyAngles();
    EXPECT_FLOAT_EQ(A.Alpha, -170);
}

TAxis3D& Realized(TAxis3D& A, bool Perspective, float Alpha, float Beta, float Gamma) {
    A.SetOrigin(QRect(10, 20, 400, 300));
    A.Perspective = Perspective;
    A.Alpha = Alpha;
    A.Beta = Beta;
    A.Gamma = Gamma;
    A.RealizeWorld();
    return A;
}

TEST(Axis3D, CentreOfTheRangesProjectsOnTheOrigin) {
    TAxis3D A(nullptr);
    A.YUsLo = -5;
    A.YUsHi = 7;
    Realized(A, false, -25, 15, 0);
    ASSERT_TRUE(A.Valid());
    EXPECT_EQ(A.FastUserToDisplay(5, 1, 5), A.Origin3D());
    // The drawing region is 394 by 294 (frame 3): s = 73, the eye at -730.
    EXPECT_EQ(A.InternalScale(), 73);
    EXPECT_EQ(A.ZFactor(), -730);
}

TEST(Axis3D, EdgeClassesFollowTheRearCorner) {
    const float Angles[][3] = {{-25, 15, 0}, {30, 40, 10}, {150, -20, 70}, {-100, 60, -150}};
    for (const auto& An : Angles) {
        for (bool Persp : {false, true}) {
            TAxis3D A(nullptr);
            Realized(A, Persp, An[0], An[1], An[2]);
            const int Rear = A.RearCorner();
            for (int i = 1; i <= 8; ++i)
                EXPECT_LE(A.Corners()[std::size_t(i - 1)].Rot.Z,
                          A.Corners()[std::size_t(Rear - 1)].Rot.Z);
            EXPECT_EQ(A.FrontCorner(), CubeVertices()[std::size_t(Rear - 1)].VIDOpp);
            ASSERT_EQ(A.RearLines().size(), 3u);
            ASSERT_EQ(A.FrontLines().size(), 6u);
            std::set<int> Seen;
            for (PCubeLine L : A.RearLines()) {
                EXPECT_TRUE(L->PMask & (1 << (Rear - 1)));
                EXPECT_EQ(A.RearLine(L->Axis), L);
                Seen.insert(L->Axis);
            }
            EXPECT_EQ(Seen.size(), 3u); // one rear edge per axis
            int PerAxis[3] = {};
            for (PCubeLine L : A.FrontLines()) {
                EXPECT_FALSE(L->PMask & (1 << (A.FrontCorner() - 1)));
                EXPECT_FALSE(L->PMask & (1 << (Rear - 1)));
                ++PerAxis[L->Axis];
            }
            for (int n : PerAxis)
                EXPECT_EQ(n, 2);
        }
    }
}

TEST(Axis3D, ProjectionBeyondTheEyeIsClamped) {
    TAxis3D A(nullptr);
    Realized(A, true, -25, 15, 0);
    // Rotated z at the eye: the divisor becomes -0.00001 instead of 0.
    TURDVector3D V;
    V.Rot = {1, 0, A.ZFactor()};
    A.DispOnly(V);
    const double f = double(A.ZFactor()) / -0.00001f;
    EXPECT_NEAR(V.Disp.x() - A.Origin3D().x(), f, f * 1e-6);
    EXPECT_EQ(V.Disp.y(), A.Origin3D().y());
    // Far behind the eye: every path gives the same limited pixel.
    TURDVector3D W;
    W.Rot = {1e6f, -2e6f, A.ZFactor() - 1};
    A.DispOnly(W);
    EXPECT_LE(std::abs(W.Disp.x() - A.Origin3D().x()), 214748368);
    EXPECT_LE(std::abs(W.Disp.y() - A.Origin3D().y()), 214748368);
    EXPECT_NEAR(double(W.Disp.y() - A.Origin3D().y()) / (W.Disp.x() - A.Origin3D().x()), 2.0, 1e-3);
    TURDVector3D U;
    U.User = {1e30f, 1e30f, -1e30f};
    A.ScaleRotateDispEx(U);
    EXPECT_EQ(A.FastUserToDisplay(1e30f, 1e30f, -1e30f), U.Disp);
    TURVector3D R;
    R.User = U.User;
    QPoint P;
    A.ScaleRotateDisp(R, P);
    EXPECT_EQ(P, U.Disp);
}

TEST(Axis3D, DrawsTheBoxWithLabelsAndTitles) {
    QWidget Host;
    TDiagram D(&Host);
    D.SetBkgndColor(bcWhite);
    TAxis3D A(&D);
    A.ZUsHi = 100;
    D.OnPaint = [&](TBasicControl*) {
        A.SetOrigin(D.Origin());
        A.RealizeWorld();
        A.DrawAxis();
    };
    TRecordingCanvas Rec;
    TTargetInfo T(tdBitmap, &Rec, 96);
    T.SetOutRect(QRect(0, 0, 500, 400));
    D.Print(&T);
    ASSERT_TRUE(A.Valid());
    QStringList Texts;
    for (const TCanvasCall& C : Rec.CallsNamed(QStringLiteral("TextOut")))
        Texts << C.Text;
    EXPECT_TRUE(Texts.contains(QStringLiteral("100"))) << Texts.join(' ').toStdString();
    EXPECT_EQ(Rec.CallsNamed(QStringLiteral("TextOutRotated")).size(), 3);
    // The box edges come last: the three rear ones, then the six front ones.
    const QList<TCanvasCall> Lines = Rec.CallsNamed(QStringLiteral("LineTo"));
    ASSERT_GE(Lines.size(), 9);
    std::vector<PCubeLine> Edges = A.RearLines();
    Edges.insert(Edges.end(), A.FrontLines().begin(), A.FrontLines().end());
    for (std::size_t i = 0; i < 9; ++i) {
        const TCanvasCall& C = Lines[Lines.size() - 9 + qsizetype(i)];
        const QPoint P = A.Corners()[std::size_t(Edges[i]->CV1 - 1)].Disp;
        const QPoint Q = A.Corners()[std::size_t(Edges[i]->CV2 - 1)].Disp;
        EXPECT_EQ(C.Args, (QList<int>{P.x(), P.y(), Q.x(), Q.y()})) << i;
        EXPECT_EQ(C.Pen.Color, i < 3 ? D.colAxis3DRear() : D.colAxis3DFront()) << i;
    }
    TImageCanvas Img;
    Img.SetSize(1500, 1200);
    Img.Image().fill(Qt::white);
    TTargetInfo B(tdBitmap, &Img, 300);
    B.SetOutRect(QRect(0, 0, 1500, 1200));
    D.Print(&B);
    test::SaveTestImage(Img.Image(), QStringLiteral("axis-3d-300dpi"));
}

} // namespace
} // namespace korvex
