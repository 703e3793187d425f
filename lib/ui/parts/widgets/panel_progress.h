#pragma once

// The progress panel of the in-place utilities: the status panel with a
// second row below it, a progress label ("Progress:") and a progress bar
// (0 … 100) that fills an inner panel as wide as the status panel.

#include "lib/ui/parts/widgets/panel_status.h"

#include <QString>

class QLabel;
class QProgressBar;

namespace korvex {

class TPanelProgress : public TPanelStatus {
    Q_OBJECT
public:
    explicit TPanelProgress(QWidget* AOwner = nullptr);

    // The bar position 0 … 100 (clamped).
    int Progress() const;
    void SetProgress(int Value);
    // The status label's text.
    QString StatusText() const { return Text(); }
    void SetStatusText(const QString& Value) { SetText(Value); }
    // The progress label's text; a different text lays the panel out again.
    QString ProgressText() const;
    void SetProgressText(const QString& Value);

    // Only passes the colour on to the status panel.
    void SetTextColor(const QColor& Color) override;
    // Status row on top, progress row below, both starting after the wider of
    // the two labels (or after HeaderWidth); sets the panel's height.
    void SetSize() override;

    QFrame* ProgressPanel() const { return FPnProgress; }
    QProgressBar* ProgressBar() const { return FProgressBar; }
    QLabel* ProgressLabel() const { return FLbProgress; }

private:
    QFrame* FPnProgress = nullptr;
    QProgressBar* FProgressBar = nullptr;
    QLabel* FLbProgress = nullptr;
};

} // namespace korvex
