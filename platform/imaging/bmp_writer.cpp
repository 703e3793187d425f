#include "platform/imaging/quantiser.h"
#include "platform/imaging/writers.h"

#include <cstdint>
#include <cstring>

namespace korvex::imaging {

namespace {

void Put16(QByteArray& b, int at, uint16_t v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

void Put32(QByteArray& b, int at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

void SetError(QString* Error, const QString& Text) {
    if (Error)
        *Error = Text;
}

} // namespace

QByteArray EncodeBmp(const QImage& Image, const TBmpOptions& Options, QString* Error) {
    const int bits = Options.BitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24) {
        SetError(Error, QStringLiteral("Unsupported bit count %1.").arg(bits));
        return {};
    }
    if (Image.isNull()) {
        SetError(Error, QStringLiteral("The image is empty."));
        return {};
    }
    QImage img =
        Options.GrayScale && bits > 8 ? Image.convertToFormat(QImage::Format_Grayscale8) : Image;
    QList<QRgb> palette;
    if (bits <= 8) {
        img = ToIndexed(
            Options.GrayScale ? Image.convertToFormat(QImage::Format_Grayscale8) : Image, bits);
        palette = img.colorTable();
    } else {
        img = img.convertToFormat(QImage::Format_RGB32);
    }
    const int w = img.width(), h = img.height();
    const int64_t stride = ((int64_t(w) * bits + 31) / 32) * 4;
    const int masks = bits == 16 ? 12 : 0;
    const int headerSize = 14 + 40 + masks + 4 * int(palette.size());
    const int64_t total = headerSize + stride * h;
    if (total > INT32_MAX) {
        SetError(Error, QStringLiteral("The image is too large for a BMP file."));
        return {};
    }
    QByteArray b(int(total), '\0');
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, uint32_t(total));
    Put32(b, 10, uint32_t(headerSize));
    Put32(b, 14, 40);
    Put32(b, 18, uint32_t(w));
    Put32(b, 22, uint32_t(h)); // positive: rows bottom-up
    Put16(b, 26, 1);
    Put16(b, 28, uint16_t(bits));
    Put32(b, 30, bits == 16 ? 3 : 0); // BI_BITFIELDS or BI_RGB
    Put32(b, 34, uint32_t(stride * h));
    Put32(b, 38, uint32_t(Options.XPelsPerMeter));
    Put32(b, 42, uint32_t(Options.YPelsPerMeter));
    Put32(b, 46, uint32_t(palette.size()));
    Put32(b, 50, 0);
    int at = 54;
    if (bits == 16) {
        Put32(b, at, 0xF800);
        Put32(b, at + 4, 0x07E0);
        Put32(b, at + 8, 0x001F);
        at += 12;
    }
    for (QRgb c : palette) {
        b[at] = char(qBlue(c));
        b[at + 1] = char(qGreen(c));
        b[at + 2] = char(qRed(c));
        at += 4;
    }
    for (int y = 0; y < h; ++y) {
        uchar* row = reinterpret_cast<uchar*>(b.data()) + headerSize + stride * (h - 1 - y);
        const uchar* src = img.constScanLine(y);
        switch (bits) {
        case 1:
        case 4:
        case 8:
            PackIndexedRow(src, w, bits, row);
            break;
        case 16: {
            const QRgb* px = reinterpret_cast<const QRgb*>(src);
            for (int x = 0; x < w; ++x) {
                const uint16_t v = uint16_t(((qRed(px[x]) >> 3) << 11) |
                                            ((qGreen(px[x]) >> 2) << 5) | (qBlue(px[x]) >> 3));
                row[2 * x] = uchar(v & 0xFF);
                row[2 * x + 1] = uchar(v >> 8);
            }
            break;
        }
        default: {
            const QRgb* px = reinterpret_cast<const QRgb*>(src);
            for (int x = 0; x < w; ++x) {
                row[3 * x] = uchar(qBlue(px[x]));
                row[3 * x + 1] = uchar(qGreen(px[x]));
                row[3 * x + 2] = uchar(qRed(px[x]));
            }
        }
        }
    }
    return b;
}

} // namespace korvex::imaging
