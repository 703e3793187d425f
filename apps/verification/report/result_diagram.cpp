#include "apps/verification/report/result_diagram.h"

#include "platform/rtl/format.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace korvex {

namespace {

constexpr double DotsPerMm = 300.0 / 25.4;

float At(std::span<const float> A, int K) {
    return size_t(K) < A.size() ? A[size_t(K)] : std::nanf("");
}

// A value that is not a finite number has no place on the axes and leaves the
// range alone.
void TrackRange(double& AMin, double& AMax, float AValue) {
    if (!std::isfinite(AValue))
        return;
    AMin = std::min(AMin, double(AValue));
    AMax = std::max(AMax, double(AValue));
}

void LogRange(double& ALow, double& AHigh) {
    double lo = 0.85 * ALow;
    double hi = 1.15 * AHigh;
    if (lo > 0 && hi > 0) {
        const double logLo = std::log10(lo);
        const double logHi = std::log10(hi);
        // Both inside one decade: widened to the nearer decade line.
        if (std::trunc(logHi) < logLo) {
            const double fracLo = logLo - std::trunc(logLo);
            const double fracHi = logHi - std::trunc(logHi);
            if (fracLo >= 1 - fracHi)
                hi = 1.05 * std::pow(10.0, std::trunc(logHi) + 1);
            else
                lo = 0.95 * std::pow(10.0, std::trunc(logLo));
        }
    }
    ALow = lo;
    AHigh = hi;
}

} // namespace

int PixelsAt300Dpi(double AMillimetres) {
    return std::max(1, int(std::lround(AMillimetres * DotsPerMm)));
}

TResultDiagram MakeResultDiagram(double AWidthMm, double AHeightMm, bool ALogX, int ACount,
                                 const TDiagramSteps& ASteps, double AFontScale, double ALimit,
                                 QStringList& ALines) {
    TResultDiagram d;
    d.WidthMm = AWidthMm;
    d.HeightMm = AHeightMm;
    d.FontScale = AFontScale;
    d.LogX = ALogX;
    d.HasPlane2 = !ASteps.Y2.empty();
    double minX = 1e8, maxX = -1e8, minY = 1e8, maxY = -1e8;
    for (int k = 0; k < ACount; ++k) {
        const float y = At(ASteps.Y, k);
        if (std::isnan(y))
            continue;
        const float x = At(ASteps.X, k);
        const float third = ASteps.Third.empty() ? x : At(ASteps.Third, k);
        ALines << rtl::Format(rtl::InvariantFormatSettings(),
                              QStringLiteral("%4.0f\t%10.2f\t%10.2f\t%10.2f"),
                              {At(ASteps.PCTD, k), x, third, At(ASteps.Measured, k)});
        d.Plane1.emplace_back(x, y);
        TrackRange(minX, maxX, x);
        TrackRange(minY, maxY, y);
        if (d.HasPlane2) {
            const float y2 = At(ASteps.Y2, k);
            d.Plane2.emplace_back(x, y2);
            TrackRange(minY, maxY, y2);
        }
    }
    if (d.Empty())
        return d;
    const double limit = ALimit != 0 ? ALimit : -minY;
    d.YLow = std::min(minY, -1.5 * limit);
    d.YHigh = std::max(maxY, 1.5 * limit);
    d.YBorder = 0.05;
    d.XLow = minX;
    d.XHigh = maxX;
    if (ALogX)
        LogRange(d.XLow, d.XHigh);
    else
        d.XBorder = 0.05;
    return d;
}

TDiagramDrawer DrawnOnWindowThread(TDiagramRenderer ARenderer) {
    if (!ARenderer)
        return {};
    return [renderer = std::move(ARenderer)](const TResultDiagram& D) {
        return TDiagramDrawing{renderer(D), {}};
    };
}

QImage NotAvailablePicture(double AWidthMm, double AHeightMm) {
    QImage image(PixelsAt300Dpi(AWidthMm), PixelsAt300Dpi(AHeightMm), QImage::Format_RGB32);
    const int dotsPerMetre = int(std::lround(300 / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::gray, 3));
    painter.drawRect(image.rect().adjusted(1, 1, -2, -2));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(std::max(8, image.height() / 3));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("n/a"));
    painter.end();
    return image;
}

} // namespace korvex
