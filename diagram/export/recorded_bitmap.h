#pragma once

// The picture export of a diagram container in two steps: the container's
// drawing is recorded on the window thread (its controls are widgets), and the
// recording is drawn into a bitmap later, on any thread, with the pixels that
// RenderContainerToBitmap gives.
//
// Threads: a recording holds copies of everything it draws (points, texts,
// fonts of its own, images, the operations of the painter layer with what they
// draw), nothing of the container. Once made it is only read: it may be drawn
// on any thread, on several at once (each drawing takes fonts of its own),
// while the window goes on with the container.

#include "diagram/export/bitmap_res.h"
#include "diagram/export/image_options.h"
#include "diagram/export/render_bitmap.h"

#include <memory>

namespace korvex {

class TRecordedBitmap {
public:
    TRecordedBitmap();
    ~TRecordedBitmap();
    TRecordedBitmap(TRecordedBitmap&&) noexcept;
    TRecordedBitmap& operator=(TRecordedBitmap&&) noexcept;

    // Records the drawing of AContainer for a bitmap of ASizeInfo with the
    // parts of AIncludeOptions. False when the drawing cannot be recorded
    // whole: it reads back pixels, draws through a mapping, or runs a painter
    // operation that may hold references to the container; the container
    // must then be drawn by RenderContainerToBitmap. The container's parts
    // and border are restored in every case. Only 32-bit and 16-bit
    // pictures (no palette, not transparent) are recorded.
    bool Record(IExportContainer& AContainer, const TBitmapSizeInfo& ASizeInfo,
                TBitmapOptions AIncludeOptions);
    bool Recorded() const { return FData != nullptr; }
    // Draws the recording into ABitmap (a new bitmap) as RenderContainerToBitmap
    // would have drawn the container; false when the bitmap cannot be made
    // (no box).
    bool Draw(TBitmapRes& ABitmap) const;

    struct TData;

private:
    std::shared_ptr<const TData> FData;
};

} // namespace korvex
