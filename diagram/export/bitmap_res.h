#pragma once

// A bitmap that carries its resolution in pixels per metre into the clipboard
// and into BMP and PNG files. It is drawn in 32 bits (or holds the indexed image
// of a 4- or 8-bit picture after quantisation); PixelFormat says how it is
// written.

#include "diagram/export/image_options.h"
#include "lib/ui/parts/widgets/hdc_tools.h"

#include <QIODevice>
#include <QImage>
#include <QRgb>

namespace korvex {

class TBitmapRes {
public:
    // Both resolutions from the screen's pixels per inch.
    TBitmapRes();

    QImage& Image() { return FImage; }
    const QImage& Image() const { return FImage; }

    TPixelFormat PixelFormat() const { return FPixelFormat; }
    void SetPixelFormat(TPixelFormat Value) { FPixelFormat = Value; }
    bool Monochrome() const { return FMonochrome; }
    void SetMonochrome(bool Value) { FMonochrome = Value; }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value) { FTransparent = Value; }
    // 0xRRGGBB; of a bitmap that is not transparent, the colour of its lower
    // left pixel.
    QRgb TransparentColor() const;
    void SetTransparentColor(QRgb Value) { FTransparentColor = Value & 0xFFFFFF; }

    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }
    // A new 32-bit drawing surface of that size, white. False (the bitmap left
    // empty) for a side above 65535, more than 4 GB, or memory that cannot be had.
    bool SetSize(int AWidth, int AHeight);

    int XPelsPerMeter() const { return FXPelsPerMeter; }
    int YPelsPerMeter() const { return FYPelsPerMeter; }
    void SetXPelsPerMeter(int Value) { FXPelsPerMeter = Value; }
    void SetYPelsPerMeter(int Value) { FYPelsPerMeter = Value; }

    // The picture and its formats, then AssignRes.
    void Assign(const TBitmapRes& Source);
    // A plain picture: its pixels, the screen resolution.
    void Assign(const QImage& Source);
    // Both resolutions of Source when both are above 0, else the screen's.
    void AssignRes(const TBitmapRes* Source);

    // The bits a pixel of the written files (1, 4, 8, 16 or 24).
    int BitCount() const;

    // The BMP file of the bitmap with both resolutions in its header.
    bool SaveToStream(QIODevice& Stream) const;
    // Reads a BMP file from the current position, with its resolutions.
    bool LoadFromStream(QIODevice& Stream);

    // Puts the bitmap on the clipboard, as an image and as a BMP whose header
    // carries the resolutions.
    void CopyToClipboard() const;

    // Saves in the selected format; AFileName gets the extension of that format.
    // False on any error, also one while the picture is converted for JPEG.
    bool SaveAsImageFile(QString& AFileName, const TSaveOptionsImage& AOptions) const;

private:
    QImage FImage;
    TPixelFormat FPixelFormat = pf24bit;
    bool FMonochrome = false;
    bool FTransparent = false;
    QRgb FTransparentColor = 0;
    int FXPelsPerMeter = 0;
    int FYPelsPerMeter = 0;
};

// The screen's pixels per inch in pixels per metre.
int ScreenPelsPerMeter();

} // namespace korvex
