#pragma once

// A report list that sorts by the clicked column, the sorted column's header
// showing the direction.

#include <QTreeWidget>

#include <functional>

namespace korvex {

// Sorts the items for a column and direction.
using TSortData = std::function<void(int Column, bool Forward)>;

class TListViewSort : public QTreeWidget {
    Q_OBJECT
public:
    // Width added to the sorted column for its picture.
    static constexpr int SortPictureRoom = 28;
    // The picture a column header shows.
    enum TSortPicture { spNone, spUp, spDown };

    explicit TListViewSort(QWidget* Parent = nullptr);

    void SetOnSortData(TSortData Value);
    bool AutoSortByText() const { return FAutoSortByText; }
    void SetAutoSortByText(bool Value);
    bool AutoColExtend() const { return FAutoColExt; }
    void SetAutoColExtend(bool Value) { FAutoColExt = Value; }
    bool Sorted() const { return FSorted; }
    int SortedCol() const { return FSortedCol; }
    bool IsForward() const { return FForward; }
    TSortPicture SortPicture(int Column) const;

    // The sorted column reverses, another column sorts ascending.
    void SortByColumn(int Column);
    void SetSortOrder(int Column, bool Forward);
    void Resort();

private:
    void ResetSort();
    void SortByText();

    TSortData FOnSortData;
    bool FSorted = false;
    int FSortedCol = -1;
    bool FForward = true;
    bool FAutoColExt = true;
    bool FAutoSortByText = false;
};

} // namespace korvex
