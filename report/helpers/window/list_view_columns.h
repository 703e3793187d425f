#pragma once

// Column widths of a list view fitted to its texts.

#include <QList>
#include <QStringList>

#include <functional>

class QTreeWidget;

namespace korvex {

// What the column widths are computed from.
struct TListViewColumnsInput {
    QStringList Captions;
    // One row per item: its caption, then its sub-items.
    QList<QStringList> Rows;
    // Average character width and pixels per inch of the list's font.
    double AverageCharWidth = 0;
    int PixelsPerInch = 96;
    // Pixel width of a text in the list's font.
    std::function<int(const QString&)> TextWidth;
    // Width of the small images in front of the item captions (0: none).
    int SmallImageWidth = 0;
    bool LastColumnFills = false;
};

// The width of last column when it fills the rest of the header.
inline constexpr int kColumnFillsHeader = -2;

// The width of every column: the longest text in characters (column and item
// captions counted with two more characters; the scan of a sub-item column
// ends at the first item that lacks it) plus 3, times the character width at
// 120 pixels per inch, at least the caption's own width.
QList<int> ListViewColumnWidths(const TListViewColumnsInput& Input);

// Applies ListViewColumnWidths to the list with the metrics of its font; a
// filling last column stretches to the header's end.
void AutoSizeListViewColumns(QTreeWidget* ListView, bool LastColumnFills);

} // namespace korvex
