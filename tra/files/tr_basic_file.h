#pragma once

// The common interface of the TRA files of both hardware generations: a file
// header, then sets of a fixed size one behind the other, each a set header
// followed by 16-bit signed samples. Set numbers count from 1; there is no set
// directory. The set-header properties describe the set read last.
//
// Every file operation returns a Boolean; the reason of a failure is
// ErrorText. A position outside the file's sets or samples is refused before
// anything is read or written, so that no write can land in the file header
// or in a neighbouring set.

#include "lib/files/file.h"
#include "tra/files/tr_set_list.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace korvex {

enum TTRFileFormats { trfUnknown, trfTov3, trfKrym4 };

// "unknown", "Tov3", "Krym4/Krym5".
QString TRFileFormatName(TTRFileFormats Format);

// The time text of a set: "%3d hh:mm:ss %*.*f" of days, time of day and the
// milliseconds within the second, with as many decimals as the time base
// resolves below a millisecond; " XX XX:XX:XX XXX.XXXX" when the time base is
// not a positive rate.
QString TRTimeString(int64_t TimeOfSet, int64_t TimeBase);

// A run of TR index fields of a block of sets written back in one write: the
// fields First .. First + Count - 1 of the block.
struct TTRFieldRun {
    int32_t First = 0;
    int32_t Count = 0;
    bool operator==(const TTRFieldRun&) const = default;
};

// How the ACount 4-byte index fields of a block, the first at byte
// AFirstField of the file and each AStep bytes behind the one before, are
// written back. The system copies a write into the file's cache page by page,
// and a write ended by a fatal signal ends between two pages: a field inside
// one page is then on file whole or not at all. A field that straddles a page
// boundary (APageSize) is therefore written by itself, as a write of that
// field alone would be; the fields between such ones share one write.
std::vector<TTRFieldRun> TRIndexFieldRuns(int64_t AFirstField, int64_t AStep, int32_t ACount,
                                          int64_t APageSize);

class TTRBasicFile {
public:
    explicit TTRBasicFile(const QString& AFileName);
    TTRBasicFile(const TTRBasicFile&) = delete;
    TTRBasicFile& operator=(const TTRBasicFile&) = delete;
    virtual ~TTRBasicFile();

    // Seeks to the set header of ASetNo (1 .. SetsOnFile).
    virtual bool PositionToSet(int32_t ASetNo) = 0;
    // Seeks to sample OffsetSamples of set ASetNo. The base only checks the
    // set number; the generations seek.
    virtual bool PositionToSample(int32_t ASetNo, int32_t OffsetSamples);
    // The byte offsets of the set header of ASetNo and of its sample
    // OffsetSamples (not checked).
    virtual int64_t GetSetPosition(int32_t ASetNo) const = 0;
    virtual int64_t GetSamplePosition(int32_t ASetNo, int32_t OffsetSamples) const = 0;
    virtual QString ErrorText() const;

    virtual int32_t SetsOnFile() const = 0;
    virtual int32_t MaxSetsOnFile() const = 0;
    virtual int32_t SamplesPerSet() const = 0;
    virtual int32_t BytesPerSet() const = 0;
    virtual int32_t BytesPerSample() const = 0;
    virtual int32_t PreTriggerSamples() const = 0;
    virtual float RealTriggerOffset() const = 0;
    // Samples per second.
    virtual int32_t SampleRate() const = 0;
    // Time ticks per second.
    virtual int32_t TimeBase() const = 0;
    // Time ticks per sample, rounded.
    virtual int32_t SampleClock() const;
    virtual float ThresholdPos() const = 0;
    virtual float ThresholdNeg() const = 0;
    virtual bool InternTriggered() const = 0;
    virtual float VScaleFactor() const = 0;
    virtual float VScaleOffset() const = 0;
    virtual uint16_t Channel() const = 0;
    virtual int32_t TRIndex() const = 0;
    virtual int64_t TimeOfSet() const = 0;
    // TimeOfSet in ticks of the PRI file's time base.
    virtual int64_t TimeOfSetPRI() const;
    virtual int32_t SetHeaderSize() const = 0;
    virtual QString LinUnit() const;
    virtual TTRFileFormats FileFormat() const;
    // What tells one recording under the file's name from another, for a
    // reader that follows a file being recorded: the bytes of the file header
    // (as last read, or FileHeaderSize bytes at AFileHeader) that stay while a
    // recording grows, and the bytes of a set header (SetHeaderSize bytes at
    // ASetHeader) that tell the set apart. Empty where the format has none.
    virtual QByteArray RecordingHeader() const { return {}; }
    virtual QByteArray RecordingHeaderOf(const uint8_t* AFileHeader) const {
        (void)AFileHeader;
        return {};
    }
    virtual QByteArray SetIdentity(const char* ASetHeader) const {
        (void)ASetHeader;
        return {};
    }
    virtual int32_t FileHeaderSize() const { return 0; }
    // The SetHeaderSize bytes of the set header read last, as they were read,
    // when that read was of ASetNo and succeeded; nullptr otherwise.
    const uint8_t* SetHeaderBytes(int32_t ASetNo) const {
        return ASetNo >= 1 && ASetNo == FHeaderSetNo ? SetHeaderData() : nullptr;
    }
    // RecordingHeader of the file header as it is in the file now, in one
    // positioned read beside the header in memory and the bytes read ahead;
    // False when it cannot be read.
    bool ReadRecordingHeader(QByteArray& AHeader);
    // Called whenever set bytes are taken from the file itself (a block read
    // ahead, or a set read as asked for, also one that failed) before they
    // are used; False refuses them and the read fails. A reader that follows
    // a file being recorded checks by it that the bytes still belong to the
    // recording it walks.
    void SetReadCheck(std::function<bool()> ACheck) { FReadCheck = std::move(ACheck); }

    // Closes the file, creates it anew (empty) and writes the file header.
    virtual bool CreateNewFile();
    virtual bool WriteFileHeader() = 0;
    virtual void InitFileHeader() = 0;
    // The share mode of OpenFileRead.
    static constexpr TFileShare ReadShare = fsReadWrite;
    // Opens for reading with all sharing allowed (a file being recorded stays
    // readable), then reads the file header.
    virtual bool OpenFileRead();
    // Opens for writing while others may only read, then reads the header.
    virtual bool OpenFileWrite();
    // Opens for writing while nobody else of the suite may open the file (an
    // in-place rewrite), then reads the header; refused while another program
    // of the suite holds the file open.
    bool OpenFileWriteExclusive();
    virtual bool ReadFileHeader() = 0;
    virtual bool CheckFormat() = 0;
    virtual bool ReadSetHeader(int32_t ASetNo) = 0;
    // Whether the set read last has a sample scale (VScaleFactor, the
    // thresholds); refused with the reason when it has none. Only a caller
    // that converts samples to LinUnit asks: reading and rewriting set
    // headers and raw samples does not need the scale.
    virtual bool CheckSetScale() { return true; }
    virtual bool WriteSetHeader(int32_t ASetNo) = 0;
    // Reads SamplesToRead samples from OffsetSamples of set ASetNo (whose
    // header is read first) into Data.
    virtual bool SeekAndRead(int32_t ASetNo, int32_t OffsetSamples, int32_t SamplesToRead,
                             void* Data);
    // The same when the header read last is not that of ASetNo; else only the
    // samples are read (a walk that has just read the set header reads it
    // once, not twice).
    bool ReadSetSamples(int32_t ASetNo, int32_t OffsetSamples, int32_t SamplesToRead, void* Data);
    // Writes SamplesToWrite samples from Data at OffsetSamples of set ASetNo
    // (the set header is neither read nor written).
    virtual bool SeekAndWrite(int32_t ASetNo, int32_t OffsetSamples, int32_t SamplesToWrite,
                              const void* Data);
    virtual void CloseFile();
    // Sets the TR index of the set header in memory (written by WriteSetHeader
    // or WriteSetTRIndex).
    virtual void SetTRIndex(int32_t AValue) = 0;
    // Writes only the 4-byte TR index field of set ASetNo from the set header
    // in memory: an in-place re-indexing touches no other byte of the file.
    // A field that the file no longer holds is not written, and a write that
    // stops short leaves the field old.
    virtual bool WriteSetTRIndex(int32_t ASetNo) = 0;
    // The byte offset of the 4-byte TR index field in a set header.
    virtual int TRIndexOffset() const = 0;
    // Gives the sets AFirstSet .. AFirstSet + ACount - 1 the TR indices
    // AFirstIndex, AFirstIndex + 1, ... (which the caller keeps within 32
    // bits) as WriteSetTRIndex does set by set, with the same bytes on file:
    // the headers of the sets are read in one read, their index fields set
    // and the bytes from the first index field to the last written back (runs
    // as TRIndexFieldRuns gives them); a set that cannot be read in the block
    // is read and written by itself (the set header in memory is then its
    // own). The read check looks at every block after it is read and before
    // it is written; nothing is written past the file's end as it is then.
    // Returns the sets, from AFirstSet on, whose new index is on file: fewer
    // than ACount when set AFirstSet + result cannot be read (AWriteFailed
    // False) or written (True); ErrorText tells why, with the reason that
    // ReadSetHeader or WriteSetTRIndex would give. A write that stops short
    // puts the old bytes of the field it stopped in back: every index field
    // is old or new.
    int32_t WriteTRIndices(int32_t AFirstSet, int32_t ACount, int32_t AFirstIndex,
                           bool& AWriteFailed);
    // The SetHeaderSize bytes of set ASetNo as the last WriteTRIndices left
    // them on file (with the new TR index), when that call re-indexed all its
    // sets and ASetNo was the last of them; nullptr otherwise.
    const uint8_t* ReindexedSetHeader(int32_t ASetNo) const;

    // Whether the file holds its bytes up to AEnd. The system is asked for
    // the file's size only when AEnd lies past the size it gave last, or
    // after a read of set bytes came back short: a walk that asks for every
    // set makes no system call per set. A file cut below the size seen last
    // is found by the read that meets the cut (it fails or comes back short),
    // and the next look asks again.
    bool HoldsBytesUpTo(int64_t AEnd);

    // Reads FullSetSize bytes (set header and samples) of ASetNo into Data.
    bool ReadFullSet(int32_t ASetNo, void* Data);
    // The time text of TimeOfSet.
    QString GetTimeString() const;
    // "[FILEINFO]", file name, sample rate, sets and samples; False when the
    // header cannot be read.
    bool GetASCIIFileInfo(QStringList& AStringList);
    // "[SETINFO]", set, index, time, channel and pre-trigger samples.
    bool GetASCIISetInfo(int32_t ASetNo, QStringList& AStringList);
    // "[DATA]", one line per sample in LinUnit, "[ENDDATA]"; read in blocks of
    // at most 256 samples, stopping at the first failed block.
    bool GetASCIISetData(int32_t ASetNo, QStringList& AStringList);
    // The set whose TR index is ATRIndex, by bisection (TR indices rising with
    // the set number); ASetNo stays unchanged when the search cannot read.
    bool FindTRIndexSet(int32_t ATRIndex, int32_t& ASetNo);
    void SetFileName(const QString& NewFileName);
    double GetCurrentDataSizeMB() const;

    const QString& FileName() const { return FFileName; }
    int64_t FullSetSize() const { return int64_t(BytesPerSet()) + SetHeaderSize(); }
    QString FileFormatStr() const { return TRFileFormatName(FileFormat()); }
    TTRSetList& SetList() { return *FSetList; }
    TFile& File() { return *FFile; }

protected:
    // The set header in memory (SetHeaderSize bytes).
    virtual const uint8_t* SetHeaderData() const { return nullptr; }
    // A refusal of the class itself (not of the system): its reason is
    // ErrorText until the next refusal, header read or open.
    bool Refuse(const QString& Reason);
    void ClearRefusal() { FRefusal.clear(); }
    // Seeks to Position and moves Size bytes; False (with the file's reason)
    // when the file is not open or fewer bytes move.
    bool ReadAt(int64_t Position, void* Data, int64_t Size);
    bool WriteAt(int64_t Position, const void* Data, int64_t Size);
    // Refuses a set number outside 1 .. SetsOnFile, else seeks to Position.
    bool SeekToSet(int32_t ASetNo, int64_t Position);
    // The Size bytes of a set header in one positioned read (the file
    // position stays); PositionToSet, then the Size bytes of a set header; a
    // field of Size bytes at Offset in the set header, in place (not written
    // when the file no longer holds it; left old by a write that stops short).
    bool ReadSetHeaderBytes(int32_t ASetNo, uint8_t* Header, int Size);
    bool WriteSetHeaderBytes(int32_t ASetNo, const uint8_t* Header, int Size);
    bool WriteSetHeaderField(int32_t ASetNo, int Offset, const uint8_t* Field, int Size);

    QString FFileName;
    std::unique_ptr<TFile> FFile;
    std::unique_ptr<TTRSetList> FSetList;

private:
    // Refuses samples that are not all in a set.
    bool SampleRangeValid(int32_t OffsetSamples, int32_t SamplesToRead);
    // The samples of ASetNo, with the set header in memory as it is.
    bool ReadSamplesHere(int32_t ASetNo, int32_t OffsetSamples, int32_t SamplesToRead, void* Data);
    // Size bytes of a set at Position: from the bytes read ahead when they
    // hold them, else in one positioned read. A file open for reading only
    // that is read onward (each read starting less than a set after the end
    // of the one before) is read ahead in blocks of whole sets (a set's
    // header and samples come from one read), up to the end of the last set
    // that the file header counts: what lies behind it may still be being
    // written. Bytes taken from the file pass the read check first.
    bool ReadSetBytes(int64_t Position, void* Data, int64_t Size);
    // Forgets the bytes read ahead (the file was opened, closed, written or
    // its header read again); AReadAhead: whether to read ahead from now on.
    void DropReadAhead(bool AReadAhead);
    // One pass of WriteTRIndices: the sets of one read, or the first set by
    // itself when the read does not hold its header; the sets written.
    int32_t WriteTRIndexBlock(int32_t AFirstSet, int32_t ACount, int32_t AFirstIndex,
                              bool& AWriteFailed);
    // Writes ACount fields of AFieldSize bytes in place, the first (of set
    // AFirstSet) at byte AAt and each AStep bytes behind the one before (a
    // set's size): the bytes ASpan from the first field to the end of the
    // last. AOld holds the fields as they are on file (AFieldSize bytes
    // each). AWhole: the fields whose new bytes are on file. A write that
    // stops short writes the old bytes of the field it stopped in back.
    bool WriteFieldsInPlace(int32_t AFirstSet, int64_t AAt, int64_t AStep, int32_t ACount,
                            int AFieldSize, const uint8_t* ASpan, const uint8_t* AOld,
                            int32_t& AWhole);
    // Whose set header the last header read brought; 0 after a failed one.
    int32_t FHeaderSetNo = 0;
    QString FRefusal;
    bool FReadAhead = false;
    // FAheadSize bytes of the file from FAheadStart on; FReadEnd is where the
    // last read of set bytes ended (-1: none since the last drop).
    std::vector<uint8_t> FAhead;
    int64_t FAheadStart = 0;
    int64_t FAheadSize = 0;
    int64_t FReadEnd = -1;
    // The file's size as the system gave it last; -1: to be asked (the file
    // was opened, written or its header read again, or a read came back
    // short since).
    int64_t FSizeSeen = -1;
    std::function<bool()> FReadCheck;
    // The set bytes of the block in work of WriteTRIndices, and the old
    // bytes of its index fields.
    std::vector<uint8_t> FIndexBlock;
    std::vector<uint8_t> FOldFields;
    // The set that ReindexedSetHeader gives (0: none) and where its header is
    // in FIndexBlock (-1: the set header in memory).
    int32_t FReindexedSetNo = 0;
    int64_t FReindexedAt = -1;
};

} // namespace korvex
