#include "apps/verification/ui/report_diagram.h"

#include "diagram/combi/combi_diagram_2d.h"
#include "diagram/combi/diagram_container.h"
#include "diagram/controls/pixel_formats.h"
#include "diagram/export/render_bitmap.h"
#include "diagram/scatter/multi_corr.h"
#include "diagram/styles/curve_colors.h"

#include <QVBoxLayout>
#include <QWidget>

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

} // namespace

TReportDiagram::TReportDiagram(QWidget* AArea)
    : FContainer(new TDiagramContainer(AArea)), FDiagram(new TCombiDiagram2D) {
    auto* layout = new QVBoxLayout(AArea);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FContainer);
    FDiagram->SetBkgndColor(bcWhite);
    FDiagram->SetUserUnitsX(30, 130, 0.05f);
    FDiagram->SetUserUnitsY(30, 70, 0.05f);
    FDiagram->SetCharsAtLeft(2);
    FDiagram->SetCharsAtRight(0);
    FDiagram->SetLinesOnTop(0);
    FDiagram->SetLinesOnBottom(1);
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

QImage TReportDiagram::Render(const TResultDiagram& ADiagram) {
    Fill(ADiagram);
    const TBitmapSizeInfo size{dimMM,
                               300,
                               float(ADiagram.FontScale),
                               float(ADiagram.WidthMm),
                               float(ADiagram.HeightMm),
                               GetPixelFormatIndex(pf16bit)};
    TBitmapRes bitmap;
    if (!RenderContainerToBitmap(*FContainer, size, TBitmapOptions{}, bitmap))
        return {};
    // The picture carries the resolution it was rendered at, so that its
    // pixels stand for the diagram's millimetres. (Taken out of the bitmap, so
    // that setting it does not copy the pixels.)
    QImage image = std::move(bitmap.Image());
    image.setDotsPerMeterX(bitmap.XPelsPerMeter());
    image.setDotsPerMeterY(bitmap.YPelsPerMeter());
    return image;
}

} // namespace korvex
