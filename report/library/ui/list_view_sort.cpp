#include "report/library/ui/list_view_sort.h"

#include "lib/ui/parts/widgets/hdc_tools.h"

#include <QHeaderView>
#include <QStyle>

#include <algorithm>

namespace korvex {

namespace {

QIcon SortIcon(const QWidget& Widget, bool Up) {
    const QPixmap glyph =
        ResourceBitmap(Up ? QStringLiteral("bmpSortUp") : QStringLiteral("bmpSortDown"));
    if (!glyph.isNull())
        return QIcon(glyph);
    return Widget.style()->standardIcon(Up ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown);
}

// Column 0 compares the captions, column n the n-th sub-items; an item that
// lacks that sub-item sorts before one that has it. By character code.
int CompareByText(const QTreeWidgetItem* A, const QTreeWidgetItem* B, int Column) {
    if (Column > 0) {
        const bool hasA = A->columnCount() > Column && !A->text(Column).isNull();
        const bool hasB = B->columnCount() > Column && !B->text(Column).isNull();
        if (hasA != hasB)
            return hasA ? 1 : -1;
    }
    return QString::compare(A->text(Column), B->text(Column), Qt::CaseSensitive);
}

} // namespace

TListViewSort::TListViewSort(QWidget* Parent) : QTreeWidget(Parent) {
    setRootIsDecorated(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    connect(header(), &QHeaderView::sectionClicked, this, &TListViewSort::SortByColumn);
}

void TListViewSort::ResetSort() {
    FSorted = FOnSortData != nullptr || FAutoSortByText;
    FSortedCol = -1;
    FForward = true;
}

void TListViewSort::SetOnSortData(TSortData Value) {
    FOnSortData = std::move(Value);
    ResetSort();
}

void TListViewSort::SetAutoSortByText(bool Value) {
    FAutoSortByText = Value;
    ResetSort();
}

TListViewSort::TSortPicture TListViewSort::SortPicture(int Column) const {
    if (Column != FSortedCol || Column < 0)
        return spNone;
    return FForward ? spUp : spDown;
}

void TListViewSort::SortByColumn(int Column) {
    if (!FSorted)
        return;
    SetSortOrder(Column, Column == FSortedCol ? !FForward : true);
}

void TListViewSort::SetSortOrder(int Column, bool Forward) {
    if (!FSorted)
        return;
    if (Column != FSortedCol && FAutoColExt) {
        if (FSortedCol >= 0 && FSortedCol < columnCount())
            setColumnWidth(FSortedCol, columnWidth(FSortedCol) - SortPictureRoom);
        if (Column >= 0 && Column < columnCount())
            setColumnWidth(Column, columnWidth(Column) + SortPictureRoom);
    }
    FSortedCol = Column;
    FForward = Forward;
    QTreeWidgetItem* head = headerItem();
    for (int c = 0; c < columnCount(); ++c)
        head->setIcon(c, c == Column ? SortIcon(*this, Forward) : QIcon());
    Resort();
}

void TListViewSort::Resort() {
    if (FSortedCol < 0)
        return;
    if (FAutoSortByText)
        SortByText();
    else if (FOnSortData)
        FOnSortData(FSortedCol, FForward);
}

void TListViewSort::SortByText() {
    QTreeWidgetItem* current = currentItem();
    QList<QTreeWidgetItem*> items;
    while (topLevelItemCount() > 0)
        items.append(takeTopLevelItem(0));
    const int column = FSortedCol;
    const bool forward = FForward;
    std::stable_sort(items.begin(), items.end(),
                     [column, forward](QTreeWidgetItem* A, QTreeWidgetItem* B) {
                         const int c = CompareByText(A, B, column);
                         return forward ? c < 0 : c > 0;
                     });
    addTopLevelItems(items);
    if (current != nullptr)
        setCurrentItem(current);
}

} // namespace korvex
