#include "lib/pri/feature/feature_file.h"

#include "lib/ui/core/succ_approx.h"
#include "platform/rtl/binary.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <thread>
#include <utility>

namespace korvex {

namespace {

// Header field offsets.
constexpr int HdrVersion = 128;
constexpr int HdrSetSize = 130;
constexpr int HdrNoOfFeatures = 132;
constexpr int HdrIsComplete = 133;
constexpr int HdrFeatures = 134;
constexpr int HdrLastTRIndex = 150;
constexpr int HdrSetsOnFile = 154;

// Feature-set field offsets.
constexpr int SetChannel = 0;
constexpr int SetTime = 2;
constexpr int SetTRIndex = 10;
constexpr int SetFeatureData = 18;

constexpr int PauseSliceMSec = 10;

// File position of set ASetNo (64 bits: no overflow for any set number).
int64_t SetPosition(int64_t ASetNo) {
    return FeatureFileHeaderSize + FeatureSetSlotSize * ASetNo;
}

bool SetSizeValid(int SetSize, int NoOfFeatures) {
    return SetSize >= FeatureSetFixedSize && SetSize <= FeatureSetSlotSize &&
           NoOfFeatures <= MaxFeatures;
}

// The identification text compared as a zero-terminated text inside its field.
bool FileTextValid(const std::array<uint8_t, FeatureFileTextSize>& Text) {
    const size_t expected = sizeof(FeatureFileText) - 1;
    return std::memcmp(Text.data(), FeatureFileText, expected) == 0 && Text[expected] == 0;
}

// Sleeps one pause of a wait in short slices, so that a break ends it soon. On
// the window thread each slice handles the window's events first: the wait
// runs inside a step of the window's data source, and its Stop button is what
// sets the break.
void SleepingPause(const std::atomic<bool>& UserBreak) {
    const QCoreApplication* app = QCoreApplication::instance();
    const bool windowThread = app && QThread::currentThread() == app->thread();
    for (int slept = 0; slept < TFeatureFile::WaitPauseMSec && !UserBreak.load();
         slept += PauseSliceMSec) {
        if (windowThread) {
            QCoreApplication::processEvents();
            if (UserBreak.load())
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(PauseSliceMSec));
    }
}

} // namespace

void EncodeFeatureFileHeader(const TFeatureFileHeader& Header,
                             std::array<uint8_t, FeatureFileHeaderSize>& Bytes) {
    Bytes.fill(0);
    uint8_t* p = Bytes.data();
    std::memcpy(p, Header.FileText.data(), FeatureFileTextSize);
    rtl::PutU16(p + HdrVersion, Header.Version);
    rtl::PutU16(p + HdrSetSize, Header.SetSize);
    rtl::PutU8(p + HdrNoOfFeatures, Header.NoOfFeatures);
    rtl::PutU8(p + HdrIsComplete, Header.IsComplete ? 1 : 0);
    for (int k = 0; k < MaxFeatures; ++k)
        rtl::PutU8(p + HdrFeatures + k, Header.Features[size_t(k)]);
    rtl::PutI32(p + HdrLastTRIndex, Header.LastTRIndex);
    rtl::PutI32(p + HdrSetsOnFile, Header.SetsOnFile);
}

bool DecodeFeatureFileHeader(const std::array<uint8_t, FeatureFileHeaderSize>& Bytes,
                             TFeatureFileHeader& Header) {
    const uint8_t* p = Bytes.data();
    TFeatureFileHeader h;
    std::memcpy(h.FileText.data(), p, FeatureFileTextSize);
    h.Version = rtl::GetU16(p + HdrVersion);
    h.SetSize = rtl::GetU16(p + HdrSetSize);
    h.NoOfFeatures = rtl::GetU8(p + HdrNoOfFeatures);
    h.IsComplete = rtl::GetU8(p + HdrIsComplete) != 0;
    for (int k = 0; k < MaxFeatures; ++k)
        h.Features[size_t(k)] = TAttributeID(rtl::GetU8(p + HdrFeatures + k));
    h.LastTRIndex = rtl::GetI32(p + HdrLastTRIndex);
    h.SetsOnFile = rtl::GetI32(p + HdrSetsOnFile);
    // A set is read into an 82-byte record: a larger SetSize (or more feature places
    // than the record has) would overflow it.
    if (!FileTextValid(h.FileText) || h.Version != FeatureFileVersion ||
        !SetSizeValid(h.SetSize, h.NoOfFeatures))
        return false;
    Header = h;
    return true;
}

void EncodeFeatureSet(const TFeatureSet& Set, std::array<uint8_t, FeatureSetSlotSize>& Bytes) {
    Bytes.fill(0);
    uint8_t* p = Bytes.data();
    rtl::PutU8(p + SetChannel, Set.Channel);
    rtl::PutI64(p + SetTime, Set.Time);
    rtl::PutI32(p + SetTRIndex, Set.TRIndex);
    for (int k = 0; k < MaxFeatures; ++k)
        rtl::PutF32(p + SetFeatureData + 4 * k, Set.FeatureData[size_t(k)]);
}

void DecodeFeatureSet(const std::array<uint8_t, FeatureSetSlotSize>& Bytes, TFeatureSet& Set) {
    const uint8_t* p = Bytes.data();
    Set.Channel = rtl::GetU8(p + SetChannel);
    Set.Time = rtl::GetI64(p + SetTime);
    Set.TRIndex = rtl::GetI32(p + SetTRIndex);
    for (int k = 0; k < MaxFeatures; ++k)
        Set.FeatureData[size_t(k)] = rtl::GetF32(p + SetFeatureData + 4 * k);
}

TFeatureFile::TFeatureFile(const QString& AFileName)
    : FFile(AFileName), FWaitPause(SleepingPause) {}

TFeatureFile::~TFeatureFile() {
    Finish();
}

bool TFeatureFile::Finish() {
    if (!FIsCreator)
        return true;
    FIsCreator = false;
    if (!FFile.IsOpen())
        return true;
    FHeader.IsComplete = true;
    const bool ok = TruncateDataFile();
    FFile.Close();
    return ok;
}

void TFeatureFile::SetWaitPause(TWaitPause APause) {
    FWaitPause = APause ? std::move(APause) : TWaitPause(SleepingPause);
}

bool TFeatureFile::OpenCreate(const TFeatureInfoRecord& FeatureInfo) {
    if (!SetSizeValid(FeatureInfo.SetSize, FeatureInfo.NoOfFeatures))
        return false;
    FIsCreator = true;
    if (!FFile.OpenCreate())
        return false;
    FHeader = TFeatureFileHeader();
    FFeatureSet = TFeatureSet();
    std::memcpy(FHeader.FileText.data(), FeatureFileText, sizeof(FeatureFileText) - 1);
    FHeader.Version = FeatureFileVersion;
    FHeader.SetSize = FeatureInfo.SetSize;
    FHeader.NoOfFeatures = FeatureInfo.NoOfFeatures;
    FHeader.Features = FeatureInfo.Features;
    FSetNo = 0;
    FWrittenSets = 0;
    FWrittenLastTRIndex = 0;
    FWriteFailed = false;
    FPending.clear();
    // The records go through the descriptor that was made: the name is not
    // opened again (it might hold another file by then).
    return UpdateFeatureWriteDirectory();
}

bool TFeatureFile::WriteNextSet(const TFeatureSet& AFeatureSet) {
    if (FSetNo == INT_MAX || FWriteFailed)
        return false;
    std::array<uint8_t, FeatureSetSlotSize> bytes;
    EncodeFeatureSet(AFeatureSet, bytes);
    // Only SetSize bytes of a slot are written; the rest reads as zero.
    std::fill(bytes.begin() + FHeader.SetSize, bytes.end(), uint8_t(0));
    FPending.insert(FPending.end(), bytes.begin(), bytes.end());
    ++FSetNo;
    FHeader.SetsOnFile = FSetNo;
    FHeader.LastTRIndex = AFeatureSet.TRIndex;
    FHdrUpToDate = false;
    return PendingSets() < PendingSetsMax || WritePendingSets();
}

bool TFeatureFile::WritePendingSets() {
    if (FWriteFailed)
        return false;
    if (FPending.empty())
        return true;
    const int64_t size = int64_t(FPending.size()) - (FeatureSetSlotSize - FHeader.SetSize);
    if (!FFile.Seek(SetPosition(int64_t(FWrittenSets) + 1), soBeginning) ||
        !FFile.Write(FPending.data(), size)) {
        // The sets of the block are lost: the header counts those on file,
        // and no later set may take their slots.
        FWriteFailed = true;
        FSetNo = FWrittenSets;
        FHeader.SetsOnFile = FWrittenSets;
        FHeader.LastTRIndex = FWrittenLastTRIndex;
        FPending.clear();
        return false;
    }
    FWrittenSets = FSetNo;
    FWrittenLastTRIndex = FHeader.LastTRIndex;
    FPending.clear();
    return true;
}

bool TFeatureFile::UpdateFeatureWriteDirectory() {
    // The header never counts a set that is not on file.
    const bool written = WritePendingSets();
    std::array<uint8_t, FeatureFileHeaderSize> bytes;
    EncodeFeatureFileHeader(FHeader, bytes);
    FHdrUpToDate = FFile.Seek(0, soBeginning) && FFile.Write(bytes.data(), FeatureFileHeaderSize);
    return FHdrUpToDate && written;
}

bool TFeatureFile::TruncateDataFile() {
    // After a block that could not be written the file still ends behind the
    // sets that the header counts.
    const bool written = UpdateFeatureWriteDirectory();
    return FHdrUpToDate && FFile.Seek(SetPosition(int64_t(FHeader.SetsOnFile) + 1), soBeginning) &&
           FFile.TruncateFile() && written;
}

bool TFeatureFile::ClearDataOnFile() {
    FHeader.SetsOnFile = 0;
    FSetNo = 0;
    FWrittenSets = 0;
    FPending.clear();
    return TruncateDataFile();
}

bool TFeatureFile::OpenRead() {
    FSetNo = 0;
    FFeatureSet = TFeatureSet();
    FHeader = TFeatureFileHeader();
    return FFile.OpenReadShareDenyNone() && ReadFileHeader();
}

bool TFeatureFile::ReadFileHeader() {
    std::array<uint8_t, FeatureFileHeaderSize> bytes;
    return FFile.Seek(0, soBeginning) && FFile.Read(bytes.data(), FeatureFileHeaderSize) &&
           DecodeFeatureFileHeader(bytes, FHeader);
}

bool TFeatureFile::SetIsMissing(int ASetNo) const {
    return ASetNo > FHeader.SetsOnFile && !FHeader.IsComplete;
}

bool TFeatureFile::ReadSet(int ASetNo, int MaxTimeToWait) {
    bool missing = SetIsMissing(ASetNo);
    if (missing || FSetNo == 0) {
        // A wait without limit (0) pauses like a limited one, so that a reader whose
        // writer died does not spin on the header; it ends on UserBreak.
        int64_t waited = 0;
        for (;;) {
            if (!ReadFileHeader())
                return false;
            missing = SetIsMissing(ASetNo);
            if (!missing || FUserBreak.load() || MaxTimeToWait < 0)
                break;
            FWaitPause(FUserBreak);
            waited += WaitPauseMSec;
            if (MaxTimeToWait > 0 && waited > MaxTimeToWait)
                break;
        }
        if (missing)
            return false;
    }
    if (ASetNo < 1 || ASetNo > FHeader.SetsOnFile)
        return false;
    std::array<uint8_t, FeatureSetSlotSize> bytes{};
    if (!FFile.Seek(SetPosition(ASetNo), soBeginning) ||
        !FFile.Read(bytes.data(), FHeader.SetSize)) {
        FSetNo = 0;
        FFeatureSet.TRIndex = 0;
        return false;
    }
    DecodeFeatureSet(bytes, FFeatureSet);
    FSetNo = ASetNo;
    return true;
}

bool TFeatureFile::FindFirstFeatureSet(int32_t ATRIndex, int MaxTimeToWait,
                                       bool& FirstNotFoundButMore) {
    FirstNotFoundButMore = false;
    if (!ReadSet(1, MaxTimeToWait))
        return false;
    const int32_t first = FFeatureSet.TRIndex;
    if (ATRIndex == first)
        return true;
    if (ATRIndex < first) {
        FirstNotFoundButMore = true;
        return false;
    }
    if (!ReadSet(FHeader.SetsOnFile, NoWait))
        return false;
    if (ATRIndex == FFeatureSet.TRIndex || FFeatureSet.TRIndex <= first)
        return true;
    // Bisection over the sets. The step that empties the range still answers True,
    // so one more probe follows it: without an equal TR index the search ends on the
    // last set whose TR index lies below ATRIndex.
    TSuccApprox approx(1, FHeader.SetsOnFile);
    int index = 0;
    for (bool more = approx.GetFirstIndex(index); more;) {
        if (!ReadSet(index, NoWait))
            return false;
        if (FFeatureSet.TRIndex == ATRIndex)
            return true;
        more = approx.GetNextIndex(
            FFeatureSet.TRIndex < ATRIndex ? TSuccDir::scdUp : TSuccDir::scdDown, index);
    }
    return true;
}

bool TFeatureFile::FindNextFeatureSet(int64_t ATime, int32_t ATRIndex, uint8_t AChannel,
                                      int MaxTimeToWait, bool& SetNotFoundButMore) {
    if (FSetNo == 0) {
        return FindFirstFeatureSet(ATRIndex, MaxTimeToWait, SetNotFoundButMore) &&
               FFeatureSet.TRIndex == ATRIndex && FFeatureSet.Time == ATime &&
               FFeatureSet.Channel == AChannel;
    }
    for (;;) {
        if (ATRIndex < FFeatureSet.TRIndex) {
            SetNotFoundButMore = true;
            return false;
        }
        if (ATRIndex == FFeatureSet.TRIndex) {
            SetNotFoundButMore = false;
            return FFeatureSet.Time == ATime && FFeatureSet.Channel == AChannel;
        }
        if (FSetNo == INT_MAX || !ReadSet(FSetNo + 1, MaxTimeToWait)) {
            SetNotFoundButMore = false;
            return false;
        }
    }
}

TAttributes TFeatureFile::GetAttrsAvailable() const {
    TAttributes attrs;
    for (TAttributeID id : FHeader.Features)
        if (id != A_none)
            attrs.Include(id);
    return attrs;
}

} // namespace korvex
