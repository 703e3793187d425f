#pragma once

// What the header of a saved BMP, PNG or JPEG file says, read byte by byte so
// that the tests do not trust the writers' own view of the files.

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace korvex::testing {

struct TPictureHeader {
    bool Valid = false;
    int Width = 0, Height = 0;
    int BitCount = 0;      // BMP bits a pixel; PNG bit depth × samples; JPEG 8 × components
    int XPelsPerMeter = 0; // BMP header, PNG pHYs (metre unit)
    int YPelsPerMeter = 0;
    int PaletteSize = 0;                    // BMP biClrUsed, PNG PLTE entries
    bool HasTransparency = false;           // PNG tRNS
    std::optional<uint32_t> TransparentRgb; // the colour a PNG's tRNS marks (0xRRGGBB)
    bool Interlaced = false;                // PNG Adam7
    bool Progressive = false;               // JPEG SOF2
    int Components = 0;                     // JPEG
};

inline uint32_t Le32(const QByteArray& b, int at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
           uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}
inline uint32_t Be32(const QByteArray& b, int at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
           uint32_t(uint8_t(b[at + 2])) << 8 | uint32_t(uint8_t(b[at + 3]));
}
inline int Be16(const QByteArray& b, int at) {
    return uint8_t(b[at]) << 8 | uint8_t(b[at + 1]);
}

inline TPictureHeader ReadBmpHeader(const QByteArray& b) {
    TPictureHeader h;
    if (b.size() < 54 || !b.startsWith("BM") || Le32(b, 14) != 40)
        return h;
    h.Valid = true;
    h.Width = int(Le32(b, 18));
    h.Height = int(Le32(b, 22));
    h.BitCount = uint8_t(b[28]) | uint8_t(b[29]) << 8;
    h.XPelsPerMeter = int(Le32(b, 38));
    h.YPelsPerMeter = int(Le32(b, 42));
    h.PaletteSize = int(Le32(b, 46));
    return h;
}

inline TPictureHeader ReadPngHeader(const QByteArray& b) {
    TPictureHeader h;
    if (!b.startsWith("\x89PNG\r\n\x1a\n"))
        return h;
    int colorType = 0, depth = 0;
    QByteArray plte;
    for (int at = 8; at + 8 <= b.size();) {
        const int len = int(Be32(b, at));
        const QByteArray type = b.mid(at + 4, 4);
        const QByteArray data = b.mid(at + 8, len);
        if (type == "IHDR") {
            h.Valid = true;
            h.Width = int(Be32(data, 0));
            h.Height = int(Be32(data, 4));
            depth = uint8_t(data[8]);
            colorType = uint8_t(data[9]);
            h.Interlaced = data[12] == 1;
        } else if (type == "PLTE") {
            plte = data;
            h.PaletteSize = len / 3;
        } else if (type == "pHYs" && data[8] == 1) {
            h.XPelsPerMeter = int(Be32(data, 0));
            h.YPelsPerMeter = int(Be32(data, 4));
        } else if (type == "tRNS") {
            h.HasTransparency = true;
            if (colorType == 2)
                h.TransparentRgb = uint32_t(Be16(data, 0)) << 16 | uint32_t(Be16(data, 2)) << 8 |
                                   uint32_t(Be16(data, 4));
            else if (colorType == 3)
                for (int i = 0; i < len; ++i)
                    if (uint8_t(data[i]) == 0)
                        h.TransparentRgb = uint32_t(uint8_t(plte[3 * i])) << 16 |
                                           uint32_t(uint8_t(plte[3 * i + 1])) << 8 |
                                           uint32_t(uint8_t(plte[3 * i + 2]));
        }
        at += 12 + len;
    }
    h.BitCount = depth * (colorType == 2 ? 3 : 1);
    return h;
}

inline TPictureHeader ReadJpegHeader(const QByteArray& b) {
    TPictureHeader h;
    if (b.size() < 4 || uint8_t(b[0]) != 0xFF || uint8_t(b[1]) != 0xD8)
        return h;
    for (int at = 2; at + 4 <= b.size();) {
        if (uint8_t(b[at]) != 0xFF)
            return h;
        const int marker = uint8_t(b[at + 1]);
        const int len = Be16(b, at + 2);
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            h.Valid = true;
            h.Progressive = marker == 0xC2;
            h.Height = Be16(b, at + 5);
            h.Width = Be16(b, at + 7);
            h.Components = uint8_t(b[at + 9]);
            h.BitCount = 8 * h.Components;
            return h;
        }
        at += 2 + len;
    }
    return h;
}

} // namespace korvex::testing
