#include "tra/classrun/tr_thread.h"

#include "lib/online/file_being_written.h"
#include "lib/ui/core/bd_timer.h"
#include "platform/rtl/format.h"
#include "tra/classrun/thread_services.h"
#include "tra/files/open_transient_file.h"

#include <cmath>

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

void TTRThread::Execute() {
    SetThreadName(QStringLiteral("TTRThread"));
    FRestart = false;
    FInvalid = false;
    TBdTimer stopwatch(FClock);
    stopwatch.SetTime(StatusIntervalMS);
    FSetNo = 0;
    FLastValidSet = FSourceFile ? FSourceFile->SetsOnFile() : 0;
    if (!FSourceFile)
        return;
    FIdentity = RecordingIdentity(*FSourceFile);
    FRecreated = false;
    if (FOnDataStart) {
        DoDataStart();
        if (!FDataStart) {
            Terminate();
            return;
        }
    }
    const QString recreatedNote = QStringLiteral(" [file recreated: started again at set 1]");
    bool failed = false;
    // The file under the name is to be opened again before the next set: the
    // acquisition program recreated it, or the open file is no longer the one
    // being written.
    bool reopen = false;
    // After a recreation was reported: the old file is not walked again; the
    // walk waits until the name names another file or another recording, or
    // the acquisition program reports the recording again (restart, resume,
    // suspend, running).
    bool awaitingNew = false;
    unsigned invalidAt = 0;
    // Why the walk starts again once the file is open again: a reported
    // recreation, or what the worker saw itself; empty after a plain restart.
    bool recreationReported = false;
    QString againNote;
    do {
        TakeSuspendRequest();
        // The next set is announced but not in the file yet.
        bool ahead = false;
        while (!failed && !reopen && !awaitingNew && !FRecreated && !Terminated() && !FRestart &&
               !FInvalid && FSetNo < FLastValidSet) {
            const int set = FSetNo + 1;
            // The acquisition program reported sets that the header did not
            // count yet; a header of another recording ends the walk here.
            if (FSourceFile->SetsOnFile() < FLastValidSet && !ReadHeaderAgain())
                break;
            // A set announced before the file holds it (the header does not
            // count it yet, or its bytes are not all there) is waited for like
            // growth; only a set that is in the file and cannot be read is an
            // error.
            if (FOnline && !SetIsInFile(*FSourceFile, set)) {
                ahead = true;
                break;
            }
            FSetNo = set;
            if (set == 1)
                UpdateStatus();
            failed = !ProcessSet(set);
            if (stopwatch.TimeOut(false)) {
                UpdateStatus();
                stopwatch.SetTime(StatusIntervalMS);
            }
            TakeSuspendRequest();
        }
        if (!failed && FOnline && !Terminated()) {
            // A restart first: an Invalid request that came with it keeps the
            // walk waiting for the new file unless a request followed it.
            if (FRestart.exchange(false)) {
                FSetNo = 0;
                FLastValidSet = 0;
                reopen = true;
                awaitingNew = false;
                againNote.clear();
                SetNote(QString());
                if (FOnDataStart) {
                    DoDataStart();
                    if (!FDataStart) {
                        Terminate();
                        return;
                    }
                }
            }
            if (FInvalid.exchange(false)) {
                invalidAt = FInvalidAt.load();
                FSetNo = 0;
                FLastValidSet = 0;
                awaitingNew = true;
                recreationReported = true;
                SetNote(QString());
            }
            if (awaitingNew && (FRequests.load() != invalidAt || NamesAnotherFile(*FSourceFile) ||
                                !ReadHeaderAgain())) {
                awaitingNew = false;
                reopen = true;
            }
            if (!reopen && !awaitingNew) {
                ReadHeaderAgain();
                // Another file under the name, a file shorter than what was
                // walked, or a file that holds another recording (recreated
                // in place) is a new recording: the walk starts again from its
                // first set.
                QString note;
                if (NamesAnotherFile(*FSourceFile))
                    note = recreatedNote;
                else if (FSourceFile->SetsOnFile() < FSetNo)
                    note = QStringLiteral(" [file shortened: started again at set 1]");
                else if (FRecreated)
                    note = recreatedNote;
                if (!note.isEmpty()) {
                    FSetNo = 0;
                    reopen = true;
                    againNote = note;
                    SetNote(note);
                }
            }
            if (reopen && ReopenSource()) {
                reopen = false;
                if (recreationReported)
                    againNote = recreatedNote;
                recreationReported = false;
                if (!againNote.isEmpty()) {
                    SetNote(againNote);
                    WalkStartedAgain(againNote);
                    againNote.clear();
                }
            }
            FLastValidSet = reopen || awaitingNew ? 0 : FSourceFile->SetsOnFile();
            if (FLastValidSet <= FSetNo || ahead)
                SleepNow(StatusIntervalMS, [this](QObject*) { UpdateStatus(); });
        }
    } while (FOnline && !Terminated() && !failed);
}

TRecordingIdentity TTRThread::RecordingIdentity(TTRBasicFile& AFile) {
    TRecordingIdentity id;
    id.Header = AFile.RecordingHeader();
    // Read beside the walk's own reads: the file position and the set header
    // in memory stay as they are.
    QByteArray first(AFile.SetHeaderSize(), Qt::Uninitialized);
    if (!first.isEmpty() && SetIsInFile(AFile, 1) &&
        AFile.File().ReadAt(AFile.GetSetPosition(1), first.data(), first.size()))
        id.FirstSet = AFile.SetIdentity(first.constData());
    return id;
}

bool TTRThread::ReadHeaderAgain() {
    // A header that cannot be read (the file being made anew is still empty)
    // tells nothing yet: the count it leaves decides at the next look.
    if (FSourceFile->ReadFileHeader() && !FIdentity.StillHeldIn(RecordingIdentity(*FSourceFile)))
        FRecreated = true;
    return !FRecreated;
}

bool TTRThread::NamesAnotherFile(TTRBasicFile& AFile) {
    // A name without a file (being recreated) is left to the next look.
    return NameTarget(AFile.FileName(), AFile.File()) == TNameTarget::Another;
}

bool TTRThread::SetIsInFile(TTRBasicFile& AFile, int ASetNo) {
    // Counted by the header and all its bytes written: one look at the size
    // per set, no seek.
    return ASetNo >= 1 && ASetNo <= AFile.SetsOnFile() &&
           AFile.GetSetPosition(ASetNo) + AFile.FullSetSize() <= AFile.File().Size();
}

bool TTRThread::ReopenSource() {
    bool exists = false;
    std::unique_ptr<TTRBasicFile> file = OpenTransientFile(FFileName, exists);
    if (!file)
        return false;
    FSourceFile = std::move(file);
    FIdentity = RecordingIdentity(*FSourceFile);
    FRecreated = false;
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
    if (FOnTimeUpdate)
        FOnTimeUpdate(float(FLastProgress), FLastStatus);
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
