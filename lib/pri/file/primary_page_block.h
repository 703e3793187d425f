#pragma once

// A run of consecutive pages of a PRI file held in memory, for a pass that
// reads the pages in order and changes some of them in place: 16 pages
// (128 KiB) come in with one read, and the changed pages go back in runs of
// consecutive changed pages, one write each, instead of a read and a write
// for every page.
//
// What a kill leaves: the bytes of a page lie inside one write, as a write of
// that page alone would place them. A write that stops short ends at some
// byte; the pages before it are then on file whole, and the page it stopped
// in gets its old bytes back (the bytes of the block as read), so that every
// page is old or new.
//
// Pages that were not changed are not written, with one exception that leaves
// their bytes as they are: the bytes in front of a page's changed part (its
// directory for the counter extender) are written with their bytes as read
// when the page lies inside a run.

#include "lib/files/file.h"

#include <cstdint>
#include <vector>

namespace korvex {

class TPrimaryPageBlock {
public:
    static constexpr int PageSize = 8192;
    static constexpr int SetSize = 32;
    // The largest block read at once, and the most pages it holds. Small
    // enough that the block, its changed copy and the file's cached pages it
    // passes through are still in the processor's cache when they are written
    // back: with blocks of 1 MiB the pass took about a fifth more processor
    // time than one that reads and writes each page by itself, with 128 KiB
    // no more, in a sixteenth of the system calls.
    static constexpr int64_t BlockBytes = int64_t(128) << 10;
    static constexpr uint32_t MaxPages = uint32_t(BlockBytes / PageSize);

    TPrimaryPageBlock();

    // Reads pages First .. First + Count - 1 (Count at most MaxPages) of the
    // pages that begin at byte DataStart (at least SetSize), together with
    // the set in front of page First, in one read, and holds the pages that
    // came whole. Forgets what it held before, changes not written included.
    // Returns the pages held.
    uint32_t Fill(TFile& File, int64_t DataStart, uint32_t First, uint32_t Count);
    bool Holds(uint32_t Index) const { return Index >= FFirst && Index - FFirst < FCount; }
    // The bytes of page Index as read (Holds(Index)), and the set in front of
    // it as the same read found it.
    const uint8_t* Page(uint32_t Index) const;
    const uint8_t* SetBefore(uint32_t Index) const { return Page(Index) - SetSize; }

    // Takes bytes From .. PageSize - 1 of Bytes as the new content of page
    // Index (Holds(Index)), written by the next WriteBack.
    void Change(uint32_t Index, const uint8_t* Bytes, int From);
    bool Changed() const { return FChanges > 0; }
    // Writes the changed pages back and forgets the changes. False when a
    // write fails: FailedPage is the first page not written whole, and the
    // file's error tells why.
    bool WriteBack(TFile& File, uint32_t& FailedPage);
    // After a failed WriteBack: puts the bytes as read back where the write
    // that stopped had replaced part of the failed page, so that the page is
    // old again. When that write fails too, the page stays as the stopped
    // write left it (each set old or new; a run again mends it). The file's
    // error is then that of this write.
    void PutBackStoppedPage(TFile& File);
    // Holds no pages.
    void Clear();

private:
    int64_t PagePosition(uint32_t Index) const { return FDataStart + int64_t(PageSize) * Index; }
    int64_t FDataStart = 0;
    uint32_t FFirst = 0;
    uint32_t FCount = 0;
    // The set in front of page FFirst, then the pages as read.
    std::vector<uint8_t> FRead;
    // The pages as they are to be written; FFrom[i] is where the changed part
    // of page FFirst + i begins, -1 for a page not changed.
    std::vector<uint8_t> FNew;
    std::vector<int> FFrom;
    uint32_t FChanges = 0;
    // The part of the failed page that the last WriteBack replaced: bytes
    // FStopFrom .. FStopEnd - 1 of the file (none when equal), and the bytes
    // as read for them.
    int64_t FStopFrom = 0;
    int64_t FStopEnd = 0;
    std::vector<uint8_t> FStopOld;
};

} // namespace korvex
