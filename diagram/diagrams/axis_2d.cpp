#include "diagram/diagrams/axis_2d.h"

#include "diagram/controls/target_info.h"
#include "diagram/diagrams/diagram.h"
#include "lib/ui/parts/widgets/hdc_tools.h"
#include "platform/canvas/canvas.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace korvex {

namespace {

// The rectangles keep Windows edges: Right and Bottom lie one past the last
// pixel, as the drawing rules below count them.
int Right(const QRect& R) {
    return R.left() + R.width();
}
int Bottom(const QRect& R) {
    return R.top() + R.height();
}

int RoundPixel(float X) {
    const double R = std::nearbyint(static_cast<double>(X));
    if (std::isnan(R))
        return 0;
    return static_cast<int>(std::clamp(R, -2147483647.0, 2147483647.0));
}

void Line(TCanvas& C, int X1, int Y1, int X2, int Y2) {
    C.MoveTo(X1, Y1);
    C.LineTo(X2, Y2);
}

} // namespace

TAxis2D::TAxis2D(TDiagram* ADiagram) : FDiagram(ADiagram) {}

TAxis2D::~TAxis2D() = default;

void TAxis2D::Assign(const TAxis2D* Source, bool AssignDiagram) {
    if (!Source)
        return;
    FAxisOrigin = Source->FAxisOrigin;
    FDrawOrigin = Source->FDrawOrigin;
    FTickLength = Source->FTickLength;
    FAxisFrame = Source->FAxisFrame;
    if (AssignDiagram)
        FDiagram = Source->FDiagram;
    FTextWidthLo = Source->FTextWidthLo;
    FTextWidthHi = Source->FTextWidthHi;
    XUsLo = Source->XUsLo;
    YUsLo = Source->YUsLo;
    ZUsLo = Source->ZUsLo;
    XUsHi = Source->XUsHi;
    YUsHi = Source->YUsHi;
    ZUsHi = Source->ZUsHi;
    XScale = Source->XScale;
    YScale = Source->YScale;
    ZScale = Source->ZScale;
    XInvert = Source->XInvert;
    YInvert = Source->YInvert;
    FIsoTropic = Source->FIsoTropic;
    AxOptionsXLo = Source->AxOptionsXLo;
    AxOptionsXHi = Source->AxOptionsXHi;
    AxOptionsYLo = Source->AxOptionsYLo;
    AxOptionsYHi = Source->AxOptionsYHi;
    XLabelFormat = Source->XLabelFormat;
    YLabelFormat = Source->YLabelFormat;
}

bool TAxis2D::Valid() const {
    return FScalingValid && FScaler && FYScaler;
}

TTargetInfo* TAxis2D::TargetInfo() const {
    return FDiagram ? FDiagram->TargetInfo() : nullptr;
}

TCanvas& TAxis2D::Canvas() const {
    return *FDiagram->Canvas();
}

void TAxis2D::ValidateRanges() {
    constexpr float MinWidth = 1e-7f;
    ValidateUserRange(XUsLo, XUsHi, XScale, MinWidth);
    ValidateUserRange(YUsLo, YUsHi, YScale, MinWidth);
    ValidateUserRange(ZUsLo, ZUsHi, ZScale, MinWidth);
}

void TAxis2D::SetOrigin(const QRect& AOrigin) {
    FAxisOrigin = AOrigin;
    FDrawOrigin = AOrigin.adjusted(FAxisFrame, FAxisFrame, -FAxisFrame, -FAxisFrame);
}

void TAxis2D::SetAxisFrame(int AAxisFrame) {
    FAxisFrame = AAxisFrame;
    SetOrigin(FAxisOrigin);
}

void TAxis2D::SetClipping() {
    Canvas().SetClipRect(QRect(FDrawOrigin.left(), FDrawOrigin.top(), FDrawOrigin.width() + 1,
                               FDrawOrigin.height() + 1));
}

void TAxis2D::RealizeWorld() {
    FScaler.reset();
    FYScaler.reset();
    ValidateRanges();
    FScaler = TScaler::CreateScaler(XScale, axXAxis);
    FYScaler = TScaler::CreateScaler(YScale, axYAxis);
    FScaler->OnScalePosition = [this](TScaler& S, TAxis, float V, QPoint& Lo, QPoint& Hi) {
        const int X = RoundPixel(S.UserToDisp(V));
        Lo = QPoint(X, Bottom(FAxisOrigin) - 1);
        Hi = QPoint(X, FAxisOrigin.top());
    };
    FYScaler->OnScalePosition = [this](TScaler& S, TAxis, float V, QPoint& Lo, QPoint& Hi) {
        const int Y = RoundPixel(S.UserToDisp(V));
        Lo = QPoint(FAxisOrigin.left(), Y);
        Hi = QPoint(Right(FAxisOrigin) - 1, Y);
    };

    float XLo = XUsLo, XHi = XUsHi, YLo = YUsLo, YHi = YUsHi;
    if (XScale != scLin || YScale != scLin)
        FIsoTropic = false;
    if (FIsoTropic) {
        const int H = FDrawOrigin.height() - 1;
        double r = H == 0 ? 1.0 : double(FDrawOrigin.width() - 1) / H;
        if (r == 0)
            r = 1;
        const double wx = double(XHi) - XLo, wy = (double(YHi) - YLo) * r;
        if (wx <= wy) {
            const double C = (double(XLo) + XHi) / 2;
            XLo = static_cast<float>(C - wy / 2);
            XHi = static_cast<float>(C + wy / 2);
        } else {
            const double C = (double(YLo) + YHi) / 2;
            YLo = static_cast<float>(C - wx / r / 2);
            YHi = static_cast<float>(C + wx / r / 2);
        }
    }
    FScaler->SetScaling(XLo, XHi, FDrawOrigin.left(), Right(FDrawOrigin) - 1, XInvert);
    FYScaler->SetScaling(YLo, YHi, FDrawOrigin.top(), Bottom(FDrawOrigin) - 1, YInvert);
    FScaler->LoAxOptions = AxOptionsXLo;
    FScaler->HiAxOptions = AxOptionsXHi;
    FScaler->LabelFormat = XLabelFormat;
    FYScaler->LoAxOptions = AxOptionsYLo;
    FYScaler->HiAxOptions = AxOptionsYHi;
    FYScaler->LabelFormat = YLabelFormat;
    FScalingValid = true;
}

void TAxis2D::DrawAxis() {
    if (!FScaler || !FYScaler)
        return;
    TCanvas& C = Canvas();
    FTextWidthLo = 0;
    FTextWidthHi = 0;
    FScaler->PrepareTicksAndLabels(&C, 17);
    FYScaler->PrepareTicksAndLabels(&C, 17);
    FScaler->AxisLabels().TickOrLo = axtVerTickBottomText;
    FScaler->AxisLabels().TickOrHi = axtVerTickTopText;
    FYScaler->AxisLabels().TickOrLo = axtHorTickLeftText;
    FYScaler->AxisLabels().TickOrHi = axtHorTickRightText;

    const QRect& A = FAxisOrigin;
    const auto AxisPen = [&] {
        C.Pen.Style = TPenStyle::psSolid;
        C.Pen.Color = FDiagram->colAxisTicks();
        C.Pen.Width = FDiagram->PenWidth300(3);
    };
    AxisPen();
    if (AxOptionsXLo & axoAxis)
        Line(C, A.left(), Bottom(A) - 1, Right(A), Bottom(A) - 1);
    if (AxOptionsXHi & axoAxis)
        Line(C, A.left(), A.top(), Right(A), A.top());
    DrawXTicks();
    DrawXLabels();
    AxisPen();
    if (AxOptionsYLo & axoAxis)
        Line(C, A.left(), Bottom(A) - 1, A.left(), A.top() - 1);
    if (AxOptionsYHi & axoAxis)
        Line(C, Right(A) - 1, Bottom(A) - 1, Right(A) - 1, A.top() - 1);
    DrawYTicks();
    DrawYLabels();
}

void TAxis2D::DrawXTicks() {
    if (FScaler)
        DrawTicks(*FScaler, true);
}

void TAxis2D::DrawYTicks() {
    if (FYScaler)
        DrawTicks(*FYScaler, false);
}

void TAxis2D::DrawTicks(TScaler& Scaler, bool IsX) {
    const TAxisOption Lo = IsX ? AxOptionsXLo : AxOptionsYLo;
    const TAxisOption Hi = IsX ? AxOptionsXHi : AxOptionsYHi;
    if (!((Lo | Hi) & axoTicks))
        return;
    const bool LabelsShown = (Lo | Hi) & axoLabels;
    TCanvas& C = Canvas();
    SetGeometricPen(C, FDiagram->PenWidth300(2), FDiagram->colAxisTicks());
    const int m = FTickLength * 2 / 3;
    const QRect& A = FAxisOrigin;
    float Pos;
    bool CanSkip;
    for (int i = 0; Scaler.GetTickPos(i, Pos, CanSkip); ++i) {
        if (CanSkip && LabelsShown)
            continue;
        const int p = RoundPixel(Scaler.UserToDisp(Pos));
        if (IsX) {
            if (Lo & axoTicks)
                Line(C, p, Bottom(A) + m - 1, p, Bottom(A) - 1);
            if (Hi & axoTicks)
                Line(C, p, A.top() - m, p, A.top());
        } else {
            if (Lo & axoTicks)
                Line(C, A.left() - m, p, A.left(), p);
            if (Hi & axoTicks)
                Line(C, Right(A) + m - 1, p, Right(A) - 1, p);
        }
    }
}

void TAxis2D::DrawXLabels() {
    if (FScaler)
        DrawLabels(*FScaler, true);
}

void TAxis2D::DrawYLabels() {
    if (FYScaler)
        DrawLabels(*FYScaler, false);
}

void TAxis2D::DrawLabels(TScaler& Scaler, bool IsX) {
    const TAxisOption Lo = IsX ? AxOptionsXLo : AxOptionsYLo;
    const TAxisOption Hi = IsX ? AxOptionsXHi : AxOptionsYHi;
    TCanvas& C = Canvas();
    C.SetBkMode(TBkMode::bkTransparent);
    C.FontColor = FDiagram->colAxisText();
    if (!((Lo | Hi) & axoLabels) && !(Lo & axoDotLines))
        return;
    const QRect& D = FDrawOrigin;
    const TAxisLabels& Labels = Scaler.AxisLabels();
    for (int i = 1; i <= Labels.Count(); ++i) {
        const TAxisLabel& L = Labels.Labels(i);
        if ((Lo & axoDotLines) && L.ShowDots()) {
            const QPoint P = L.DispLo(), Q = L.DispHi();
            const bool Inside = IsX ? D.left() + 1 < P.x() && P.x() < Right(D) - 1
                                    : D.top() + 1 < P.y() && P.y() < Bottom(D) - 1;
            if (Inside) {
                SetGeometricPen(C, FDiagram->PenWidth300(1), FDiagram->colDotLine());
                if (IsX)
                    Line(C, Q.x(), Q.y(), P.x(), P.y() - 1);
                else
                    Line(C, P.x(), P.y(), Q.x() - 1, Q.y());
            }
        }
        if (Lo & axoLabels) {
            DrawOneLabel(C, Scaler, L, true, Hi & axoTicks);
            if (!IsX)
                FTextWidthLo = std::max(FTextWidthLo, C.TextWidth(L.Text()));
        }
        if (Hi & axoLabels) {
            DrawOneLabel(C, Scaler, L, false, Lo & axoTicks);
            if (!IsX)
                FTextWidthHi = std::max(FTextWidthHi, C.TextWidth(L.Text()));
        }
    }
}

void TAxis2D::DrawOneLabel(TCanvas& Canvas, TScaler& Scaler, const TAxisLabel& AxisLabel, bool IsLo,
                           bool CompTicks) {
    Canvas.SetTextAlign(0); // left, top
    SetGeometricPen(Canvas, FDiagram->PenWidth300(3), FDiagram->colAxisTicks());
    const QPoint Own = IsLo ? AxisLabel.DispLo() : AxisLabel.DispHi();
    const QPoint Other = IsLo ? AxisLabel.DispHi() : AxisLabel.DispLo();
    const int b = Own.x(), c = Own.y(), d = Other.x(), e = Other.y();
    const int t = FTickLength;
    const int W = AxisLabel.Width();
    const int H = std::abs(Canvas.Font().pixelSize());
    const TAxisLabels& Labels = Scaler.AxisLabels();
    QPoint Text;
    switch (IsLo ? Labels.TickOrLo : Labels.TickOrHi) {
    case axtVerTickBottomText:
        Line(Canvas, b, c + t, b, c);
        if (CompTicks)
            Line(Canvas, d, e - t, d, e);
        Text = QPoint(b + 1 - W / 2, c + t);
        break;
    case axtVerTickTopText:
        Line(Canvas, b, c - t, b, c);
        if (CompTicks)
            Line(Canvas, d, e + t, d, e);
        Text = QPoint(b + 1 - W / 2, c - H - RoundPixel(t * 1.3f));
        break;
    case axtHorTickLeftText:
        Line(Canvas, b - t, c, b, c);
        if (CompTicks)
            Line(Canvas, d + t, e, d, e);
        Text = QPoint(b - RoundPixel(t * 1.25f) - W, c - H / 2 - 1);
        break;
    case axtHorTickRightText:
        Line(Canvas, b + t, c, b, c);
        if (CompTicks)
            Line(Canvas, d - t, e, d, e);
        Text = QPoint(b + RoundPixel(t * 1.75f), c - H / 2 - 1);
        break;
    }
    if (AxisLabel.Format() == lfExp10) {
        const QString S = AxisLabel.Text();
        // By value: a picture's recording draws it later (recorded_bitmap.h).
        Canvas.PaintWith(QStringLiteral("PowerOfTen"),
                         [Text, S](QPainter& P) { DrawPowerOfTen(P, Text.x(), Text.y(), S); });
    } else {
        Canvas.TextOut(Text.x(), Text.y(), AxisLabel.Text());
    }
}

void TAxis2D::UserToDisp(float XUser, float YUser, QPoint& Disp) const {
    if (!FScaler || !FYScaler) {
        Disp = QPoint();
        return;
    }
    Disp = QPoint(RoundPixel(FScaler->UserToDisp(XUser)), RoundPixel(FYScaler->UserToDisp(YUser)));
}

QPoint TAxis2D::UserToDisp(float XUser, float YUser) const {
    QPoint P;
    UserToDisp(XUser, YUser, P);
    return P;
}

void TAxis2D::UserToDispInv(float XUser, float YUser, QPoint& Disp) const {
    if (!FScaler || !FYScaler) {
        Disp = QPoint();
        return;
    }
    Disp = QPoint(RoundPixel(FScaler->UserToDisp(YUser)), RoundPixel(FYScaler->UserToDisp(XUser)));
}

TUserToDispFunction TAxis2D::GetUserToDispFunction(TDiagRotation ARotation) const {
    if (ARotation == drNone)
        return [this](float X, float Y, QPoint& D) { UserToDisp(X, Y, D); };
    return [this](float X, float Y, QPoint& D) { UserToDispInv(X, Y, D); };
}

void TAxis2D::UserToDispArray(const std::vector<TUserPoint>& User,
                              std::vector<QPoint>& Disp) const {
    for (std::size_t i = 0; i < User.size() && i < Disp.size(); ++i)
        UserToDisp(User[i].X, User[i].Y, Disp[i]);
}

void TAxis2D::DispToUser(int XDisp, int YDisp, float& XUser, float& YUser) const {
    if (!FScaler || !FYScaler)
        return;
    XUser = FScaler->DispToUser(static_cast<float>(XDisp));
    YUser = FYScaler->DispToUser(static_cast<float>(YDisp));
}

bool TAxis2D::IsDispPointInOrigin(const QPoint& Point) const {
    return FDrawOrigin.contains(Point);
}

void TAxis2D::SetUserUnitsX(float LoValue, float HiValue, float Border) {
    ExtendUserRange(LoValue, HiValue, XScale == scLog, Border);
    XUsLo = LoValue;
    XUsHi = HiValue;
    FScalingValid = false;
}

void TAxis2D::SetUserUnitsY(float LoValue, float HiValue, float Border) {
    ExtendUserRange(LoValue, HiValue, YScale == scLog, Border);
    YUsLo = LoValue;
    YUsHi = HiValue;
    FScalingValid = false;
}

} // namespace korvex
