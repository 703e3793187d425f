#include "diagram/controls/target_info.h"

#include "diagram/controls/graph_defaults.h"

#include <QGuiApplication>
#include <QPrinter>
#include <QScreen>

#include <cmath>

namespace korvex {

int ScreenPixelsPerInch() {
    // A program without a GUI application (a tool, a test of the data layers) has
    // no screen: it takes the usual 96.
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    return screen ? int(std::nearbyint(screen->logicalDotsPerInch())) : 96;
}

TTargetInfo::TTargetInfo(TTargetDisplay ATargetDisplay, TCanvas* ACanvas, int APixelsPerInch)
    : FTargetDisplay(ATargetDisplay), FCanvas(ACanvas) {
    switch (ATargetDisplay) {
    case tdPrinter:
    case tdPreview:
        FPixelsPerInch = APixelsPerInch;
        break;
    case tdBitmap:
        FPixelsPerInch = APixelsPerInch;
        // The picture export sets the colour depth it writes.
        FIsMonochrome = true;
        break;
    case tdScreen:
        FPixelsPerInch = ScreenPixelsPerInch();
        FBkgndColor = GraphDefaults.BkgndColor;
        break;
    }
    if (FPixelsPerInch <= 0)
        FPixelsPerInch = 96;
}

TTargetInfo TTargetInfo::ForPrinter(TCanvas* ACanvas, const QPrinter& APrinter) {
    TTargetInfo info(tdPrinter, ACanvas, APrinter.resolution());
    info.FIsMonochrome = APrinter.colorMode() == QPrinter::GrayScale;
    return info;
}

void TTargetInfo::SetCanvas(TCanvas* ACanvas) {
    if (ACanvas == FCanvas)
        return;
    FCanvas = ACanvas;
    FTextHeight = 0;
    // The new canvas has not seen the font yet.
    FFont.reset();
}

void TTargetInfo::AdaptFont(const QFont& AFont) {
    if (!FCanvas || (FFont && *FFont == AFont))
        return;
    FFont = AFont;
    double points = AFont.pointSizeF();
    if (points <= 0)
        points = AFont.pixelSize() * 72.0 / 96.0;
    QFont font = AFont;
    if (FTargetDisplay != tdScreen &&
        font.family().compare(QLatin1String("courier"), Qt::CaseInsensitive) == 0)
        font.setFamily(QStringLiteral("Courier New"));
    font.setPixelSize(std::max(1, FontPixels(points, FPixelsPerInch)));
    FCanvas->SetFont(font);
    FTextMetrics = FCanvas->TextMetrics();
    FTextHeight = FTextMetrics.tmHeight;
    FTextWidth = FTextMetrics.tmAveCharWidth;
}

int TTargetInfo::MMtoPix(float Value) const {
    return int(std::nearbyint(FPixelsPerInch * double(Value) / 25.4));
}

int TTargetInfo::PenWidth300(int Inch1_300) const {
    return std::max(1, int(std::nearbyint(double(Inch1_300) * FPixelsPerInch / 300.0)));
}

void TTargetInfo::SetWindowViewPort(int AWindowX, int AWindowY, int AViewportX, int AViewPortY) {
    FWindowX = AWindowX;
    FWindowY = AWindowY;
    FViewportX = AViewportX;
    FViewportY = AViewPortY;
    FUseViewport = true;
    AdaptViewport();
}

void TTargetInfo::AdaptViewport() {
    if (FUseViewport && FCanvas)
        FCanvas->SetIsotropicMapping(FWindowX, FWindowY, FViewportX, FViewportY);
}

void TTargetInfo::Paint3DRect(TBorderStyle ABorderStyle, const QRect& ARect) {
    if (!FCanvas || ABorderStyle == TBorderStyle::bsNone ||
        (ABorderStyle == TBorderStyle::bsPrintOnly && FTargetDisplay == tdScreen))
        return;
    TCanvas& c = *FCanvas;
    const int w = PenWidth300(2);
    const int h = w / 2;
    TColor first = clBlack;
    TColor second = clBlack;
    if (FTargetDisplay == tdScreen && ABorderStyle == TBorderStyle::bsRaised) {
        first = clBtnHighlight;
        second = clBtnShadow;
    } else if (FTargetDisplay == tdScreen && ABorderStyle == TBorderStyle::bsLowered) {
        first = clBtnShadow;
        second = clBtnHighlight;
    }
    const int left = ARect.left() + h;
    const int top = ARect.top() + h;
    const int right = ARect.right() + 1 - h - 1;
    const int bottom = ARect.bottom() + 1 - h - 1;
    c.Pen = TPen{first, w};
    MakePenGeometric(c, 0);
    c.MoveTo(left, bottom);
    c.LineTo(left, top);
    c.LineTo(right, top);
    c.Pen.Color = second;
    c.LineTo(right, bottom);
    c.LineTo(left, bottom);
}

void TTargetInfo::PaintRect(TColor AColor, const QRect& ARect) {
    if (!FCanvas)
        return;
    FCanvas->Pen = TPen{AColor, PenWidth300(2)};
    FCanvas->Brush.Style = TBrushStyle::bsClear;
    FCanvas->Rectangle(ARect);
}

void TTargetInfo::PaintDiagFrame(const QRect& R) {
    if (!FCanvas)
        return;
    TCanvas& c = *FCanvas;
    for (int pass = 0; pass < 2; ++pass) {
        const int left = R.left() + pass;
        const int top = R.top() + pass;
        const int right = R.right() - pass; // Right - 1 of the exclusive edge
        const int bottom = R.bottom() - pass;
        c.Pen = TPen{clBtnShadow, 1};
        c.MoveTo(left, bottom);
        c.LineTo(left, top);
        c.LineTo(right, top);
        c.Pen.Color = pass == 0 ? clBtnHighlight : clBtnFace;
        c.LineTo(right, bottom);
        c.LineTo(left, bottom);
    }
}

void ApplyPaintTool(TTargetInfo& ATargetInfo, TColor AColBkgnd, const TPaintTool& APaintTool,
                    bool PenOnly) {
    TCanvas* canvas = ATargetInfo.Canvas();
    if (!canvas)
        return;
    const TPBColor& colors = APaintTool.Color[ATargetInfo.BkgndColor()];
    TColor p = PenOnly ? colors.ColPen : colors.ColFrame;
    TColor f = colors.ColFill;
    if (APaintTool.PenBackground) {
        p = AColBkgnd;
    } else if (ATargetInfo.IsMonochrome()) {
        p = clBlack;
        f = ColorToGray(f);
    } else if (ATargetInfo.BkgndColor() == bcWhite &&
               (p == clGray || p == clSilver || p == clWhite)) {
        // Light lines vanish on white paper.
        p = clBlack;
        f = clBlack;
    }
    canvas->Pen = TPen{p, ATargetInfo.PenWidth300(APaintTool.PenWidth), APaintTool.PenStyle};
    if (APaintTool.PenStyle != TPenStyle::psSolid)
        canvas->Pen.Width = 1;
    canvas->Brush = TBrush{APaintTool.BrushBkgnd ? AColBkgnd : f, APaintTool.BrushStyle};
}

void SetGeometricPen(TCanvas& ACanvas, int AWidth, TColor AColor) {
    if (AWidth < 2) {
        ACanvas.Pen = TPen{AColor, AWidth};
        return;
    }
    ACanvas.Pen =
        TPen{AColor, AWidth, TPenStyle::psSolid, true, TPenEndCap::pecFlat, TPenJoin::pjMiter};
}

void MakePenGeometric(TCanvas& ACanvas, int AEnds) {
    ACanvas.Pen.Style = TPenStyle::psSolid;
    ACanvas.Pen.Geometric = true;
    ACanvas.Pen.EndCap = AEnds == 0 ? TPenEndCap::pecSquare : TPenEndCap::pecFlat;
    ACanvas.Pen.Join = TPenJoin::pjMiter;
}

} // namespace korvex
