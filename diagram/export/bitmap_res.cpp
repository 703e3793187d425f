#include "diagram/export/bitmap_res.h"

#include "diagram/controls/target_info.h"
#include "lib/files/file_utils.h"
#include "platform/imaging/writers.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cmath>
#include <new>

namespace korvex {

int ScreenPelsPerMeter() {
    return int(std::lround(ScreenPixelsPerInch() / 0.0254));
}

TBitmapRes::TBitmapRes()
    : FXPelsPerMeter(ScreenPelsPerMeter()), FYPelsPerMeter(ScreenPelsPerMeter()) {}

QRgb TBitmapRes::TransparentColor() const {
    if (FTransparent || FImage.isNull())
        return FTransparentColor;
    return FImage.pixel(0, FImage.height() - 1) & 0xFFFFFF;
}

bool TBitmapRes::SetSize(int AWidth, int AHeight) {
    FImage = QImage();
    // Beyond these a drawing surface is not attempted: the allocation would fail
    // or take the memory of the whole machine.
    constexpr int kMaxSide = 65535;
    constexpr int64_t kMaxBytes = int64_t(1) << 32;
    if (AWidth <= 0 || AHeight <= 0 || AWidth > kMaxSide || AHeight > kMaxSide ||
        int64_t(AWidth) * AHeight * 4 > kMaxBytes)
        return false;
    try {
        QImage img(AWidth, AHeight, QImage::Format_RGB32);
        if (img.isNull())
            return false;
        img.fill(Qt::white);
        FImage = std::move(img);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void TBitmapRes::Assign(const TBitmapRes& Source) {
    FImage = Source.FImage;
    FPixelFormat = Source.FPixelFormat;
    FMonochrome = Source.FMonochrome;
    FTransparent = Source.FTransparent;
    FTransparentColor = Source.FTransparentColor;
    AssignRes(&Source);
}

void TBitmapRes::Assign(const QImage& Source) {
    FImage = Source;
    AssignRes(nullptr);
}

void TBitmapRes::AssignRes(const TBitmapRes* Source) {
    if (Source && Source->FXPelsPerMeter > 0 && Source->FYPelsPerMeter > 0) {
        FXPelsPerMeter = Source->FXPelsPerMeter;
        FYPelsPerMeter = Source->FYPelsPerMeter;
    } else {
        FXPelsPerMeter = FYPelsPerMeter = ScreenPelsPerMeter();
    }
}

int TBitmapRes::BitCount() const {
    if (FMonochrome)
        return 1;
    switch (FPixelFormat) {
    case pf1bit:
        return 1;
    case pf4bit:
        return 4;
    case pf8bit:
        return 8;
    case pf15bit:
    case pf16bit:
        return 16;
    default:
        return 24;
    }
}

bool TBitmapRes::SaveToStream(QIODevice& Stream) const {
    const QByteArray data =
        imaging::EncodeBmp(FImage, {BitCount(), FXPelsPerMeter, FYPelsPerMeter, false});
    return !data.isEmpty() && Stream.write(data) == data.size();
}

bool TBitmapRes::LoadFromStream(QIODevice& Stream) {
    const QByteArray header = Stream.peek(54);
    if (header.size() < 54 || !header.startsWith("BM"))
        return false;
    auto le32 = [&header](int at) {
        return int(uint32_t(uint8_t(header[at])) | uint32_t(uint8_t(header[at + 1])) << 8 |
                   uint32_t(uint8_t(header[at + 2])) << 16 |
                   uint32_t(uint8_t(header[at + 3])) << 24);
    };
    const int fileSize = le32(2);
    QImage img;
    if (!img.loadFromData(Stream.read(fileSize), "BMP"))
        return false;
    FImage = img;
    FXPelsPerMeter = le32(14 + 24);
    FYPelsPerMeter = le32(14 + 28);
    const int bits = uint8_t(header[14 + 14]) | uint8_t(header[14 + 15]) << 8;
    FMonochrome = bits == 1;
    FPixelFormat = bits == 1    ? pf1bit
                   : bits == 4  ? pf4bit
                   : bits == 8  ? pf8bit
                   : bits == 16 ? pf16bit
                                : pf24bit;
    return true;
}

void TBitmapRes::CopyToClipboard() const {
    QImage img = FImage;
    img.setDotsPerMeterX(FXPelsPerMeter);
    img.setDotsPerMeterY(FYPelsPerMeter);
    auto* mime = new QMimeData;
    mime->setImageData(img);
    QBuffer bmp;
    bmp.open(QIODevice::WriteOnly);
    if (SaveToStream(bmp))
        mime->setData(QStringLiteral("image/bmp"), bmp.data());
    QGuiApplication::clipboard()->setMimeData(mime);
}

bool TBitmapRes::SaveAsImageFile(QString& AFileName, const TSaveOptionsImage& AOptions) const {
    QByteArray data;
    switch (AOptions.SelectedType) {
    case vifBMP:
        AFileName = ChangeFileExt(AFileName, QStringLiteral(".bmp"));
        data = imaging::EncodeBmp(
            FImage, {BitCount(), FXPelsPerMeter, FYPelsPerMeter, AOptions.BMP.GrayScale});
        break;
    case vifJPG:
        AFileName = ChangeFileExt(AFileName, QStringLiteral(".jpg"));
        data =
            imaging::EncodeJpeg(FImage, {AOptions.JPG.Compression, AOptions.JPG.Progressive,
                                         AOptions.JPG.GrayScale, FXPelsPerMeter, FYPelsPerMeter});
        break;
    case vifPNG: {
        AFileName = ChangeFileExt(AFileName, QStringLiteral(".png"));
        imaging::TPngOptions png;
        png.BitCount = BitCount();
        png.Compression = AOptions.PNG.Compression;
        png.Interlaced = AOptions.PNG.Interlaced;
        png.GrayScale = AOptions.PNG.GrayScale;
        if (AOptions.PNG.Transparency)
            png.TransparentColor = TransparentColor();
        png.XPelsPerMeter = FXPelsPerMeter;
        png.YPelsPerMeter = FYPelsPerMeter;
        data = imaging::EncodePng(FImage, png);
        break;
    }
    default:
        return false;
    }
    return !data.isEmpty() && WriteWholeFile(AFileName, data);
}

} // namespace korvex
