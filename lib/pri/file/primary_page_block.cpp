#include "lib/pri/file/primary_page_block.h"

#include <algorithm>
#include <cstring>

namespace korvex {

TPrimaryPageBlock::TPrimaryPageBlock()
    : FRead(size_t(SetSize + BlockBytes)), FNew(size_t(BlockBytes)), FFrom(MaxPages, -1) {}

void TPrimaryPageBlock::Clear() {
    FCount = 0;
    FChanges = 0;
    std::fill(FFrom.begin(), FFrom.end(), -1);
}

uint32_t TPrimaryPageBlock::Fill(TFile& File, int64_t DataStart, uint32_t First, uint32_t Count) {
    Clear();
    THandleStream* stream = File.Stream();
    if (stream == nullptr || DataStart < SetSize)
        return 0;
    Count = std::min(Count, MaxPages);
    FDataStart = DataStart;
    FFirst = First;
    const int64_t start = PagePosition(First) - SetSize;
    const int64_t got = stream->ReadAt(start, FRead.data(), SetSize + int64_t(Count) * PageSize);
    if (got > SetSize)
        FCount = uint32_t(std::min<int64_t>((got - SetSize) / PageSize, Count));
    return FCount;
}

const uint8_t* TPrimaryPageBlock::Page(uint32_t Index) const {
    return FRead.data() + SetSize + int64_t(Index - FFirst) * PageSize;
}

void TPrimaryPageBlock::Change(uint32_t Index, const uint8_t* Bytes, int From) {
    const uint32_t i = Index - FFirst;
    uint8_t* page = FNew.data() + int64_t(i) * PageSize;
    // The part in front keeps its bytes as read: inside a run it is written too.
    std::memcpy(page, Page(Index), size_t(From));
    std::memcpy(page + From, Bytes + From, size_t(PageSize - From));
    if (FFrom[i] < 0)
        ++FChanges;
    FFrom[i] = From;
}

bool TPrimaryPageBlock::WriteBack(TFile& File, uint32_t& FailedPage) {
    FStopFrom = FStopEnd = 0;
    for (uint32_t i = 0; i < FCount && FChanges > 0;) {
        if (FFrom[i] < 0) {
            ++i;
            continue;
        }
        uint32_t end = i + 1; // the run of changed pages i .. end - 1
        while (end < FCount && FFrom[end] >= 0)
            ++end;
        const int64_t begin = int64_t(i) * PageSize + FFrom[i];
        const int64_t size = int64_t(end) * PageSize - begin;
        const int64_t at = PagePosition(FFirst) + begin;
        if (!File.Seek(at, soBeginning) || !File.Write(FNew.data() + begin, size)) {
            // A write that stopped short left the file position behind the
            // last byte it wrote: the pages before that byte are on file whole.
            const int64_t stop = std::clamp<int64_t>(File.FilePos(), at, at + size);
            const uint32_t torn = uint32_t((stop - FDataStart) / PageSize);
            FailedPage = std::min(torn, FFirst + end - 1);
            const uint8_t* old = Page(FailedPage);
            FStopFrom = PagePosition(FailedPage) + FFrom[FailedPage - FFirst];
            FStopEnd = std::max(stop, FStopFrom);
            FStopOld.assign(old + (FStopFrom - PagePosition(FailedPage)),
                            old + (FStopEnd - PagePosition(FailedPage)));
            Clear();
            return false;
        }
        for (uint32_t p = i; p < end; ++p)
            FFrom[p] = -1;
        FChanges -= end - i;
        i = end;
    }
    FChanges = 0;
    return true;
}

void TPrimaryPageBlock::PutBackStoppedPage(TFile& File) {
    // Bytes before the end of the stopped write: no limit that stopped it
    // keeps them from being written again.
    if (FStopEnd > FStopFrom && File.Seek(FStopFrom, soBeginning) &&
        File.Write(FStopOld.data(), FStopEnd - FStopFrom))
        FStopEnd = FStopFrom;
}

} // namespace korvex
