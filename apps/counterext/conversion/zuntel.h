#pragma once

// The counter extender: turns the 16-bit analogue parametric counter PCTA of a
// PRI file into a 32-bit count in place. It walks the parametric sets in file
// order, counts how often PCTA wrapped around and writes that count into the
// PCTD word (u16 at byte 10) of the same set, so that PCTD:PCTA read as one
// 32-bit counter. Nothing else of the file changes: PCTA, the header, the
// directories and all other sets keep their bytes.
//
// Only pages that hold parametric sets are rewritten, each page's 255 sets
// behind its directory. The pages are read in blocks of 128 KiB and the
// rewritten ones go back in runs of consecutive pages, one write each, before
// the walk reads on (see lib/pri/file/primary_page_block.h): the file's bytes
// and the run's messages are those of a rewrite page by page, with one
// difference that keeps every page old or new: a write that stops short (a
// full disk) leaves the page it stopped in with its old bytes, where a
// rewrite page by page leaves its sets new up to where the write stopped. A
// kill leaves every page old or new, or torn at a 4 KiB edge inside one write
// with each set old or new; a run again mends both. During the run the file
// is held with an exclusive share lock, so no other program of the suite can
// open it, and a file that another program holds or that the acquisition
// program is writing is refused.
//
// A writer outside the suite may still write the file meanwhile. Before the
// changes of a block go back, the run checks that the file still holds the
// recording opened (the header's lasting fields and the first set, as every
// pass over a recording does) and that the bytes under the changes and the
// set in front of each block read are those the run read or left there; a
// file written anew in place ends the run with the text of a pass whose file
// was changed while it was read, and nothing of what the run read reaches
// the file after that. Nor does a write-back make a file cut short meanwhile
// longer again: only the pages that lie whole inside the file as it is then
// are written.

#include "lib/online/file_being_written.h"
#include "lib/pri/file/primary_file_set.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

namespace korvex {

class ITickClock;

// Progress of a run: PercentDone is a fraction 0 … 1.
using TStatusProc = std::function<void(float PercentDone)>;

class TZuntel : public TPrimaryFileSet {
public:
    // Clock: the stopwatch's tick source (not owned); nullptr for the system's.
    explicit TZuntel(const QString& AFileName, const ITickClock* Clock = nullptr);
    ~TZuntel() override;

    const TStatusProc& OnStatus() const { return FOnStatus; }
    void SetOnStatus(TStatusProc Value) { FOnStatus = std::move(Value); }
    // Set by the window to stop the run after the page in work.
    bool UserBreak() const { return FUserBreak.load(); }
    void SetUserBreak(bool Value) { FUserBreak.store(Value); }

    // Runs the conversion. True when the file could be opened and the run
    // ended, also after a user break; False when the file is refused or cannot
    // be opened for writing, its header is invalid, a page cannot be read or
    // rewritten (the file's error or its end tells why), the file holds
    // another recording than the one opened, or the data cannot be flushed to
    // disk (ErrorText tells why).
    // The file is closed again at the end.
    bool Execute();

    // The reason of the last failure of Execute (empty after a success).
    const QString& ErrorText() const { return FErrorText; }
    // How far the last run got: the pages from page 0 on whose parametric
    // sets it converted and wrote to the file before it ended (all of the
    // file's pages after a whole run; the pages before the one that could
    // not be read or rewritten, or before the block whose write-back found
    // the file changed, after a failure; none when it failed before it wrote).
    uint32_t ConvertedPages() const { return FConvertedPages; }
    // The pages of the file as its header counted them at the open (0 when
    // it could not be opened).
    uint32_t PagesOnFile() const { return FPagesOnFile; }

    // The share of the file done when the run stands at set SetNo of SetsOnFile
    // sets: 0 … 1, and 1 for a file that counts no sets.
    static float Fraction(int32_t SetNo, int32_t SetsOnFile);

private:
    bool Fail(const QString& Reason);
    QString SystemReason() const;
    // The system's reason why page PageIndex cannot be read or rewritten: the
    // file's error, or the file's end before the end of the page.
    QString PageReason(uint32_t PageIndex) const;
    // Fail with the text of a pass whose file another recording was written
    // over.
    bool FailChanged();
    // Whether the file still begins as the recording opened (its header's
    // lasting fields and first set).
    bool StillTheRecordingRead() override;
    bool OpenExclusive();
    // Takes the sets of the buffered page behind its directory set as the
    // page's new content: the directory keeps the bytes it has on disk (the
    // page reader fills in the 32-bit label page of an older writer's
    // directory in its buffer, which must not reach the file).
    bool RewritePageSets();
    // Fail with "<file>: page <PageIndex> cannot be <What>." and the system's
    // reason; FailOnWrite for the page that could not be written.
    bool FailOnPage(uint32_t PageIndex, const char* What);
    bool FailOnWrite();

    TStatusProc FOnStatus;
    std::atomic<bool> FUserBreak{false};
    const ITickClock* FClock;
    QString FErrorText;
    TRecordingIdentity FRecording;
    // The walk over the pages has begun: a failure from then on has converted
    // the pages before the one it stopped at.
    bool FWalking = false;
    uint32_t FConvertedPages = 0;
    uint32_t FPagesOnFile = 0;
};

// Whether the data source of one of the two hardware generations accepts
// FileName, opened for testing only (no box; the caller shows one). Exists
// tells whether the file exists at all.
bool IsValidPrimaryDataFile(const QString& FileName, bool& Exists);

} // namespace korvex
