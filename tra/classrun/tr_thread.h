#pragma once

// The set walker of a TRA file: a worker thread that hands every set, from
// the first, to ProcessSet, and publishes its progress at most every 250 ms.
// Online (the acquisition program still writes the file) it waits at the end
// for more sets, re-reading the file header every 250 ms, and follows the
// requests of the window thread (the file was recreated, restarted, resumed,
// suspended or has grown). After a reported recreation the old file is not
// walked again: the walk waits for the new one; when the recording is
// reported again and the name still holds the recording walked, the walk
// goes on where it was. After a restart, and when the file under the name is
// another one, shorter than what was walked, or holds another recording (a
// file recreated in place keeps its name and inode, but its header and first
// set are those of the new recording), the file is opened again by its name,
// the data start again (OnDataStart) and the walk starts from its set 1.
// Whatever the walk takes from the file itself (each block read ahead) is
// first checked to be the recording walked (TRecordingIdentity: the header,
// the first set and the set walked last, as they are in the file now), so
// that no set of a recording made anew under the walk is taken for one of
// the old, also when the new one begins as the old one did; a file that now
// ends before the set walked last holds the recording walked, cut short, only
// while the sets walked at 1, 2, 4, 8, ... that it still holds are as they
// were walked (else it was made anew, shorter). Offline the walk
// ends at a file that no longer holds its recording, there or at the end of
// the sets, and says that the run's outputs are incomplete.

#include "lib/online/file_being_written.h"
#include "lib/ui/core/thread_ex.h"
#include "tra/files/tr_basic_file.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace korvex {

class ITickClock;

using TNoArgFunc = std::function<bool()>;

class TTRThread : public TThreadEx {
public:
    // The pause of an online wait for new sets, and the longest time between
    // two status reports.
    static constexpr int StatusIntervalMS = 250;

    // Created suspended (Start begins the walk); not freed on termination.
    TTRThread();
    ~TTRThread() override;

    // Opens AFileName as a TRA file of either generation (a previous file is
    // closed); True when it could be opened. Online, the name is opened again
    // when the recording is recreated.
    virtual bool SetupThread(const QString& AFileName, bool AOnline);

    // Requests of the window thread; they take effect at the worker's next
    // test (an Invalid or Restart request, or a lowered LastValidSet, ends the
    // walk through the current sets and starts again from set 1). An Invalid
    // or Restart request stays until the walk has taken it: another request
    // that follows before the worker's next look does not clear it.
    void OnlineInvalid(bool AOnline);
    void OnlineResume(bool AOnline);
    void OnlineRestart(bool AOnline);
    // The worker re-reads the file header before its next set (the window
    // thread never touches the file object the worker reads from).
    void OnlineSuspend(bool AOnline);
    void OnlineRunning(bool AOnline, int ALastValidSet);

    // Called in the window thread when the data start, and again after a
    // restart; False ends the run.
    void SetOnDataStart(TNoArgFunc AValue) { FOnDataStart = std::move(AValue); }
    // Called in the window thread with the progress (0 to 100) and the status.
    void SetOnTimeUpdate(TProgressEvent AValue) { FOnTimeUpdate = std::move(AValue); }
    // The clock of the status stopwatch (not owned; nullptr: the system's).
    void SetTickClock(const ITickClock* AClock) { FClock = AClock; }

    int SetNo() const { return FSetNo.load(); }
    int LastValidSet() const { return FLastValidSet.load(); }
    bool Online() const { return FOnline.load(); }
    // The text of the last error box of the run; empty when none was shown.
    QString ErrorMsg() const;
    // The open file; the worker reads it, and may replace it by the file under
    // the same name, while the thread runs.
    TTRBasicFile* SourceFile() const { return FSourceFile.get(); }
    // After the run: whether the walk went through the whole file (offline
    // to its last set with the recording unchanged, online until the file was
    // no longer being written). False after an error, a Stop or a close, or a
    // file changed under the walk.
    bool WalkedWhole() const { return FWalkedWhole.load(); }
    // For a run that ended early, the line that says so where its outputs
    // end: "Incomplete: the run ended after set 40: " and the reason (the
    // error box's text, or the one given by SetEndReason), or "Incomplete:
    // the run was stopped after set 4." for a Stop.
    QString IncompleteText() const;
    // The sets walked before the end (of the recording walked last).
    int EndedAfter() const { return FEndAfter.load(); }
    // The reason of an end that a handler of the run chose (OnDataStart or a
    // per-set handler returned False), when it shows no box of the run's.
    void SetEndReason(const QString& AReason);
    // The files that the run writes from the walk, named when the file
    // changes under an offline walk (set before Start).
    void SetOutputs(const QStringList& AOutputs) { FOutputs = AOutputs; }
    virtual QStringList Outputs() const { return FOutputs; }

    // "Sets processed: %0.0n of %0.0n", with " [waiting for data]" while
    // asleep; the progress in percent, rounded half to even, 100 without sets.
    static QString StatusText(int ASetNo, int ALastValidSet, bool AWaiting);
    static int ProgressOf(int ASetNo, int ALastValidSet);

protected:
    void Execute() override;
    // Handles one set; False ends the run.
    virtual bool ProcessSet(int ASetNo) = 0;
    // OnTimeUpdate with the last progress and status (window thread).
    virtual void DoTimeUpdate();
    void UpdateStatus();
    // Called in the worker after the file was opened again (SourceFile is
    // another object then).
    virtual void SourceChanged() {}
    // Called in the worker when the walk starts again from set 1 (after
    // OnDataStart): after a restart (ANote empty), or because the file under
    // the name was recreated or shortened; ANote is then the text that the
    // status shows behind its counts from then on. False ends the run.
    virtual bool RecordingBegunAgain(const QString& ANote) {
        (void)ANote;
        return true;
    }
    // For a set that could not be read: True when the file no longer holds
    // it as the recording walked (online: it is being made anew, was
    // shortened or holds another recording; offline: it holds another
    // recording); the walk then looks at the file again (offline: ends) and
    // does not count the set.
    bool SetLost(int ASetNo);
    // Whether a read of the set in hand was refused because the file no
    // longer holds it as the recording walked.
    bool ReadRefused() const { return FLost || FRecreated; }
    // Shows AText in an error box in the window thread and waits for it.
    void ShowError(const QString& AText);
    bool RestartRequested() const { return FRestart.load(); }
    bool InvalidRequested() const { return FInvalid.load(); }

private:
    // What the file holds, compared with the recording walked: that
    // recording, another one (FRecreated), or nothing that tells yet (its
    // header cannot be read, or the first set known before is not all in the
    // file: it is being written anew).
    using THeld = THeldRecording;
    THeld Held(const TRecordingIdentity& ANow);
    // For a file that ends before the set walked last (which the identity
    // cannot look at then): whether the sets of FWalkedSets that it holds are
    // still as they were walked.
    THeld WalkedSetsHeld();
    // Reads the file header again and compares.
    THeld ReadHeaderAgain();
    // The read check of the open file: the header, the first set and the set
    // walked last as they are in the file now (three small reads) are still
    // the recording walked; else FRecreated, or (online) FLost while the set
    // in hand or the header is not all in the file.
    bool StillTheRecording();
    // The same at the end of an offline walk (no set in hand).
    bool StillTheRecordingWalked();
    // Takes the identity of the file just opened and watches its reads.
    void WatchSource();
    // Set ASetNo walked, its header AHeader as it was read: the set walked
    // last, and one of FWalkedSets when its number is a power of two.
    void TakeWalkedSet(int ASetNo, const uint8_t* AHeader);
    void DoDataStart();
    // The walk of Execute; True when it went through the whole file.
    bool Walk();
    // The header re-read that OnlineSuspend asked for, in the worker thread.
    void TakeSuspendRequest();
    // True when the name of the open file now names another file.
    static bool NamesAnotherFile(TTRBasicFile& AFile);
    // Opens the file name of the run again; False (the old object kept) while
    // it cannot be opened.
    bool ReopenSource();
    // A text behind the status, telling why the walk started again.
    void SetNote(const QString& ANote);
    QString Note() const;

    int FLastProgress = 0;
    QString FLastStatus;
    TProgressEvent FOnTimeUpdate;
    TNoArgFunc FOnDataStart;
    const ITickClock* FClock = nullptr;
    // Written by the window thread, read by the worker.
    std::atomic<bool> FOnline{false};
    std::atomic<int> FSetNo{0};
    std::atomic<int> FLastValidSet{0};
    std::atomic<bool> FRestart{false};
    std::atomic<bool> FInvalid{false};
    std::atomic<bool> FReread{false};
    // Counts the requests other than OnlineInvalid (the worker tells by it that
    // the recording was reported again after a recreation); FInvalidAt is the
    // count when the last Invalid request came.
    std::atomic<unsigned> FRequests{0};
    std::atomic<unsigned> FInvalidAt{0};
    // Worker only: the recording walked; whether the file was seen to hold
    // another one, or a set was lost under the walk (the walk looks again).
    TRecordingIdentity FIdentity;
    // The sets walked whose numbers are powers of two (a few dozen at most),
    // where they lie and their identity (TTRBasicFile::SetIdentity).
    struct TWalkedSet {
        int64_t Position;
        QByteArray Identity;
    };
    std::vector<TWalkedSet> FWalkedSets;
    bool FRecreated = false;
    bool FLost = false;
    // Guards FErrorMsg, read by the window thread after the run, and FNote.
    mutable std::mutex FErrorMutex;
    QString FErrorMsg;
    QString FNote;
    QString FEndReason;
    // How the walk ended: through the whole file, or after set FEndAfter.
    std::atomic<bool> FWalkedWhole{false};
    std::atomic<int> FEndAfter{0};
    // Worker only: the set whose ProcessSet ended the walk (0: none).
    int FFailedAt = 0;
    QString FFileName;
    QStringList FOutputs;
    bool FDataStart = false;
    std::unique_ptr<TTRBasicFile> FSourceFile;
};

} // namespace korvex
