#pragma once

// The geometry and the layout codes of the window arranger as pure
// functions: the rectangles of N positions in each layout order, and the
// code of a nesting as 64 four-byte elements or as hexadecimal text.

#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace korvex {

enum class TArrangeOrder : uint8_t {
    aoAutoLines,
    aoAutoCols,
    aoFixLines,
    aoFixCols,
    aoLinesBigTop,
    aoLinesBigBottom,
    aoColsBigLeft,
    aoColsBigRight
};
constexpr int ArrangeOrderCount = 8;

// One element of a layout code; as a 32-bit number byte 0 is the lowest.
struct TArrangeCode {
    uint8_t NoOfClients = 0;
    uint8_t NoOfArrangers = 0;
    uint8_t Order = 0;
    uint8_t NoOfCodes = 0; // elements of this arranger and all nested in it
    int32_t Code() const;
    static TArrangeCode FromCode(int32_t ACode);
    bool operator==(const TArrangeCode&) const = default;
};
constexpr int ArrangeCodeElements = 64;
// A layout in pre-order: an arranger's element, then the blocks of its
// nested arrangers one after the other.
using TArrangeCodeArray = std::array<TArrangeCode, ArrangeCodeElements>;

// The rectangles of positions 1 to N in R, in position order.
std::vector<QRect> ArrangeRects(TArrangeOrder AOrder, int N, const QRect& R);

// Reads a code text: groups of up to 8 hexadecimal digits (letters in either
// case, other characters dropped), one element each. False for a text of 7
// characters or fewer, an unreadable group or more than 64 groups; Codes is
// zeroed first.
bool ParseArrangeCodeText(const QString& AText, TArrangeCodeArray& Codes);
// The text of the first ACount elements, 8 upper-case digits each.
QString ArrangeCodeText(const TArrangeCodeArray& Codes, int ACount);
// The code describes one whole nesting: every block lies within the 64
// elements and is exactly as long as its element says, no arranger holds
// more nested arrangers than positions, every order is a known one and every
// arranger has a position.
bool ValidArrangeCode(const TArrangeCodeArray& Codes);

} // namespace korvex
