#include "tra/classrun/tr_thread.h"

#include "lib/files/file.h"
#include "lib/files/stream.h"
#include "lib/online/file_being_written.h"
#include "lib/ui/core/bd_timer.h"
#include "platform/rtl/format.h"
#include "tra/classrun/thread_services.h"
#include "tra/files/open_transient_file.h"
#include "tra/files/tr_recording_identity.h"

#include <cmath>
#include <optional>

namespace korvex {

TTRThread::TTRThread() = default;

TTRThread::~TTRThread() {
    // The walk reads the file object that this class owns.
    TerminateAndWait();
}

bool TTRThread::SetupThread(const QString& AFileName, bool AOnline) {
    FOnline = AOnline;
    FFileName = AFileName;
    FSourceFile.reset();
    bool exists = false;
    FSourceFile = OpenTransientFile(AFileName, exists);
    return FSourceFile != nullptr;
}

QString TTRThread::StatusText(int ASetNo, int ALastValidSet, bool AWaiting) {
    QString text = rtl::Format(QStringLiteral("Sets processed: %0.0n of %0.0n"),
                               {double(ASetNo), double(ALastValidSet)});
    if (AWaiting)
        text += QStringLiteral(" [waiting for data]");
    return text;
}

int TTRThread::ProgressOf(int ASetNo, int ALastValidSet) {
    if (ALastValidSet < 1)
        return 100;
    return int(std::nearbyint(double(ASetNo) * 100.0 / double(ALastValidSet)));
}

QString TTRThread::ErrorMsg() const {
    std::scoped_lock lock(FErrorMutex);
    return FErrorMsg;
}

QString TTRThread::Note() const {
    std::scoped_lock lock(FErrorMutex);
    return FNote;
}

void TTRThread::SetEndReason(const QString& AReason) {
    std::scoped_lock lock(FErrorMutex);
    FEndReason = AReason;
}

QString TTRThread::IncompleteText() const {
    const QString set = rtl::Format(QStringLiteral("%0.0n"), {double(FEndAfter.load())});
    QString reason;
    {
        std::scoped_lock lock(FErrorMutex);
        reason = FEndReason.isEmpty() ? FErrorMsg : FEndReason;
    }
    if (reason.isEmpty() && Terminated())
        return QStringLiteral("Incomplete: the run was stopped after set ") + set +
               QLatin1Char('.');
    QString text = QStringLiteral("Incomplete: the run ended after set ") + set;
    return reason.isEmpty() ? text + QLatin1Char('.') : text + QStringLiteral(": ") + reason;
}

void TTRThread::Execute() {
    SetThreadName(QStringLiteral("TTRThread"));
    FWalkedWhole = false;
    FFailedAt = 0;
    const bool whole = Walk();
    // The sets walked before the end; a set that ended the walk was not.
    FEndAfter = FFailedAt > 0 ? FFailedAt - 1 : FSetNo.load();
    FWalkedWhole = whole;
}

bool TTRThread::Walk() {
    FRestart = false;
    FInvalid = false;
    TBdTimer stopwatch(FClock);
    stopwatch.SetTime(StatusIntervalMS);
    FSetNo = 0;
    FLastValidSet = FSourceFile ? FSourceFile->SetsOnFile() : 0;
    if (!FSourceFile)
        return false;
    WatchSource();
    if (FOnDataStart) {
        DoDataStart();
        if (!FDataStart) {
            Terminate();
            return false;
        }
    }
    const QString recreatedNote = QStringLiteral(" [file recreated: started again at set 1]");
    bool failed = false;
    // The walk begins again at set 1 once the file under the name is open
    // again: after a restart, or when the acquisition program recreated the
    // file or the open file is no longer the recording walked.
    bool reopen = false;
    // After a recreation was reported: the old file is not walked again; the
    // walk waits until the name names another file or another recording, or
    // the acquisition program reports the recording again (restart, resume,
    // suspend, running). A report that finds the same recording under the
    // name goes on where the walk was (resumeAt sets walked).
    bool awaitingNew = false;
    unsigned invalidAt = 0;
    int resumeAt = 0;
    // Why the walk starts again once the file is open again: a reported
    // recreation, or what the worker saw itself; empty after a plain restart.
    bool recreationReported = false;
    QString againNote;
    do {
        TakeSuspendRequest();
        // The next set is announced but not in the file yet.
        bool ahead = false;
        while (!failed && !reopen && !awaitingNew && !FRecreated && !FLost && !Terminated() &&
               !FRestart && !FInvalid && FSetNo < FLastValidSet) {
            const int set = FSetNo + 1;
            // The acquisition program reported sets that the header did not
            // count yet; a header of another recording, or one that cannot be
            // read now, ends the walk here.
            if (FSourceFile->SetsOnFile() < FLastValidSet && ReadHeaderAgain() != THeld::Same)
                break;
            // A set announced before the file holds it (the header does not
            // count it yet, or its bytes are not all there) is waited for like
            // growth; only a set that is in the file and cannot be read is an
            // error.
            if (FOnline && !TRSetIsInFile(*FSourceFile, set)) {
                ahead = true;
                break;
            }
            FSetNo = set;
            if (set == 1)
                UpdateStatus();
            failed = !ProcessSet(set);
            if (failed)
                FFailedAt = set;
            // Its bytes were no longer the recording's: not walked. A set
            // walked is kept as it was read: the next checks compare it with
            // the file.
            if (FLost || FRecreated)
                FSetNo = set - 1;
            else if (const uint8_t* header = FSourceFile->SetHeaderBytes(set))
                TakeWalkedSet(set, header);
            if (stopwatch.TimeOut(false)) {
                UpdateStatus();
                stopwatch.SetTime(StatusIntervalMS);
            }
            TakeSuspendRequest();
        }
        // Offline the walk ends here: a file that no longer holds the
        // recording opened (seen at a block read ahead, or now at the end of
        // the sets) was changed under it, and what the run wrote from it is
        // incomplete.
        if (!FOnline && !failed && (FRecreated || (!Terminated() && !StillTheRecordingWalked()))) {
            ShowError(ChangedWhileReadText(FFileName, OutputsIncomplete(Outputs())));
            failed = true;
        }
        if (!failed && FOnline && !Terminated()) {
            // The look below tells what the file holds now.
            FLost = false;
            // A restart first: an Invalid request that came with it keeps the
            // walk waiting for the new file unless a request followed it.
            if (FRestart.exchange(false)) {
                FSetNo = 0;
                FLastValidSet = 0;
                reopen = true;
                awaitingNew = false;
                againNote.clear();
                SetNote(QString());
            }
            if (FInvalid.exchange(false)) {
                invalidAt = FInvalidAt.load();
                if (!awaitingNew && !reopen)
                    resumeAt = FSetNo;
                FSetNo = 0;
                FLastValidSet = 0;
                awaitingNew = true;
                recreationReported = true;
                SetNote(QString());
            }
            // What the file under the name holds now, read once per look.
            std::optional<THeld> held;
            const auto look = [&] {
                if (!held)
                    held = NamesAnotherFile(*FSourceFile) ? THeld::Another : ReadHeaderAgain();
                return *held;
            };
            if (awaitingNew) {
                if (FRecreated || look() == THeld::Another) {
                    awaitingNew = false;
                    reopen = true;
                } else if (look() == THeld::Same && FRequests.load() != invalidAt) {
                    // Reported again before the file was made anew: a restart
                    // that came with it walks from set 1, else the walk goes
                    // on where it was.
                    awaitingNew = false;
                    if (!reopen) {
                        FSetNo = resumeAt;
                        recreationReported = false;
                    }
                }
            }
            if (!reopen && !awaitingNew) {
                // Another file under the name or a file that holds another
                // recording (recreated in place) is a new recording, and the
                // same recording with fewer sets than were walked is walked
                // again: the walk starts again from its first set. A file
                // that tells nothing yet (its header or first set is being
                // written) is looked at again.
                QString note;
                if (FRecreated || look() == THeld::Another)
                    note = recreatedNote;
                else if (look() == THeld::Same && FSourceFile->SetsOnFile() < FSetNo)
                    note = QStringLiteral(" [file shortened: started again at set 1]");
                if (!note.isEmpty()) {
                    FSetNo = 0;
                    reopen = true;
                    againNote = note;
                    SetNote(note);
                }
            }
            // A reported recreation that the name shows (another file or
            // another recording under it) is said so; a restart of the
            // recording walked is not.
            if (reopen && recreationReported && (FRecreated || look() == THeld::Another))
                againNote = recreatedNote;
            if (reopen && ReopenSource()) {
                reopen = false;
                recreationReported = false;
                // What belongs to one recording begins anew with it.
                FSetNo = 0;
                if (FOnDataStart) {
                    DoDataStart();
                    if (!FDataStart) {
                        Terminate();
                        return false;
                    }
                }
                if (!RecordingBegunAgain(againNote)) {
                    failed = true;
                    break;
                }
                if (!againNote.isEmpty())
                    SetNote(againNote);
                againNote.clear();
            }
            if (reopen || awaitingNew)
                FLastValidSet = 0;
            else if (held == THeld::Unknown)
                FLastValidSet = FSetNo.load();
            else
                FLastValidSet = FSourceFile->SetsOnFile();
            if (FLastValidSet <= FSetNo || ahead)
                SleepNow(StatusIntervalMS, [this](QObject*) { UpdateStatus(); });
        }
    } while (FOnline && !Terminated() && !failed);
    // Whole: every set known walked in the recording opened, and nothing
    // left to look at (a file made anew, a set lost under the walk).
    return !failed && !Terminated() && !reopen && !awaitingNew && !FRecreated && !FLost &&
           FSetNo.load() >= FLastValidSet.load();
}

void TTRThread::TakeWalkedSet(int ASetNo, const uint8_t* AHeader) {
    const int64_t position = FSourceFile->GetSetPosition(ASetNo);
    FIdentity.TakeLastSet(position, AHeader, FSourceFile->SetHeaderSize());
    if ((ASetNo & (ASetNo - 1)) == 0 &&
        (FWalkedSets.empty() || FWalkedSets.back().Position < position))
        FWalkedSets.push_back(
            {position, FSourceFile->SetIdentity(reinterpret_cast<const char*>(AHeader))});
}

TTRThread::THeld TTRThread::Held(const TRecordingIdentity& ANow) {
    THeld held = FIdentity.HeldIn(ANow, FSourceFile->File());
    if (held == THeld::Same)
        held = WalkedSetsHeld();
    if (held == THeld::Another)
        FRecreated = true;
    return held;
}

TTRThread::THeld TTRThread::WalkedSetsHeld() {
    TFile& file = FSourceFile->File();
    THandleStream* stream = file.Stream();
    if (FIdentity.LastSetAt < 0 || FWalkedSets.empty() || file.Size() > FIdentity.LastSetAt)
        return THeld::Same;
    if (!stream)
        return THeld::Unknown;
    // One positioned read each, beside the walk's own reads; the first that
    // the file does not reach ends the look (the later ones lie behind it).
    QByteArray header(FSourceFile->SetHeaderSize(), Qt::Uninitialized);
    for (const TWalkedSet& walked : FWalkedSets) {
        const int64_t got = stream->ReadAt(walked.Position, header.data(), header.size());
        if (got == 0)
            break;
        if (got != header.size())
            return THeld::Unknown;
        if (FSourceFile->SetIdentity(header.constData()) != walked.Identity)
            return THeld::Another;
    }
    return THeld::Same;
}

TTRThread::THeld TTRThread::ReadHeaderAgain() {
    // A header that cannot be read (the file being made anew is still empty)
    // tells nothing yet.
    if (!FSourceFile->ReadFileHeader())
        return THeld::Unknown;
    return Held(TRRecordingIdentity(*FSourceFile));
}

bool TTRThread::StillTheRecordingWalked() {
    TRecordingIdentity now;
    if (!FSourceFile->ReadRecordingHeader(now.Header))
        return false;
    now.FirstSet = TRFirstSetIdentity(*FSourceFile);
    return Held(now) == THeld::Same;
}

bool TTRThread::StillTheRecording() {
    if (FRecreated)
        return false;
    // The set in hand is still all in the file, and the file still holds the
    // recording walked: its header, its first set and the set walked last.
    // A file that tells nothing yet is looked at again online; offline it was
    // cut under the walk, and the read fails as a read of a set cut short.
    TRecordingIdentity now;
    if (!TRSetIsInFile(*FSourceFile, FSetNo) || !FSourceFile->ReadRecordingHeader(now.Header)) {
        FLost = FOnline.load();
        return false;
    }
    now.FirstSet = TRFirstSetIdentity(*FSourceFile);
    switch (Held(now)) {
    case THeld::Same:
        return true;
    case THeld::Unknown:
        FLost = FOnline.load();
        return false;
    case THeld::Another:
        break;
    }
    return false;
}

bool TTRThread::SetLost(int ASetNo) {
    // Offline only a file holding another recording takes a set away: the
    // walk ends and says so. A set cut short is a read error.
    if (!FOnline)
        return FRecreated;
    if (FLost || FRecreated)
        return true;
    if (!TRSetIsInFile(*FSourceFile, ASetNo)) {
        FLost = true;
        return true;
    }
    return !StillTheRecording();
}

void TTRThread::WatchSource() {
    FIdentity = TRRecordingIdentity(*FSourceFile);
    FWalkedSets.clear();
    FRecreated = false;
    FLost = false;
    FSourceFile->SetReadCheck([this] { return StillTheRecording(); });
}

bool TTRThread::NamesAnotherFile(TTRBasicFile& AFile) {
    // A name without a file (being recreated) is left to the next look.
    return NameTarget(AFile.FileName(), AFile.File()) == TNameTarget::Another;
}

bool TTRThread::ReopenSource() {
    bool exists = false;
    std::unique_ptr<TTRBasicFile> file = OpenTransientFile(FFileName, exists);
    if (!file)
        return false;
    FSourceFile = std::move(file);
    WatchSource();
    SourceChanged();
    return true;
}

void TTRThread::SetNote(const QString& ANote) {
    std::scoped_lock lock(FErrorMutex);
    FNote = ANote;
}

void TTRThread::TakeSuspendRequest() {
    if (FReread.exchange(false) && FSourceFile) {
        ReadHeaderAgain();
        FLastValidSet = FSourceFile->SetsOnFile();
    }
}

void TTRThread::UpdateStatus() {
    ProcessThreadMessage();
    if (!FOnTimeUpdate)
        return;
    FLastStatus = StatusText(FSetNo, FLastValidSet, Sleeping()) + Note();
    FLastProgress = ProgressOf(FSetNo, FLastValidSet);
    Synchronize([this] { DoTimeUpdate(); });
}

void TTRThread::DoTimeUpdate() {
    if (!FOnTimeUpdate)
        return;
    // The window gets a text of its own rather than one that shares its
    // characters with the worker's: what the window keeps of it is then freed
    // by the window alone, never by whichever thread lets go last (a hand-over
    // through Qt's reference counts, which ThreadSanitizer cannot see where
    // Qt's own code takes the last reference).
    const QString status(FLastStatus.constData(), FLastStatus.size());
    FOnTimeUpdate(float(FLastProgress), status);
}

void TTRThread::ShowError(const QString& AText) {
    {
        std::scoped_lock lock(FErrorMutex);
        FErrorMsg = AText;
    }
    ThreadShowError(AText);
}

void TTRThread::DoDataStart() {
    Synchronize([this] { FDataStart = FOnDataStart(); });
}

void TTRThread::OnlineInvalid(bool AOnline) {
    FInvalidAt = FRequests.load();
    FOnline = AOnline;
    FInvalid = AOnline;
    if (AOnline)
        FLastValidSet = 0;
}

void TTRThread::OnlineResume(bool AOnline) {
    ++FRequests;
    FOnline = AOnline;
}

void TTRThread::OnlineRestart(bool AOnline) {
    ++FRequests;
    FOnline = AOnline;
    if (AOnline) {
        FRestart = true;
        FLastValidSet = 0;
    }
}

void TTRThread::OnlineSuspend(bool AOnline) {
    ++FRequests;
    FOnline = AOnline;
    // The worker checks for an open file: it may replace the object.
    if (AOnline)
        FReread = true;
}

void TTRThread::OnlineRunning(bool AOnline, int ALastValidSet) {
    ++FRequests;
    FOnline = AOnline;
    if (AOnline)
        FLastValidSet = ALastValidSet;
}

} // namespace korvex
