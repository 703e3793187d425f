#pragma once

// Colour reduction of a 32-bit drawing for the indexed picture formats: octree
// quantisation to 16 or 256 colours and ordered dithering to black and white.

#include <QImage>

#include <optional>

namespace korvex::imaging {

// An indexed image (Format_Indexed8) of at most MaxColors palette entries
// (2..256). A fixed colour takes a palette entry of its own that every pixel of
// exactly that colour gets; *FixedIndex receives its index.
QImage QuantiseOctree(const QImage& Source, int MaxColors,
                      std::optional<QRgb> FixedColor = std::nullopt, int* FixedIndex = nullptr);

// Black and white by a 4 x 4 ordered dither of the luminance: an indexed image
// with the palette black (0), white (1).
QImage DitherMonochrome(const QImage& Source);

// The image reduced to the palette size of BitCount (1, 4 or 8); an indexed image
// that already fits is returned as it is.
QImage ToIndexed(const QImage& Source, int BitCount, std::optional<QRgb> FixedColor = std::nullopt,
                 int* FixedIndex = nullptr);

// Packs a row of palette indices at BitCount (1, 4 or 8) bits each, the first
// pixel in the highest bits, into Dest (zeroed by the caller), as BMP and PNG
// both store them.
void PackIndexedRow(const uchar* Indices, int Width, int BitCount, uchar* Dest);

} // namespace korvex::imaging
