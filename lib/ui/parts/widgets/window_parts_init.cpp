#include "lib/ui/parts/widgets/window_parts_init.h"

#include "lib/ui/parts/widgets/hdc_tools.h"
#include "platform/dialogs/boxes/message_box_service.h"

#include <QApplication>
#include <QIcon>

namespace korvex {

void InitProgramWindowParts() {
    dialogs::InstallMessageBoxService();
    InstallFontSubstitutes();
    QFont font = QApplication::font();
    font.setFamily(DialogFontName().left(124));
    QApplication::setFont(font);
    const QPixmap icon = ResourceBitmap(QStringLiteral("MAINICON"));
    if (!icon.isNull())
        QApplication::setWindowIcon(QIcon(icon));
}

QString DefaultDrawingFontName() {
    return FontInstalled(QStringLiteral("Tahoma")) ? QStringLiteral("Tahoma")
                                                   : QStringLiteral("Arial");
}

} // namespace korvex
