#include "platform/canvas/colors.h"

#include <QGuiApplication>
#include <QPalette>

namespace korvex {

TColor ColorToRGB(TColor Color) {
    if ((Color & clSystemColor) != clSystemColor)
        return Color & 0xFFFFFF;
    const QPalette palette = QGuiApplication::palette();
    QPalette::ColorRole role = QPalette::Window;
    switch (Color) {
    case clBtnFace:
        role = QPalette::Button;
        break;
    case clBtnShadow:
        role = QPalette::Dark;
        break;
    case clBtnHighlight:
        role = QPalette::Light;
        break;
    case clHighlight:
        role = QPalette::Highlight;
        break;
    case clWindow:
        role = QPalette::Base;
        break;
    default:
        break;
    }
    return FromQColor(palette.color(QPalette::Active, role));
}

QColor ToQColor(TColor Color) {
    const TColor rgb = ColorToRGB(Color);
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

TColor FromQColor(const QColor& Color) {
    return TColor(Color.red()) | (TColor(Color.green()) << 8) | (TColor(Color.blue()) << 16);
}

} // namespace korvex
