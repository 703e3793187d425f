#pragma once

// The re-indexing of a TRA file in place: the sets StartSet .. EndSet get the
// TR indices StartIndex, StartIndex + 1, ... Only the 4-byte index field of
// each set header changes; the file header and every other byte keep theirs.
//
// The sets are taken in blocks (one read of their headers, the index fields
// set in memory, the bytes from the first index field to the last written
// back; see TTRBasicFile::WriteTRIndices), so a kill, or a write that stops
// short, leaves every index field old or new and a run again gives the clean
// result. During the run the file is held with an exclusive share lock, so no
// other program of the suite can open it, and a file that the acquisition
// program is recording is refused.
//
// The run checks the one recording identity (lib/online/file_being_written.h)
// after every block is read and before it is written, and before it ends: the
// file header, the first set and the set re-indexed last as the run left it.
// Another recording written over the file in place (or the file cut shorter
// than it was when the run began) fails the run with the changed-while-read
// text before anything more is written.
//
// The run stays on the caller's thread. Between blocks it reports the set it
// stands at every 250 ms (OnProgress) and otherwise, every 25 ms, lets the
// caller process its events (OnIdle); a user break is looked at before every
// block, so a halt stops at a set boundary.

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

namespace korvex {

class ITickClock;

// The text for a TRA file that OpenTransientFile refused: the file name
// followed by " not found." when it does not exist, else by why it could
// not be opened or by " is not a valid transient data file.".
QString TransientFileRefusalText(const QString& FileName, bool Exists);

class TReindexer {
public:
    enum TOutcome { roCompleted, roHalted, roFailed };
    // The set that the run is about to re-index.
    using TProgressProc = std::function<void(int32_t SetNo)>;
    using TIdleProc = std::function<void()>;

    // The period of the progress reports and of the event processing between
    // them, in milliseconds.
    static constexpr int kStatusIntervalMS = 250;
    static constexpr int kEventIntervalMS = 25;
    // The largest block of set bytes read and written back at once.
    static constexpr int64_t kBlockBytes = 1024 * 1024;

    // Clock: the stopwatches' tick source (not owned); nullptr for the system's.
    explicit TReindexer(const QString& AFileName, const ITickClock* Clock = nullptr);

    void SetOnProgress(TProgressProc Value) { FOnProgress = std::move(Value); }
    void SetOnIdle(TIdleProc Value) { FOnIdle = std::move(Value); }
    // Set by the window (while OnIdle processes its events) to stop the run
    // before the next block.
    bool UserBreak() const { return FUserBreak.load(); }
    void SetUserBreak(bool Value) { FUserBreak.store(Value); }

    // Re-indexes AStartSet .. AEndSet from AStartIndex. Halted: the sets
    // before StoppedAt are re-indexed and flushed to disk. Failed: ErrorText
    // is the text of the error box (empty for an exception, which shows
    // none); the sets before StoppedAt are re-indexed, unless the file was
    // changed under the run (ChangedWhileReadText).
    TOutcome Execute(int32_t AStartSet, int32_t AEndSet, int32_t AStartIndex);

    const QString& ErrorText() const { return FErrorText; }
    // The set before which a halt stopped, or the set that failed.
    int32_t StoppedAt() const { return FStoppedAt; }

private:
    TOutcome Fail(const QString& Text);

    QString FFileName;
    const ITickClock* FClock;
    TProgressProc FOnProgress;
    TIdleProc FOnIdle;
    std::atomic<bool> FUserBreak{false};
    QString FErrorText;
    int32_t FStoppedAt = 0;
};

} // namespace korvex
