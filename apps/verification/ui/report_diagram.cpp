#include "apps/verification/ui/report_diagram.h"

#include "diagram/combi/combi_diagram_2d.h"
#include "diagram/combi/diagram_container.h"
#include "diagram/controls/pixel_formats.h"
#include "diagram/export/recorded_bitmap.h"
#include "diagram/export/render_bitmap.h"
#include "diagram/scatter/multi_corr.h"
#include "diagram/styles/curve_colors.h"

#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace korvex {

namespace {

// Circles in curve colour 1, squares in colour 2, no bars; pen 5/300 inch.
void StylePlane(TSingleCorr& APlane, int ACurve, TDotStyles ADot) {
    TGraphStyle style = APlane.GraphStyle();
    style.SetBarStyle(TBarStyles::bsNone);
    style.SetDotStyle(ADot);
    GetDefaultCurveColors(ACurve, style.Symbol()->Color);
    style.Symbol()->PenWidth = 5;
    APlane.SetGraphStyle(style);
}

// The label characters at the left of the report diagram: the labels of a
// deviation from -999 to 999, or down to tenths with two decimals ("-0.75",
// "-1.5", "-100"), fit without widening the margin.
constexpr float ReportCharsAtLeft = 3;

// The report diagram's margins: ReportCharsAtLeft, none at the right, no
// text line on top and one at the bottom.
void SetReportMargins(TCombiDiagram2D& ADiagram) {
    ADiagram.SetCharsAtLeft(ReportCharsAtLeft);
    ADiagram.SetCharsAtRight(0);
    ADiagram.SetLinesOnTop(0);
    ADiagram.SetLinesOnBottom(1);
}

bool HasReportMargins(const TCombiDiagram2D& ADiagram) {
    return ADiagram.CharsAtLeft() == ReportCharsAtLeft && ADiagram.CharsAtRight() == 0;
}

} // namespace

TReportDiagram::TReportDiagram(QWidget* AArea)
    : FContainer(new TDiagramContainer(AArea)), FDiagram(new TCombiDiagram2D) {
    auto* layout = new QVBoxLayout(AArea);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FContainer);
    FDiagram->SetBkgndColor(bcWhite);
    FDiagram->SetUserUnitsX(30, 130, 0.05f);
    FDiagram->SetUserUnitsY(30, 70, 0.05f);
    SetReportMargins(*FDiagram);
    FContainer->SetDiagram(FDiagram);
}

void TReportDiagram::Fill(const TResultDiagram& D) {
    TMultiCorr& planes = FDiagram->MultiCorr();
    planes.SetPlanes(D.HasPlane2 ? 2 : 1);
    StylePlane(*planes.GetPlane(1), 1, TDotStyles::dsCircle);
    if (D.HasPlane2)
        StylePlane(*planes.GetPlane(2), 2, TDotStyles::dsSquare);
    planes.ResetWrite();
    for (const QPointF& p : D.Plane1)
        planes.GetPlane(1)->StoreDataXY(float(p.x()), float(p.y()));
    if (D.HasPlane2)
        for (const QPointF& p : D.Plane2)
            planes.GetPlane(2)->StoreDataXY(float(p.x()), float(p.y()));
    if (!D.Empty()) {
        FDiagram->XScale() = D.LogX ? scLog : scLin;
        FDiagram->SetUserUnitsY(float(D.YLow), float(D.YHigh), float(D.YBorder));
        FDiagram->SetUserUnitsX(float(D.XLow), float(D.XHigh), float(D.XBorder));
    }
    FDiagram->SetModified(true);
    FDiagram->update();
}

namespace {

TBitmapSizeInfo ReportPictureSize(const TResultDiagram& ADiagram) {
    return TBitmapSizeInfo{dimMM,
                           300,
                           float(ADiagram.FontScale),
                           float(ADiagram.WidthMm),
                           float(ADiagram.HeightMm),
                           GetPixelFormatIndex(pf16bit)};
}

// The picture carries the resolution it was rendered at, so that its pixels
// stand for the diagram's millimetres. (Taken out of the bitmap, so that
// setting it does not copy the pixels.)
QImage PictureOf(TBitmapRes& ABitmap) {
    QImage image = std::move(ABitmap.Image());
    image.setDotsPerMeterX(ABitmap.XPelsPerMeter());
    image.setDotsPerMeterY(ABitmap.YPelsPerMeter());
    return image;
}

} // namespace

TDiagramDrawing TReportDiagram::Draw(const TResultDiagram& ADiagram) {
    Fill(ADiagram);
    // The margins as Render sets them: the drawing is taken again when its
    // labels widened them.
    SetReportMargins(*FDiagram);
    const TBitmapSizeInfo size = ReportPictureSize(ADiagram);
    TRecordedBitmap recording;
    bool recorded = recording.Record(*FContainer, size, TBitmapOptions{});
    if (recorded && !HasReportMargins(*FDiagram))
        recorded = recording.Record(*FContainer, size, TBitmapOptions{});
    SetReportMargins(*FDiagram);
    if (!recorded)
        return {Render(ADiagram), {}};
    return {{}, [recording = std::make_shared<const TRecordedBitmap>(std::move(recording))] {
                TBitmapRes bitmap;
                if (!recording->Draw(bitmap))
                    return QImage();
                return PictureOf(bitmap);
            }};
}

QImage TReportDiagram::Render(const TResultDiagram& ADiagram) {
    Fill(ADiagram);
    // A diagram widens its margins to labels wider than they are, and keeps
    // them: every diagram after one with wide labels (a channel far off)
    // would be drawn in a narrower frame. Each starts from the report's
    // margins instead, so that each diagram of a page has the same frame on
    // every page.
    SetReportMargins(*FDiagram);
    const TBitmapSizeInfo size = ReportPictureSize(ADiagram);
    TBitmapRes bitmap;
    bool rendered = RenderContainerToBitmap(*FContainer, size, TBitmapOptions{}, bitmap);
    if (rendered && !HasReportMargins(*FDiagram)) {
        // Its labels did not fit (the widening takes effect at the next
        // drawing): this diagram alone is drawn again in the margins that its
        // labels need, so that none is cut.
        rendered = RenderContainerToBitmap(*FContainer, size, TBitmapOptions{}, bitmap);
    }
    SetReportMargins(*FDiagram);
    if (!rendered)
        return {};
    return PictureOf(bitmap);
}

} // namespace korvex
