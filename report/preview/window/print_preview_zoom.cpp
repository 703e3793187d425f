// Moving about the preview of the print settings window: page steps by keys
// and wheel, zoom by click and Ctrl+wheel, and dragging the enlarged page.

#include "report/preview/window/fm_print_preview.h"

#include "lib/ui/parts/widgets/btn_help.h"
#include "lib/ui/parts/widgets/key_filter.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace korvex {

void TfmPrintPreview::StepPage(int Delta) {
    const int page = FPrintPages.CurrentPage + Delta;
    if (page < FPrintPages.MinPage || page > FPrintPages.MaxPage) {
        QApplication::beep();
        return;
    }
    ShowPage(page);
}

void TfmPrintPreview::ShowPage(int Page) {
    FPrintPages.CurrentPage = std::clamp(Page, FPrintPages.MinPage, FPrintPages.MaxPage);
    PaintPreview();
}

void TfmPrintPreview::ZoomIn() {
    if (FUserScale < 3) {
        ++FUserScale;
        PaintPreview();
    }
}

void TfmPrintPreview::ZoomOut() {
    if (FUserScale > 1) {
        --FUserScale;
        PaintPreview();
    }
}

bool TfmPrintPreview::eventFilter(QObject* Watched, QEvent* Event) {
    if (IsFormHelpKey(*this, Watched, Event)) {
        ShowHelpOrTell(FHelpJump, this);
        return true;
    }
    if (Watched == FScrollBox->viewport() && Event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(Event);
        const bool up = wheel->angleDelta().y() > 0;
        if (wheel->modifiers() & Qt::ControlModifier)
            up ? ZoomIn() : ZoomOut();
        else
            StepPage(up ? -1 : 1);
        return true;
    }
    if (Watched == FPreviewImage) {
        switch (Event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(Event);
            FMouse = mouse->globalPosition().toPoint();
            FMouseDif = 0;
            FMouseMove = false;
            return true;
        }
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(Event);
            if (mouse->buttons() != Qt::LeftButton)
                break;
            const QPoint offset = mouse->globalPosition().toPoint() - FMouse;
            FMouse = mouse->globalPosition().toPoint();
            FMouseMove = true;
            FScrollBox->horizontalScrollBar()->setValue(FScrollBox->horizontalScrollBar()->value() -
                                                        offset.x());
            FScrollBox->verticalScrollBar()->setValue(FScrollBox->verticalScrollBar()->value() -
                                                      offset.y());
            FMouseDif += int(std::nearbyint(std::hypot(offset.x(), offset.y())));
            return true;
        }
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(Event);
            const bool click = !FMouseMove || FMouseDif < 5;
            FMouseMove = false;
            if (!click)
                return true;
            if (mouse->modifiers() == Qt::NoModifier && mouse->button() == Qt::LeftButton)
                ZoomIn();
            else if (mouse->modifiers() == Qt::NoModifier && mouse->button() == Qt::RightButton)
                ZoomOut();
            else
                QApplication::beep();
            return true;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

} // namespace korvex
