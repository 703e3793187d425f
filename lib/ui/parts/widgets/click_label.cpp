#include "lib/ui/parts/widgets/click_label.h"

#include <QMouseEvent>

namespace korvex {

TClickLabel::TClickLabel(QWidget* Parent) : TClickLabel(QString(), Parent) {}

TClickLabel::TClickLabel(const QString& Text, QWidget* Parent) : QLabel(Text, Parent) {
    setCursor(Qt::PointingHandCursor);
}

void TClickLabel::mouseReleaseEvent(QMouseEvent* Event) {
    QLabel::mouseReleaseEvent(Event);
    if (isEnabled() && Event->button() == Qt::LeftButton && rect().contains(Event->pos()))
        Q_EMIT Clicked();
}

} // namespace korvex
