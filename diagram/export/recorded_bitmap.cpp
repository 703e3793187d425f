#include "diagram/export/recorded_bitmap.h"

#include "platform/canvas/canvas.h"
#include "platform/canvas/painter_canvas.h"

#include <QSet>

#include <exception>
#include <vector>

namespace korvex {

namespace {

// The painter operations of the diagram layer that capture what they draw by
// value (the symbol stamps, the four-pixel dots, the labels "10^n" and the
// turned texts): only these are kept for later. Any other may hold references
// to the drawing control's state, and its drawing is not recorded.
const QSet<QString>& SelfContainedOperations() {
    static const QSet<QString> names{QStringLiteral("StampSymbols"), QStringLiteral("DotSimple"),
                                     QStringLiteral("PowerOfTen"),
                                     QStringLiteral("TextOutRotated")};
    return names;
}

} // namespace

enum class TRecordedOpKind {
    okLine,
    okPolyline,
    okPolygon,
    okRectangle,
    okEllipse,
    okChord,
    okFillRect,
    okTextOut,
    okSetPixel,
    okDrawImage,
    okClip,
    okPaintWith
};

// One drawing call in device pixels, with the canvas state it was made with.
struct TRecordedCanvasOp {
    TRecordedOpKind Kind = TRecordedOpKind::okLine;
    QList<QPoint> Points; // line ends, polyline and polygon points, chord radials
    QRect Rect;
    std::optional<QRect> Clip;
    TColor Color = clBlack; // FillRect, SetPixel
    TBrushStyle Style = TBrushStyle::bsSolid;
    QString Text;
    QImage Image;
    std::function<void(QPainter&)> Operation;
    TPen Pen;
    TBrush Brush;
    TColor FontColor = clBlack;
    TBkMode BkMode = TBkMode::bkOpaque;
    int Font = -1; // index into the recording's fonts
};

namespace {

// A font of its own: a copy shares the original's data, including the
// engine cache that drawing text fills on each thread.
QFont OwnFont(const QFont& AFont) {
    QFont font = AFont;
    if (AFont.pixelSize() > 0)
        font.setPixelSize(AFont.pixelSize());
    else
        font.setPointSizeF(AFont.pointSizeF());
    return font;
}

// Keeps the calls instead of drawing; measures text with the real font.
class TRecorderCanvas : public TCanvas {
public:
    std::vector<TRecordedCanvasOp> Ops;
    std::vector<QFont> Fonts;
    mutable bool Whole = true;

    bool CanDraw() const override { return true; }

protected:
    void DoLine(QPoint From, QPoint To) override {
        Add(TRecordedOpKind::okLine).Points = {From, To};
    }
    void DoPolyline(const QList<QPoint>& Points) override {
        Add(TRecordedOpKind::okPolyline).Points = Points;
    }
    void DoPolygon(const QList<QPoint>& Points) override {
        Add(TRecordedOpKind::okPolygon).Points = Points;
    }
    void DoRectangle(const QRect& R) override { Add(TRecordedOpKind::okRectangle).Rect = R; }
    void DoEllipse(const QRect& R) override { Add(TRecordedOpKind::okEllipse).Rect = R; }
    void DoChord(const QRect& R, QPoint Radial1, QPoint Radial2) override {
        TRecordedCanvasOp& op = Add(TRecordedOpKind::okChord);
        op.Rect = R;
        op.Points = {Radial1, Radial2};
    }
    void DoFillRect(const QRect& R, TColor Color, TBrushStyle Style) override {
        TRecordedCanvasOp& op = Add(TRecordedOpKind::okFillRect);
        op.Rect = R;
        op.Color = Color;
        op.Style = Style;
    }
    void DoTextOut(QPoint TopLeft, const QString& Text) override {
        // Text through a mapping is scaled by the canvas's mapping, which is
        // not kept.
        if (MappingScale() != 1.0)
            Whole = false;
        TRecordedCanvasOp& op = Add(TRecordedOpKind::okTextOut);
        op.Points = {TopLeft};
        op.Text = Text;
    }
    TColor DoPixel(QPoint) const override {
        // Reading back what was drawn cannot be answered before it is drawn.
        Whole = false;
        return CLR_INVALID;
    }
    void DoSetPixel(QPoint P, TColor Color) override {
        TRecordedCanvasOp& op = Add(TRecordedOpKind::okSetPixel);
        op.Points = {P};
        op.Color = Color;
    }
    void DoDrawImage(const QRect& R, const QImage& Image) override {
        TRecordedCanvasOp& op = Add(TRecordedOpKind::okDrawImage);
        op.Rect = R;
        op.Image = Image;
    }
    void DoClip(const std::optional<QRect>& R) override { Add(TRecordedOpKind::okClip).Clip = R; }
    void DoPaintWith(const QString& Name,
                     const std::function<void(QPainter&)>& Operation) override {
        if (!SelfContainedOperations().contains(Name)) {
            Whole = false;
            return;
        }
        Add(TRecordedOpKind::okPaintWith).Operation = Operation;
    }

private:
    TRecordedCanvasOp& Add(TRecordedOpKind AKind) {
        TRecordedCanvasOp& op = Ops.emplace_back();
        op.Kind = AKind;
        op.Pen = Pen;
        op.Brush = Brush;
        op.FontColor = FontColor;
        op.BkMode = BkMode();
        if (Fonts.empty() || Fonts.back() != Font())
            Fonts.push_back(OwnFont(Font()));
        op.Font = int(Fonts.size()) - 1;
        return op;
    }
};

} // namespace

struct TRecordedBitmap::TData {
    TBitmapSizeInfo SizeInfo;
    std::vector<TRecordedCanvasOp> Ops;
    std::vector<QFont> Fonts;
};

namespace {

// Draws the kept calls through the canvas of the painter layer, each with the
// state it was made with.
class TReplayCanvas : public TPainterCanvas {
public:
    void Play(const TRecordedCanvasOp& AOp, const std::vector<QFont>& AFonts) {
        Pen = AOp.Pen;
        Brush = AOp.Brush;
        FontColor = AOp.FontColor;
        SetBkMode(AOp.BkMode);
        if (AOp.Font != FFont) {
            SetFont(AFonts[size_t(AOp.Font)]);
            FFont = AOp.Font;
        }
        switch (AOp.Kind) {
        case TRecordedOpKind::okLine:
            DoLine(AOp.Points[0], AOp.Points[1]);
            break;
        case TRecordedOpKind::okPolyline:
            DoPolyline(AOp.Points);
            break;
        case TRecordedOpKind::okPolygon:
            DoPolygon(AOp.Points);
            break;
        case TRecordedOpKind::okRectangle:
            DoRectangle(AOp.Rect);
            break;
        case TRecordedOpKind::okEllipse:
            DoEllipse(AOp.Rect);
            break;
        case TRecordedOpKind::okChord:
            DoChord(AOp.Rect, AOp.Points[0], AOp.Points[1]);
            break;
        case TRecordedOpKind::okFillRect:
            DoFillRect(AOp.Rect, AOp.Color, AOp.Style);
            break;
        case TRecordedOpKind::okTextOut:
            DoTextOut(AOp.Points[0], AOp.Text);
            break;
        case TRecordedOpKind::okSetPixel:
            DoSetPixel(AOp.Points[0], AOp.Color);
            break;
        case TRecordedOpKind::okDrawImage:
            DoDrawImage(AOp.Rect, AOp.Image);
            break;
        case TRecordedOpKind::okClip:
            DoClip(AOp.Clip);
            break;
        case TRecordedOpKind::okPaintWith:
            DoPaintWith({}, AOp.Operation);
            break;
        }
    }

private:
    int FFont = -1;
};

} // namespace

TRecordedBitmap::TRecordedBitmap() = default;
TRecordedBitmap::~TRecordedBitmap() = default;
TRecordedBitmap::TRecordedBitmap(TRecordedBitmap&&) noexcept = default;
TRecordedBitmap& TRecordedBitmap::operator=(TRecordedBitmap&&) noexcept = default;

bool TRecordedBitmap::Record(IExportContainer& AContainer, const TBitmapSizeInfo& ASizeInfo,
                             TBitmapOptions AIncludeOptions) {
    FData.reset();
    const int row = ClampPixelFormatRow(ASizeInfo.PixelFormat);
    // Palette pictures are reduced by what was drawn; they stay on one step.
    if (row <= 2)
        return false;
    auto data = std::make_shared<TData>();
    data->SizeInfo = ASizeInfo;
    TRecorderCanvas recorder;
    const QSize size = ExportBitmapSize(ASizeInfo);
    if (size.isEmpty())
        return false;
    try {
        const TContainerExportState restore(AContainer);
        // A new bitmap of that kind: neither monochrome nor transparent.
        PrintContainerForBitmap(AContainer, ASizeInfo, AIncludeOptions, size, false, false,
                                recorder);
    } catch (const std::exception&) {
        return false;
    }
    if (!recorder.Whole)
        return false;
    data->Ops = std::move(recorder.Ops);
    data->Fonts = std::move(recorder.Fonts);
    FData = std::move(data);
    return true;
}

bool TRecordedBitmap::Draw(TBitmapRes& ABitmap) const {
    if (!FData || ABitmap.Transparent())
        return false;
    try {
        PrepareExportBitmap(FData->SizeInfo, ABitmap);
        // Fonts of this drawing's own, so that drawings may run on several
        // threads at once.
        std::vector<QFont> fonts;
        fonts.reserve(FData->Fonts.size());
        for (const QFont& font : FData->Fonts)
            fonts.push_back(OwnFont(font));
        TReplayCanvas canvas;
        PaintExportBitmap(ABitmap, FData->SizeInfo, canvas, [&] {
            for (const TRecordedCanvasOp& op : FData->Ops)
                canvas.Play(op, fonts);
        });
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace korvex
