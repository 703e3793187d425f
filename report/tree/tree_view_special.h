#pragma once

// A tree view that keeps the selection visible, finds nodes by data, text or
// path, scrolls while something is dragged over its first or last rows, and
// turns double clicks, Enter and Space into one "activate" signal.

#include <QTreeWidget>

class QTimer;

namespace korvex {

class TTreeViewSpecial : public QTreeWidget {
    Q_OBJECT
public:
    explicit TTreeViewSpecial(QWidget* AParent = nullptr);

    // The data pointer of a node (kept in its first column).
    static void SetNodeData(QTreeWidgetItem* Node, void* Data);
    static void* NodeData(const QTreeWidgetItem* Node);

    bool WantDblClick() const { return FWantDblClick; }
    void SetWantDblClick(bool Want) { FWantDblClick = Want; }

    void* SelectedData() const;
    // Selects the node with that data (nothing selected when there is none).
    void SetSelectedData(void* Data);
    int Count() const;

    // Among the children of Parent (expanded first), or the top-level nodes
    // for nullptr, the first whose text equals Caption (A to Z without regard
    // to case); nullptr when none.
    QTreeWidgetItem* FindNode(QTreeWidgetItem* Parent, const QString& Caption) const;
    // The first node in the tree's order whose data is Data; nullptr for nullptr.
    QTreeWidgetItem* FindNodeByData(const void* Data) const;
    // The texts from the root down to Node, joined by Delimiter; empty for nullptr.
    QString GetNodePath(QChar Delimiter, const QTreeWidgetItem* Node) const;
    // Each part of Path (SplitPathToList) looked up below the node found so
    // far, from Parent (nullptr: the top level); nullptr when there are no
    // parts or a part is missing.
    QTreeWidgetItem* FindNodeByPath(QTreeWidgetItem* Parent, QChar Delimiter,
                                    const QString& Path) const;
    static QTreeWidgetItem* GetRootNode(QTreeWidgetItem* Node);

    // Called by the owner while something is dragged over the tree at (X, Y)
    // of the viewport: over the top visible row the tree scrolls up, over the
    // last fully visible row down, every 100 ms; a point outside the rows (the
    // drag left the tree) stops the scrolling.
    void CheckDragScroll(int X, int Y);
    // Ends the drag scrolling (the owner calls it on drop).
    void DisableScrollTimer();

    // -1 up, +1 down, 0 none.
    int TimerOp() const { return FTimerOp; }
    bool ScrollTimerActive() const;
    // One tick of the drag-scroll timer: scrolls by one node while a drag goes
    // on (the owner reports one over the tree, or the tree drags its own
    // node), else stops the timer.
    void DragScrollTick();

Q_SIGNALS:
    // A double click, Enter or Space on a node without children (or on any
    // node when WantDblClick is set).
    void DblClick();

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragLeaveEvent(QDragLeaveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    void Activate();
    bool DragInProgress() const;
    QTreeWidgetItem* LastFullyVisibleNode() const;
    int AbsoluteIndex(const QTreeWidgetItem* Node) const;

    QTimer* FTimer;
    int FTimerOp = 0;
    bool FWantDblClick = false;
    bool FProcessDblClick = false;
    bool FDragOver = false;
};

} // namespace korvex
