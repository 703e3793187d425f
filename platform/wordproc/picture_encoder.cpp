#include "platform/wordproc/picture_encoder.h"

#include <QBuffer>
#include <QImageWriter>

#include <png.h>

#include <algorithm>
#include <csetjmp>

#include <sched.h>

namespace korvex {

namespace {

// A fast level of zlib: most of a diagram's rows are the row above again,
// which the filter makes zeros, and zeros compress at any level.
constexpr int CompressionLevel = 3;

void PngWrite(png_structp APng, png_bytep AData, png_size_t ALength) {
    static_cast<QByteArray*>(png_get_io_ptr(APng))
        ->append(reinterpret_cast<const char*>(AData), qsizetype(ALength));
}

void PngFlush(png_structp) {}

[[noreturn]] void PngError(png_structp APng, png_const_charp) {
    png_longjmp(APng, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// An opaque picture of 32 bits a pixel as 8-bit RGB, the rows read as they
// are (the unused byte of each pixel left out by the library). Empty when
// libpng fails.
QByteArray EncodeOpaque(const QImage& AImage) {
    QByteArray bytes;
    bytes.reserve(64 * 1024);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        return {};
    }
    // No object with a destructor is made past this point (the error jumps back here).
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &bytes, PngWrite, PngFlush);
    png_set_compression_level(png, CompressionLevel);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(png, info, png_uint_32(AImage.width()), png_uint_32(AImage.height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (AImage.dotsPerMeterX() > 0 && AImage.dotsPerMeterY() > 0) {
        png_set_pHYs(png, info, png_uint_32(AImage.dotsPerMeterX()),
                     png_uint_32(AImage.dotsPerMeterY()), PNG_RESOLUTION_METER);
    }
    png_write_info(png, info);
    // A pixel 0xffRRGGBB lies in memory as B, G, R, unused on a little-endian
    // machine and as unused, R, G, B on a big-endian one.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
#else
    png_set_filler(png, 0, PNG_FILLER_BEFORE);
#endif
    for (int y = 0; y < AImage.height(); ++y) {
        png_write_row(png, const_cast<png_bytep>(AImage.constScanLine(y)));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

} // namespace

QByteArray EncodePicturePng(const QImage& Image) {
    if (Image.isNull()) {
        return {};
    }
    if (!Image.hasAlphaChannel()) {
        const QByteArray bytes = EncodeOpaque(Image.format() == QImage::Format_RGB32
                                                  ? Image
                                                  : Image.convertToFormat(QImage::Format_RGB32));
        if (!bytes.isEmpty()) {
            return bytes;
        }
    }
    // Pictures with transparency: Qt's own writer keeps it.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    return writer.write(Image) ? bytes : QByteArray();
}

int TPictureEncoder::UsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
    return std::max(1, int(std::thread::hardware_concurrency()));
}

TPictureEncoder::TPictureEncoder(int AThreads)
    : FThreadCount(std::clamp(AThreads > 0 ? AThreads : UsableProcessors(), 1, 8)),
      // Enough waiting pictures to keep every thread busy, and no more.
      FCapacity(size_t(2 * FThreadCount)) {}

TPictureEncoder::~TPictureEncoder() {
    {
        std::scoped_lock lock(FMutex);
        FStopping = true;
    }
    FQueued.notify_all();
    for (std::thread& thread : FThreads) {
        thread.join();
    }
}

void TPictureEncoder::Run(TJob& AJob) {
    const QByteArray bytes = EncodePicturePng(AJob.Image);
    AJob.Image = QImage();
    AJob.Part->Set(bytes,
                   bytes.isEmpty() ? QStringLiteral("the picture cannot be encoded") : QString());
}

std::shared_ptr<const TDeferredPart> TPictureEncoder::Encode(const QImage& Image) {
    auto part = std::make_shared<TDeferredPart>();
    EncodeInto(Image, part);
    return part;
}

void TPictureEncoder::EncodeInto(const QImage& Image, std::shared_ptr<TDeferredPart> APart) {
    TJob job{Image, std::move(APart)};
    {
        std::unique_lock lock(FMutex);
        while (int(FThreads.size()) < FThreadCount) {
            FThreads.emplace_back([this] { Work(); });
        }
        // A full queue is waited for, within a limit; past it the picture is
        // encoded here.
        if (FTaken.wait_for(lock, std::chrono::seconds(TDeferredPart::WaitLimitSeconds),
                            [this] { return FQueue.size() < FCapacity; })) {
            FQueue.push_back(std::move(job));
            lock.unlock();
            FQueued.notify_one();
            return;
        }
    }
    Run(job);
}

void TPictureEncoder::Work() {
    for (;;) {
        TJob job;
        {
            std::unique_lock lock(FMutex);
            // The queue is emptied before the threads end.
            FQueued.wait(lock, [this] { return FStopping || !FQueue.empty(); });
            if (FQueue.empty()) {
                return;
            }
            job = std::move(FQueue.front());
            FQueue.pop_front();
        }
        FTaken.notify_one();
        Run(job);
    }
}

} // namespace korvex
