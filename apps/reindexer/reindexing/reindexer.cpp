#include "apps/reindexer/reindexing/reindexer.h"

#include "lib/files/in_place.h"
#include "lib/files/open_refusal.h"
#include "lib/online/file_being_written.h"
#include "lib/ui/core/bd_timer.h"
#include "tra/files/open_transient_file.h"
#include "tra/files/tr_recording_identity.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <memory>

namespace korvex {

namespace {

// Set numbers and TR indices are 32-bit signed in both generations of the file.
constexpr int32_t kLargestNumber = std::numeric_limits<int32_t>::max();

} // namespace

QString TransientFileRefusalText(const QString& FileName, bool Exists) {
    if (!Exists)
        return FileName + QStringLiteral(" not found.");
    const QString refusal = TransientFileOpenRefusal(FileName);
    return refusal.isEmpty() ? FileName + QStringLiteral(" is not a valid transient data file.")
                             : refusal;
}

TReindexer::TReindexer(const QString& AFileName, const ITickClock* Clock)
    : FFileName(AFileName), FClock(Clock) {}

TReindexer::TOutcome TReindexer::Fail(const QString& Text) {
    FErrorText = Text;
    return roFailed;
}

TReindexer::TOutcome TReindexer::Execute(int32_t AStartSet, int32_t AEndSet, int32_t AStartIndex) {
    FUserBreak.store(false);
    FErrorText.clear();
    FStoppedAt = AStartSet;
    TBdTimer status(FClock);
    status.SetTime(0);
    TBdTimer events(FClock);
    events.SetTime(0);
    // The indices of the range must stay 32-bit TR indices.
    if (int64_t(AStartIndex) + (int64_t(AEndSet) - AStartSet) > kLargestNumber)
        return Fail(QStringLiteral("The TR indices from %1 for sets %2 to %3 would exceed %4.")
                        .arg(AStartIndex)
                        .arg(AStartSet)
                        .arg(AEndSet)
                        .arg(kLargestNumber));
    bool exists = false;
    std::unique_ptr<TTRBasicFile> file = OpenTransientFile(FFileName, exists);
    if (!file) // changed, or taken by another program, since it was chosen
        return Fail(TransientFileRefusalText(FFileName, exists));
    // The recording re-indexed, as the run has left it: the set last
    // re-indexed with its new index. Another recording written over the file
    // in place, or the file cut shorter, stops the run before it writes
    // again and before it says it is done.
    TRecordingIdentity identity;
    int64_t sizeAtStart = 0;
    bool changed = false;
    const auto held = [&] {
        if (changed)
            return false;
        TRecordingIdentity now;
        changed = file->File().Size() < sizeAtStart || !file->ReadRecordingHeader(now.Header);
        if (!changed) {
            now.FirstSet = TRFirstSetIdentity(*file);
            changed = identity.HeldIn(now, file->File()) != THeldRecording::Same;
        }
        return !changed;
    };
    const auto failChanged = [&] {
        return Fail(
            ChangedWhileReadText(FFileName, QStringLiteral("the re-indexing is incomplete")));
    };
    const auto flushed = [&] {
        if (file->File().FlushFileBuffers())
            return true;
        Fail(QStringLiteral("Error writing ") + FFileName + QStringLiteral(".") +
             QLatin1Char('\r') + file->File().GetErrorMessage());
        return false;
    };
    try {
        // Nobody else of the suite may read or write the file while its set
        // headers change, and a file that another program holds open is refused.
        if (!file->OpenFileWriteExclusive()) {
            // A link under the name that another user made is not followed.
            if (file->File().Error() == kErrorForeignLink)
                return Fail(OpenRefusalText(FFileName, kErrorForeignLink));
            const QString reason = OpenRefusalReason(FFileName, file->File().Error());
            return Fail(QStringLiteral("Can't open ") + FFileName + QStringLiteral(" for write") +
                        (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason) +
                        QLatin1Char('.'));
        }
        // The file that the acquisition program is recording grows while it is
        // written; its set headers are not rewritten under it. Asked of the file
        // just opened, by whatever name the recording goes.
        if (IsFileBeingWritten(file->File(), QStringLiteral("TRAFile")))
            return Fail(FFileName + QStringLiteral(" is being recorded by the acquisition program "
                                                   "and cannot be re-indexed now."));
        if (!file->ReadFileHeader() || !file->CheckFormat())
            return Fail(QStringLiteral("Error reading ") + FFileName + QStringLiteral(".") +
                        QLatin1Char('\r') + file->ErrorText());
        identity = TRRecordingIdentity(*file);
        sizeAtStart = file->File().Size();
        // Every block is looked at after it is read and before it is written.
        file->SetReadCheck(held);
        // A block starts at one set and doubles up to kBlockBytes while blocks
        // take no longer than the event period (and halves when one takes
        // longer): a slow disk keeps the window answering, and a short range
        // is written without reading far beyond it.
        const int32_t largest = int32_t(std::clamp<int64_t>(
            kBlockBytes / std::max<int64_t>(file->FullSetSize(), 1), 1, kLargestNumber));
        int32_t block = 1;
        int64_t index = AStartIndex;
        for (int64_t set = AStartSet; set <= AEndSet;) {
            FStoppedAt = int32_t(set);
            if (status.TimeOut(false)) {
                if (FOnProgress)
                    FOnProgress(int32_t(set));
                status.SetTime(kStatusIntervalMS);
            } else if (events.TimeOut(false)) {
                if (FOnIdle)
                    FOnIdle();
                events.SetTime(kEventIntervalMS);
            }
            if (FUserBreak.load()) {
                if (!flushed())
                    return roFailed;
                return held() ? roHalted : failChanged();
            }
            const int32_t count = int32_t(std::min<int64_t>(block, int64_t(AEndSet) - set + 1));
            TBdTimer took(FClock);
            took.SetTime(0);
            bool writeFailed = false;
            const int32_t done =
                file->WriteTRIndices(int32_t(set), count, int32_t(index), writeFailed);
            if (done < count) {
                FStoppedAt = int32_t(set + done);
                if (!held())
                    return failChanged();
                return Fail((writeFailed ? QStringLiteral("Error writing set ")
                                         : QStringLiteral("Error reading set ")) +
                            QString::number(FStoppedAt) + QLatin1Char('\r') + file->ErrorText());
            }
            const int32_t last = int32_t(set + count - 1);
            if (const uint8_t* header = file->ReindexedSetHeader(last))
                identity.TakeLastSet(file->GetSetPosition(last), header, file->SetHeaderSize());
            set += count;
            index += count;
            block = took.GetTimeDif() > kEventIntervalMS
                        ? std::max(block / 2, 1)
                        : int32_t(std::min<int64_t>(int64_t(block) * 2, largest));
        }
        FStoppedAt = int32_t(std::min<int64_t>(int64_t(AEndSet) + 1, kLargestNumber));
        if (!flushed())
            return roFailed;
        if (!held())
            return failChanged();
    } catch (const std::exception&) {
        FErrorText.clear();
        return roFailed;
    }
    return roCompleted;
}

} // namespace korvex
