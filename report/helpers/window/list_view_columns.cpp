#include "report/helpers/window/list_view_columns.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace korvex {

QList<int> ListViewColumnWidths(const TListViewColumnsInput& Input) {
    const QString pad = QStringLiteral("00");
    // Widths are laid out for 120 pixels per inch.
    const double f = 120.0 / Input.PixelsPerInch;
    double c = std::ceil(Input.AverageCharWidth * f);
    if (Input.AverageCharWidth < 10)
        c *= 1.05;
    QList<int> widths;
    for (int k = 0; k < Input.Captions.size(); ++k) {
        qsizetype L = (Input.Captions[k] + pad).size();
        for (const QStringList& row : Input.Rows) {
            if (k == 0) {
                L = std::max(L, (row.value(0) + pad).size());
                continue;
            }
            if (row.size() - 1 < k)
                break;
            L = std::max(L, row[k].size());
        }
        const int T = int(std::nearbyint(Input.TextWidth(Input.Captions[k] + pad) * f));
        int W = int(std::nearbyint(double(L + 3) * c));
        if (W < T)
            W = T;
        if (k == 0 && Input.SmallImageWidth > 0)
            W += Input.SmallImageWidth;
        if (Input.LastColumnFills && k == Input.Captions.size() - 1)
            W = kColumnFillsHeader;
        widths.append(W);
    }
    return widths;
}

void AutoSizeListViewColumns(QTreeWidget* ListView, bool LastColumnFills) {
    const QFontMetrics metrics(ListView->font());
    TListViewColumnsInput input;
    const QTreeWidgetItem* header = ListView->headerItem();
    for (int k = 0; k < ListView->columnCount(); ++k)
        input.Captions.append(header->text(k));
    for (int i = 0; i < ListView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = ListView->topLevelItem(i);
        QStringList row;
        for (int k = 0; k < item->columnCount(); ++k)
            row.append(item->text(k));
        input.Rows.append(row);
    }
    input.AverageCharWidth = metrics.averageCharWidth();
    input.PixelsPerInch = ListView->logicalDpiX() > 0 ? ListView->logicalDpiX() : 96;
    input.TextWidth = [&metrics](const QString& Text) { return metrics.horizontalAdvance(Text); };
    if (!ListView->iconSize().isEmpty() && ListView->topLevelItemCount() > 0 &&
        !ListView->topLevelItem(0)->icon(0).isNull())
        input.SmallImageWidth = ListView->iconSize().width();
    input.LastColumnFills = LastColumnFills;
    const QList<int> widths = ListViewColumnWidths(input);
    ListView->setUpdatesEnabled(false);
    ListView->header()->setStretchLastSection(false);
    for (int k = 0; k < widths.size(); ++k) {
        if (widths[k] == kColumnFillsHeader)
            ListView->header()->setStretchLastSection(true);
        else
            ListView->setColumnWidth(k, widths[k]);
    }
    ListView->setUpdatesEnabled(true);
}

} // namespace korvex
