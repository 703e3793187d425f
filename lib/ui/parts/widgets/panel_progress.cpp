#include "lib/ui/parts/widgets/panel_progress.h"

#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>

namespace korvex {

TPanelProgress::TPanelProgress(QWidget* AOwner) : TPanelStatus(AOwner) {
    FPnProgress = new QFrame(this);
    FPnProgress->setFrameStyle(QFrame::NoFrame); // no inner and no outer bevel
    FProgressBar = new QProgressBar(FPnProgress);
    FProgressBar->setRange(0, 100);
    FProgressBar->setValue(0);
    FProgressBar->setTextVisible(false);
    FLbProgress = new QLabel(QStringLiteral("Progress:"), this);
    FLbProgress->setAutoFillBackground(true); // not transparent
    resize(300, height());
    SetSize();
}

int TPanelProgress::Progress() const {
    return FProgressBar->value();
}

void TPanelProgress::SetProgress(int Value) {
    FProgressBar->setValue(std::clamp(Value, 0, 100));
}

QString TPanelProgress::ProgressText() const {
    return FLbProgress->text();
}

void TPanelProgress::SetProgressText(const QString& Value) {
    if (Value == FLbProgress->text())
        return;
    FLbProgress->setText(Value);
    SetSize();
}

void TPanelProgress::SetTextColor(const QColor& Color) {
    TPanelStatus::SetTextColor(Color);
}

void TPanelProgress::SetSize() {
    // The base constructor lays out before the progress row exists.
    if (!FPnProgress) {
        TPanelStatus::SetSize();
        return;
    }
    QLabel* header = HeaderLabel();
    QFrame* status = StatusPanel();
    QLabel* statusLabel = StatusLabel();
    const QFontMetrics statusMetrics(statusLabel->font());
    const QFontMetrics headerMetrics(header->font());
    const QFontMetrics progressMetrics(FLbProgress->font());

    const int statusLabelHeight = statusMetrics.height();
    const int statusHeight = statusLabelHeight + 8;
    const int statusLabelLeft = 4;
    const int statusTop = 4;
    const int progressTop = statusTop + statusHeight + 2;
    const int panelHeight = progressTop + statusHeight + 4;
    const int labelLeft = 8;
    // The labels' own measure: a glyph may reach beyond the text's advance.
    const int headerWidth = header->sizeHint().width();
    const int progressLabelWidth = FLbProgress->sizeHint().width();
    const int labelsWidth =
        HeaderWidth() >= 0 ? HeaderWidth() : std::max(progressLabelWidth, headerWidth);
    const int statusLeft = labelsWidth + labelLeft + 4;
    const int statusWidth = std::max(0, width() - statusLeft - 4);

    if (minimumHeight() != panelHeight || maximumHeight() != panelHeight)
        setFixedHeight(panelHeight);
    header->setGeometry(labelLeft, statusTop + 4, headerWidth, headerMetrics.height());
    FLbProgress->setGeometry(labelLeft, progressTop + 4, progressLabelWidth,
                             progressMetrics.height());
    status->setGeometry(statusLeft, statusTop, statusWidth, statusHeight);
    statusLabel->setGeometry(statusLabelLeft, 4, std::max(0, statusWidth - 2 * statusLabelLeft),
                             statusLabelHeight);
    FPnProgress->setGeometry(statusLeft, progressTop, statusWidth, statusHeight);
    FProgressBar->setGeometry(0, 0, statusWidth, statusHeight);
}

} // namespace korvex
