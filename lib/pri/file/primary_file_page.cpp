#include "lib/pri/file/primary_file_page.h"

#include "lib/pri/file/primary_page_block.h"

#include <algorithm>
#include <cmath>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace korvex {

namespace {

// The 32-bit counter keeps its value when its 16-bit copy agrees with it (or
// holds 65535 for a counter beyond 16 bits); otherwise the file comes from a
// writer that knew only the 16-bit fields and the copy is the value.
void TakeOver16(uint32_t& Value32, uint16_t Value16) {
    if (Saturated16(Value32) != Value16)
        Value32 = Value16;
}

bool HeaderIsValid(const TPrimaryFileHeader& H) {
    return H.Format == TPrimaryFilePage::FileFormat &&
           H.ParameterOffset == TPrimaryFilePage::DataOffsetBlocks &&
           H.LastPage <= TPrimaryFilePage::MaxDataPages &&
           H.DataPages <= TPrimaryFilePage::MaxDataPages &&
           H.LastSetWordIndex <= TPrimaryFilePage::MaxLastSetWordIndex;
}

static_assert(TPrimaryPageBlock::PageSize == TPrimaryFilePage::PageSize &&
              TPrimaryPageBlock::SetSize == TAnySet::Size);

} // namespace

TPrimaryFilePage::TPrimaryFilePage(const QString& AFileName) : TFile(AFileName) {}

TPrimaryFilePage::~TPrimaryFilePage() = default;

bool TPrimaryFilePage::OpenFileRead() {
    ForgetPosition();
    return OpenReadShareDenyNone() && ReadHeader();
}

bool TPrimaryFilePage::OpenFileWrite() {
    ForgetPosition();
    return OpenWrite(fsRead) && ReadHeader();
}

void TPrimaryFilePage::ForgetPosition() {
    // A fresh open has read no page: whatever the buffer holds is not the file's.
    FDataPage.fill(0);
    FPageIndex = 0;
    FSetIndex = 0;
    ++FPageGeneration;
    if (FBlock)
        FBlock->Clear();
    FPageWriteFailed = false;
    FChangedWhileRead = false;
}

void TPrimaryFilePage::ComputeCounters() {
    if (!FHeaderValid) {
        FSetsOnFile = 0;
        FMaxSetsOnFile = 0;
        FDataStartPos = 0;
        return;
    }
    // Within MaxDataPages and MaxLastSetWordIndex these stay below 2^31.
    FSetsOnFile = int32_t(int64_t(FHeader.LastPage) * SetsPerPage +
                          (int64_t(FHeader.LastSetWordIndex) + 15) / 16);
    FMaxSetsOnFile = int32_t(int64_t(FHeader.DataPages) * SetsPerPage);
    FDataStartPos = uint32_t(FHeader.ParameterOffset) * 512u;
}

bool TPrimaryFilePage::ReadHeader() {
    FHeader = TPrimaryFileHeader();
    FHeaderValid = false;
    uint8_t raw[TPrimaryFileHeader::Size] = {};
    if (Seek(0, soBeginning) && Read(raw, sizeof raw)) {
        FHeader = TPrimaryFileHeader::Read(raw);
        TakeOver16(FHeader.LastPage, FHeader.LastPage16);
        TakeOver16(FHeader.DataPages, FHeader.DataPages16);
        TakeOver16(FHeader.LastLabelPage, FHeader.LastLabelPage16);
        FHeaderValid = HeaderIsValid(FHeader);
    }
    ComputeCounters();
    return FHeaderValid;
}

bool TPrimaryFilePage::WriteHeader() {
    FHeader.LastPage16 = Saturated16(FHeader.LastPage);
    FHeader.DataPages16 = Saturated16(FHeader.DataPages);
    FHeader.LastLabelPage16 = Saturated16(FHeader.LastLabelPage);
    uint8_t raw[TPrimaryFileHeader::Size] = {};
    FHeader.Write(raw);
    const bool ok = Seek(0, soBeginning) && Write(raw, sizeof raw) && Seek(0, soBeginning);
    FHeaderValid = HeaderIsValid(FHeader);
    ComputeCounters();
    return ok;
}

void TPrimaryFilePage::NewPage() {
    FDataPage.fill(0);
    ++FPageGeneration;
    FSetIndex = 1;
    const TDirectorySet d = Directory();
    d.SetChannel(kChannelDirectory);
    d.SetKennung(kKennungSpecial);
    d.SetSetTime(FHeader.SetTime);
    d.SetLastLabel(FHeader.LastLabel);
    d.SetLastPCTD(FHeader.LastPCTD);
    d.SetLastPCTA(FHeader.LastPCTA);
    d.SetLastTRIndex(FHeader.LastTRIndex);
    d.SetParUpdNo(FHeader.ParUpdNo);
    d.SetLastLabelPage(FHeader.LastLabelPage); // the 16-bit copy follows when the page is written
    FHeader.LastPage = FPageIndex;
    FHeader.LastSetWordIndex = 1;
}

bool TPrimaryFilePage::ReadPageUpTo(uint32_t Index, uint32_t Limit) {
    if (!FHeaderValid || Index > Limit)
        return false;
    bool refused = false;
    if (const uint8_t* held = FBlock ? BlockPage(Index, Limit, refused) : nullptr) {
        std::copy_n(held, PageSize, FDataPage.data());
    } else {
        // Read aside first: a short read (truncated file) must not leave half
        // a page in the buffer under the old page index.
        TDataPage page;
        if (refused || !ReadPageBytes(PagePosition(Index), page.data()))
            return false;
        FDataPage = page;
    }
    FPageIndex = Index;
    ++FPageGeneration;
    const TDirectorySet d = Directory();
    if (d.FirstWord() == 0 && d.LastLabelPage() == 0)
        d.SetLastLabelPage(d.LastLabelPage16());
    return true;
}

bool TPrimaryFilePage::ReadPageBytes(int64_t Position, uint8_t* Buffer) {
    // One positioned read, so that a walk costs one system call per page; it
    // brings the set in front of the page along (every page lies behind the
    // parameter area). Anything short of a whole page is read again the
    // ordinary way, which records the reason of a failure.
    FSetBeforePageRead = false;
    if (const THandleStream* stream = Stream(); stream && Position >= TAnySet::Size) {
        iovec parts[2] = {{FSetBeforePage.data(), FSetBeforePage.size()}, {Buffer, PageSize}};
        if (::preadv(stream->Handle(), parts, 2, off_t(Position - TAnySet::Size)) ==
            ssize_t(TAnySet::Size + PageSize)) {
            FSetBeforePageRead = true;
            return true;
        }
    }
    return Seek(Position, soBeginning) && Read(Buffer, PageSize);
}

const uint8_t* TPrimaryFilePage::BlockPage(uint32_t Index, uint32_t Limit, bool& Refused) {
    if (!FBlock->Holds(Index)) {
        // The walk leaves the block: what it changed there goes to the file
        // before anything after it is read, as a page-by-page pass does.
        if (!WriteChangedPages()) {
            Refused = true;
            return nullptr;
        }
        // None held: the page is read by itself.
        const uint32_t count =
            uint32_t(std::min<int64_t>(int64_t(Limit) - Index + 1, TPrimaryPageBlock::MaxPages));
        if (FBlock->Fill(*this, FDataStartPos, Index, count) == 0) {
            // Behind the walk's last page lies another recording's set.
            if (FBlock->Fault() == TBlockFault::Changed)
                Refused = FChangedWhileRead = true;
            return nullptr;
        }
    }
    std::copy_n(FBlock->SetBefore(Index), TAnySet::Size, FSetBeforePage.data());
    FSetBeforePageRead = true;
    return FBlock->Page(Index);
}

void TPrimaryFilePage::ReadInBlocks() {
    // What an earlier open read is not the file's now.
    if (FBlock)
        FBlock->Clear();
    else
        FBlock = std::make_unique<TPrimaryPageBlock>();
    FPageWriteFailed = false;
    FChangedWhileRead = false;
}

bool TPrimaryFilePage::ChangeCurrentPage(int From) {
    if (FBlock && FBlock->Holds(FPageIndex)) {
        FBlock->Change(FPageIndex, FDataPage.data(), From);
        return true;
    }
    // A page read by itself is written by itself, in one write, and only
    // while the file still holds it whole: the write never lengthens a file
    // cut short meanwhile.
    if (Size() >= PagePosition(FPageIndex) + PageSize &&
        Seek(PagePosition(FPageIndex) + From, soBeginning) &&
        Write(FDataPage.data() + From, PageSize - From))
        return true;
    FPageWriteFailed = true;
    FFailedWritePage = FPageIndex;
    return false;
}

bool TPrimaryFilePage::WriteChangedPages() {
    if (!FBlock || !FBlock->Changed())
        return true;
    uint32_t page = 0;
    if (!StillTheRecordingRead()) {
        // Nothing of the block goes to a file that holds another recording:
        // its first page is the first one not written.
        page = FBlock->First();
        FBlock->Clear();
        FChangedWhileRead = true;
    } else if (FBlock->WriteBack(*this, page)) {
        return true;
    } else if (FBlock->Fault() == TBlockFault::Changed) {
        FChangedWhileRead = true;
    } else {
        // The reason is that of the write that failed, not of the repair after it.
        const int error = FError;
        FBlock->PutBackStoppedPage(*this);
        FError = error;
    }
    FPageWriteFailed = true;
    FFailedWritePage = page;
    return false;
}

bool TPrimaryFilePage::ReadPage(uint32_t Index) {
    return ReadPageUpTo(Index, FHeader.LastPage);
}

bool TPrimaryFilePage::WritePage(uint32_t Index) {
    if (FDataStartPos == 0 || Index >= MaxDataPages)
        return false;
    // Only a real directory carries the copy; a label kept in slot 0 by a
    // repair keeps its text bytes.
    const TDirectorySet d = Directory();
    if (d.FirstWord() == 0)
        d.SetLastLabelPage16(Saturated16(d.LastLabelPage()));
    ++FPageGeneration; // the page may have been changed in the buffer
    if (!Seek(PagePosition(Index), soBeginning) || !Write(FDataPage.data(), PageSize))
        return false;
    FPageIndex = Index;
    return true;
}

bool TPrimaryFilePage::ResetRead() {
    if (!ReadPage(0))
        return false;
    FSetIndex = 1;
    return true;
}

bool TPrimaryFilePage::UpdateReadHeader() {
    return ReadHeader() && ReadPage(FPageIndex);
}

bool TPrimaryFilePage::RewriteCurrentPage() {
    return WritePage(FPageIndex);
}

bool TPrimaryFilePage::CreateFile(TPRIFileFormat FileFormat) {
    FHeader = TPrimaryFileHeader();
    FHeader.Format = TPrimaryFilePage::FileFormat;
    FHeader.Hardware = FileFormat == priKrym4 ? 1 : 0;
    FHeader.ParameterOffset = DataOffsetBlocks;
    FHeader.DataPages = 1;
    if (!OpenCreate())
        return false;
    const std::vector<uint8_t> block(512, 0);
    for (int i = 0; i < DataOffsetBlocks; ++i) {
        if (!Write(block.data(), int64_t(block.size()))) {
            Close();
            return false;
        }
    }
    bool ok = WriteHeader();
    FPageIndex = 0;
    NewPage();
    ok = RewriteCurrentPage() && ok;
    ok = WriteHeader() && ok;
    Close();
    return ok;
}

bool TPrimaryFilePage::SetDataSizeMB(float MB) {
    if (std::isnan(MB))
        return false;
    return SetDataSizePages(
        int64_t(std::clamp(std::nearbyint(double(MB) * 128.0), -1.0, double(MaxDataPages))), false);
}

bool TPrimaryFilePage::ExtendDataSizeMB(float MB) {
    if (std::isnan(MB))
        return false;
    return SetDataSizePages(
        int64_t(std::clamp(std::nearbyint(double(MB) * 128.0), -1.0, double(MaxDataPages))), true);
}

bool TPrimaryFilePage::SetDataSizePages(int64_t Pages, bool AddUsedPages) {
    if (!OpenFileWrite()) {
        Close();
        return false;
    }
    // The extension counts from the pages in use of the file as it is now.
    int64_t n = Pages + (AddUsedPages ? int64_t(FHeader.LastPage) + 1 : 0);
    n = std::max<int64_t>(std::min<int64_t>(n, MaxDataPages), 1);
    FDataPage.fill(0);
    if (n == int64_t(FHeader.DataPages)) {
        Close();
        return true;
    }
    bool ok = false;
    if (n > int64_t(FHeader.LastPage) + 1) {
        ok = Seek(PagePosition(uint32_t(n)), soBeginning) && SetEndOfFile();
        if (ok) {
            FHeader.DataPages = uint32_t(n);
            ok = WriteHeader();
        }
    } else {
        // Never below the pages in use: the file ends behind page LastPage.
        n = int64_t(FHeader.LastPage) + 1;
        ok = ReadPage(FHeader.LastPage) && Seek(PagePosition(uint32_t(n)), soBeginning) &&
             SetEndOfFile();
        if (ok) {
            FHeader.DataPages = uint32_t(n);
            ok = WriteHeader();
            FSetIndex = 1;
        }
    }
    Close();
    return ok;
}

float TPrimaryFilePage::CurrentDataSizeMB() const {
    return float(double(FHeader.DataPages) / 128.0);
}

float TPrimaryFilePage::MinDataSizeMB() const {
    return float((double(FHeader.LastPage) + 1.0) / 128.0);
}

bool TPrimaryFilePage::FindLastValidSet(int32_t& LastValidSetNo) {
    const bool valid = ReadHeader();
    LastValidSetNo = 0;
    if (!valid || int64_t(FHeader.LastPage) >= int64_t(FHeader.DataPages) - 1)
        return false;
    for (uint32_t page = FHeader.LastPage; page < FHeader.DataPages; ++page) {
        if (!ReadPageUpTo(page, FHeader.DataPages - 1))
            return false;
        if (SetAt(1).FirstWord() != 0) {
            // Never written: the sets end with the page before.
            FSetIndex = 1;
            LastValidSetNo = int32_t(int64_t(page) * SetsPerPage);
            return true;
        }
        for (int index = 2; index <= SetsPerPage; ++index) {
            if (SetAt(index).FirstWord() == 0) {
                FSetIndex = uint16_t(index);
                LastValidSetNo = CurrentSetNo() - 1;
                return true;
            }
        }
    }
    return false;
}

} // namespace korvex
