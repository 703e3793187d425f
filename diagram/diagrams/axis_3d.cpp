#include "diagram/diagrams/axis_3d.h"

#include "diagram/diagrams/diagram.h"
#include "platform/canvas/canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korvex {

namespace {

// Perspective x and y stay inside this, their ratio kept: a tenth of the
// integer range leaves room for the origin and the label offsets.
constexpr double ProjectionLimit = 214748368.0;
// The eye distance is never closer than this (a point at or behind the eye
// would divide by zero or flip).
constexpr float MinEyeDistance = -0.00001f;

int ToPixel(double X) {
    if (!std::isfinite(X))
        return 0;
    return static_cast<int>(std::clamp(std::nearbyint(X), -2147483647.0, 2147483647.0));
}

int CornerBit(int VID) {
    return 1 << (VID - 1);
}

// Corner VID's high sides: bit 0 x, bit 1 y, bit 2 z.
constexpr int CornerHighSides[8] = {0b000, 0b010, 0b011, 0b001, 0b100, 0b110, 0b111, 0b101};

void Line(TCanvas& C, QPoint A, QPoint B) {
    C.MoveTo(A.x(), A.y());
    C.LineTo(B.x(), B.y());
}

} // namespace

const std::array<TCubeVertex, 8>& CubeVertices() {
    static const std::array<TCubeVertex, 8> Vertices = [] {
        std::array<TCubeVertex, 8> V{};
        const int Opposite[8] = {7, 8, 5, 6, 3, 4, 1, 2};
        for (int i = 0; i < 8; ++i)
            V[std::size_t(i)] = {i + 1, Opposite[i], CornerBit(i + 1)};
        return V;
    }();
    return Vertices;
}

const std::array<TCubeLine, 12>& CubeLines() {
    static const std::array<TCubeLine, 12> Lines = [] {
        const struct {
            int A, B;
            TAxis Axis;
        } Def[12] = {{1, 2, axYAxis}, {2, 3, axXAxis}, {3, 4, axYAxis}, {4, 1, axXAxis},
                     {5, 6, axYAxis}, {6, 7, axXAxis}, {7, 8, axYAxis}, {8, 5, axXAxis},
                     {1, 5, axZAxis}, {2, 6, axZAxis}, {3, 7, axZAxis}, {4, 8, axZAxis}};
        std::array<TCubeLine, 12> L{};
        for (int i = 0; i < 12; ++i)
            L[std::size_t(i)] = {i + 1, Def[i].A, Def[i].B,
                                 CornerBit(Def[i].A) | CornerBit(Def[i].B), Def[i].Axis};
        return L;
    }();
    return Lines;
}

const std::array<std::array<int, 4>, 6>& CubeFaces() {
    // z low, z high, x low, x high, y low, y high.
    static const std::array<std::array<int, 4>, 6> Faces = {
        {{1, 2, 3, 4}, {5, 6, 7, 8}, {1, 10, 5, 9}, {3, 12, 7, 11}, {4, 12, 8, 9}, {2, 11, 6, 10}}};
    return Faces;
}

bool CubeDefinitionValid() {
    const auto& V = CubeVertices();
    const auto& L = CubeLines();
    for (const TCubeVertex& v : V)
        if ((CornerHighSides[v.VID - 1] ^ CornerHighSides[v.VIDOpp - 1]) != 0b111)
            return false;
    for (const TCubeLine& l : L) {
        // The two corners differ exactly in the side of the edge's own axis.
        if ((CornerHighSides[l.CV1 - 1] ^ CornerHighSides[l.CV2 - 1]) != (1 << l.Axis))
            return false;
    }
    for (const auto& Face : CubeFaces()) {
        int PerAxis[3] = {0, 0, 0};
        int PerCorner[8] = {};
        for (int LID : Face) {
            const TCubeLine& l = L[std::size_t(LID - 1)];
            ++PerAxis[l.Axis];
            ++PerCorner[l.CV1 - 1];
            ++PerCorner[l.CV2 - 1];
        }
        int Axes = 0;
        for (int n : PerAxis) {
            if (n != 0 && n != 2)
                return false;
            Axes += n == 2;
        }
        if (Axes != 2)
            return false;
        for (int n : PerCorner)
            if (n != 0 && n != 2)
                return false;
    }
    return true;
}

TMatrix3D RotationMatrix(float Alpha, float Beta, float Gamma) {
    const double r = std::numbers::pi / 180.0;
    const double a = Alpha * r, b = Beta * r, g = Gamma * r;
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b),
                 cg = std::cos(g), sg = std::sin(g);
    const double M[9] = {cb * cg,
                         -cb * sg,
                         sb,
                         ca * sg + sa * sb * cg,
                         ca * cg - sa * sb * sg,
                         -sa * cb,
                         sa * sg - ca * sb * cg,
                         sa * cg + ca * sb * sg,
                         ca * cb};
    TMatrix3D Result{};
    for (int i = 0; i < 9; ++i)
        Result[std::size_t(i)] = static_cast<float>(M[i]);
    return Result;
}

TAxis3D::TAxis3D(TDiagram* ADiagram) : TAxis2D(ADiagram) {
    AxOptionsXHi = axoAxis;
    AxOptionsYHi = axoAxis;
    ZUsLo = XUsLo;
    ZUsHi = XUsHi;
    ZScale = XScale;
}

TAxis3D::~TAxis3D() = default;

void TAxis3D::Assign3D(const TAxis3D* Source, bool AssignDiagram) {
    if (!Source)
        return;
    Assign(Source, AssignDiagram);
    AxOptionsZLo = Source->AxOptionsZLo;
    AxOptionsZHi = Source->AxOptionsZHi;
    ZLabelFormat = Source->ZLabelFormat;
    Alpha = Source->Alpha;
    Beta = Source->Beta;
    Gamma = Source->Gamma;
    ScaleFactX = Source->ScaleFactX;
    ScaleFactY = Source->ScaleFactY;
    ScaleFactZ = Source->ScaleFactZ;
    FOrigin3D = Source->FOrigin3D;
    Perspective = Source->Perspective;
    FZFactor = Source->FZFactor;
    FMatrix = Source->FMatrix;
    AxisTextX = Source->AxisTextX;
    AxisTextY = Source->AxisTextY;
    AxisTextZ = Source->AxisTextZ;
}

void TAxis3D::SetDefaultAngle() {
    Alpha = -25;
    Beta = 15;
    Gamma = 0;
    ScaleFactX = ScaleFactY = ScaleFactZ = 1;
}

void TAxis3D::VerifyAngles() {
    for (float* A : {&Alpha, &Beta, &Gamma}) {
        if (!std::isfinite(*A)) {
            *A = 0;
            continue;
        }
        *A = static_cast<float>(std::remainder(double(*A), 360.0));
        if (*A < -180)
            *A += 360;
        if (*A > 180)
            *A -= 360;
    }
    for (float* F : {&ScaleFactX, &ScaleFactY, &ScaleFactZ})
        *F = std::isfinite(*F) ? std::clamp(*F, 0.1f, 8.0f) : 1.0f;
    if (FIsoTropic)
        ScaleFactY = ScaleFactZ = ScaleFactX;
    // The viewing distance is held negative (the eye lies on the negative z side).
    const float D = std::clamp(std::isfinite(FZFactor) ? std::fabs(FZFactor) : 1.0f, 1.0f, 1e10f);
    FZFactor = -D;
}

void TAxis3D::SetUserUnitsZ(float LoValue, float HiValue, float Border) {
    ExtendUserRange(LoValue, HiValue, ZScale == scLog, Border);
    ZUsLo = LoValue;
    ZUsHi = HiValue;
    FScalingValid = false;
}

bool TAxis3D::Valid() const {
    return TAxis2D::Valid() && FZScaler;
}

TScaler* TAxis3D::ScalerOf(TAxis Axis) const {
    switch (Axis) {
    case axXAxis:
        return FScaler.get();
    case axYAxis:
        return FYScaler.get();
    case axZAxis:
        return FZScaler.get();
    }
    return nullptr;
}

void TAxis3D::RealizeWorld() {
    FScalingValid = false;
    ValidateRanges();
    FScaler = TScaler::CreateScaler(XScale, axXAxis);
    FYScaler = TScaler::CreateScaler(YScale, axYAxis);
    FZScaler = TScaler::CreateScaler(ZScale, axZAxis);
    for (TScaler* S : {FScaler.get(), FYScaler.get(), FZScaler.get()}) {
        S->OnScalePosition = [this](TScaler&, TAxis A, float V, QPoint& Lo, QPoint& Hi) {
            Lo = PointOnLine(FFrontLo[A], V);
            Hi = PointOnLine(FFrontHi[A], V);
        };
    }
    if (XScale != scLin || YScale != scLin || ZScale != scLin)
        FIsoTropic = false;
    if (FIsoTropic) {
        const float e = std::max({XUsHi - XUsLo, YUsHi - YUsLo, ZUsHi - ZUsLo}) / 2;
        for (auto [Lo, Hi] :
             {std::pair{&XUsLo, &XUsHi}, std::pair{&YUsLo, &YUsHi}, std::pair{&ZUsLo, &ZUsHi}}) {
            const float C = (*Lo + *Hi) / 2;
            *Lo = C - e;
            *Hi = C + e;
        }
        ScaleFactY = ScaleFactZ = ScaleFactX;
    }
    const QRect& R = FDrawOrigin;
    const int s = std::min(R.width() / 4, R.height() / 4);
    FInternalScale = static_cast<float>(s);
    FZFactor = -10.0f * static_cast<float>(s);
    const struct {
        TScaler* S;
        float Lo, Hi, Fact;
        TAxisOption LoOpt, HiOpt;
        TLabelFormat Format;
    } Axes[3] = {
        {FScaler.get(), XUsLo, XUsHi, ScaleFactX, AxOptionsXLo, AxOptionsXHi, XLabelFormat},
        {FYScaler.get(), YUsLo, YUsHi, ScaleFactY, AxOptionsYLo, AxOptionsYHi, YLabelFormat},
        {FZScaler.get(), ZUsLo, ZUsHi, ScaleFactZ, AxOptionsZLo, AxOptionsZHi, ZLabelFormat}};
    for (const auto& A : Axes) {
        const int h = ToPixel(double(s) * A.Fact);
        A.S->SetScaling(A.Lo, A.Hi, -h, h, false);
        A.S->LoAxOptions = A.LoOpt;
        A.S->HiAxOptions = A.HiOpt;
        A.S->LabelFormat = A.Format;
    }
    FMatrix = RotationMatrix(Alpha, Beta, Gamma);
    const int Left = R.left(), Right = R.left() + R.width(), Top = R.top(),
              Bottom = R.top() + R.height();
    FOrigin3D = QPoint((Left + Right) / 2, (Top + Bottom) / 2);
    ProjectCorners();
    if (Perspective && AxOptionsZLo != 0 && AxOptionsZHi != 0) {
        int YLo = FCorners[0].Disp.y(), YHi = YLo;
        for (const TURDVector3D& C : FCorners) {
            YLo = std::min(YLo, C.Disp.y());
            YHi = std::max(YHi, C.Disp.y());
        }
        FOrigin3D.ry() += ToPixel((double(Top) + Bottom - YHi - YLo) / 2);
        ProjectCorners();
    }
    ClassifyLines();
    FScalingValid = true;
}

TVector3D TAxis3D::CornerUser(int VID) const {
    const int h = CornerHighSides[VID - 1];
    return {h & 1 ? XUsHi : XUsLo, h & 2 ? YUsHi : YUsLo, h & 4 ? ZUsHi : ZUsLo};
}

void TAxis3D::ProjectCorners() {
    for (int i = 0; i < 8; ++i) {
        FCorners[std::size_t(i)].User = CornerUser(i + 1);
        ScaleRotateDispEx(FCorners[std::size_t(i)]);
    }
}

void TAxis3D::ClassifyLines() {
    FRearCorner = 1;
    for (int i = 2; i <= 8; ++i)
        if (FCorners[std::size_t(i - 1)].Rot.Z > FCorners[std::size_t(FRearCorner - 1)].Rot.Z)
            FRearCorner = i;
    FFrontCorner = CubeVertices()[std::size_t(FRearCorner - 1)].VIDOpp;
    FFrontLines.clear();
    FRearLines.clear();
    FRearAxis = {};
    for (const TCubeLine& L : CubeLines()) {
        if (L.PMask & CornerBit(FFrontCorner))
            continue;
        if (L.PMask & CornerBit(FRearCorner)) {
            FRearLines.push_back(&L);
            FRearAxis[L.Axis] = &L;
        } else {
            FFrontLines.push_back(&L);
        }
    }
    FindFrontAxes();
}

void TAxis3D::FindFrontAxes() {
    FFrontLo = {};
    FFrontHi = {};
    const auto SumY = [this](PCubeLine L) {
        return FCorners[std::size_t(L->CV1 - 1)].Disp.y() +
               FCorners[std::size_t(L->CV2 - 1)].Disp.y();
    };
    for (PCubeLine L : FFrontLines) {
        PCubeLine& Lo = FFrontLo[L->Axis];
        PCubeLine& Hi = FFrontHi[L->Axis];
        if (!Lo || SumY(L) > SumY(Lo))
            Lo = L;
        if (!Hi || SumY(L) < SumY(Hi))
            Hi = L;
    }
}

TVector3D TAxis3D::Scale(float X, float Y, float Z) const {
    if (!FScaler || !FYScaler || !FZScaler)
        return {};
    return {FScaler->UserToDisp(X), FYScaler->UserToDisp(Y), FZScaler->UserToDisp(Z)};
}

TVector3D TAxis3D::Rotate(const TVector3D& U) const {
    const TMatrix3D& M = FMatrix;
    return {M[0] * U.X + M[1] * U.Y + M[2] * U.Z, M[3] * U.X + M[4] * U.Y + M[5] * U.Z,
            M[6] * U.X + M[7] * U.Y + M[8] * U.Z};
}

QPoint TAxis3D::Project(TVector3D& Rot) const {
    double x = Rot.X, y = Rot.Y;
    if (Perspective) {
        const float d = std::min(FZFactor - Rot.Z, MinEyeDistance);
        const double f = double(FZFactor) / d;
        x *= f;
        y *= f;
        Rot.Z = static_cast<float>(Rot.Z * f);
    }
    const double m = std::max(std::fabs(x), std::fabs(y));
    if (m > ProjectionLimit && std::isfinite(m)) {
        x *= ProjectionLimit / m;
        y *= ProjectionLimit / m;
    }
    Rot.X = static_cast<float>(x);
    Rot.Y = static_cast<float>(y);
    return {ToPixel(double(FOrigin3D.x()) + ToPixel(x)),
            ToPixel(double(FOrigin3D.y()) - ToPixel(y))};
}

void TAxis3D::ScaleRotateOnly(TURVector3D& URVec) const {
    URVec.Rot = Rotate(Scale(URVec.User.X, URVec.User.Y, URVec.User.Z));
}

void TAxis3D::ScaleRotateOnlyZ(TURVector3D& URVec) const {
    const TVector3D U = Scale(URVec.User.X, URVec.User.Y, URVec.User.Z);
    URVec.Rot.Z = FMatrix[6] * U.X + FMatrix[7] * U.Y + FMatrix[8] * U.Z;
}

void TAxis3D::ScaleRotateDisp(TURVector3D& URVec, QPoint& Disp) const {
    ScaleRotateOnly(URVec);
    TVector3D R = URVec.Rot;
    Disp = Project(R);
}

void TAxis3D::ScaleRotateDispEx(TURDVector3D& URDVec) const {
    URDVec.Rot = Rotate(Scale(URDVec.User.X, URDVec.User.Y, URDVec.User.Z));
    TVector3D R = URDVec.Rot;
    URDVec.Disp = Project(R);
}

void TAxis3D::RotateDispOnly(TURDVector3D& URDVec) const {
    URDVec.Rot = Rotate(URDVec.User);
    TVector3D R = URDVec.Rot;
    URDVec.Disp = Project(R);
}

void TAxis3D::DispOnly(TURDVector3D& URDVec) const {
    TVector3D R = URDVec.Rot;
    URDVec.Disp = Project(R);
}

void TAxis3D::FastUserToDisplay(float X, float Y, float Z, QPoint& Disp) const {
    TVector3D R = Rotate(Scale(X, Y, Z));
    Disp = Project(R);
}

QPoint TAxis3D::FastUserToDisplay(float X, float Y, float Z) const {
    QPoint P;
    FastUserToDisplay(X, Y, Z, P);
    return P;
}

void TAxis3D::FastUserToDisplayArray(const TVector3DArray& User, TPointArray& Disp) const {
    Disp.resize(User.size());
    for (std::size_t i = 0; i < User.size(); ++i)
        FastUserToDisplay(User[i].X, User[i].Y, User[i].Z, Disp[i]);
}

void TAxis3D::UserToScreen3dEx(float X, float Y, float Z, QPoint& Disp, bool& IsVisible) const {
    FastUserToDisplay(X, Y, Z, Disp);
    IsVisible = true;
}

QPoint TAxis3D::PointOnLine(PCubeLine L, float Value) const {
    if (!L)
        return {};
    TVector3D U = CornerUser(L->CV1);
    (L->Axis == axXAxis ? U.X : L->Axis == axYAxis ? U.Y : U.Z) = Value;
    return FastUserToDisplay(U.X, U.Y, U.Z);
}

void TAxis3D::DrawAxis() {
    if (!Valid())
        return;
    FTextWidthLo = 0;
    FTextWidthHi = 0;
    FindFrontAxes();
    for (TAxis A : {axXAxis, axYAxis, axZAxis})
        DrawAxisOf(A);
    if (AxOptionsXLo & axoAxis) {
        TCanvas& C = Canvas();
        const auto DrawLines = [&](const std::vector<PCubeLine>& Lines, TColor Color) {
            SetGeometricPen(C, FDiagram->PenWidth300(3), Color);
            for (PCubeLine L : Lines)
                Line(C, FCorners[std::size_t(L->CV1 - 1)].Disp,
                     FCorners[std::size_t(L->CV2 - 1)].Disp);
        };
        DrawLines(FRearLines, FDiagram->colAxis3DRear());
        DrawLines(FFrontLines, FDiagram->colAxis3DFront());
    }
}

void TAxis3D::DrawAxisOf(TAxis Axis) {
    TScaler* S = ScalerOf(Axis);
    PCubeLine LoLine = FFrontLo[Axis], HiLine = FFrontHi[Axis];
    if (!S || !LoLine || !HiLine)
        return;
    const TAxisOption Lo = Axis == axXAxis   ? AxOptionsXLo
                           : Axis == axYAxis ? AxOptionsYLo
                                             : AxOptionsZLo;
    const TAxisOption Hi = Axis == axXAxis   ? AxOptionsXHi
                           : Axis == axYAxis ? AxOptionsYHi
                                             : AxOptionsZHi;
    TCanvas& C = Canvas();
    const QPoint Mid = FDrawOrigin.center();
    // Ticks stand across the edge: vertical on a mostly horizontal edge, on
    // the side of the drawing region's half the edge lies in.
    const auto Orientation = [&](PCubeLine L) {
        const QPoint A = FCorners[std::size_t(L->CV1 - 1)].Disp,
                     B = FCorners[std::size_t(L->CV2 - 1)].Disp;
        const QPoint M = (A + B) / 2;
        if (std::abs(B.x() - A.x()) > std::abs(B.y() - A.y()))
            return M.y() >= Mid.y() ? axtVerTickBottomText : axtVerTickTopText;
        return M.x() < Mid.x() ? axtHorTickLeftText : axtHorTickRightText;
    };
    const auto Outwards = [](TAxTickOrientation O, int m) {
        switch (O) {
        case axtVerTickBottomText:
            return QPoint(0, m);
        case axtVerTickTopText:
            return QPoint(0, -m);
        case axtHorTickLeftText:
            return QPoint(-m, 0);
        case axtHorTickRightText:
            break;
        }
        return QPoint(m, 0);
    };
    S->PrepareTicksAndLabels(&C, 17);
    TAxisLabels& Labels = S->AxisLabels();
    Labels.TickOrLo = Orientation(LoLine);
    Labels.TickOrHi = Orientation(HiLine);
    const bool LabelsShown = (Lo | Hi) & axoLabels;
    if ((Lo | Hi) & axoTicks) {
        SetGeometricPen(C, FDiagram->PenWidth300(2), FDiagram->colAxisTicks());
        Line(C, FCorners[std::size_t(LoLine->CV1 - 1)].Disp,
             FCorners[std::size_t(LoLine->CV2 - 1)].Disp);
        const int m = FTickLength * 2 / 3;
        float Pos;
        bool CanSkip;
        for (int i = 0; S->GetTickPos(i, Pos, CanSkip); ++i) {
            if (CanSkip && LabelsShown)
                continue;
            if (Lo & axoTicks) {
                const QPoint P = PointOnLine(LoLine, Pos);
                Line(C, P, P + Outwards(Labels.TickOrLo, m));
            }
            if (Hi & axoTicks) {
                const QPoint P = PointOnLine(HiLine, Pos);
                Line(C, P, P + Outwards(Labels.TickOrHi, m));
            }
        }
    }
    C.SetBkMode(TBkMode::bkTransparent);
    C.FontColor = FDiagram->colAxisText();
    PCubeLine Rear = FRearAxis[Axis];
    int LabelWidth = 0;
    for (int i = 1; i <= Labels.Count(); ++i) {
        const TAxisLabel& L = Labels.Labels(i);
        if ((Lo & axoDotLines) && L.ShowDots() && Rear) {
            SetGeometricPen(C, 1, FDiagram->colDotLine());
            const QPoint R = PointOnLine(Rear, L.Value());
            Line(C, L.DispLo(), R);
            Line(C, L.DispHi(), R);
        }
        if (Lo & axoLabels) {
            DrawOneLabel(C, *S, L, true, false);
            LabelWidth = std::max(LabelWidth, L.Width());
            FTextWidthLo = std::max(FTextWidthLo, C.TextWidth(L.Text()));
        }
        if (Hi & axoLabels) {
            DrawOneLabel(C, *S, L, false, false);
            FTextWidthHi = std::max(FTextWidthHi, C.TextWidth(L.Text()));
        }
    }
    if (!(Lo & axoLabels) || Labels.Count() == 0)
        return;
    const QString Title = OnGetAxisText     ? OnGetAxisText(Axis)
                          : Axis == axXAxis ? AxisTextX
                          : Axis == axYAxis ? AxisTextY
                                            : AxisTextZ;
    const QPoint A = FCorners[std::size_t(LoLine->CV1 - 1)].Disp,
                 B = FCorners[std::size_t(LoLine->CV2 - 1)].Disp;
    double Angle =
        std::atan2(-double(B.y() - A.y()), double(B.x() - A.x())) * 180 / std::numbers::pi;
    if (Angle > 90)
        Angle -= 180;
    if (Angle < -90)
        Angle += 180;
    const int w = C.TextWidth(Title), h = std::max(1, C.TextHeight(Title));
    // Beside labels that stand left or right of their ticks, past their width.
    const bool Beside =
        Labels.TickOrLo == axtHorTickLeftText || Labels.TickOrLo == axtHorTickRightText;
    const QPoint Away =
        Outwards(Labels.TickOrLo, ToPixel(1.5 * h) + FTickLength + (Beside ? LabelWidth : 0));
    const double a = Angle * std::numbers::pi / 180;
    const double hx = w / 2.0, hy = h / 2.0;
    const QPoint Centre = (A + B) / 2 + Away;
    const int X = ToPixel(Centre.x() - (hx * std::cos(a) + hy * std::sin(a)));
    const int Y = ToPixel(Centre.y() - (-hx * std::sin(a) + hy * std::cos(a)));
    FDiagram->RotatedTextOut(X, Y, Title, Angle);
}

} // namespace korvex
