#include "report/preview/window/page_bitmap.h"

#include "diagram/export/image_options.h"

#include <QFileInfo>

#include <cmath>

namespace korvex {

QSize PageBitmapSize(const TBitmapSizeInfo& ASizeInfo) {
    double w = ASizeInfo.Width;
    double h = ASizeInfo.Height;
    if (ASizeInfo.DimUnits == dimMM) {
        w = ASizeInfo.Resolution * w / 25.4;
        h = ASizeInfo.Resolution * h / 25.4;
    }
    if (!std::isfinite(w) || !std::isfinite(h) || w < 1 || h < 1 || w > 65535 || h > 65535)
        return {};
    return QSize(int(std::nearbyint(w)), int(std::nearbyint(h)));
}

QString PageFileName(const QString& AFileName, const QString& AExt, int Page, bool MultiPage) {
    if (!MultiPage)
        return AFileName;
    const QFileInfo info(AFileName);
    QString base = AFileName;
    if (!info.suffix().isEmpty())
        base.chop(info.suffix().size() + 1);
    return base + QStringLiteral("_%1").arg(Page, 3, 10, QLatin1Char('0')) + AExt;
}

} // namespace korvex
