#include "apps/counterext/conversion/zuntel.h"

#include "lib/files/file_utils.h"
#include "lib/files/in_place.h"
#include "lib/files/open_refusal.h"
#include "lib/online/file_being_written.h"
#include "lib/sources/primary_data_source.h"
#include "lib/sources/primary_recording.h"
#include "lib/ui/core/bd_timer.h"

#include <QFileInfo>

#include <algorithm>

namespace korvex {

namespace {

constexpr int kPctdOffset = 10; // u16: the digital counter, overwritten here
constexpr int kPctaOffset = 12; // u16: the analogue counter, only read
// Progress is reported at most every 250 ms; the first page reports at once.
constexpr int kStatusIntervalMS = 250;

} // namespace

TZuntel::TZuntel(const QString& AFileName, const ITickClock* Clock)
    : TPrimaryFileSet(AFileName), FClock(Clock) {}

TZuntel::~TZuntel() {
    Close();
}

float TZuntel::Fraction(int32_t SetNo, int32_t SetsOnFile) {
    if (SetsOnFile <= 0)
        return 1.0f;
    return std::clamp(float(double(SetNo) / double(SetsOnFile)), 0.0f, 1.0f);
}

bool TZuntel::Fail(const QString& Reason) {
    FErrorText = Reason;
    // The pages before the one that failed are on file: every change before
    // it was written back, and a write-back that failed names its first page
    // not written (the page the walk stands on was read whole; one that could
    // not be read leaves the walk on the page before it).
    if (FWalking) {
        uint32_t page = 0;
        FConvertedPages = PageWriteFailed(page) ? page : FPageIndex + 1;
    }
    FWalking = false;
    Close();
    return false;
}

QString TZuntel::SystemReason() const {
    return Error() != 0 ? QStringLiteral(" ") + GetErrorMessage() : QString();
}

QString TZuntel::PageReason(uint32_t PageIndex) const {
    if (Error() != 0)
        return SystemReason();
    // A read that meets the end of the file is no system error.
    if (const int64_t size = Size(); size < PagePosition(PageIndex) + PageSize)
        return QStringLiteral(
                   " The file ends after %1 bytes, before the end of the page (it has been cut "
                   "short)")
            .arg(size);
    return QString();
}

bool TZuntel::FailChanged() {
    return Fail(ChangedWhileReadText(FileName(), QStringLiteral("the conversion is incomplete")));
}

bool TZuntel::StillTheRecordingRead() {
    TRecordingIdentity now;
    return PrimaryRecordingInFile(*this, now) &&
           FRecording.HeldIn(now, *this) == THeldRecording::Same;
}

bool TZuntel::OpenExclusive() {
    if (!QFileInfo(FileName()).isFile())
        return Fail(FileName() + QStringLiteral(" not found."));
    // Nobody else of the suite may read or write the file while its pages are
    // rewritten, and a file that another program holds open is refused.
    // A link under the name that another user made is not followed.
    if (!OpenWrite(fsNone) && Error() == kErrorForeignLink)
        return Fail(OpenRefusalText(FileName(), Error()));
    if (!IsOpen())
        return Fail(FileName() + QStringLiteral(" cannot be opened for writing") +
                    (Error() != 0 ? QStringLiteral(": ") + OpenRefusalReason(FileName(), Error())
                                  : QString()) +
                    QLatin1Char('.'));
    // Asked of the file just opened, by whatever name the recording goes.
    if (IsFileBeingWritten(*this, QStringLiteral("PRIFile")))
        return Fail(FileName() +
                    QStringLiteral(" is being written by the acquisition program and cannot be "
                                   "converted now."));
    if (!ReadHeader())
        return Fail(FileName() + QStringLiteral(" is not a valid Primary Data File."));
    // The recording that the run converts: every write-back and the end of
    // the run check that the file still holds it.
    FRecording = PrimaryRecordingIdentity(*this);
    FPagesOnFile = FHeader.LastPage + 1;
    ReadInBlocks();
    if (!ResetRead())
        return Fail(FileName() + QStringLiteral(": page 0 cannot be read.") + PageReason(0));
    FWalking = true;
    return true;
}

bool TZuntel::RewritePageSets() {
    constexpr int directory = TAnySet::Size; // slot 0, never changed here
    return ChangeCurrentPage(directory);
}

bool TZuntel::FailOnPage(uint32_t PageIndex, const char* What) {
    return Fail(FileName() +
                QStringLiteral(": page %1 cannot be %2.")
                    .arg(qulonglong(PageIndex))
                    .arg(QLatin1String(What)) +
                PageReason(PageIndex));
}

bool TZuntel::FailOnWrite() {
    if (ChangedWhileRead())
        return FailChanged();
    uint32_t page = 0;
    return FailOnPage(PageWriteFailed(page) ? page : FPageIndex, "rewritten");
}

bool TZuntel::Execute() {
    FUserBreak.store(false);
    FErrorText.clear();
    FWalking = false;
    FConvertedPages = 0;
    FPagesOnFile = 0;
    TBdTimer stopwatch(FClock);
    stopwatch.SetTime(0);
    if (!OpenExclusive())
        return false;

    uint16_t prev = 0;  // PCTA of the previous parametric set
    uint32_t wraps = 0; // wrap-arounds of PCTA so far
    const auto convert = [&](const TAnySet& Set) {
        const uint16_t pcta = rtl::GetU16(Set.Data() + kPctaOffset);
        if (pcta < prev)
            ++wraps;
        rtl::PutU16(Set.Data() + kPctdOffset, uint16_t(wraps & 0xFFFFu));
        prev = pcta;
    };

    int32_t from = CurrentSetNo() + 1; // where the search for the next parametric set starts
    for (;;) {
        TAnySet set;
        if (!FindSpecialSet(dsParametric, from, set)) {
            // Behind the page that the walk left lies another recording, or a
            // page that the walk left could not be written back.
            if (uint32_t unwritten = 0; ChangedWhileRead() || PageWriteFailed(unwritten))
                return FailOnWrite();
            // The search ends on the last page at the end of the file; ending
            // on an earlier page means that a page could not be read. The
            // pages changed before it are written first.
            if (FPageIndex < FHeader.LastPage) {
                const uint32_t unread = FPageIndex + 1;
                if (!WriteChangedPages())
                    return FailOnWrite();
                return FailOnPage(unread, "read");
            }
            break;
        }
        convert(set);
        while (NextSetOfKind(kKennungParametric, set))
            convert(set);
        if (stopwatch.TimeOut(false)) {
            if (FOnStatus)
                FOnStatus(Fraction(CurrentSetNo(), SetsOnFile()));
            stopwatch.SetTime(kStatusIntervalMS);
        }
        if (!RewritePageSets())
            return FailOnWrite();
        if (FUserBreak.load())
            break;
        // NextSetOfKind has looked at the rest of the page: the search goes
        // on at the directory of the next page, without reading this one again.
        from = int32_t(std::min<int64_t>((int64_t(FPageIndex) + 1) * SetsPerPage + 1,
                                         int64_t(SetsOnFile()) + 1));
    }
    if (!WriteChangedPages())
        return FailOnWrite();
    // A file written over after the last write-back no longer begins as the
    // recording converted: the run is not done.
    if (!StillTheRecordingRead())
        return FailChanged();
    if (!FlushFileBuffers())
        return Fail(FileName() + QStringLiteral(" cannot be flushed to disk.") + SystemReason());
    FConvertedPages = FPageIndex + 1;
    FWalking = false;
    Close();
    if (FOnStatus)
        FOnStatus(1.0f);
    return true;
}

bool IsValidPrimaryDataFile(const QString& FileName, bool& Exists) {
    Exists = QFileInfo(FileName).isFile();
    return Exists && CheckPrimaryDataFile(FileName, true) != 0;
}

} // namespace korvex
