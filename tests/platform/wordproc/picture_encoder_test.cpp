// The picture encoder's threads: every picture handed over, from more than
// one thread and more than its queue holds, comes back as its PNG, also
// those still waiting when the encoder ends.

#include "platform/wordproc/picture_encoder.h"

#include "platform/wordproc/word_error.h"

#include <gtest/gtest.h>

#include <QImage>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace korvex {
namespace {

QImage Coloured(int AIndex) {
    QImage image(300, 80, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((AIndex * 37) % 360, 200, 200));
    image.setPixelColor(AIndex % 300, AIndex % 80, Qt::black);
    return image;
}

// A picture whose encoding fails on a thread (here by an exception) fails its
// part with the reason; the process and the other pictures go on.
TEST(PictureEncoder, AnEncodingThatFailsOnAThreadFailsItsPictureWithTheReason) {
    TPictureEncoder encoder(2, [](QImage Image, TDeferredPart& APart) {
        if (Image.width() == 1)
            throw std::runtime_error("no room for the rows");
        EncodePictureInto(std::move(Image), APart);
    });
    QImage small(1, 1, QImage::Format_RGB32);
    small.fill(Qt::white);
    const auto failed = encoder.Encode(small);
    // The test's own copies of the pictures are let go only after their parts
    // were read: the encoder's copy is then released on its thread before
    // that, in an order that ThreadSanitizer sees (QImage's reference count
    // lies in Qt, which is not built with it).
    const QImage picture = Coloured(1);
    const auto good = encoder.Encode(picture);
    try {
        (void)failed->Bytes(QStringLiteral("word/media/image1.png"));
        ADD_FAILURE() << "a failed picture gave bytes";
    } catch (const EWordError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("The part \"word/media/image1.png\" cannot be "
                                                  "stored: the picture cannot be encoded: no room "
                                                  "for the rows"));
    }
    EXPECT_FALSE(good->Bytes(QStringLiteral("word/media/image2.png")).isEmpty());
}

TEST(PictureEncoder, EveryPictureComesBackAsItsPngAlsoWhenTheEncoderEnds) {
    constexpr int Pictures = 24; // more than the queue of two threads holds
    std::vector<std::shared_ptr<const TDeferredPart>> parts(2 * Pictures);
    // Kept until the encoder's threads have ended (see above).
    std::vector<QImage> pictures;
    for (int i = 0; i < 2 * Pictures; ++i)
        pictures.push_back(Coloured(i));
    {
        TPictureEncoder encoder(2);
        // Two threads hand pictures over at once.
        std::thread other([&] {
            for (int i = Pictures; i < 2 * Pictures; ++i)
                parts[size_t(i)] = encoder.Encode(pictures[size_t(i)]);
        });
        for (int i = 0; i < Pictures; ++i)
            parts[size_t(i)] = encoder.Encode(pictures[size_t(i)]);
        other.join();
    }
    for (int i = 0; i < 2 * Pictures; ++i) {
        const QImage stored = QImage::fromData(parts[size_t(i)]->Bytes(QStringLiteral("picture")));
        EXPECT_EQ(stored, Coloured(i)) << i;
    }
}

// Pictures drawn where they are encoded: each drawing runs on an encoding
// thread, its picture comes back as its PNG, also when the encoder ends with
// drawings still waiting, and what a drawing holds goes on that thread with
// it; a drawing that gives no picture fails its part.
TEST(PictureEncoder, APictureDrawnOnAnEncodingThreadComesBackAsItsPng) {
    constexpr int Pictures = 12; // more than the queue of two threads holds
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> drawnHere{0};
    std::atomic<int> released{0};
    // What a drawing holds: it counts its release.
    struct THeld {
        std::atomic<int>* Released;
        ~THeld() { ++*Released; }
    };
    std::vector<std::shared_ptr<TDeferredPart>> parts;
    std::shared_ptr<TDeferredPart> empty = std::make_shared<TDeferredPart>();
    {
        TPictureEncoder encoder(2);
        for (int i = 0; i < Pictures; ++i) {
            parts.push_back(std::make_shared<TDeferredPart>());
            const std::shared_ptr<THeld> held(new THeld{&released});
            encoder.DrawInto(
                [i, held, caller, &drawnHere] {
                    if (std::this_thread::get_id() == caller)
                        ++drawnHere;
                    return Coloured(i);
                },
                parts.back());
        }
        encoder.DrawInto([] { return QImage(); }, empty);
    }
    EXPECT_EQ(drawnHere.load(), 0);
    EXPECT_EQ(released.load(), Pictures);
    for (int i = 0; i < Pictures; ++i)
        EXPECT_EQ(QImage::fromData(parts[size_t(i)]->Bytes(QStringLiteral("picture"))), Coloured(i))
            << i;
    EXPECT_THROW((void)empty->Bytes(QStringLiteral("picture")), EWordError);
}

TEST(PictureEncoder, APictureThatCannotBeEncodedRaisesWhenItIsRead) {
    TPictureEncoder encoder(1);
    const auto part = encoder.Encode(QImage());
    EXPECT_THROW(part->Bytes(QStringLiteral("word/media/image1.png")), EWordError);
    EXPECT_TRUE(EncodePicturePng(QImage()).isEmpty());
}

} // namespace
} // namespace korvex
