#include "diagram/controls/basic_control.h"

#include "diagram/controls/graph_defaults.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

namespace korvex {

namespace {

// Off-screen images are painted by QPainter, which draws on these formats.
QImage::Format ImageFormat(TPixelFormat Format) {
    switch (Format) {
    case pf15bit:
        return QImage::Format_RGB555;
    case pf16bit:
        return QImage::Format_RGB16;
    case pf24bit:
        return QImage::Format_RGB888;
    default:
        return QImage::Format_RGB32;
    }
}

// Sets a flag for the lifetime of the guard.
class TFlagGuard {
public:
    explicit TFlagGuard(bool& Flag) : FFlag(Flag) { FFlag = true; }
    ~TFlagGuard() { FFlag = false; }
    TFlagGuard(const TFlagGuard&) = delete;
    TFlagGuard& operator=(const TFlagGuard&) = delete;

private:
    bool& FFlag;
};

} // namespace

TBasicControl::TBasicControl(QWidget* AOwner) : QWidget(AOwner) {
    InitControlFonts();
    FControlInfo = std::make_unique<TTargetInfo>(tdScreen, &FControlCanvas, 0);
    FBkgndColor = GraphDefaults.BkgndColor;
    FControlInfo->SetBkgndColor(FBkgndColor);
    resize(500, 10);
    SelectScreenTarget();
    FModified = true;
    setEnabled(false);
    QFont f(ControlFontName);
    f.setPointSize(ControlFontSize);
    setFont(f);
}

TBasicControl::~TBasicControl() = default;

TColor TBasicControl::Color() const {
    return FromQColor(palette().color(backgroundRole()));
}

void TBasicControl::SetModified(bool Value) {
    FModified = Value;
    if (Value && FPainting && !FPrinting)
        FModifiedWhilePainting = true;
}

void TBasicControl::ModifyAndInvalidate() {
    SetModified(true);
    update();
}

void TBasicControl::SetOffScreen(bool Value) {
    if (Value == FOffScreen)
        return;
    if (Value) {
        FOffScreen = true;
    } else {
        FreeOffscreen();
        FDoubleMap = false;
    }
    SetModified(true);
}

void TBasicControl::SetDoubleMap(bool Value) {
    if (Value == FDoubleMap)
        return;
    // Make the images again with or without the second one.
    const bool offScreen = FOffScreen;
    SetOffScreen(false);
    FDoubleMap = Value;
    SetOffScreen(offScreen);
}

void TBasicControl::SetBorderStyle(TBorderStyle Value) {
    if (Value == FBorderStyle)
        return;
    FBorderStyle = Value;
    ModifyAndInvalidate();
}

void TBasicControl::SetEraseBkgnd(bool Value) {
    FEraseBkgnd = Value;
    setAutoFillBackground(FEraseBkgnd || FEraseOnce);
}

void TBasicControl::SetEraseOnce(bool Value) {
    FEraseOnce = Value;
    setAutoFillBackground(FEraseBkgnd || FEraseOnce);
}

void TBasicControl::SetParentBackground(bool Value) {
    FParentBackground = Value;
    if (Value && !FPaintBkgnd)
        SetEraseBkgnd(true);
}

void TBasicControl::SetAutoSize(bool Value) {
    if (Value == FAutoSize)
        return;
    FAutoSize = Value;
    SetModified(true);
    int w = width();
    int h = height();
    if (FAutoSize && CanAutoSize(w, h))
        resize(w, h);
}

void TBasicControl::SetAlign(TAlign Value) {
    if (Value == FAlign)
        return;
    FAlign = Value;
    RequestParentRealign();
}

void TBasicControl::RequestParentRealign() {
    if (parentWidget())
        QCoreApplication::postEvent(parentWidget(), new QEvent(QEvent::LayoutRequest));
}

void TBasicControl::SetBkgndColor(TBkgndColorType Value) {
    FBkgndColor = Value;
    FControlInfo->SetBkgndColor(Value);
}

int TBasicControl::PenWidth300(int Inch1_300) const {
    return FTargetInfo->PenWidth300(Inch1_300);
}

void TBasicControl::Paint3DRect(TBorderStyle ABorderStyle, const QRect& ARect) {
    FTargetInfo->Paint3DRect(ABorderStyle, ARect);
}

void TBasicControl::PaintRect(TColor AColor, const QRect& ARect) {
    FTargetInfo->PaintRect(AColor, ARect);
}

void TBasicControl::SetPaintTool(const TPaintTool& APaintTool, bool PenOnly) {
    ApplyPaintTool(*FTargetInfo, FcolWorkSpace, APaintTool, PenOnly);
}

void TBasicControl::RotatedTextOut(int X, int Y, const QString& Text, double Angle) {
    if (Canvas())
        // By value: a picture's recording draws it later (recorded_bitmap.h).
        Canvas()->PaintWith(
            QStringLiteral("TextOutRotated"),
            [X, Y, Text, Angle](QPainter& Painter) { TextOutRotated(Painter, X, Y, Text, Angle); });
}

void TBasicControl::CenterTextOut(const QString& AText) {
    TCanvas* canvas = Canvas();
    if (!canvas)
        return;
    QFont notice(ControlFontName);
    notice.setPointSize(12);
    notice.setBold(true);
    notice.setItalic(true);
    notice.setUnderline(true);
    FTargetInfo->AdaptFont(notice);
    canvas->FontColor = clRed;
    canvas->SetBkMode(TBkMode::bkTransparent);
    const QSize extent = canvas->TextExtent(AText);
    const QRect r = OutRect();
    canvas->TextOut(r.left() + (r.width() - extent.width()) / 2,
                    r.top() + (r.height() - extent.height()) / 2, AText);
    AdaptFont(font());
}

void TBasicControl::CheckSetFocus() {
    const QWidget* active = QApplication::focusWidget();
    if (hasFocus() || focusPolicy() == Qt::NoFocus || !isEnabled() || !isVisible() ||
        (active && isAncestorOf(active)))
        return;
    setFocus(Qt::MouseFocusReason);
}

int TBasicControl::TextHeight() {
    if (FTargetInfo->TextHeight() == 0)
        AdaptFont(font());
    return FTargetInfo->TextMetrics().tmHeight + FTargetInfo->TextMetrics().tmDescent;
}

int TBasicControl::TextHeightList() {
    if (FTargetInfo->TextHeight() == 0)
        AdaptFont(font());
    return FTargetInfo->TextMetrics().tmHeight;
}

int TBasicControl::TextWidth() {
    if (FTargetInfo->TextHeight() == 0)
        AdaptFont(font());
    return FTargetInfo->TextWidth();
}

bool TBasicControl::GetAlignExtents(QSize& ASize) {
    ASize = OutRect().size();
    return Visible() && FAutoSize &&
           (testAttribute(Qt::WA_WState_Created) || TargetDisplay() != tdScreen);
}

bool TBasicControl::CanAutoSize(int& NewWidth, int& NewHeight) {
    if (TargetDisplay() != tdScreen)
        return false;
    if (FAutoSize) {
        FTargetInfo->SetOutRect(QRect(0, 0, NewWidth, NewHeight));
        // Outside a paint event the control canvas measures without drawing.
        AdaptFont(font());
        QSize size;
        if (GetAlignExtents(size)) {
            NewWidth = size.width();
            NewHeight = size.height();
        }
    }
    return true;
}

void TBasicControl::AdjustClientRect(QRect& Rect) {
    if (FBorderStyle == TBorderStyle::bsNone ||
        (FBorderStyle == TBorderStyle::bsPrintOnly && TargetDisplay() == tdScreen))
        return;
    const int w = PenWidth300(2);
    Rect.adjust(w, w, -w, -w);
}

void TBasicControl::UpdateOutRect() {
    const QRect r(0, 0, width(), height());
    if (r != FControlInfo->OutRect()) {
        FControlInfo->SetOutRect(r);
        SetModified(true);
    }
}

void TBasicControl::SelectScreenTarget() {
    UpdateOutRect();
    FTargetInfo = FControlInfo.get();
    FControlInfo->ClearFont();
    FControlInfo->SetCanvas(FOffScreen && FBitmapValid ? static_cast<TCanvas*>(FBitmap.get())
                                                       : &FControlCanvas);
}

void TBasicControl::PrepareOffscreen() {
    UpdateOutRect();
    const QRect r = FControlInfo->OutRect();
    if (FBitmapValid && FBitmap->Image().size() == r.size())
        return;
    if (!FBitmap)
        FBitmap = std::make_unique<TImageCanvas>();
    FBitmap->SetSize(r.width(), r.height(), ImageFormat(GetOffscreenPixelFormat()));
    FBitmapValid = !FBitmap->Image().isNull();
    if (FBitmapValid) {
        FBitmap->Image().fill(ToQColor(Color()));
        if (FDoubleMap) {
            if (!FBitmap2)
                FBitmap2 = std::make_unique<TImageCanvas>();
            FBitmap2->Image() = FBitmap->Image().copy();
            FBitmapValid = !FBitmap2->Image().isNull();
        }
    }
    SetModified(true);
    if (!FBitmapValid) {
        // No memory for the image: paint directly from now on.
        FreeOffscreen();
    }
}

void TBasicControl::FreeOffscreen() {
    if (FControlInfo->Canvas() != &FControlCanvas)
        FControlInfo->SetCanvas(&FControlCanvas);
    FBitmap.reset();
    FBitmap2.reset();
    FBitmapValid = false;
    FOffScreen = false;
    SetModified(true);
}

void TBasicControl::CopyOffscreenToScreen() {
    FPaintSkipped = true;
    if (!FBitmapValid)
        return;
    if (!FDoubleMap || !FBitmap2) {
        FControlCanvas.Draw(0, 0, FBitmap->Image());
        return;
    }
    // The kept content goes into the second image, the overlay on top of it.
    FBitmap2->Image() = FBitmap->Image().copy();
    FControlInfo->SetCanvas(FBitmap2.get());
    {
        TCanvasLock lock(*FBitmap2);
        DoPaintDoubleMap();
    }
    FControlCanvas.Draw(0, 0, FBitmap2->Image());
    FControlInfo->SetCanvas(FBitmap.get());
}

bool TBasicControl::CanSkipPaint() const {
    return !FModified && FBitmapValid && TargetDisplay() == tdScreen;
}

void TBasicControl::InternalPaint() {
    if (FPainting || !Visible())
        return;
    FModifiedWhilePainting = false;
    TFlagGuard painting(FPainting);
    if (CanSkipPaint()) {
        CopyOffscreenToScreen();
        return;
    }
    TCanvas* canvas = Canvas();
    if (FOffScreen && TargetDisplay() == tdScreen) {
        {
            TCanvasLock lock(*canvas);
            DoPaint();
            if (FModifiedWhilePainting) {
                // The content changed under the paint: show the last complete
                // image and paint again.
                update();
            } else {
                if (OnPaint)
                    DoOnPaint();
                FModified = false;
            }
        }
        CopyOffscreenToScreen();
        canvas->RemoveClip();
        return;
    }
    FModified = false;
    DoPaint();
    if (OnPaint)
        DoOnPaint();
    if (FDoubleMap)
        DoPaintDoubleMap();
    canvas->RemoveClip();
}

void TBasicControl::DoPaint() {
    FPaintSkipped = false;
    SetupColors();
    AdaptFont(font());
    if (FPaintBkgnd)
        PaintBackground();
    Canvas()->RemoveClip();
    PaintBorder();
    Canvas()->SetClipRect(OutRect());
}

void TBasicControl::PaintBorder() {
    FTargetInfo->Paint3DRect(FBorderStyle, OutRect());
}

void TBasicControl::PaintBackground() {
    if (TargetDisplay() == tdPrinter || TargetDisplay() == tdPreview || FParentBackground ||
        FTargetInfo->KeepBackground())
        return;
    Canvas()->Brush = TBrush{FcolBackGround, TBrushStyle::bsSolid};
    Canvas()->FillRect(OutRect());
}

void TBasicControl::DoOnPaint() {
    PrepareOnPaint();
    OnPaint(this);
}

void TBasicControl::PrepareOnPaint() {
    Canvas()->Pen = TPen{clGreen, PenWidth300(3)};
}

void TBasicControl::DoPaintDoubleMap() {
    if (OnPaintDoubleMap)
        OnPaintDoubleMap(this);
}

void TBasicControl::PaintUpdate() {
    SelectScreenTarget();
    SetupColors();
}

void TBasicControl::SetupColors() {
    if (TargetDisplay() != tdScreen) {
        FTargetInfo->SetBkgndColor(bcWhite);
        FcolBackGround = FcolWorkSpace = clWhite;
        FcolDotLine = FcolAxis = FcolAxisTicks = FcolAxisText = clBlack;
        FcolAxis3DFront = FcolAxis3DRear = clBlack;
        return;
    }
    FTargetInfo->SetBkgndColor(FBkgndColor);
    FcolBackGround = Color();
    FcolDotLine = clBtnShadow;
    FcolAxisTicks = FcolAxisText = clBlack;
    if (FBkgndColor == bcWhite) {
        FcolWorkSpace = clWhite;
        FcolAxis = clBlack;
        FcolAxis3DFront = clBlack;
        FcolAxis3DRear = clBtnShadow;
    } else {
        FcolWorkSpace = clBlack;
        FcolAxis = clWhite;
        FcolAxis3DFront = clYellow;
        FcolAxis3DRear = clNavy;
    }
}

void TBasicControl::AdaptFont(const QFont& AFont) {
    FTargetInfo->AdaptFont(AFont);
    if (Canvas())
        Canvas()->FontColor = FromQColor(palette().color(QPalette::WindowText));
}

void TBasicControl::Print(TTargetInfo* ATargetInfo) {
    if (!Visible() || !FPrintable || !ATargetInfo)
        return;
    BeginPrint(ATargetInfo);
    try {
        TCanvas* canvas = ATargetInfo->Canvas();
        if (canvas) {
            TCanvasLock lock(*canvas);
            canvas->RemoveClip();
            DoPrint(ATargetInfo->OutRect());
        } else {
            DoPrint(ATargetInfo->OutRect());
        }
    } catch (...) {
        EndPrint();
        throw;
    }
    EndPrint();
}

void TBasicControl::BeginPrint(TTargetInfo* ATargetInfo) {
    if (!Visible() || !FPrintable)
        return;
    FPrinting = true;
    FTargetInfo = ATargetInfo;
    SetModified(true);
    for (TBasicControl* child : findChildren<TBasicControl*>(Qt::FindDirectChildrenOnly))
        child->BeginPrint(ATargetInfo);
}

void TBasicControl::EndPrint() {
    if (!Visible() || !FPrintable)
        return;
    for (TBasicControl* child : findChildren<TBasicControl*>(Qt::FindDirectChildrenOnly))
        child->EndPrint();
    SelectScreenTarget();
    FPrinting = false;
}

void TBasicControl::DoPrint(const QRect& AOutRect) {
    if (!Visible() || !FPrintable)
        return;
    FTargetInfo->SetOutRect(AOutRect);
    InternalPaint();
}

void TBasicControl::FontChanged() {
    ModifyAndInvalidate();
}

void TBasicControl::Ctl3DChanged() {
    ModifyAndInvalidate();
}

void TBasicControl::changeEvent(QEvent* Event) {
    if (Event->type() == QEvent::FontChange)
        FontChanged();
    QWidget::changeEvent(Event);
}

void TBasicControl::paintEvent(QPaintEvent*) {
    if (FPainting || FPrinting)
        return;
    if (FOffScreen)
        PrepareOffscreen();
    QPainter painter(this);
    FControlCanvas.Begin(&painter);
    struct TRelease {
        TPainterCanvas& Canvas;
        ~TRelease() { Canvas.End(); }
    } release{FControlCanvas};
    SelectScreenTarget();
    InternalPaint();
    if (FEraseOnce)
        SetEraseOnce(false);
}

} // namespace korvex
