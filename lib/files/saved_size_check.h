#pragma once

// The check of a block's save: every write succeeded and the bytes written are
// the block's announced total size. A block of another size is a failed save.
// Nothing is shown: library saves run on whatever thread calls them, and the
// file saves that tell the user (on the window thread) do so themselves.

#include "lib/files/file.h"

#include <cstdint>

namespace korvex {

inline bool SavedSizeMatches(const TFile& AFile, int64_t AStart, int64_t ATotalSize,
                             bool AWritten) {
    return AWritten && AFile.FilePos() - AStart == ATotalSize;
}

} // namespace korvex
