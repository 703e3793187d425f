#include "platform/imaging/writers.h"

#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <vector>

namespace korvex::imaging {

namespace {

struct TJpegError {
    jpeg_error_mgr Mgr;
    jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr info) {
    auto* err = reinterpret_cast<TJpegError*>(info->err);
    (*info->err->format_message)(info, err->Message);
    longjmp(err->Jump, 1);
}

} // namespace

QByteArray EncodeJpeg(const QImage& Image, const TJpegOptions& Options, QString* Error) {
    if (Image.isNull()) {
        if (Error)
            *Error = QStringLiteral("The image is empty.");
        return {};
    }
    const QImage img = Image.convertToFormat(Options.GrayScale ? QImage::Format_Grayscale8
                                                               : QImage::Format_RGB888);
    jpeg_compress_struct cinfo{};
    TJpegError err{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    cinfo.err = jpeg_std_error(&err.Mgr);
    err.Mgr.error_exit = JpegErrorExit;
    if (setjmp(err.Jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        if (Error)
            *Error = QString::fromLatin1(err.Message);
        return {};
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(img.width());
    cinfo.image_height = JDIMENSION(img.height());
    cinfo.input_components = Options.GrayScale ? 1 : 3;
    cinfo.in_color_space = Options.GrayScale ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, std::clamp(Options.Quality, 1, 100), TRUE);
    if (Options.Progressive)
        jpeg_simple_progression(&cinfo);
    if (Options.XPelsPerMeter > 0 && Options.YPelsPerMeter > 0) {
        cinfo.density_unit = 2; // dots per centimetre
        cinfo.X_density = UINT16(std::min(65535, (Options.XPelsPerMeter + 50) / 100));
        cinfo.Y_density = UINT16(std::min(65535, (Options.YPelsPerMeter + 50) / 100));
    }
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(img.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    QByteArray data(reinterpret_cast<const char*>(buffer), qsizetype(size));
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return data;
}

} // namespace korvex::imaging
