#pragma once

// The channel grid of the event builder's settings: one row per channel in use
// ("Line", "Chan", "Function") and a "*" row for a new entry. The grid is its own
// always-shown editor: digits typed into a channel cell go through a validator, the
// function column takes N, G, C (Normal, Guard, Combined) and U (delete the entry).
// A channel cell is checked when the row changes, when its column is left and when
// the grid loses the focus; a refused number shows an error box and the old channel
// comes back. After every change the list is written back into the builder.

#include "processing/core/ev_chan_list.h"

#include <QRegularExpressionValidator>
#include <QTableWidget>

namespace korvex {

class TEventBuilder;

class TGrdEventChan : public QTableWidget {
    Q_OBJECT
public:
    static constexpr int ColLine = 0;
    static constexpr int ColChan = 1;
    static constexpr int ColFunc = 2;

    explicit TGrdEventChan(QWidget* Parent = nullptr);

    // Fills the list from the builder (not owned) and makes the channel column current.
    void Setup(TEventBuilder* Builder);
    const TEvChanList& List() const { return FList; }
    // The column widths plus a vertical scroll bar plus 6.
    int GridWidth() const;
    // Scales column widths and row heights (the dialog's dpi scaling).
    void ScaleBy(double Factor);

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override;

private:
    bool IsStarRow(int Row) const { return Row == FList.Count(); }
    void Redraw();
    void WriteBack();
    void AddNewEntry();
    // False when the cell's number was refused (the old channel is back in the cell).
    bool CheckChannelCell(int Row, bool RowChange);
    void MoveTo(int Row, int Column);

    TEventBuilder* FBuilder = nullptr; // not owned
    TEvChanList FList;
    bool FChanged = false;
    bool FFreshCell = true; // the next digit replaces the cell's text
    bool FBusy = false;     // inside a redraw or a refused move
    QRegularExpressionValidator FDigits;
};

} // namespace korvex
