#include "lib/pri/file/primary_page_block.h"

#include <algorithm>
#include <cstring>

namespace korvex {

TPrimaryPageBlock::TPrimaryPageBlock()
    : FRead(size_t(SetSize + BlockBytes)), FNew(size_t(BlockBytes)), FFrom(MaxPages, -1),
      FTail(size_t(SetSize)), FCheck(size_t(BlockBytes)) {}

void TPrimaryPageBlock::Clear() {
    FCount = 0;
    FChanges = 0;
    std::fill(FFrom.begin(), FFrom.end(), -1);
}

uint32_t TPrimaryPageBlock::Fill(TFile& File, int64_t DataStart, uint32_t First, uint32_t Count) {
    // A block right behind the pages held: the set in front of it is known.
    const bool follows = FCount > 0 && DataStart == FDataStart && First == FFirst + FCount;
    Clear();
    FFault = TBlockFault::None;
    THandleStream* stream = File.Stream();
    if (stream == nullptr || DataStart < SetSize)
        return 0;
    Count = std::min(Count, MaxPages);
    FDataStart = DataStart;
    FFirst = First;
    const int64_t start = PagePosition(First) - SetSize;
    const int64_t got = stream->ReadAt(start, FRead.data(), SetSize + int64_t(Count) * PageSize);
    if (got <= SetSize)
        return 0;
    if (follows && std::memcmp(FRead.data(), FTail.data(), size_t(SetSize)) != 0) {
        FFault = TBlockFault::Changed;
        return 0;
    }
    FCount = uint32_t(std::min<int64_t>((got - SetSize) / PageSize, Count));
    if (FCount > 0)
        std::memcpy(FTail.data(), Page(FFirst + FCount) - SetSize, size_t(SetSize));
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
    if (i + 1 == FCount && From <= PageSize - SetSize)
        std::memcpy(FTail.data(), page + PageSize - SetSize, size_t(SetSize));
}

bool TPrimaryPageBlock::StillAsRead(TFile& File, int64_t Begin, int64_t& Size) {
    const int64_t at = PagePosition(FFirst) + Begin;
    if (!File.ReadAt(at, FCheck.data(), Size)) {
        // Short of the end of the run: the file has been cut short (or the
        // read failed: the file's error tells why). Only the pages whole
        // inside the file as it is now may be written.
        const int64_t inside = File.Size() - at;
        if (File.Error() != 0 || inside >= Size)
            return false;
        const int64_t whole = (std::max<int64_t>(Begin + inside, 0) / PageSize) * PageSize;
        Size = std::max<int64_t>(whole - Begin, 0);
        if (Size > 0 && !File.ReadAt(at, FCheck.data(), Size))
            return false;
    }
    return std::memcmp(FCheck.data(), FRead.data() + SetSize + Begin, size_t(Size)) == 0;
}

bool TPrimaryPageBlock::WriteBack(TFile& File, uint32_t& FailedPage) {
    FStopFrom = FStopEnd = 0;
    FFault = TBlockFault::None;
    for (uint32_t i = 0; i < FCount && FChanges > 0;) {
        if (FFrom[i] < 0) {
            ++i;
            continue;
        }
        uint32_t end = i + 1; // the run of changed pages i .. end - 1
        while (end < FCount && FFrom[end] >= 0)
            ++end;
        const int64_t begin = int64_t(i) * PageSize + FFrom[i];
        const int64_t whole = int64_t(end) * PageSize - begin;
        int64_t size = whole;
        if (!StillAsRead(File, begin, size)) {
            // Nothing of the run goes over bytes that another writer put
            // there: no byte of what was read here reaches them.
            FailedPage = FFirst + i;
            FFault = File.Error() != 0 ? TBlockFault::WriteFailed : TBlockFault::Changed;
            Clear();
            return false;
        }
        const int64_t at = PagePosition(FFirst) + begin;
        if (size > 0 && (!File.Seek(at, soBeginning) || !File.Write(FNew.data() + begin, size))) {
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
            FFault = TBlockFault::WriteFailed;
            Clear();
            return false;
        }
        if (size < whole) {
            // The file ends inside the run: the pages behind its end are not
            // written, which would make it longer again.
            FailedPage = uint32_t((at + size - FDataStart) / PageSize);
            FFault = TBlockFault::CutShort;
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
