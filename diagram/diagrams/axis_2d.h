#pragma once

// The coordinate system of one rectangular plot region: user ranges, scales,
// inversions, label formats and drawing options of the x and y axes (and the
// z range of the 3-D axes). For the current plot rectangle it builds one
// scaler per axis, draws lines, ticks, labels and grid lines on the owning
// diagram's current target, and maps points between user units and pixels.

#include "diagram/axes/axis_labels.h"
#include "diagram/axes/diagram_types.h"
#include "diagram/axes/scalers.h"

#include <QPoint>
#include <QRect>

#include <functional>
#include <memory>
#include <vector>

namespace korvex {

class TCanvas;
class TDiagram;
class TTargetInfo;

// What a painter maps through. The owner of an axis deletes it; holders of
// the interface never do.
class IAxis2D {
public:
    virtual void UserToDisp(float XUser, float YUser, QPoint& Disp) const = 0;
    virtual bool Valid() const = 0;

protected:
    ~IAxis2D() = default;
};

using TUserToDispFunction = std::function<void(float XUser, float YUser, QPoint& Disp)>;

struct TUserPoint {
    float X = 0;
    float Y = 0;
};

class TAxis2D : public virtual IAxis2D {
public:
    explicit TAxis2D(TDiagram* ADiagram);
    virtual ~TAxis2D();
    TAxis2D(const TAxis2D&) = delete;
    TAxis2D& operator=(const TAxis2D&) = delete;

    // Copies rectangles, tick length, frame, text widths, ranges, scales,
    // inversions, Isotropic, options and label formats (the diagram only with
    // AssignDiagram); not Visible, the minimum ranges or the scalers.
    void Assign(const TAxis2D* Source, bool AssignDiagram);

    bool Valid() const override;
    virtual void ValidateRanges();
    // Rebuilds the scalers for the current rectangle and ranges.
    virtual void RealizeWorld();
    // Draws on the diagram's current target; RealizeWorld has run.
    virtual void DrawAxis();
    void DrawXTicks();
    void DrawYTicks();
    void DrawOneLabel(TCanvas& Canvas, TScaler& Scaler, const TAxisLabel& AxisLabel, bool IsLo,
                      bool CompTicks);
    void DrawXLabels();
    void DrawYLabels();

    void SetOrigin(const QRect& AOrigin);
    void SetTickLength(int ATickLength) { FTickLength = ATickLength; }
    int TickLength() const { return FTickLength; }
    void SetAxisFrame(int AAxisFrame);
    int AxisFrame() const { return FAxisFrame; }
    // Clips the target canvas to the drawing region (its right and bottom
    // edges included).
    void SetClipping();

    void UserToDisp(float XUser, float YUser, QPoint& Disp) const override;
    QPoint UserToDisp(float XUser, float YUser) const;
    // x values on the vertical axis (a rotated diagram).
    void UserToDispInv(float XUser, float YUser, QPoint& Disp) const;
    TUserToDispFunction GetUserToDispFunction(TDiagRotation ARotation) const;
    // Disp must hold at least as many points as User.
    void UserToDispArray(const std::vector<TUserPoint>& User, std::vector<QPoint>& Disp) const;
    void DispToUser(int XDisp, int YDisp, float& XUser, float& YUser) const;
    // In the drawing region, its right and bottom edges excluded.
    bool IsDispPointInOrigin(const QPoint& Point) const;
    void SetUserUnitsX(float LoValue, float HiValue, float Border);
    void SetUserUnitsY(float LoValue, float HiValue, float Border);

    TDiagram* Diagram() const { return FDiagram; }
    TTargetInfo* TargetInfo() const;
    // The drawing region (the axis rectangle less the frame) and the axis rectangle.
    const QRect& Origin() const { return FDrawOrigin; }
    const QRect& AxisOrigin() const { return FAxisOrigin; }
    int TextWidthLo() const { return FTextWidthLo; }
    int TextWidthHi() const { return FTextWidthHi; }
    TScaler* XScaler() const { return FScaler.get(); }
    TScaler* YScaler() const { return FYScaler.get(); }
    TScaler* ZScaler() const { return FZScaler.get(); }
    bool Isotropic() const { return FIsoTropic; }
    void SetIsotropic(bool Value) { FIsoTropic = Value; }

    bool Visible = true;
    float XUsLo = 0, YUsLo = 0, ZUsLo = 0;
    float XUsHi = 10, YUsHi = 10, ZUsHi = 0;
    TScale XScale = scLin, YScale = scLin, ZScale = scLin;
    bool XInvert = false;
    bool YInvert = true; // y grows upwards on the target
    float MinScaleRangeX = 0.0001f;
    float MinScaleRangeY = 0.0001f;
    TAxisOption AxOptionsXLo = axoAxis | axoTicks | axoLabels | axoDotLines;
    TAxisOption AxOptionsXHi = axoAxis | axoTicks;
    TAxisOption AxOptionsYLo = axoAxis | axoTicks | axoLabels | axoDotLines;
    TAxisOption AxOptionsYHi = axoAxis | axoTicks;
    TLabelFormat XLabelFormat = lfFloat;
    TLabelFormat YLabelFormat = lfFloat;

protected:
    TCanvas& Canvas() const;

    QRect FAxisOrigin;
    QRect FDrawOrigin;
    int FTickLength = 5;
    int FAxisFrame = 3;
    TDiagram* FDiagram;
    std::unique_ptr<TScaler> FScaler;
    std::unique_ptr<TScaler> FYScaler;
    std::unique_ptr<TScaler> FZScaler;
    int FTextWidthLo = 0;
    int FTextWidthHi = 0;
    bool FIsoTropic = false;
    bool FScalingValid = false;

private:
    void DrawTicks(TScaler& Scaler, bool IsX);
    void DrawLabels(TScaler& Scaler, bool IsX);
};

} // namespace korvex
