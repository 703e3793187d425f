#include "processing/ui/grp_ev_channels.h"

#include "processing/ui/grd_event_chan.h"

#include <QLabel>

namespace korvex {

TGrpEvChannels::TGrpEvChannels(QWidget* Parent)
    : QGroupBox(QStringLiteral("Channels:"), Parent), FGrid(new TGrdEventChan(this)),
      FLabel(new QLabel(
          QStringLiteral("Change function: Enter (N)ormal, (G)uard, (C)ombined or (U)nused."),
          this)) {
    FLabel->setWordWrap(true);
}

void TGrpEvChannels::Setup(TEventBuilder* Builder) {
    FGrid->Setup(Builder);
}

void TGrpEvChannels::LayoutFor(int Height) {
    const int gridWidth = FGrid->GridWidth();
    resize(gridWidth + 16, Height);
    const int labelHeight = FLabel->heightForWidth(gridWidth);
    const int labelTop = Height - 8 - labelHeight;
    FLabel->setGeometry(8, labelTop, gridWidth, labelHeight);
    FGrid->setGeometry(8, 16, gridWidth, labelTop - 4 - 16);
}

void TGrpEvChannels::FitLabel() {
    const QRect label = FLabel->geometry();
    const int height = FLabel->heightForWidth(label.width());
    FLabel->setGeometry(label.x(), label.y() + label.height() - height, label.width(), height);
    FGrid->resize(FGrid->width(), FLabel->y() - 4 - FGrid->y());
}

} // namespace korvex
