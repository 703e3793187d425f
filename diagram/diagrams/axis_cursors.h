#pragma once

// The mouse cursors of the diagrams, by their numbers in the program's cursor
// table: 100 magnify (the mouse zoom), 98 hand move, 97 rectangle, 96 ellipse,
// 95 move, 94 rotate, 93 vertex, 92 drag copy. The pictures are drawn here;
// the table is filled on first use (it needs the application object).

#include <QCursor>
#include <QString>

namespace korvex {

constexpr int crMagnify = 100;
constexpr int crHandMove = 98;
constexpr int crRectangle = 97;
constexpr int crEllipse = 96;
constexpr int crMove = 95;
constexpr int crRotate = 94;
constexpr int crVertex = 93;
constexpr int crDragCopy = 92;

// The cursor of that number; the arrow for a number not in the table.
QCursor ScreenCursor(int Number);
// "CURSOR_MAGNIFY" and so on; empty for a number not in the table.
QString ScreenCursorName(int Number);

} // namespace korvex
