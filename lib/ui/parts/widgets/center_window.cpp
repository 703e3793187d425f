#include "lib/ui/parts/widgets/center_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace korvex {

void CenterOnScreen(QWidget& Window) {
    const QScreen* screen = Window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        Window.move(screen->availableGeometry().center() - Window.rect().center());
}

} // namespace korvex
