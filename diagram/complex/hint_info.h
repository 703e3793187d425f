#pragma once

// The small info window that a diagram shows next to a clicked point: a blue
// speech bubble with white text and an arrow to the point, kept inside its
// parent and turned below the point where there is no room above it.

#include "diagram/controls/ghost_control.h"

#include <QStringList>

namespace korvex {

class THintInfo : public TGhostControl {
public:
    explicit THintInfo(QWidget* AOwner = nullptr);

    // Shows AHint (lines split at line breaks) for the point (X, Y) of the parent.
    void ShowInfo(int X, int Y, const QString& AHint);
    bool GetAlignExtents(QSize& ASize) override;
    // Sizes the window to its text and places it next to the point.
    void AdjustSize();

    QString Caption() const { return FCaption; }
    const QStringList& Lines() const { return FLines; }
    bool IsUp() const { return FIsUp; }
    QPoint Arrow() const { return FArrow; }
    QRect TextBox() const { return FTextBox; }
    int YOfs() const { return FYOfs; }

protected:
    void DoPaint() override;

private:
    int FYOfs = 10;
    QRect FTextBox;
    QStringList FLines;
    QPoint FArrow;
    bool FIsUp = true;
    int FX = 0;
    int FY = 0;
    QString FCaption;
};

} // namespace korvex
