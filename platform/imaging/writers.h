#pragma once

// Picture writers for what Qt's own writers cannot do: BMP at 1, 4, 8, 16 and
// 24 bits with the resolution in its header, PNG with a bit depth, interlace,
// a transparent colour and the physical-size chunk, and progressive or grey JPEG.
// A picture is drawn in 32 bits; a writer reduces it to the bit count asked for.
// Each writer produces the whole file in memory first; a file on disk is only
// replaced once the data is complete.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace korvex::imaging {

struct TBmpOptions {
    int BitCount = 24; // 1, 4, 8, 16 (5-6-5 bit fields) or 24
    int XPelsPerMeter = 0;
    int YPelsPerMeter = 0;
    bool GrayScale = false;
};

struct TPngOptions {
    int BitCount = 24;   // 1, 4 or 8 (palette), 16 or 24 (RGB, 8 bits a sample)
    int Compression = 7; // zlib level, clamped to 0..9
    bool Interlaced = false;
    bool GrayScale = false;
    std::optional<QRgb> TransparentColor;
    int XPelsPerMeter = 0; // no physical-size chunk when either is 0 or less
    int YPelsPerMeter = 0;
    // Every row filtered against the row above only, in place of the library's
    // choice per row: fast, and small for pictures whose rows mostly repeat.
    bool FilterUp = false;
};

struct TJpegOptions {
    int Quality = 95; // clamped to 1..100
    bool Progressive = true;
    bool GrayScale = false;
    int XPelsPerMeter = 0;
    int YPelsPerMeter = 0;
};

// Each gives the file data, or an empty array with the reason in *Error.
QByteArray EncodeBmp(const QImage& Image, const TBmpOptions& Options, QString* Error = nullptr);
QByteArray EncodePng(const QImage& Image, const TPngOptions& Options, QString* Error = nullptr);
QByteArray EncodeJpeg(const QImage& Image, const TJpegOptions& Options, QString* Error = nullptr);

} // namespace korvex::imaging
