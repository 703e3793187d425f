#pragma once

// The pictures of a page export: the size of a page's picture and the file
// each page goes to.

#include <QSize>
#include <QString>

namespace korvex {

struct TBitmapSizeInfo;

// The picture size of a page export in pixels (millimetres at the
// resolution, or pixels), each side rounded.
QSize PageBitmapSize(const TBitmapSizeInfo& ASizeInfo);
// The file of page Page: with more than one page the name without its
// extension, "_" and three digits, then AExt (plot.png, 7: plot_007.png).
QString PageFileName(const QString& AFileName, const QString& AExt, int Page, bool MultiPage);

} // namespace korvex
