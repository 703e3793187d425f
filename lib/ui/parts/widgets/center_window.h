#pragma once

// Windows that open "centred on the screen": the middle of the screen's work
// area (without task bars), on the screen the window belongs to.

class QWidget;

namespace korvex {

// Moves the top-level Window so that its middle is the middle of the work area
// of its screen (the primary screen when it has none yet).
void CenterOnScreen(QWidget& Window);

} // namespace korvex
