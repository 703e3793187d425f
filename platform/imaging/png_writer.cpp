#include "platform/imaging/quantiser.h"
#include "platform/imaging/writers.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <vector>

namespace korvex::imaging {

namespace {

struct TPngSink {
    QByteArray Data;
    QString Error;
};

void PngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<TPngSink*>(png_get_io_ptr(png));
    sink->Data.append(reinterpret_cast<const char*>(data), qsizetype(length));
}

void PngFlush(png_structp) {}

void PngError(png_structp png, png_const_charp message) {
    auto* sink = static_cast<TPngSink*>(png_get_error_ptr(png));
    sink->Error = QString::fromLatin1(message);
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// The red, green and blue bytes of a row of 32-bit pixels without alpha, in
// one pass.
void PutRgbRow(const uchar* ARow, int AWidth, png_bytep AOut) {
    const auto* pixel = reinterpret_cast<const QRgb*>(ARow);
    for (int x = 0; x < AWidth; ++x, AOut += 3) {
        const QRgb c = pixel[x];
        AOut[0] = png_byte(qRed(c));
        AOut[1] = png_byte(qGreen(c));
        AOut[2] = png_byte(qBlue(c));
    }
}

} // namespace

QByteArray EncodePng(const QImage& Image, const TPngOptions& Options, QString* Error) {
    const int bits = Options.BitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24) {
        if (Error)
            *Error = QStringLiteral("Unsupported bit count %1.").arg(bits);
        return {};
    }
    if (Image.isNull()) {
        if (Error)
            *Error = QStringLiteral("The image is empty.");
        return {};
    }
    // The rows are prepared before libpng runs, so that no object with a
    // destructor lives across its error jump.
    const bool indexed = bits <= 8 && !Options.GrayScale;
    // A picture of 32 bits a pixel without alpha goes to 8-bit RGB from its own
    // rows, one row at a time, each turned into its three bytes a pixel in one
    // pass on its way to the library (whose filler and byte-order steps would
    // take two passes over each row, byte by byte).
    const bool direct = !indexed && !Options.GrayScale && !Options.Interlaced &&
                        Image.format() == QImage::Format_RGB32;
    int transparentIndex = -1;
    QImage img;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    if (Options.GrayScale) {
        img = Image.convertToFormat(QImage::Format_Grayscale8);
        colorType = PNG_COLOR_TYPE_GRAY;
    } else if (indexed) {
        img = ToIndexed(Image, bits, Options.TransparentColor, &transparentIndex);
        colorType = PNG_COLOR_TYPE_PALETTE;
        bitDepth = bits;
    } else if (direct) {
        img = Image;
    } else {
        img = Image.convertToFormat(QImage::Format_RGB888);
    }
    const int w = img.width(), h = img.height();
    const size_t rowBytes =
        indexed ? (size_t(w) * size_t(bits) + 7) / 8 : size_t(w) * (Options.GrayScale ? 1 : 3);
    std::vector<png_byte> pixels(direct ? rowBytes : rowBytes * size_t(h), 0);
    std::vector<png_bytep> rows(direct ? 0 : static_cast<size_t>(h));
    for (int y = 0; y < int(rows.size()); ++y) {
        const uchar* src = img.constScanLine(y);
        png_bytep row = pixels.data() + rowBytes * size_t(y);
        rows[size_t(y)] = row;
        if (indexed)
            PackIndexedRow(src, w, bits, row);
        else
            std::copy(src, src + rowBytes, row);
    }
    std::vector<png_color> palette;
    std::vector<png_byte> alpha;
    if (indexed) {
        for (QRgb c : img.colorTable())
            palette.push_back(
                png_color{png_byte(qRed(c)), png_byte(qGreen(c)), png_byte(qBlue(c))});
        if (transparentIndex >= 0) {
            alpha.assign(size_t(transparentIndex) + 1, 255);
            alpha[size_t(transparentIndex)] = 0;
        }
    }
    png_color_16 transparentRgb{};
    if (Options.TransparentColor && !indexed) {
        const QRgb c = *Options.TransparentColor;
        transparentRgb.red = png_uint_16(qRed(c));
        transparentRgb.green = png_uint_16(qGreen(c));
        transparentRgb.blue = png_uint_16(qBlue(c));
        transparentRgb.gray = png_uint_16(qGray(c));
    }

    TPngSink sink;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, PngError, PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        if (Error)
            *Error = QStringLiteral("Out of memory.");
        return {};
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (Error)
            *Error = sink.Error;
        return {};
    }
    png_set_write_fn(png, &sink, PngWrite, PngFlush);
    png_set_compression_level(png, std::clamp(Options.Compression, 0, 9));
    png_set_compression_buffer_size(png, 1048576);
    if (Options.FilterUp)
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), bitDepth, colorType,
                 Options.Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (indexed)
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!alpha.empty())
        png_set_tRNS(png, info, alpha.data(), int(alpha.size()), nullptr);
    else if (Options.TransparentColor && !indexed)
        png_set_tRNS(png, info, nullptr, 0, &transparentRgb);
    if (Options.XPelsPerMeter > 0 && Options.YPelsPerMeter > 0)
        png_set_pHYs(png, info, png_uint_32(Options.XPelsPerMeter),
                     png_uint_32(Options.YPelsPerMeter), PNG_RESOLUTION_METER);
    png_write_info(png, info);
    if (direct) {
        for (int y = 0; y < h; ++y) {
            PutRgbRow(img.constScanLine(y), w, pixels.data());
            png_write_row(png, pixels.data());
        }
    } else {
        if (Options.Interlaced)
            png_set_interlace_handling(png);
        png_write_image(png, rows.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return sink.Data;
}

} // namespace korvex::imaging
