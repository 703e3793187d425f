#include "diagram/store/temp_stream.h"

#include "diagram/store/read_cache_stream.h"
#include "lib/files/file.h"
#include "lib/files/file_utils.h"
#include "lib/files/stream_utils.h"
#include "lib/ui/core/succ_approx.h"
#include "platform/rtl/binary.h"

#include <QByteArray>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

namespace korvex {

namespace {

const QString kTempPrefix = QStringLiteral("~tmp");

// Negative keys are taken for their magnitude without a look at the
// neighbours while the bisection still makes steps above this many records.
constexpr float kNegativeKeyStep = 250.0f;
// The forward scan over negative keys stops this many key units above the
// wanted key.
constexpr int64_t kNegativeKeyScan = 100;

} // namespace

TTempStream::TTempStream(int ASetSize, int AReadCacheSize) : FSetSize(std::max(ASetSize, 1)) {
    const int fd = CreateTempFile(QString(), kTempPrefix, FStreamFile);
    std::unique_ptr<THandleStream> file;
    std::unique_ptr<THandleStream> reading;
    if (fd >= 0) {
        file = std::make_unique<TFileStream>(fd, FStreamFile);
        // The file has no name any more; a second open description of it (with
        // a position of its own, so that reading never moves the writer) comes
        // through the descriptor.
        reading = OpenFileStreamShared(QStringLiteral("/proc/self/fd/%1").arg(fd), true);
    }
    FStreamWrite = std::make_unique<TWriteCacheStream>(std::move(file));
    // Every complete flush publishes the records written so far. A flush inside
    // Write runs before the new records are counted.
    FStreamWrite->OnAfterFlush = [this](TWriteCacheStream&) { FWriteCount.store(FCount.load()); };
    if (reading && AReadCacheSize >= 0) {
        auto cache = std::make_unique<TReadCacheStream>(
            std::move(reading),
            AReadCacheSize == 0 ? TCachedStream::kDefaultCacheSize : uint32_t(AReadCacheSize));
        FReadCache = cache.get();
        FStreamRead = std::move(cache);
    } else {
        FStreamRead = std::move(reading);
    }
    Clear();
}

TTempStream::~TTempStream() {
    Clear();
}

void TTempStream::Clear() {
    {
        std::scoped_lock lock(FWriteCS);
        FStreamWrite->Reset();
        FCount.store(0);
        FWriteCount.store(0);
    }
    ResetRead();
}

void TTempStream::ResetRead() {
    if (FReadCache)
        FReadCache->Reset();
    SetReadIndex(0);
}

bool TTempStream::SetReadIndex(int32_t Value) {
    if (!FStreamRead)
        return false;
    const int64_t reached = FStreamRead->Seek(int64_t(Value) * FSetSize, soBeginning);
    if (reached < 0)
        return false;
    FReadIndex.store(
        int32_t(std::min<int64_t>(reached / FSetSize, std::numeric_limits<int32_t>::max())));
    return FReadIndex.load() == Value;
}

bool TTempStream::Write(const void* Data, int32_t NumSets) {
    if (NumSets < 0)
        return false;
    std::scoped_lock lock(FWriteCS);
    if (NumSets > std::numeric_limits<int32_t>::max() - FCount.load())
        return false;
    const int64_t bytes = int64_t(NumSets) * FSetSize;
    if (FStreamWrite->Write(Data, bytes) != bytes)
        return false;
    FCount.fetch_add(NumSets);
    return true;
}

bool TTempStream::Read(void* Data, int32_t NumSets) {
    if (!FStreamRead || NumSets < 0)
        return false;
    const int32_t index = ReadIndex();
    const int32_t published = FWriteCount.load();
    if (int64_t(index) + NumSets > published && Count() > published)
        FlushBuffers();
    const int64_t bytes = int64_t(NumSets) * FSetSize;
    if (FStreamRead->Read(Data, bytes) == bytes) {
        FReadIndex.store(index + NumSets);
        return true;
    }
    FStreamRead->Seek(int64_t(index) * FSetSize, soBeginning);
    return false;
}

bool TTempStream::FlushBuffers() {
    std::scoped_lock lock(FWriteCS);
    return FStreamWrite->Flush();
}

bool TTempStream::Assign(TTempStream& Source) {
    if (&Source == this)
        return true;
    Clear();
    if (Source.FSetSize != FSetSize)
        return false;
    std::scoped_lock lock(FWriteCS, Source.FWriteCS);
    TStream* from = Source.FStreamWrite->Stream();
    if (!Source.FStreamWrite->Flush() || !from || from->Seek(0, soBeginning) != 0)
        return false;
    const int32_t count = Source.Count();
    const int64_t bytes = int64_t(count) * FSetSize;
    bool ok = false;
    try {
        // (A count of 0 would make the copy take the whole stream.)
        ok = (bytes == 0 || CopyStreamData(*from, *FStreamWrite, bytes) == bytes) &&
             FStreamWrite->Flush();
    } catch (const EStreamError&) {
        ok = false;
    }
    if (!ok) {
        FStreamWrite->Reset();
        return false;
    }
    FCount.store(count);
    FWriteCount.store(count);
    return true;
}

int32_t TTempStream::WordAt(const uint8_t* Record, int Word) const {
    return rtl::GetI32(Record + 4 * Word);
}

bool TTempStream::ReadRecordAt(int32_t Index, uint8_t* Record) {
    return SetReadIndex(Index) && Read(Record, 1);
}

bool TTempStream::FastFindIndex(int32_t ACmpIndex, int DWOffset, bool EqualOnly, bool RestorePos,
                                bool AllowNeg, void* ARecord) {
    const int32_t saved = ReadIndex();
    const int32_t count = Count();
    if (count <= 0 || !ARecord || DWOffset < 0 || int64_t(DWOffset) * 4 + 4 > FSetSize)
        return false;
    ResetRead();

    std::vector<uint8_t> record(static_cast<size_t>(FSetSize));
    std::vector<uint8_t> next(static_cast<size_t>(FSetSize));
    const int64_t m = std::abs(int64_t(ACmpIndex));
    TSuccApprox approx(0, count - 1);
    int proposed = 0; // the record the bisection proposes
    approx.GetFirstIndex(proposed);
    int32_t at = 0;               // the record in `record`
    int64_t k = 0;                // its key, as compared
    auto dir = TSuccDir::scdDown; // the current search direction

    // Reads the proposed record and takes its key; a negative key is taken for
    // its magnitude, resolved by a short forward scan, or stepped over. False
    // when a read fails or no record with a usable key is reachable.
    auto probe = [&]() -> bool {
        at = proposed;
        for (int64_t walked = 0;; ++walked) {
            if (!ReadRecordAt(at, record.data()))
                return false;
            k = WordAt(record.data(), DWOffset);
            if (k >= 0)
                return true;
            k = -k;
            if (approx.StepSize() > kNegativeKeyStep)
                return true;
            if (AllowNeg) {
                while (k != m && k - m < kNegativeKeyScan && at + 1 < count &&
                       ReadRecordAt(at + 1, next.data())) {
                    ++at;
                    record.swap(next);
                    k = std::abs(int64_t(WordAt(record.data(), DWOffset)));
                }
                return true;
            }
            // Step over the record in the search direction, turning at either
            // end; after a walk over every record there is no usable key.
            if (walked >= 2 * int64_t(count))
                return false;
            if (dir == TSuccDir::scdDown && at == 0)
                dir = TSuccDir::scdUp;
            else if (dir == TSuccDir::scdUp && at == count - 1)
                dir = TSuccDir::scdDown;
            if (count > 1)
                at += dir == TSuccDir::scdDown ? -1 : 1;
        }
    };

    bool found = false;
    bool ok = probe();
    while (ok) {
        if (k == m) {
            found = true;
            break;
        }
        dir = k >= m ? TSuccDir::scdDown : TSuccDir::scdUp;
        if (!approx.GetNextIndex(dir, proposed)) {
            // The range is exhausted: the largest key below, or, when every
            // key is larger, the record the bisection ends on.
            if (!EqualOnly) {
                if (k >= m)
                    ok = probe();
                found = ok;
            }
            break;
        }
        ok = probe();
    }

    if (found)
        std::copy(record.begin(), record.end(), static_cast<uint8_t*>(ARecord));
    if (found && !RestorePos)
        SetReadIndex(at + 1);
    else
        SetReadIndex(saved);
    return found;
}

bool TTempStream::DebugDump(const QString& TargetFileName) {
    TFile target(TargetFileName);
    if (!target.OpenCreate())
        return false;
    const int32_t saved = ReadIndex();
    const int words = FSetSize / 4;
    std::vector<uint8_t> record(static_cast<size_t>(FSetSize));
    bool ok = SetReadIndex(0);
    const int32_t count = Count();
    QByteArray text;
    for (int32_t i = 0; ok && i < count; ++i) {
        ok = Read(record.data(), 1);
        for (int w = 0; ok && w < words; ++w)
            text += QByteArray::number(WordAt(record.data(), w)).rightJustified(10, ' ') + ' ';
        text += "\r\n";
        if (ok && (text.size() >= 65536 || i + 1 == count)) {
            ok = target.WriteString(text);
            text.clear();
        }
    }
    SetReadIndex(saved);
    return ok;
}

} // namespace korvex
