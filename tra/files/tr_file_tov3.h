#pragma once

// TRA files of the older hardware generation: a 256-byte file header without
// identification text, then sets of a 32-byte set header and the samples.
// Set n lies at byte 256 + (n - 1) x (32 + SetSize). Times are ticks of 5 MHz.

#include "tra/files/tr_basic_file.h"

#include <array>
#include <cstdint>

namespace korvex {

// The 256-byte file header and the 32-byte set header of the older generation,
// as the bytes on file (little-endian fields at the offsets below).
using TRFileHeaderType = std::array<uint8_t, 256>;
using TRSetHeaderType = std::array<uint8_t, 32>;

class TTRFileTov3 : public TTRBasicFile {
public:
    static constexpr int kFileHeaderSize = int(std::tuple_size_v<TRFileHeaderType>);
    static constexpr int kSetHeaderSize = int(std::tuple_size_v<TRSetHeaderType>);
    // Byte offsets in the file header.
    static constexpr int kLastSet = 0, kFHSize = 6, kSetHSize = 8, kLastByte = 10, kSetSize = 14,
                         kSampleRate = 20;
    // Byte offsets in the set header.
    static constexpr int kChan = 0, kPreTrig = 2, kAbsTime = 4, kPriIndex = 12, kStatus = 18,
                         kThr = 20, kGainTrig = 31;
    // The gain steps 0 .. 5 of the high nibble of GainTrig.
    static constexpr int kGainSteps = 6;

    explicit TTRFileTov3(const QString& AFileName);
    ~TTRFileTov3() override;

    bool PositionToSet(int32_t ASetNo) override;
    bool PositionToSample(int32_t ASetNo, int32_t OffsetSamples) override;

    int32_t SetsOnFile() const override;
    int32_t MaxSetsOnFile() const override { return SetsOnFile(); }
    int32_t SamplesPerSet() const override;
    int32_t BytesPerSet() const override { return SamplesPerSet() * 2; }
    int32_t BytesPerSample() const override { return 2; }
    int32_t PreTriggerSamples() const override;
    float RealTriggerOffset() const override { return 0.0f; }
    // 5,000,000 div the sample-rate code; 0 for code 0 (refused by CheckFormat).
    int32_t SampleRate() const override;
    int32_t TimeBase() const override { return 5000000; }
    float ThresholdPos() const override;
    float ThresholdNeg() const override;
    bool InternTriggered() const override;
    // The gain step's factor x 0.0122 mV per sample step; CheckSetScale
    // refuses a set with a step outside 0 .. 5 (whose factor here is 0.0122).
    float VScaleFactor() const override;
    float VScaleOffset() const override { return 0.5f; }
    uint16_t Channel() const override;
    int32_t TRIndex() const override;
    int64_t TimeOfSet() const override;
    int32_t SetHeaderSize() const override { return kSetHeaderSize; }
    TTRFileFormats FileFormat() const override { return trfTov3; }
    // The format has no start time or tag: the whole header but LastSet and
    // LastByte, which grow; a set's channel and time.
    QByteArray RecordingHeader() const override;
    QByteArray RecordingHeaderOf(const uint8_t* AFileHeader) const override;
    QByteArray SetIdentity(const char* ASetHeader) const override;
    int32_t FileHeaderSize() const override { return kFileHeaderSize; }

    bool CreateNewFile() override;
    bool WriteFileHeader() override;
    void InitFileHeader() override;
    bool ReadFileHeader() override;
    // The header sizes 256 and 32, a non-zero sample-rate code, a set count
    // that is not negative and a set size that is not negative and even.
    bool CheckFormat() override;
    // Any gain step is read: only a caller that scales the samples needs one
    // of the table (CheckSetScale).
    bool ReadSetHeader(int32_t ASetNo) override;
    bool CheckSetScale() override;
    bool WriteSetHeader(int32_t ASetNo) override;
    void SetTRIndex(int32_t AValue) override;
    bool WriteSetTRIndex(int32_t ASetNo) override;
    int TRIndexOffset() const override { return kPriIndex; }

    const TRFileHeaderType& FileHeader() const { return FFileHeader; }
    const TRSetHeaderType& SetHeader() const { return FSetHeader; }

    int64_t GetSetPosition(int32_t ASetNo) const override;
    int64_t GetSamplePosition(int32_t ASetNo, int32_t OffsetSamples) const override;

protected:
    const uint8_t* SetHeaderData() const override { return FSetHeader.data(); }

private:
    int32_t SetSize() const;
    int GainStep() const { return FSetHeader[kGainTrig] >> 4; }

    TRFileHeaderType FFileHeader{};
    TRSetHeaderType FSetHeader{};
    // The set whose header was read last.
    int32_t FSetNo = 0;
};

} // namespace korvex
