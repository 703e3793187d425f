#pragma once

// TRA files of the current format: a 1024-byte file header that begins with
// the identification text, a parameter area, then sets of a 128-byte set
// header and the samples. Set n lies at byte HeaderSize + ParameterSize +
// (n - 1) x (BytesPerSet + 128).

#include "tra/files/tr_basic_file.h"

#include <array>
#include <cstdint>

namespace korvex {

// The 1024-byte file header and the 128-byte set header of the current format,
// as the bytes on file (little-endian fields at the offsets below).
using TTRFileHeaderV2 = std::array<uint8_t, 1024>;
using TTRSetHeaderV2 = std::array<uint8_t, 128>;

class TTRFileKrym4 : public TTRBasicFile {
public:
    static constexpr int kFileHeaderSize = int(std::tuple_size_v<TTRFileHeaderV2>);
    static constexpr int kSetHeaderSize = int(std::tuple_size_v<TTRSetHeaderV2>);
    static constexpr int kVersion = 256;
    static constexpr int kNewParameterSize = 0x9000;
    // Byte offsets in the file header.
    static constexpr int kIDStr = 0, kIDStrSize = 64, kComment = 64, kCommentSize = 256,
                         kVersionField = 320, kHeaderSize = 322, kParameterSize = 324,
                         kSetHeaderSizeField = 330, kSetsOnFile = 332, kSamplesPerSet = 336,
                         kBytesPerSample = 340, kBitsPerSample = 341, kTimeOfStart = 342,
                         kSampleRate = 356, kTimeBase = 360, kBytesPerSet = 364,
                         kMaxSetsOnFile = 368, kFileTag = 372;
    // Byte offsets in the set header.
    static constexpr int kChannel = 2, kStatus = 4, kAbsTime = 8, kTRIndex = 16,
                         kPreTriggerSamples = 20, kThreshold = 26, kThreshold17 = 28, kGain = 32;

    // "Korvex Transient Recorder File", CR, LF, 0x1A.
    static QByteArray IdentificationText();

    explicit TTRFileKrym4(const QString& AFileName);
    ~TTRFileKrym4() override;

    bool PositionToSet(int32_t ASetNo) override;
    bool PositionToSample(int32_t ASetNo, int32_t OffsetSamples) override;

    int32_t SetsOnFile() const override;
    int32_t MaxSetsOnFile() const override;
    int32_t SamplesPerSet() const override;
    int32_t BytesPerSet() const override;
    int32_t BytesPerSample() const override { return 2; }
    int32_t PreTriggerSamples() const override;
    float RealTriggerOffset() const override { return 0.0f; }
    int32_t SampleRate() const override;
    // 10,000,000 when the header holds 0.
    int32_t TimeBase() const override;
    float ThresholdPos() const override;
    float ThresholdNeg() const override;
    bool InternTriggered() const override;
    // 0.152587890625 mV / 10^(Gain / 20); 1.0 when that is not a finite number.
    float VScaleFactor() const override;
    float VScaleOffset() const override { return 0.0f; }
    uint16_t Channel() const override;
    int32_t TRIndex() const override;
    int64_t TimeOfSet() const override;
    // At an 8 MHz time base: Round(TimeOfSet x 1.25 - 0.01), exact for every
    // 64-bit time; otherwise TimeOfSet.
    int64_t TimeOfSetPRI() const override;
    int32_t SetHeaderSize() const override { return kSetHeaderSize; }
    TTRFileFormats FileFormat() const override { return trfKrym4; }
    // TimeOfStart (seven words, up to the sample rate) and FileTag; a set's
    // channel and time.
    QByteArray RecordingHeader() const override;
    QByteArray RecordingHeaderOf(const uint8_t* AFileHeader) const override;
    QByteArray SetIdentity(const char* ASetHeader) const override;
    int32_t FileHeaderSize() const override { return kFileHeaderSize; }

    bool WriteFileHeader() override;
    void InitFileHeader() override;
    // The identification text and version 256.
    bool ReadFileHeader() override;
    // Identification, version, the header sizes 1024 and 128, and sets that
    // can be read: a sample rate above 0, 2-byte samples, no more samples than
    // a set's bytes hold, and set and byte counts that are not negative.
    bool CheckFormat() override;
    bool ReadSetHeader(int32_t ASetNo) override;
    bool WriteSetHeader(int32_t ASetNo) override;
    void SetTRIndex(int32_t AValue) override;
    bool WriteSetTRIndex(int32_t ASetNo) override;
    int TRIndexOffset() const override { return kTRIndex; }

    // Copies the 1024 header bytes of another file object.
    void AssignFileHeader(const TTRFileKrym4& ATRFile) { FFileHeader = ATRFile.FFileHeader; }
    int64_t GetSetPosition(int32_t ASetNo) const override;
    int64_t GetSamplePosition(int32_t ASetNo, int32_t OffsetSamples) const override;

    const TTRFileHeaderV2& FileHeader() const { return FFileHeader; }
    const TTRSetHeaderV2& SetHeader() const { return FSetHeader; }

protected:
    const uint8_t* SetHeaderData() const override { return FSetHeader.data(); }

private:
    bool HasIdentification() const;
    int Version() const;

    TTRFileHeaderV2 FFileHeader{};
    TTRSetHeaderV2 FSetHeader{};
};

// Converts a set time at an 8 MHz time base into ticks of the PRI file's
// 10 MHz time base: Round(Time x 1.25 - 0.01) in integer arithmetic (clamped
// to the 64-bit range).
int64_t Krym4TimeToPRI(int64_t Time);

} // namespace korvex
