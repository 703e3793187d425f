#pragma once

// The 2-D axes extended to a box in space: three user ranges scaled into a
// cube, rotated by three angles, optionally seen in perspective and projected
// onto the drawing region. Draws the visible box edges, ticks and labels on
// the front edges, grid lines towards the rear and the three titles, and maps
// user points to pixels for the 3-D scatter painting.

#include "diagram/diagrams/axis_2d.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace korvex {

struct TVector3D {
    float X = 0;
    float Y = 0;
    float Z = 0;
};
// A point in user units and after scaling and rotation; with its pixel.
struct TURVector3D {
    TVector3D User;
    TVector3D Rot;
};
struct TURDVector3D {
    TVector3D User;
    TVector3D Rot;
    QPoint Disp;
};
using TVector3DArray = std::vector<TVector3D>;
using TPointArray = std::vector<QPoint>;

// The box: corners 1..8, edges 1..12, faces 1..6. PMask holds bit (VID - 1)
// of every corner it touches.
struct TCubeVertex {
    int VID = 0;
    int VIDOpp = 0;
    int PMask = 0;
};
struct TCubeLine {
    int LID = 0;
    int CV1 = 0;
    int CV2 = 0;
    int PMask = 0;
    TAxis Axis = axXAxis;
};
using PCubeLine = const TCubeLine*;
// Row by row.
using TMatrix3D = std::array<float, 9>;

const std::array<TCubeVertex, 8>& CubeVertices();
const std::array<TCubeLine, 12>& CubeLines();
// The four edge numbers of each face.
const std::array<std::array<int, 4>, 6>& CubeFaces();
// Each face joins edges of exactly two axes, two of each, around its corners.
bool CubeDefinitionValid();

// The rotation by Alpha about x, Beta about y and Gamma about z (degrees).
TMatrix3D RotationMatrix(float Alpha, float Beta, float Gamma);

using TAxisTextEvent = std::function<QString(TAxis Axis)>;

class IAxis3D : public virtual IAxis2D {
public:
    virtual void FastUserToDisplay(float X, float Y, float Z, QPoint& Disp) const = 0;
    virtual void UserToScreen3dEx(float X, float Y, float Z, QPoint& Disp,
                                  bool& IsVisible) const = 0;

protected:
    ~IAxis3D() = default;
};

class TAxis3D : public TAxis2D, public IAxis3D {
public:
    explicit TAxis3D(TDiagram* ADiagram);
    ~TAxis3D() override;

    // The 2-D assignment, then the z options and format, angles, scale
    // factors, origin, perspective, viewing distance, matrix and titles.
    void Assign3D(const TAxis3D* Source, bool AssignDiagram);
    void SetDefaultAngle();
    // Angles into -180..180, scale factors into 0.1..8 (with Isotropic all
    // take ScaleFactX), the viewing distance into 1..1e10.
    void VerifyAngles();
    void SetUserUnitsZ(float LoValue, float HiValue, float Border);

    bool Valid() const override;
    void RealizeWorld() override;
    void DrawAxis() override;

    // The steps of the projection.
    void ScaleRotateOnly(TURVector3D& URVec) const;
    void ScaleRotateOnlyZ(TURVector3D& URVec) const;
    void ScaleRotateDisp(TURVector3D& URVec, QPoint& Disp) const;
    void ScaleRotateDispEx(TURDVector3D& URDVec) const;
    // Rotates the User values without scaling them.
    void RotateDispOnly(TURDVector3D& URDVec) const;
    // Projects the given Rot values.
    void DispOnly(TURDVector3D& URDVec) const;

    void FastUserToDisplay(float X, float Y, float Z, QPoint& Disp) const override;
    QPoint FastUserToDisplay(float X, float Y, float Z) const;
    void FastUserToDisplayArray(const TVector3DArray& User, TPointArray& Disp) const;
    void UserToScreen3dEx(float X, float Y, float Z, QPoint& Disp, bool& IsVisible) const override;

    float Alpha = -25, Beta = 15, Gamma = 0;
    float ScaleFactX = 1, ScaleFactY = 1, ScaleFactZ = 1;
    TAxisOption AxOptionsZLo = axoAxis | axoTicks | axoLabels | axoDotLines;
    TAxisOption AxOptionsZHi = axoAxis;
    TLabelFormat ZLabelFormat = lfFloat;
    bool Perspective = true;
    QString AxisTextX = QStringLiteral("X-Axis");
    QString AxisTextY = QStringLiteral("Y-Axis");
    QString AxisTextZ = QStringLiteral("Z-Axis");
    TAxisTextEvent OnGetAxisText;

    QPoint Origin3D() const { return FOrigin3D; }
    float InternalScale() const { return FInternalScale; }
    float ZFactor() const { return FZFactor; }
    const TMatrix3D& Matrix() const { return FMatrix; }
    // The projected corners (index VID - 1).
    const std::array<TURDVector3D, 8>& Corners() const { return FCorners; }
    const std::vector<PCubeLine>& FrontLines() const { return FFrontLines; }
    const std::vector<PCubeLine>& RearLines() const { return FRearLines; }
    PCubeLine RearLine(TAxis Axis) const { return FRearAxis[Axis]; }
    int RearCorner() const { return FRearCorner; }
    int FrontCorner() const { return FFrontCorner; }

protected:
    PCubeLine FrontAxisLo(TAxis Axis) const { return FFrontLo[Axis]; }
    PCubeLine FrontAxisHi(TAxis Axis) const { return FFrontHi[Axis]; }

private:
    // Rotated and scaled coordinates to the pixel, the eye distance and the
    // pixel range limited on every path.
    QPoint Project(TVector3D& Rot) const;
    TVector3D Rotate(const TVector3D& U) const;
    TVector3D Scale(float X, float Y, float Z) const;
    TVector3D CornerUser(int VID) const;
    // A user value of an edge's own axis at the edge's position.
    QPoint PointOnLine(PCubeLine Line, float Value) const;
    TScaler* ScalerOf(TAxis Axis) const;
    void ProjectCorners();
    void ClassifyLines();
    void FindFrontAxes();
    void DrawAxisOf(TAxis Axis);

    float FInternalScale = 0;
    QPoint FOrigin3D;
    float FZFactor = -10;
    TMatrix3D FMatrix{1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::array<TURDVector3D, 8> FCorners{};
    std::vector<PCubeLine> FFrontLines;
    std::vector<PCubeLine> FRearLines;
    std::array<PCubeLine, 3> FRearAxis{};
    std::array<PCubeLine, 3> FFrontLo{};
    std::array<PCubeLine, 3> FFrontHi{};
    int FRearCorner = 0;
    int FFrontCorner = 0;
};

} // namespace korvex
