#include "diagram/planes/plane.h"

#include "diagram/controls/target_info.h"
#include "diagram/diagrams/axis_2d.h"
#include "diagram/diagrams/diagram.h"
#include "platform/canvas/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace korvex {

namespace {

// Pixel widths are compared as 16-bit numbers: a negative width counts as
// very wide, and a width beyond the 16-bit range saturates instead of
// wrapping round to a narrow one.
int Saturate16(int64_t Width) {
    return Width < 0 ? 65535 : int(std::min<int64_t>(Width, 65535));
}

int TruncToInt(double X) {
    if (!std::isfinite(X))
        return X > 0 ? INT32_MAX : INT32_MIN;
    return int(std::clamp(std::trunc(X), double(INT32_MIN), double(INT32_MAX)));
}

int RoundToInt(double X) {
    if (!std::isfinite(X))
        return X > 0 ? INT32_MAX : INT32_MIN;
    return int(std::clamp(std::nearbyint(X), double(INT32_MIN), double(INT32_MAX)));
}

} // namespace

// What the painters of one paint share.
struct TPlane::TPaint {
    TAxis2D& Axis;
    TCanvas& C;
    TPlaneData& D;
    int lo, hi;
    TUserToDispFunction Map; // through the plane's rotation
    bool Rotated;
    QPoint map(double b, double v) const {
        QPoint P;
        Map(float(b), float(v), P);
        return P;
    }
    QPoint plain(double b, double v) const { return Axis.UserToDisp(float(b), float(v)); }
    // The pixel coordinates in the bin and in the value direction.
    int BinPix(QPoint P) const { return Rotated ? P.y() : P.x(); }
    int ValPix(QPoint P) const { return Rotated ? P.x() : P.y(); }
    QPoint Pt(int Bin, int Val) const { return Rotated ? QPoint(Val, Bin) : QPoint(Bin, Val); }
    bool Used(int i) const { return D.Used().Flag(i); }
    float V(int i) const { return D.Values()[i]; }
    float Min(int i) const { return (*D.Min())[i]; }
    void MoveTo(QPoint P) { C.MoveTo(P.x(), P.y()); }
    void LineTo(QPoint P) { C.LineTo(P.x(), P.y()); }
    float AxisLo() const { return Rotated ? Axis.YUsLo : Axis.XUsLo; }
    float AxisHi() const { return Rotated ? Axis.YUsHi : Axis.XUsHi; }
};

TPlane::TPlane(int ADimensions)
    : FChain(std::make_unique<TPlaneData>(ADimensions)), FDimensions(std::max(0, ADimensions)) {}

TPlane::~TPlane() = default;

void TPlane::SetGraphType(TGraphType AGraphType) {
    FGraphType = AGraphType;
    if (AGraphType == gtMinMax)
        FChain = std::make_unique<TPlaneDataMinMax>(FDimensions);
    else
        FChain = std::make_unique<TPlaneData>(FDimensions);
    FDataValid = false;
}

void TPlane::SetDataSimple(const TSingleVector& AValues, const TBooleanVector& AUsed) {
    TSingleVector& V = FChain->Values();
    if (AValues.Dimensions() == FDimensions)
        V.CopyFrom(AValues);
    else
        V.Clear();
    if (AUsed.Dimensions() == FDimensions)
        FChain->Used().CopyFrom(AUsed);
    else
        FChain->Used().Fill();
    FindUsedBins();
}

void TPlane::SetDataMinMax(const TSingleVector& AMin, const TSingleVector& AMax,
                           const TBooleanVector& AUsed) {
    SetDataSimple(AMax, AUsed);
    if (TSingleVector* Min = FChain->Min()) {
        if (AMin.Dimensions() == FDimensions)
            Min->CopyFrom(AMin);
        else
            Min->Clear();
    }
}

void TPlane::FindUsedBins() {
    FUsBinLo = 1;
    FUsBinHi = FDimensions;
    FDataValid = false;
    int Lo = 0, Hi = 0;
    if (FChain->Used().GetMinMaxTrueIndices(Lo, Hi)) {
        FUsBinLo = Lo;
        FUsBinHi = Hi;
        FDataValid = true;
    }
    FUsedLo = FUsBinLo;
    FUsedHi = FUsBinHi;
}

void TPlane::Paint2D(TAxis2D& Axis) {
    TDiagram* Diagram = Axis.Diagram();
    if (!FChain || !FDataValid || !Diagram || !Diagram->TargetInfo() || !Diagram->Canvas() ||
        !Axis.Valid())
        return;
    const bool Screen = Diagram->TargetDisplay() == tdScreen;
    if (Screen ? !FVisible : !FPrintable)
        return;
    const int n = FChain->Dimensions();
    // Narrowed from the used bins every time, so that a view that was
    // narrowed once does not hide the rest of the data from the next one.
    int lo = std::max(FUsedLo, 1);
    int hi = std::min(FUsedHi, n);
    const QRect& R = Axis.Origin();
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Axis.DispToUser(R.left(), R.top(), x1, y1);
    Axis.DispToUser(R.left() + R.width() - 1, R.top() + R.height() - 1, x2, y2);
    const bool Rotated = Rotation != drNone;
    const double b1 = Rotated ? y1 : x1, b2 = Rotated ? y2 : x2;
    lo = std::max(lo, TruncToInt(std::max(double(lo), std::min(b1, b2))));
    hi = std::min(hi, RoundToInt(std::min(double(hi), std::max(b1, b2))));
    FUsBinLo = lo;
    FUsBinHi = hi;
    // A view beside the data shows nothing of this plane.
    if (lo > hi)
        return;
    TCanvas& C = *Diagram->Canvas();
    TPaint P{Axis, C, *FChain, lo, hi, Axis.GetUserToDispFunction(Rotation), Rotated};
    const TBarStyles Bar = FGraphStyle.BarStyle();
    if (Bar != TBarStyles::bsNone) {
        Diagram->SetPaintTool(*FGraphStyle.Line(), Bar != TBarStyles::bsBars);
        FPenWidth = C.Pen.Width;
        switch (Bar) {
        case TBarStyles::bsNone:
            break;
        case TBarStyles::bsLine:
            PaintLine(P);
            break;
        case TBarStyles::bsBars:
            PaintBars(P);
            break;
        case TBarStyles::bsStairs:
        case TBarStyles::bsStairsCumUp:
        case TBarStyles::bsStairsCumDown:
            MakePenGeometric(C, 0);
            if (Bar == TBarStyles::bsStairs)
                PaintStairs(P);
            else if (Bar == TBarStyles::bsStairsCumUp)
                PaintStairsCumUp(P);
            else
                PaintStairsCumDown(P);
            break;
        case TBarStyles::bsMinMaxLines:
            C.Brush.Color = C.Pen.Color;
            PaintMinMaxLines(P);
            break;
        case TBarStyles::bsMinMaxBars:
            C.Brush.Color = C.Pen.Color;
            MakePenGeometric(C, 0);
            PaintMinMaxBars(P);
            break;
        }
    }
    if (FGraphStyle.DotStyle() != TDotStyles::dsNone) {
        Diagram->SetPaintTool(*FGraphStyle.Symbol(), true);
        PaintSymbols(P);
    }
}

void TPlane::PaintLine(TPaint& P) {
    if (!P.D.Simple())
        return;
    P.MoveTo(P.map(P.lo, P.V(P.lo)));
    for (int i = P.lo + 1; i <= P.hi; ++i)
        if (P.Used(i))
            P.LineTo(P.map(i, P.V(i)));
}

void TPlane::PaintBars(TPaint& P) {
    if (!P.D.Simple())
        return;
    const float base = P.Axis.YUsLo < 0 ? 0.0f : P.Axis.YUsLo;
    const int64_t n = P.hi - P.lo;
    const int w = Saturate16(int64_t(P.plain(P.hi, base).x()) - P.plain(P.lo, base).x());
    const int64_t p = std::max(FPenWidth, 1);
    const int B = P.plain(P.lo, base).y();
    const QRect Out = P.Axis.Diagram()->OutRect();
    for (int i = P.lo; i <= P.hi; ++i) {
        if (!P.Used(i))
            continue;
        int V = P.plain(i, P.V(i)).y();
        if (w < 2 * p * n) {
            // Too narrow for outlines: a line in the fill colour.
            P.C.Pen.Color = P.C.Brush.Color;
            const int x = P.plain(i, base).x();
            P.C.MoveTo(x, V);
            P.C.LineTo(x, B + 1);
            continue;
        }
        if (V == B)
            --V; // a bar at the base stays one pixel high
        int Left = P.plain(i - 0.5, base).x(), Right = P.plain(i + 0.5, base).x();
        if (w < 4 * p * n)
            ++Right;
        else
            Left += int(p) - 1;
        // Right and bottom lie one past the bar, as the canvas draws them.
        const int Top = std::max(V, Out.top()), Bottom = std::min(B, Out.top() + Out.height());
        Left = std::max(Left, Out.left());
        Right = std::min(Right, Out.left() + Out.width());
        if (Top > Bottom || Left > Right)
            continue;
        P.C.Rectangle(Left, Top, Right, Bottom);
    }
}

void TPlane::PaintMinMaxBars(TPaint& P) {
    if (!P.D.MinMax())
        return;
    const int64_t n = P.hi - P.lo;
    const int w = Saturate16(int64_t(P.plain(P.hi, 0).x()) - P.plain(P.lo, 0).x());
    for (int i = P.lo; i <= P.hi; ++i) {
        if (!P.Used(i))
            continue;
        const QPoint A = P.plain(i - 0.5, P.V(i)), C = P.plain(i + 0.5, P.Min(i));
        if (w < 2 * n) {
            const int x = P.plain(i, 0).x();
            const int yMin = P.plain(i, P.Min(i)).y(), yMax = P.plain(i, P.V(i)).y();
            P.C.MoveTo(x, yMin);
            P.C.LineTo(x, yMax + (yMax < yMin ? -1 : 1));
        } else if (w < 4 * n) {
            P.C.Rectangle(A.x() - 1, A.y(), C.x(), C.y() + 1);
        } else {
            P.C.Rectangle(A.x() + FPenWidth, A.y(), C.x(), C.y() + 1);
        }
    }
}

void TPlane::PaintStairs(TPaint& P) {
    if (!P.D.Simple())
        return;
    float level = P.V(P.lo);
    const double L = P.lo - 0.5, H = P.hi + 0.5;
    switch (StairsEndLeft) {
    case scNone:
        P.MoveTo(P.map(L, level));
        break;
    case scVertical:
        P.MoveTo(P.map(L, 0));
        P.LineTo(P.map(L, level));
        break;
    case scHorizontal:
        P.MoveTo(P.map(P.AxisLo(), level));
        P.LineTo(P.map(L, level));
        break;
    case scBoth:
        P.MoveTo(P.map(P.AxisLo(), 0));
        P.LineTo(P.map(L, 0));
        P.LineTo(P.map(L, level));
        break;
    }
    for (int i = P.lo + 1; i <= P.hi; ++i) {
        if (P.V(i) == level)
            continue;
        P.LineTo(P.map(i - 0.5, level));
        P.LineTo(P.map(i - 0.5, P.V(i)));
        level = P.V(i);
    }
    P.LineTo(P.map(H, level));
    switch (StairsEndRight) {
    case scNone:
        break;
    case scVertical:
        P.LineTo(P.map(H, 0));
        break;
    case scHorizontal:
        P.LineTo(P.map(P.AxisHi(), level));
        break;
    case scBoth:
        P.LineTo(P.map(H, 0));
        P.LineTo(P.map(P.AxisHi(), 0));
        break;
    }
}

void TPlane::PaintStairsCumUp(TPaint& P) {
    if (!P.D.Simple())
        return;
    double sum = 0;
    for (int i = 1; i <= P.lo; ++i)
        sum += P.V(i);
    P.MoveTo(P.map(P.AxisLo(), 0));
    P.LineTo(P.map(P.lo - 0.5, 0));
    P.LineTo(P.map(P.lo - 0.5, sum));
    for (int i = P.lo + 1; i <= P.hi; ++i) {
        P.LineTo(P.map(i - 0.5, sum));
        sum += P.V(i);
        P.LineTo(P.map(i - 0.5, sum));
    }
    P.LineTo(P.map(P.hi + 0.5, sum));
    P.LineTo(P.map(P.AxisHi(), sum));
}

void TPlane::PaintStairsCumDown(TPaint& P) {
    if (!P.D.Simple())
        return;
    double sum = 0;
    for (int i = P.hi; i <= P.D.Dimensions(); ++i)
        sum += P.V(i);
    P.MoveTo(P.map(P.AxisHi(), 0));
    P.LineTo(P.map(P.hi + 0.5, 0));
    P.LineTo(P.map(P.hi + 0.5, sum));
    for (int i = P.hi - 1; i >= P.lo; --i) {
        P.LineTo(P.map(i + 0.5, sum));
        sum += P.V(i);
        P.LineTo(P.map(i + 0.5, sum));
    }
    P.LineTo(P.map(P.AxisLo(), sum));
}

void TPlane::PaintMinMaxLines(TPaint& P) {
    if (!P.D.MinMax())
        return;
    const int span =
        Saturate16(std::abs(int64_t(P.BinPix(P.map(P.hi, 0))) - P.BinPix(P.map(P.lo, 0))));
    if (P.hi - P.lo < span)
        PaintMinMaxBoxes(P);
    else
        PaintMinMaxDense(P);
}

// More than a pixel per bin: a filled box per bin from its minimum to its
// maximum, each joined to the one before.
void TPlane::PaintMinMaxBoxes(TPaint& P) {
    bool HavePrev = false;
    int PrevFar = 0, PrevLoVal = 0, PrevHiVal = 0, PrevMid = 0;
    for (int i = P.lo; i <= P.hi; ++i) {
        if (!P.Used(i))
            continue;
        const QPoint A = P.map(i - 0.5, P.Min(i)), B = P.map(i + 0.5, P.V(i));
        const int Near = P.BinPix(A), Far = P.BinPix(B);
        const int LoVal = std::min(P.ValPix(A), P.ValPix(B)),
                  HiVal = std::max(P.ValPix(A), P.ValPix(B));
        QRect Box(QPoint(std::min(A.x(), B.x()), std::min(A.y(), B.y())),
                  QPoint(std::max(A.x(), B.x()), std::max(A.y(), B.y())));
        int Right = Box.right(), Bottom = Box.bottom();
        if (!P.Rotated) {
            ++Right;
            ++Bottom;
        }
        P.C.Rectangle(Box.left(), Box.top(), Right, Bottom);
        const int Mid = (LoVal + HiVal) / 2;
        if (HavePrev) {
            if (Mid < PrevMid) {
                P.MoveTo(P.Pt(PrevFar, PrevLoVal));
                P.LineTo(P.Pt(Near, HiVal));
            } else if (Mid > PrevMid) {
                P.MoveTo(P.Pt(PrevFar, PrevHiVal));
                P.LineTo(P.Pt(Near, LoVal));
            } else {
                P.MoveTo(P.Pt(PrevFar, PrevMid));
                P.LineTo(P.Pt(Near, Mid));
            }
        }
        HavePrev = true;
        PrevFar = Far;
        PrevLoVal = LoVal;
        PrevHiVal = HiVal;
        PrevMid = Mid;
    }
}

// A bin or less per pixel: one polyline of vertical strokes from each bin's
// maximum to its minimum, ordered so that the joins stay short.
void TPlane::PaintMinMaxDense(TPaint& P) {
    bool First = true;
    int h = 32000, m = -32000;
    for (int i = P.lo; i <= P.hi; ++i) {
        if (!P.Used(i))
            continue;
        const QPoint A = P.map(i, P.Min(i));
        const int x = P.BinPix(A), f = P.ValPix(A), g = P.ValPix(P.map(i, P.V(i)));
        if (First) {
            P.MoveTo(P.Pt(x, g));
            First = false;
        }
        if (f == g) {
            P.LineTo(P.Pt(x, f));
        } else if (f < h || g < h) {
            if (m >= f && m >= g) {
                P.LineTo(P.Pt(x, f));
                P.LineTo(P.Pt(x, g));
            } else if ((h < f && g < m) || (f < h && m < g)) {
                P.LineTo(P.Pt(x, g));
                P.LineTo(P.Pt(x, f));
            } else {
                P.LineTo(P.Pt(x, f));
                P.LineTo(P.Pt(x, g));
                P.LineTo(P.Pt(x, (f + g) / 2));
            }
        } else {
            P.LineTo(P.Pt(x, g));
            P.LineTo(P.Pt(x, f));
        }
        h = f;
        m = g;
    }
}

void TPlane::PaintSymbols(TPaint& P) {
    FDrawStyle.SetGraphStyle(FGraphStyle);
    FDrawStyle.SetTargetInfo(P.Axis.TargetInfo());
    const auto Value = [&](int i) {
        return P.D.MinMax() ? (double(P.Min(i)) + P.V(i)) / 2 : double(P.V(i));
    };
    const int Sections = FGraphStyle.Sections();
    if (Sections <= 0) {
        if (P.D.Simple())
            for (int i = P.lo; i <= P.hi; ++i)
                if (P.Used(i))
                    FDrawStyle.DrawDot(P.plain(i, P.V(i)));
    } else {
        const double step = double(P.hi - P.lo) / (Sections + 1);
        for (int d = -1; d <= Sections; ++d) {
            const int i = RoundToInt((d + FGraphStyle.SecScale()) * step) + P.lo;
            if (P.lo < i && i < P.hi && P.Used(i))
                FDrawStyle.DrawDot(P.plain(i, Value(i)));
        }
    }
    FDrawStyle.SetTargetInfo(nullptr);
}

} // namespace korvex
