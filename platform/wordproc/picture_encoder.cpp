#include "platform/wordproc/picture_encoder.h"

#include "platform/imaging/writers.h"

#include <QBuffer>
#include <QImageWriter>

#include <algorithm>
#include <exception>
#include <utility>

#include <sched.h>

namespace korvex {

namespace {

// A fast level of zlib: most of a diagram's rows are the row above again,
// which the filter makes zeros, and zeros compress at any level.
constexpr int CompressionLevel = 3;

} // namespace

QByteArray EncodePicturePng(const QImage& Image) {
    if (Image.isNull()) {
        return {};
    }
    if (!Image.hasAlphaChannel()) {
        imaging::TPngOptions options;
        options.Compression = CompressionLevel;
        options.FilterUp = true;
        options.XPelsPerMeter = Image.dotsPerMeterX();
        options.YPelsPerMeter = Image.dotsPerMeterY();
        const QByteArray bytes = imaging::EncodePng(
            Image.format() == QImage::Format_RGB32 ? Image
                                                   : Image.convertToFormat(QImage::Format_RGB32),
            options);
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

void EncodePictureInto(QImage Image, TDeferredPart& APart) {
    const QByteArray bytes = EncodePicturePng(Image);
    Image = QImage();
    APart.Set(bytes, bytes.isEmpty() ? QStringLiteral("the picture cannot be encoded") : QString());
}

int TPictureEncoder::UsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
    return std::max(1, int(std::thread::hardware_concurrency()));
}

TPictureEncoder::TPictureEncoder(int AThreads, TEncode AEncode)
    : FThreadCount(std::clamp(AThreads > 0 ? AThreads : UsableProcessors(), 1, 8)),
      FEncode(AEncode ? AEncode : EncodePictureInto),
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
    // Nothing may leave a worker thread (it would end the process): a failure
    // of the encoding becomes the part's error, which fails the document that
    // holds the picture with its reason.
    try {
        if (AJob.Draw)
            AJob.Image = std::exchange(AJob.Draw, nullptr)();
        FEncode(std::move(AJob.Image), *AJob.Part);
    } catch (const std::exception& error) {
        AJob.Part->Set({}, QStringLiteral("the picture cannot be encoded: %1")
                               .arg(QString::fromLocal8Bit(error.what())));
    } catch (...) {
        AJob.Part->Set({}, QStringLiteral("the picture cannot be encoded"));
    }
}

std::shared_ptr<const TDeferredPart> TPictureEncoder::Encode(const QImage& Image) {
    auto part = std::make_shared<TDeferredPart>();
    EncodeInto(Image, part);
    return part;
}

void TPictureEncoder::EncodeInto(const QImage& Image, std::shared_ptr<TDeferredPart> APart) {
    Hand({Image, nullptr, std::move(APart)});
}

void TPictureEncoder::DrawInto(std::function<QImage()> ADraw,
                               std::shared_ptr<TDeferredPart> APart) {
    Hand({QImage(), std::move(ADraw), std::move(APart)});
}

void TPictureEncoder::Hand(TJob AJob) {
    {
        std::unique_lock lock(FMutex);
        while (int(FThreads.size()) < FThreadCount) {
            FThreads.emplace_back([this] { Work(); });
        }
        // A full queue is waited for, within a limit; past it the picture is
        // encoded here.
        if (FTaken.wait_for(lock, std::chrono::seconds(TDeferredPart::WaitLimitSeconds),
                            [this] { return FQueue.size() < FCapacity; })) {
            FQueue.push_back(std::move(AJob));
            lock.unlock();
            FQueued.notify_one();
            return;
        }
    }
    Run(AJob);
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
