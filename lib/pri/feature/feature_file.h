#pragma once

// The transient feature file (.trf): one set of feature values per classified
// transient record, written by the classifier and read by the PRI data sources,
// possibly at the same time from another process.
//
// Layout (little-endian): a 512-byte header, then 82-byte slots; set n (n >= 1)
// lies at byte 512 + 82 * n, so the slot at 512..593 stays unused and the first
// set begins at 594. Of each slot the header's SetSize bytes are written. The
// header tells a reader how many sets are safe to read (SetsOnFile) and whether
// the writer has finished (IsComplete); a reader waits for sets that are not
// there yet by re-reading the header.

#include "lib/files/file.h"
#include "lib/model/attributes/attribute_id.h"
#include "lib/model/attributes/attributes.h"

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace korvex {

inline constexpr int FeatureFileHeaderSize = 512;
inline constexpr int FeatureSetSlotSize = 82;
// Channel, time, TR index and the two spare words in front of the feature values.
inline constexpr int FeatureSetFixedSize = 18;
inline constexpr int MaxFeatures = 16;
inline constexpr uint16_t FeatureFileVersion = 256;
// The identification text at the start of the header, in a zero-padded 128-byte field.
inline constexpr char FeatureFileText[] = "Korvex Transient Recorder Feature File\r\n\x1a";
inline constexpr int FeatureFileTextSize = 128;

using TFeatureIDs = std::array<TAttributeID, MaxFeatures>;

// One feature set (an 82-byte slot on file).
struct TFeatureSet {
    uint8_t Channel = 0;
    int64_t Time = 0; // in the time base of the PRI sets
    int32_t TRIndex = 0;
    std::array<float, MaxFeatures> FeatureData{}; // place k belongs to Features[k]
};

// What a writer gives on creation (19 bytes packed in the original record).
struct TFeatureInfoRecord {
    uint16_t SetSize = 0; // 18 + 4 * NoOfFeatures, so only the used places are written
    uint8_t NoOfFeatures = 0;
    TFeatureIDs Features{};
};

// The 512-byte header.
struct TFeatureFileHeader {
    std::array<uint8_t, FeatureFileTextSize> FileText{};
    uint16_t Version = 0;
    uint16_t SetSize = 0;
    uint8_t NoOfFeatures = 0;
    bool IsComplete = false;
    TFeatureIDs Features{}; // 0 = place unused
    int32_t LastTRIndex = 0;
    int32_t SetsOnFile = 0;
};

class TFeatureFile {
public:
    // The pause between two header reads of a wait. It gets the object's break
    // flag and may return early when that is set. The default one sleeps; on the
    // window thread it handles the window's events meanwhile, so that a Stop
    // that sets the break can be pressed.
    using TWaitPause = std::function<void(const std::atomic<bool>& UserBreak)>;
    // Milliseconds that one pause of a wait counts.
    static constexpr int WaitPauseMSec = 100;
    // A MaxTimeToWait that reads the header once and never pauses.
    static constexpr int NoWait = -1;

    // Nothing is opened yet.
    explicit TFeatureFile(const QString& AFileName);
    // Finish, for a creator that has not finished the file.
    ~TFeatureFile();
    TFeatureFile(const TFeatureFile&) = delete;
    TFeatureFile& operator=(const TFeatureFile&) = delete;

    // Writer side. A new empty file with a header from FeatureInfo (refused when
    // SetSize lies outside 18..82 or more than 16 features are given); the file is
    // then held open for writing, others may read.
    bool OpenCreate(const TFeatureInfoRecord& FeatureInfo);
    // Takes the set into the next slot; the header on disk is not touched (see
    // UpdateFeatureWriteDirectory). The slots are written in blocks of
    // PendingSetsMax sets and before every header write, SetSize bytes each (the
    // rest of a slot is zero, as an unwritten part of the file reads). False
    // when a block cannot be written: the header then counts only the sets on
    // file and every later write fails.
    static constexpr int PendingSetsMax = 512;
    bool WriteNextSet(const TFeatureSet& AFeatureSet);
    // Writes the sets held, then the header, so that readers see the sets
    // written so far; False when either write failed.
    bool UpdateFeatureWriteDirectory();
    // Sets taken but not yet written, and whether a block could not be written.
    int PendingSets() const { return FSetNo - FWrittenSets; }
    bool WriteFailed() const { return FWriteFailed; }
    // The creator's last step: marks the file complete, writes the sets held
    // and the header, ends the file behind the last slot and closes it. False
    // when a write failed (the reason: File().GetErrorMessage()); True when
    // the file was never open.
    bool Finish();
    // Writes the header and ends the file at 512 + 82 * (SetsOnFile + 1).
    bool TruncateDataFile();
    // Forgets all sets, then TruncateDataFile.
    bool ClearDataOnFile();

    // Reader side. Opens the file for reading (the writer may go on writing) and
    // reads the header.
    bool OpenRead();
    // Reads the header; True when it was read and is valid (identification text,
    // version 256, SetSize within 18..82, at most 16 features). An invalid header
    // leaves the one held before.
    bool ReadFileHeader();
    // Reads set ASetNo (1-based) into FeatureSet. A set beyond SetsOnFile of a file
    // that is not complete is waited for: the header is read again after pauses of
    // 100 ms until the set arrives, the writer finishes or UserBreak is set, for at
    // most MaxTimeToWait ms; MaxTimeToWait 0 waits without limit (still pausing and
    // ending on UserBreak), a negative one reads the header once.
    bool ReadSet(int ASetNo, int MaxTimeToWait);
    // Makes current the set with TR index ATRIndex, found by bisection (True), or
    // the last set with a TR index below it (also True). False with
    // FirstNotFoundButMore when ATRIndex lies below the first set's TR index.
    bool FindFirstFeatureSet(int32_t ATRIndex, int MaxTimeToWait, bool& FirstNotFoundButMore);
    // Walks forward from the current set to the set of ATRIndex; True when it also
    // has ATime and AChannel. SetNotFoundButMore tells that this record has no set
    // but later records may.
    bool FindNextFeatureSet(int64_t ATime, int32_t ATRIndex, uint8_t AChannel, int MaxTimeToWait,
                            bool& SetNotFoundButMore);

    // The attributes among the header's 16 feature places.
    TAttributes GetAttrsAvailable() const;

    bool UserBreak() const { return FUserBreak.load(); }
    // May be written from another thread to end a wait.
    void SetUserBreak(bool Value) { FUserBreak.store(Value); }
    // Tests replace the sleeping pause.
    void SetWaitPause(TWaitPause APause);

    QString FileName() const { return FFile.FileName(); }
    // The file, for the reason of a failure and for placing it (output_set.h).
    const TFile& File() const { return FFile; }
    int CurrentSetNo() const { return FSetNo; }
    int32_t SetsOnFile() const { return FHeader.SetsOnFile; }
    bool IsComplete() const { return FHeader.IsComplete; }
    const TFeatureIDs& Features() const { return FHeader.Features; }
    int32_t LastTRSet() const { return FHeader.LastTRIndex; }
    uint16_t RecordSize() const { return FHeader.SetSize; }
    const TFeatureSet& FeatureSet() const { return FFeatureSet; }
    TAttributes AttrsAvailable() const { return GetAttrsAvailable(); }
    bool HeaderUpToDate() const { return FHdrUpToDate; }
    const TFeatureFileHeader& Header() const { return FHeader; }

private:
    bool SetIsMissing(int ASetNo) const;
    bool WritePendingSets();

    TFile FFile;
    TFeatureFileHeader FHeader;
    int FSetNo = 0;
    bool FIsCreator = false;
    TFeatureSet FFeatureSet;
    bool FHdrUpToDate = false;
    std::atomic<bool> FUserBreak{false};
    TWaitPause FWaitPause;
    // Writer: the slots of the sets after FWrittenSets, the last one ending
    // after SetSize bytes.
    std::vector<uint8_t> FPending;
    int FWrittenSets = 0;
    int32_t FWrittenLastTRIndex = 0;
    bool FWriteFailed = false;
};

// Byte forms of the two records, shared by writer and reader.
void EncodeFeatureFileHeader(const TFeatureFileHeader& Header,
                             std::array<uint8_t, FeatureFileHeaderSize>& Bytes);
// False when the header is not valid (see TFeatureFile::ReadFileHeader).
bool DecodeFeatureFileHeader(const std::array<uint8_t, FeatureFileHeaderSize>& Bytes,
                             TFeatureFileHeader& Header);
void EncodeFeatureSet(const TFeatureSet& Set, std::array<uint8_t, FeatureSetSlotSize>& Bytes);
void DecodeFeatureSet(const std::array<uint8_t, FeatureSetSlotSize>& Bytes, TFeatureSet& Set);

} // namespace korvex
