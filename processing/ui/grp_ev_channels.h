#pragma once

// The group "Channels:" of the event builder's settings: the channel grid and,
// below it, the key help of the function column.

#include <QGroupBox>

class QLabel;

namespace korvex {

class TEventBuilder;
class TGrdEventChan;

class TGrpEvChannels : public QGroupBox {
    Q_OBJECT
public:
    explicit TGrpEvChannels(QWidget* Parent = nullptr);

    void Setup(TEventBuilder* Builder);
    // Places grid and label for a group of that height; the group is 16 pixels
    // wider than the grid.
    void LayoutFor(int Height);
    // Gives the label the height of its lines in its present font, its bottom
    // kept, and the grid the rest above it (after the window scaled its font).
    void FitLabel();
    TGrdEventChan* Grid() const { return FGrid; }
    QLabel* HelpLabel() const { return FLabel; }

private:
    TGrdEventChan* FGrid;
    QLabel* FLabel;
};

} // namespace korvex
