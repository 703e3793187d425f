#pragma once

// Format flags of DrawText and the text alignment of TextOut, with the values
// of their Windows namesakes (stored settings and callers use the numbers).

namespace korvex {

constexpr unsigned DT_TOP = 0x0000;
constexpr unsigned DT_LEFT = 0x0000;
constexpr unsigned DT_CENTER = 0x0001;
constexpr unsigned DT_RIGHT = 0x0002;
constexpr unsigned DT_VCENTER = 0x0004;
constexpr unsigned DT_BOTTOM = 0x0008;
constexpr unsigned DT_WORDBREAK = 0x0010;
constexpr unsigned DT_SINGLELINE = 0x0020;
constexpr unsigned DT_NOCLIP = 0x0100;
constexpr unsigned DT_CALCRECT = 0x0400;
constexpr unsigned DT_NOPREFIX = 0x0800;

constexpr unsigned TA_NOUPDATECP = 0x0000;
constexpr unsigned TA_UPDATECP = 0x0001;
constexpr unsigned TA_LEFT = 0x0000;
constexpr unsigned TA_RIGHT = 0x0002;
constexpr unsigned TA_CENTER = 0x0006;
constexpr unsigned TA_TOP = 0x0000;
constexpr unsigned TA_BOTTOM = 0x0008;
constexpr unsigned TA_BASELINE = 0x0018;

} // namespace korvex
