#pragma once

// Colours as the drawing code stores them: 32-bit values $00BBGGRR, the system
// colours with the top byte set (their palette role in the low byte).

#include <QColor>

#include <cstdint>

namespace korvex {

using TColor = uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;

// System colours: resolved through the application palette when drawn.
constexpr TColor clSystemColor = 0xFF000000;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clWindow = clSystemColor | 5;

// The RGB colour of a TColor (system colours from the palette).
QColor ToQColor(TColor Color);
// The TColor of an RGB colour.
TColor FromQColor(const QColor& Color);
// A system colour resolved to its RGB value; other colours unchanged.
TColor ColorToRGB(TColor Color);

} // namespace korvex
