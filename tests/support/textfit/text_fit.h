#pragma once

// Texts cut in their controls: every visible label, button, check box, radio
// button and group box of a window is measured in the font it draws with, and
// the control must be wide enough for its whole text (a word-wrapped label
// high enough for its lines). The windows are laid out by hand in pixels, so a
// text that grows, or a font wider than the one a size was chosen for, cuts
// the text off at the control's edge without any other sign.

#include <QFont>
#include <QString>
#include <QStringList>

class QWidget;

namespace korvex::test {

// One line per control whose text does not fit: its class, object name, text,
// and the width (or height) it needs against the one it has. Window is shown
// offscreen first, so that its layout and style are applied.
QStringList TextsCutIn(QWidget& Window);

// The application font of a started program (the dialog font over the
// Liberation families, as StartProgram sets it) for its lifetime.
class TScopedProgramFont {
public:
    TScopedProgramFont();
    ~TScopedProgramFont();
    TScopedProgramFont(const TScopedProgramFont&) = delete;
    TScopedProgramFont& operator=(const TScopedProgramFont&) = delete;

private:
    QFont FSaved;
};

// TextsCutIn of a window of class TWindow made in the program's font: the
// check of a program's main window.
template <typename TWindow> QStringList TextsCutInProgramWindow() {
    const TScopedProgramFont font;
    TWindow window;
    return TextsCutIn(window);
}

} // namespace korvex::test
