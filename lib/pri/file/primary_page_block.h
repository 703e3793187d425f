#pragma once

// A run of consecutive pages of a PRI file held in memory, for a pass that
// reads the pages in order and changes some of them in place: 16 pages
// (128 KiB) come in with one read, and the changed pages go back in runs of
// consecutive changed pages, one write each, instead of a read and a write
// for every page.
//
// What a write-back leaves: the bytes of a page lie inside one write, as a
// write of that page alone would place them. A write that stops short and
// returns (a full disk, a file too large) ends at some byte; the pages before
// it are then on file whole, and the page it stopped in gets its old bytes
// back (the bytes of the block as read), so that every page is old or new. A
// kill gives no such chance: the system copies a write into the file in its
// memory pages of 4 KiB, and a kill between two of them leaves the file's
// pages before it whole and new, those after it old, and the 8 KiB page it
// fell in torn at a 4 KiB edge, half new and half old. No set (32 bytes,
// every page on a 4 KiB edge of the file) lies across such an edge, so each
// set, and each field, is old or new; a pass again over the file mends the
// torn page.
//
// The block writes back only over what it read: before each run of changed
// pages goes back, the file's bytes under it are read again, and a run over
// bytes that are no longer those read (another recording written over the
// file) is not written (Changed). Nor does it write past the file's end as it
// is then: of a file cut short, the pages that lie whole inside it are
// written, the rest not (CutShort), so that the write never makes the file
// longer again. A block read behind the block before it brings the set in
// front of its first page along, which must be that page's last set as the
// walk left it; another one there is another recording too. (A writer that
// writes in the moment between the look and the write is not seen: nothing
// short of a lock that such a writer keeps could tell.)
//
// Pages that were not changed are not written, with one exception that leaves
// their bytes as they are: the bytes in front of a page's changed part (its
// directory for the counter extender) are written with their bytes as read
// when the page lies inside a run.

#include "lib/files/file.h"

#include <cstdint>
#include <vector>

namespace korvex {

// Why the last Fill or WriteBack stopped short.
enum class TBlockFault { None, WriteFailed, CutShort, Changed };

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
    // Returns the pages held; none (Fault Changed) when First follows the
    // pages held before and the set in front of it is no longer the last set
    // of page First - 1 as the block read or changed it.
    uint32_t Fill(TFile& File, int64_t DataStart, uint32_t First, uint32_t Count);
    bool Holds(uint32_t Index) const { return Index >= FFirst && Index - FFirst < FCount; }
    // The first page held (or held last, after Clear).
    uint32_t First() const { return FFirst; }
    // The bytes of page Index as read (Holds(Index)), and the set in front of
    // it as the same read found it.
    const uint8_t* Page(uint32_t Index) const;
    const uint8_t* SetBefore(uint32_t Index) const { return Page(Index) - SetSize; }

    // Takes bytes From .. PageSize - 1 of Bytes as the new content of page
    // Index (Holds(Index)), written by the next WriteBack.
    void Change(uint32_t Index, const uint8_t* Bytes, int From);
    bool Changed() const { return FChanges > 0; }
    // Writes the changed pages back and forgets the changes. False when a
    // run is not written whole: FailedPage is the first page not written
    // whole, and Fault tells why (WriteFailed: the file's error tells why;
    // CutShort: the file ends before the end of FailedPage; Changed: the
    // file's bytes under the run are not those read, none of it is written).
    bool WriteBack(TFile& File, uint32_t& FailedPage);
    TBlockFault Fault() const { return FFault; }
    // After a failed WriteBack: puts the bytes as read back where the write
    // that stopped had replaced part of the failed page, so that the page is
    // old again. When that write fails too, the page stays as the stopped
    // write left it (each set old or new; a run again mends it). The file's
    // error is then that of this write.
    void PutBackStoppedPage(TFile& File);
    // Holds no pages.
    void Clear();

private:
    // Whether the file still holds the bytes as read under Size bytes from
    // byte Begin of the block's pages; a file cut short inside them shortens
    // Size to the pages whole inside it (from Begin on). False when the
    // bytes differ or cannot be read.
    bool StillAsRead(TFile& File, int64_t Begin, int64_t& Size);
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
    TBlockFault FFault = TBlockFault::None;
    // The last set of the last page held, as the file holds it once the
    // changes are written back: what the next block finds in front of it.
    std::vector<uint8_t> FTail;
    // The file's bytes under a run, read again before it is written.
    std::vector<uint8_t> FCheck;
    // The part of the failed page that the last WriteBack replaced: bytes
    // FStopFrom .. FStopEnd - 1 of the file (none when equal), and the bytes
    // as read for them.
    int64_t FStopFrom = 0;
    int64_t FStopEnd = 0;
    std::vector<uint8_t> FStopOld;
};

} // namespace korvex
