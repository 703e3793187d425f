#pragma once

// Encodes the pictures of documents as PNG on a few threads of its own, so
// that a document can go on while its pictures are compressed. A picture
// handed over comes back as a deferred part, set when it is encoded, in the
// order handed over. Its threads start with the first picture. At most a
// few pictures wait at a time: handing over
// waits while the queue is full, so the images held do not grow with the
// number of pictures. Destroying the encoder encodes every picture handed
// over before its threads end.
//
// Threads: Encode may be called from any thread; the queue is guarded by a
// mutex, and each deferred part by its own.

#include "platform/wordproc/deferred_part.h"

#include <QByteArray>
#include <QImage>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace korvex {

// The picture as PNG as the documents store it: a fast zlib level and one row
// filter (each row against the one above) instead of the best of five tried
// row by row, with the image's resolution. Empty when it cannot be encoded.
QByteArray EncodePicturePng(const QImage& Image);
// Encodes Image on this thread into APart: its PNG, or the reason there is none.
void EncodePictureInto(QImage Image, TDeferredPart& APart);

class TPictureEncoder {
public:
    // How a picture is encoded on a thread (EncodePictureInto; a test's own).
    using TEncode = void (*)(QImage Image, TDeferredPart& APart);

    // AThreads 0: one thread for each processor the program may run on (at
    // least one, at most eight).
    explicit TPictureEncoder(int AThreads = 0, TEncode AEncode = EncodePictureInto);
    ~TPictureEncoder();
    TPictureEncoder(const TPictureEncoder&) = delete;
    TPictureEncoder& operator=(const TPictureEncoder&) = delete;

    // The PNG of Image, made on one of the threads. A null image, or one that
    // cannot be encoded, sets the part's error.
    std::shared_ptr<const TDeferredPart> Encode(const QImage& Image);
    // The same into a part made beforehand (placed in a document already).
    void EncodeInto(const QImage& Image, std::shared_ptr<TDeferredPart> APart);
    // The same for a picture that ADraw draws first, on the encoding thread
    // (a null image sets the part's error). ADraw holds what it draws: it is
    // destroyed on that thread once the picture is encoded.
    void DrawInto(std::function<QImage()> ADraw, std::shared_ptr<TDeferredPart> APart);
    // How many pictures wait at most before handing over waits.
    size_t Capacity() const { return FCapacity; }

    // The processors the program may run on (its affinity), at least 1.
    static int UsableProcessors();

private:
    struct TJob {
        QImage Image;
        std::function<QImage()> Draw; // draws Image first when set
        std::shared_ptr<TDeferredPart> Part;
    };
    void Hand(TJob AJob);
    void Work();
    void Run(TJob& AJob);

    int FThreadCount = 1;
    TEncode FEncode;
    std::mutex FMutex; // guards FQueue, FStopping and FThreads
    std::condition_variable FQueued;
    std::condition_variable FTaken;
    std::deque<TJob> FQueue;
    bool FStopping = false;
    size_t FCapacity = 0;
    std::vector<std::thread> FThreads;
};

} // namespace korvex
