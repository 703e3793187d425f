#pragma once

// Page-wise access to a PRI file: the header, one buffered page of 8192 bytes,
// reading a page by index, writing the buffered page back to its place,
// creating a new file and sizing its data area.
//
// Positions are 64-bit (a file holds up to 8,388,507 pages, more than 4 GiB);
// set numbers count from 1 across the file, directory sets included: set n lies
// in page (n − 1) div 256 at set index ((n − 1) mod 256) + 1.

#include "lib/files/file.h"
#include "lib/pri/file/pri_sets.h"
#include "lib/pri/file/primary_file_header.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

namespace korvex {

enum TPRIFileFormat { priUnknown, priTov3, priKrym4 };

// The buffer of one page: 256 sets of 32 bytes, slot 0 the directory.
using TDataPage = std::array<uint8_t, 8192>;

class TPrimaryPageBlock;

class TPrimaryFilePage : public TFile {
public:
    static constexpr int SetsPerPage = 256;
    static constexpr int PageSize = SetsPerPage * TAnySet::Size;
    static constexpr uint16_t FileFormat = 3;
    static constexpr uint16_t DataOffsetBlocks = 40; // ParameterOffset, in 512-byte blocks
    static constexpr int64_t DataStart = 512 * DataOffsetBlocks;
    // The most pages a file may hold (65535.2109375 MB); a header naming more is
    // invalid, which also keeps every set number within Int32.
    static constexpr uint32_t MaxDataPages = 8388507;
    // The largest LastSetWordIndex a page can hold: the 256th set.
    static constexpr uint16_t MaxLastSetWordIndex = (SetsPerPage - 1) * 16 + 1;

    explicit TPrimaryFilePage(const QString& AFileName);
    ~TPrimaryFilePage() override;

    // Opens for reading with all sharing allowed (the acquisition program may
    // still write it), then reads and checks the header. A file whose header is
    // invalid stays open and the result is False.
    bool OpenFileRead();
    // Opens for writing while others may read, then reads and checks the header.
    bool OpenFileWrite();

    // Writes the 16-bit copies of the page counters, the 74 header bytes at 0,
    // rewinds and recomputes the derived counters.
    virtual bool WriteHeader();
    // Starts a fresh page for FPageIndex in the buffer: zeros, the directory
    // from the header; the header's LastPage becomes FPageIndex and its
    // LastSetWordIndex 1.
    virtual void NewPage();

    // Page 0, positioned on its directory.
    bool ResetRead();
    // Reads the header again, then the buffered page (to follow a file that is
    // still being written).
    bool UpdateReadHeader();
    // Writes the buffer back to the place of page FPageIndex.
    bool RewriteCurrentPage();

    TPrimaryFileHeader* GetHeader() { return &FHeader; }
    const TPrimaryFileHeader* GetHeader() const { return &FHeader; }

    // A new file with one page whose only set is its directory (20480 + 8192
    // bytes). Opens and closes the file itself.
    bool CreateFile(TPRIFileFormat FileFormat);
    // Reserve Round(MB × 128) pages, at least one and never fewer than
    // LastPage + 1, at most MaxDataPages; ExtendDataSizeMB adds LastPage + 1.
    // Open and close the file themselves; False when any step fails, the
    // header write included.
    bool SetDataSizeMB(float MB);
    bool ExtendDataSizeMB(float MB);
    float CurrentDataSizeMB() const;
    float MinDataSizeMB() const;
    static float MaxDataSizeMB() { return 65535.2109375f; }

    // For a file whose header lags behind its pages: scans the pages from the
    // header's LastPage to DataPages − 1 for the first free slot and positions
    // there; LastValidSetNo is the set before it. False when the header already
    // counts every page, a page cannot be read or no free slot is found.
    bool FindLastValidSet(int32_t& LastValidSetNo);

    int32_t SetsOnFile() const { return FSetsOnFile; }
    int32_t MaxSetsOnFile() const { return FMaxSetsOnFile; }
    int32_t CurrentSetNo() const { return int32_t(int64_t(FPageIndex) * SetsPerPage + FSetIndex); }
    // Ticks per second of all set times.
    uint32_t SampleRate() const { return FHeader.Hardware == 1 ? 10000000u : 5000000u; }
    int32_t LastTRIndex() const { return FHeader.LastTRIndex; }
    // The 32 bytes in front of the page read last (the last set of the page
    // before it), as the same read of the file found them; nullptr when that
    // read did not bring them. A pass that reads the pages in order compares
    // them with the set it read last: a file written over between the two
    // reads shows there.
    const uint8_t* SetBeforePage() const {
        return FSetBeforePageRead ? FSetBeforePage.data() : nullptr;
    }

protected:
    // Refuses an index above LastPage (or, for the end-of-data scan, above
    // DataPages − 1) without touching the buffer; reads the page into the buffer
    // and makes it the current page. A failed read leaves buffer and position as
    // they were. A directory whose 32-bit LastLabelPage is 0 takes its 16-bit copy.
    // The read does not move the file position: whoever reads or writes the file
    // itself seeks first.
    bool ReadPage(uint32_t Index);
    bool ReadPageUpTo(uint32_t Index, uint32_t Limit);
    // Stores the saturated 16-bit copy of the directory's LastLabelPage, writes
    // the buffer at the place of page Index and makes it the current page.
    bool WritePage(uint32_t Index);

    // ChangeCurrentPage writes bytes From .. PageSize - 1 of the buffered page
    // at its place in one write; False when that fails (PageWriteFailed).
    //
    // For a pass over a file held for itself alone that reads the pages in
    // order and changes some of them (see primary_page_block.h), ReadInBlocks
    // (after the open) has the pages read from then on in blocks of up to
    // 128 KiB, a page that the block does not hold whole by itself as ever (so
    // a page that cannot be read fails with the reason of its own read). A
    // change of a page of the block is then kept with the block and written
    // back when a read leaves the block, or by WriteChangedPages. A failed
    // write-back fails the read that needed it: PageWriteFailed then tells
    // which page could not be written whole (the error tells why, or the
    // file's end lies before the end of that page: it has been cut short, and
    // nothing was written behind its end); it and the pages after it keep
    // their old bytes. Before the changes of a block go back the pass is
    // asked whether the file still holds its recording
    // (StillTheRecordingRead), and the block checks that its bytes under the
    // changes and the set in front of each block it reads are those the walk
    // read or left there: when not, nothing more is written or read and
    // ChangedWhileRead tells it (PageWriteFailed then names the first page
    // of the changes not written).
    void ReadInBlocks();
    bool ChangeCurrentPage(int From);
    bool WriteChangedPages();
    bool PageWriteFailed(uint32_t& Page) const {
        Page = FFailedWritePage;
        return FPageWriteFailed;
    }
    bool ChangedWhileRead() const { return FChangedWhileRead; }
    // Asked before the changes of a block are written back; False when the
    // file no longer holds the recording that the pass read.
    virtual bool StillTheRecordingRead() { return true; }
    // Byte position of page Index (64-bit).
    int64_t PagePosition(uint32_t Index) const {
        return int64_t(FDataStartPos) + int64_t(PageSize) * Index;
    }
    // The set at 1-based index (1..256) in the buffer.
    TAnySet SetAt(int Index) { return TAnySet(FDataPage.data() + TAnySet::Size * (Index - 1)); }
    TDirectorySet Directory() { return TDirectorySet(SetAt(1)); }

    uint32_t FDataStartPos = 0;
    int32_t FSetsOnFile = 0;
    int32_t FMaxSetsOnFile = 0;
    TPrimaryFileHeader FHeader;
    TDataPage FDataPage{};
    uint32_t FPageIndex = 0;
    // 0 until a page is positioned on: after an open nothing is read yet.
    uint16_t FSetIndex = 0;
    // Goes up whenever the buffer is filled or rewritten, so that what is worked
    // out from the buffered page is known to belong to it.
    uint64_t FPageGeneration = 0;

    // Reads the 74 header bytes and checks them: Format 3, ParameterOffset 40,
    // LastPage and DataPages within MaxDataPages, LastSetWordIndex within a page.
    // Takes over the 16-bit counters of older writers and recomputes the derived
    // counters (all zero for an invalid header).
    bool ReadHeader();

private:
    bool ReadPageBytes(int64_t Position, uint8_t* Buffer);
    // The bytes of page Index in the block, which is filled first from Index
    // on (up to Limit) when it does not hold the page, after its changes are
    // written back; nullptr when the block cannot hold the page.
    // Refused when the read must not be made by itself either: the changes
    // could not be written, or the file holds another recording.
    const uint8_t* BlockPage(uint32_t Index, uint32_t Limit, bool& Refused);
    std::unique_ptr<TPrimaryPageBlock> FBlock;
    bool FPageWriteFailed = false;
    uint32_t FFailedWritePage = 0;
    bool FChangedWhileRead = false;
    std::array<uint8_t, TAnySet::Size> FSetBeforePage{};
    bool FSetBeforePageRead = false;
    void ForgetPosition();
    void ComputeCounters();
    bool SetDataSizePages(int64_t Pages, bool AddUsedPages);
    bool FHeaderValid = false;
};

} // namespace korvex
